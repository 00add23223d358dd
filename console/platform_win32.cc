#include "console/windows_api.h"
// After windows.h, which it builds on.
#include <aclapi.h>

#include "console/platform.h"

namespace platform {

// The numbers the portable code names are the system's own.
static_assert(kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(kErrorTooManyOpenFiles == ERROR_TOO_MANY_OPEN_FILES);
static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kErrorInvalidHandle == ERROR_INVALID_HANDLE);
static_assert(kErrorWriteProtect == ERROR_WRITE_PROTECT);
static_assert(kErrorSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(kErrorBrokenPipe == ERROR_BROKEN_PIPE);
static_assert(kErrorDiskFull == ERROR_DISK_FULL);
static_assert(kErrorInvalidName == ERROR_INVALID_NAME);
static_assert(kErrorFilenameTooLong == ERROR_FILENAME_EXCED_RANGE);
static_assert(kErrorIoDevice == ERROR_IO_DEVICE);
static_assert(kErrorGeneralFailure == ERROR_GEN_FAILURE);

namespace {

// Taken right after the failed call: later calls of the layer (even a
// thread-local lookup) may overwrite the system's own value.
thread_local uint32_t last_error = 0;

HANDLE Native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

bool Fail() {
  last_error = ::GetLastError();
  return false;
}

// Which file a handle stands for: the volume and the file's index on it,
// the same for every name (and hard link) of one file.
struct FileIdentity {
  DWORD volume;
  DWORD index_high;
  DWORD index_low;

  bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(HANDLE handle, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle, &information)) return false;
  *identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
               information.nFileIndexLow};
  return true;
}

// A path's characters for the file system. The layer keeps a name as the
// bytes that were typed or piped in; a console delivers typed text in its
// input code page, and console programs write text to pipes in it too. A
// process without a console takes the bytes in the ANSI code page, as the
// system's byte-string calls would. Bytes that are no text in that code
// page name no file. Channel paths always fit.
constexpr int kWidePathSize = 1024;
using WidePath = wchar_t[kWidePathSize];

bool ToWide(const char* path, WidePath& wide) {
  UINT code_page = GetConsoleCP();
  if (code_page == 0) code_page = CP_ACP;
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, path, -1, wide, kWidePathSize) != 0;
}

// ::CreateFileW on the characters of `path`.
HANDLE OpenPath(const char* path, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                DWORD creation, DWORD flags) {
  WidePath wide;
  if (!ToWide(path, wide)) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(wide, access, sharing, security, creation, flags, nullptr);
}

// The file at `path`, opened only to be looked at (folders too); null when
// there is none.
HANDLE OpenToLookAt(const char* path) {
  HANDLE handle = OpenPath(path, READ_CONTROL | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// A device is no file: it has no length to cut and no index to compare.
bool IsDevice(HANDLE handle) { return ::GetFileType(handle) != FILE_TYPE_DISK; }

// A serial port that is read as a file gives what has arrived and then its
// end, instead of waiting for ever for a sender.
void ReadWhatHasArrived(HANDLE handle) {
  COMMTIMEOUTS timeouts;
  if (!IsDevice(handle) || !GetCommTimeouts(handle, &timeouts)) return;
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  SetCommTimeouts(handle, &timeouts);
}

// A mirror is text: nobody may run it, whatever its source allows. Generic
// rights are spelled out first, as GENERIC_ALL holds the right to run.
void DropExecuteRights(ACL* list) {
  GENERIC_MAPPING file_rights{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                              FILE_ALL_ACCESS};
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(list, i, &entry)) continue;
    if (static_cast<ACE_HEADER*>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    ACCESS_MASK& rights = static_cast<ACCESS_ALLOWED_ACE*>(entry)->Mask;
    MapGenericMask(&rights, &file_rights);
    rights &= ~static_cast<ACCESS_MASK>(FILE_EXECUTE);
  }
}

}  // namespace

// Nothing to reserve: a file opened later never takes the place of a
// standard handle.
void ReserveStandardDescriptors() {}

