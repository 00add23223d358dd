#include "console/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "console/platform_posix.h"

namespace platform {
namespace {

thread_local uint32_t last_error = 0;

// Standard descriptors that were closed when the program started.
bool std_closed[3] = {false, false, false};
// Whether ReserveStandardDescriptors has run.
bool reserved = false;

// Terminal input is translated (LF to CR LF); knowing which descriptors are
// terminals saves a system call on every block of a file or pipe.
constexpr int kTrackedDescriptors = 1024;
enum : uint8_t { kNotKnown = 0, kTerminal, kNotTerminal };
uint8_t terminal_state[kTrackedDescriptors];

bool IsTerminal(Handle handle) {
  if (handle < 0 || handle >= kTrackedDescriptors) return isatty(handle) == 1;
  uint8_t& state = terminal_state[handle];
  if (state == kNotKnown) state = isatty(handle) == 1 ? kTerminal : kNotTerminal;
  return state == kTerminal;
}

void Forget(Handle handle) {
  if (handle >= 0 && handle < kTrackedDescriptors) terminal_state[handle] = kNotKnown;
}

bool Fail(uint32_t error) {
  last_error = error;
  return false;
}

Handle FailOpen(uint32_t error) {
  last_error = error;
  return kInvalidHandle;
}

bool FolderExists(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;  // the current folder
  size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
  char folder[PATH_MAX];
  if (length >= sizeof folder) return false;
  std::memcpy(folder, path, length);
  folder[length] = '\0';
  struct stat info;
  return stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing file is 2 only when its folder exists; otherwise the path is bad.
uint32_t OpenError(int error, const char* path, Access access) {
  if (error == ENOENT) {
    return access == Access::kRead && FolderExists(path) ? kErrorFileNotFound
                                                         : kErrorPathNotFound;
  }
  return ErrorFromErrno(error);
}

Handle CloseAndFail(int fd, uint32_t error) {
  close(fd);
  return FailOpen(error);
}

// A descriptor inherited in non-blocking mode: wait instead of failing.
// Twin of WaitReady in baseconvert/terminal_posix.cc: keep both in step.
bool WaitReady(Handle handle, short events) {
  struct pollfd request = {handle, events, 0};
  return poll(&request, 1, -1) >= 0 || errno == EINTR;
}

// Opens the file; for writing, apart from `origin` (if not null), the file
// that the written one is made from.
Handle OpenFile(const char* path, Access access, const struct stat* origin) {
  int flags = O_CLOEXEC | O_NOCTTY | (access == Access::kRead ? O_RDONLY : O_WRONLY | O_CREAT);
  // The umask applies on top, as for any new file.
  mode_t permissions = origin != nullptr ? origin->st_mode & 0666 : 0666;
  int fd = open(path, flags, permissions);
  if (fd < 0) return FailOpen(OpenError(errno, path, access));
  struct stat info;
  if (fstat(fd, &info) != 0) return CloseAndFail(fd, ErrorFromErrno(errno));
  // Compared on the file that is open rather than on its name, so that a
  // link put in place of the name meanwhile cannot slip through.
  if (origin != nullptr && info.st_dev == origin->st_dev && info.st_ino == origin->st_ino) {
    return CloseAndFail(fd, kErrorSharingViolation);
  }
  if (S_ISDIR(info.st_mode)) return CloseAndFail(fd, kErrorAccessDenied);
  // Readers share the file; a writer keeps it to itself. The lock comes
  // before emptying, so a refused writer leaves the file as it was.
  if (flock(fd, (access == Access::kRead ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
    return CloseAndFail(fd, errno == EWOULDBLOCK ? kErrorSharingViolation : ErrorFromErrno(errno));
  }
  if (access == Access::kWrite && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
    return CloseAndFail(fd, ErrorFromErrno(errno));
  }
  Forget(fd);
  return fd;
}

}  // namespace

Handle CreateFile(const char* path, Access access) { return OpenFile(path, access, nullptr); }

Handle CreateFileFrom(const char* path, const char* origin) {
  struct stat origin_info;
  if (stat(origin, &origin_info) == 0) return OpenFile(path, Access::kWrite, &origin_info);
  // An origin that is not there is no file that the new one could be. Any
  // other failure leaves that open, so nothing may be emptied.
  if (errno != ENOENT && errno != ENOTDIR) return FailOpen(ErrorFromErrno(errno));
  return OpenFile(path, Access::kWrite, nullptr);
}

uint32_t ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return kErrorAccessDenied;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EBADF: return kErrorInvalidHandle;
    case EROFS: return kErrorWriteProtect;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case EPIPE: return kErrorBrokenPipe;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EIO: return kErrorIoDevice;
    default: return kErrorGeneralFailure;
  }
}

void ReserveStandardDescriptors() {
  // One call asks after all three: a closed descriptor comes back invalid.
  struct pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  bool asked = poll(standard, 3, 0) >= 0;
  for (int fd = 0; fd < 3; ++fd) {
    bool closed = asked ? (standard[fd].revents & POLLNVAL) != 0
                        : fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    if (!closed) continue;
    std_closed[fd] = true;
    // open() takes the lowest free descriptor, which is this one.
    int placeholder = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (placeholder != fd && placeholder >= 0) close(placeholder);
  }
  reserved = true;
}

Handle GetStdHandle(StdStream stream) {
  int fd = stream == StdStream::kInput ? STDIN_FILENO : STDOUT_FILENO;
  if (std_closed[fd]) return FailOpen(kErrorInvalidHandle);
  // Once reserved, a standard descriptor stays open: nothing closes it.
  if (!reserved && fcntl(fd, F_GETFD) == -1) return FailOpen(kErrorInvalidHandle);
  return fd;
}

FileType GetFileType(Handle handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return FileType::kUnknown;
  if (S_ISCHR(info.st_mode)) return FileType::kCharDevice;
  // A block device is a disk, as Windows has a disk or volume opened as a
  // file: read and written as a file is, as other Unix tools do.
  if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
      S_ISSOCK(info.st_mode)) {
    return FileType::kDiskOrPipe;
  }
  return FileType::kUnknown;
}

bool ReadFile(Handle handle, char* buffer, int32_t capacity, int32_t* count) {
  bool terminal = IsTerminal(handle);
  size_t wanted = static_cast<size_t>(terminal ? capacity - 1 : capacity);
  ssize_t got;
  do {
    got = read(handle, buffer, wanted);
  } while (got < 0 && (errno == EINTR || (errno == EAGAIN && WaitReady(handle, POLLIN))));
  if (got < 0) {
    *count = 0;
    return Fail(ErrorFromErrno(errno));
  }
  // The terminal ends a line with LF alone; a console hands over CR LF.
  if (terminal && got > 0 && buffer[got - 1] == '\n') {
    buffer[got - 1] = '\r';
    buffer[got++] = '\n';
  }
  *count = static_cast<int32_t>(got);
  return true;
}

// Twin of WriteAll in baseconvert/terminal_posix.cc, which keeps no error
// number: keep both in step.
bool WriteFile(Handle handle, const char* data, int32_t size) {
  size_t left = static_cast<size_t>(size);
  while (left > 0) {
    ssize_t written = write(handle, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && WaitReady(handle, POLLOUT)) continue;
      return Fail(ErrorFromErrno(errno));
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

bool CloseHandle(Handle handle) {
  Forget(handle);
  if (close(handle) != 0 && errno != EINTR) return Fail(ErrorFromErrno(errno));
  return true;
}

uint32_t GetLastError() { return last_error; }

}  // namespace platform
