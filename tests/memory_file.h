// An anonymous in-memory file that a channel can open by path, so that fuzz
// targets and benchmarks drive the real channel code without a disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

class MemoryFile {
 public:
  explicit MemoryFile(std::string_view contents) : fd_(memfd_create("fuzz", 0)) {
    size_t done = 0;
    while (done < contents.size()) {
      ssize_t n = write(fd_, contents.data() + done, contents.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  std::string Contents() const {
    std::string contents;
    char buffer[4096];
    ssize_t n;
    for (off_t offset = 0; (n = pread(fd_, buffer, sizeof(buffer), offset)) > 0; offset += n) {
      contents.append(buffer, static_cast<size_t>(n));
    }
    return contents;
  }

 private:
  int fd_;
};
