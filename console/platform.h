// The few operating-system services the console layer stands on: standard
// handles, opening, reading, writing and closing files, and the error number
// of the last failed call. Error numbers use the Windows numbering (2 file not
// found, 3 path not found, 5 access denied, 32 sharing violation, ...) because
// the I/O error codes and their messages are defined in those terms.
#pragma once

#include <cstdint>

namespace platform {

#ifdef _WIN32
using Handle = intptr_t;  // the bits of a Windows HANDLE
#else
using Handle = int;  // a file descriptor
#endif
// INVALID_HANDLE_VALUE on Windows.
inline constexpr Handle kInvalidHandle = -1;

// The line end of the system's own text files, for text meant for its tools
// rather than for the console dialogue, whose lines end in CR LF everywhere.
#ifdef _WIN32
inline constexpr char kHostLineEnd[] = "\r\n";
#else
inline constexpr char kHostLineEnd[] = "\n";
#endif

enum class StdStream { kInput, kOutput };
enum class FileType { kCharDevice, kDiskOrPipe, kUnknown };
enum class Access { kRead, kWrite };

// The error numbers that the layer names: the posix layer makes them of errno
// values, and platform_win32.cc holds each to the system's own.
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorTooManyOpenFiles = 4;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorWriteProtect = 19;
inline constexpr uint32_t kErrorSharingViolation = 32;
inline constexpr uint32_t kErrorBrokenPipe = 109;
inline constexpr uint32_t kErrorDiskFull = 112;
inline constexpr uint32_t kErrorInvalidName = 123;
inline constexpr uint32_t kErrorFilenameTooLong = 206;
inline constexpr uint32_t kErrorIoDevice = 1117;
// Any errno without a Windows counterpart of its own.
inline constexpr uint32_t kErrorGeneralFailure = 31;

// Makes sure descriptors 0, 1 and 2 are occupied, so that a file opened later
// can never land on a closed standard descriptor; a standard stream that was
// closed at start-up stays unusable (GetStdHandle fails with 6).
void ReserveStandardDescriptors();

Handle GetStdHandle(StdStream stream);
FileType GetFileType(Handle handle);
// Read: the file must exist. Write: created, or emptied when it exists.
// Either way others may read the file meanwhile but not write it. The path
// ends at its byte 0, and opening allocates no memory.
Handle CreateFile(const char* path, Access access);
// CreateFile for writing a file made from the file at `origin`: when both
// paths name one existing file (after links), it fails with 32 before
// anything is emptied, and so it does with the error of looking at the
// origin when that fails other than for a missing file; a file it creates
// gets at most the origin's permission bits.
Handle CreateFileFrom(const char* path, const char* origin);
// A terminal line arrives ending in CR LF, as a console delivers it;
// `capacity` must leave room for that one added byte.
bool ReadFile(Handle handle, char* buffer, int32_t capacity, int32_t* count);
// Writes all `size` bytes or fails.
bool WriteFile(Handle handle, const char* data, int32_t size);
bool CloseHandle(Handle handle);
uint32_t GetLastError();

}  // namespace platform
