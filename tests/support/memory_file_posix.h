// An anonymous in-memory file that a channel can open by path, so that fuzz
// targets and benchmarks drive the real channel code without a disk.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

class MemoryFile {
 public:
  explicit MemoryFile(std::string_view contents);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  std::string Contents() const;

 private:
  int fd_;
};

}  // namespace test_support
