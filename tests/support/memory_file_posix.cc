/*
 * Holds a file's bytes in an anonymous memfd, filled once by the constructor and readable until
 * the destructor closes the descriptor.
 */
#include "tests/support/memory_file_posix.h"

#include <sys/mman.h>
#include <unistd.h>

namespace test_support {

MemoryFile::MemoryFile(std::string_view contents) : fd_(memfd_create("fuzz", 0)) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = write(fd_, contents.data() + done, contents.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

MemoryFile::~MemoryFile() { close(fd_); }

std::string MemoryFile::Contents() const {
  std::string contents;
  char buffer[4096];
  ssize_t n;
  // pread takes its own offset, so reading starts at byte 0 wherever the constructor's writes left
  // the descriptor.
  for (off_t offset = 0; (n = pread(fd_, buffer, sizeof(buffer), offset)) > 0; offset += n) {
    contents.append(buffer, static_cast<size_t>(n));
  }
  return contents;
}

}  // namespace test_support
