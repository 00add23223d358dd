// Runs part of a test as an unprivileged user: permission bits do not stop
// root, and the tests run as root in CI.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Runs `body` in a forked child that has given up root for the user
// `nobody` (a child of any other user keeps its own), and returns the text
// that the body returned; the empty text when the child could not drop its
// privileges or did not end normally.
inline std::string RunUnprivileged(const std::function<std::string()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    if (geteuid() == 0) {
      const struct passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
          setuid(nobody->pw_uid) != 0 || setuid(0) == 0) {
        _exit(1);
      }
    }
    std::string result = body();
    size_t done = 0;
    while (done < result.size()) {
      ssize_t written = write(ends[1], result.data() + done, result.size() - done);
      if (written <= 0) _exit(1);
      done += static_cast<size_t>(written);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string result;
  char buffer[4096];
  ssize_t got;
  while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
    result.append(buffer, static_cast<size_t>(got));
  close(ends[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "";
  }
  return result;
}
