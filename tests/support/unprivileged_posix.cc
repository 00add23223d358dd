/*
 * Forks a child that drops root if it has it, runs the body and sends the text back through a
 * pipe; the parent discards that text unless the child exits with 0.
 */
#include "tests/support/unprivileged_posix.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

std::string RunUnprivileged(const std::function<std::string()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    if (geteuid() == 0) {
      const struct passwd* nobody = getpwnam("nobody");
      // Groups go before the user id, since changing them needs root. The last setuid must fail,
      // proving root cannot be regained.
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
  // While this copy stays open, the read loop below would never see end of file.
  close(ends[1]);
  std::string result;
  char buffer[4096];
  ssize_t got;
  // Reading comes before waitpid, because a child blocked on a full pipe would never exit.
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

}  // namespace test_support