Handle GetStdHandle(StdStream stream) {
  HANDLE handle =
      ::GetStdHandle(stream == StdStream::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
  // A process started without that stream has no handle at all.
  if (handle == nullptr) {
    last_error = ERROR_INVALID_HANDLE;
    return kInvalidHandle;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    Fail();
    return kInvalidHandle;
  }
  return reinterpret_cast<Handle>(handle);
}

FileType GetFileType(Handle handle) {
  switch (::GetFileType(Native(handle))) {
    case FILE_TYPE_CHAR:
      return FileType::kCharDevice;
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE:
      return FileType::kDiskOrPipe;
    default:
      return FileType::kUnknown;
  }
}

Handle CreateFile(const char* path, Access access) {
  bool read = access == Access::kRead;
  HANDLE handle = OpenPath(path, read ? GENERIC_READ : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           read ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) {
    Fail();
    return kInvalidHandle;
  }
  if (read) ReadWhatHasArrived(handle);
  return reinterpret_cast<Handle>(handle);
}

// Opened without emptying first, so that the file is emptied only once it
// is known not to be the origin. A file that this creates takes the
// origin's access list, and only that, less the right to run it: nobody may
// read the mirror who may not read its source. An existing file keeps its
// own. A device is written as it is: there is nothing to empty.
Handle CreateFileFrom(const char* path, const char* origin) {
  HANDLE source = OpenToLookAt(origin);
  FileIdentity source_identity{};
  bool source_known = source != nullptr && IdentityOf(source, &source_identity);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ACL* list = nullptr;
  if (source != nullptr) {
    GetSecurityInfo(source, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list,
                    nullptr, &descriptor);
    ::CloseHandle(source);
  }
  // A source without a list may be used by anyone: the mirror then gets
  // the folder's own rights, as any new file does.
  if (descriptor != nullptr && list == nullptr) {
    LocalFree(descriptor);
    descriptor = nullptr;
  }
  // Protected: the folder's inheritable entries would add to the list.
  if (descriptor != nullptr) {
    DropExecuteRights(list);
    SetSecurityDescriptorControl(descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  HANDLE handle =
      OpenPath(path, GENERIC_WRITE, FILE_SHARE_READ, descriptor != nullptr ? &attributes : nullptr,
               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  DWORD error = ::GetLastError();
  if (descriptor != nullptr) LocalFree(descriptor);
  if (handle == INVALID_HANDLE_VALUE) {
    last_error = error;
    return kInvalidHandle;
  }
  if (IsDevice(handle)) return reinterpret_cast<Handle>(handle);
  FileIdentity identity{};
  if (source_known && IdentityOf(handle, &identity) && identity == source_identity) {
    ::CloseHandle(handle);
    last_error = ERROR_SHARING_VIOLATION;
    return kInvalidHandle;
  }
  if (!SetEndOfFile(handle)) {
    error = ::GetLastError();
    ::CloseHandle(handle);
    last_error = error;
    return kInvalidHandle;
  }
  return reinterpret_cast<Handle>(handle);
}

// A console in its cooked mode hands over a typed line with its CR LF, and
// a line that starts with Ctrl-Z as a read of 0 bytes.
bool ReadFile(Handle handle, char* buffer, int32_t capacity, int32_t* count) {
  DWORD got = 0;
  BOOL ok = ::ReadFile(Native(handle), buffer, static_cast<DWORD>(capacity), &got, nullptr);
  *count = static_cast<int32_t>(got);
  if (!ok) {
    *count = 0;
    return Fail();
  }
  return true;
}

// Twin of WriteAll in baseconvert/terminal_win32.cc, which keeps no error
// number: keep both in step.
bool WriteFile(Handle handle, const char* data, int32_t size) {
  DWORD left = static_cast<DWORD>(size);
  while (left > 0) {
    DWORD written = 0;
    if (!::WriteFile(Native(handle), data, left, &written, nullptr)) return Fail();
    if (written == 0) {
      last_error = ERROR_WRITE_FAULT;
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

bool CloseHandle(Handle handle) { return ::CloseHandle(Native(handle)) ? true : Fail(); }

uint32_t GetLastError() { return last_error; }

}  // namespace platform
