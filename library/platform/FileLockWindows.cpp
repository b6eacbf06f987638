#include <windows.h>

#include "platform/FileLock.h"

namespace {

const DWORD kRetryMilliseconds = 10;

// Another holder has the file open, or has just closed it and the file is being
// deleted: both pass. Any other failure stays.
bool PassesWithTime(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

}  // namespace

void LockFileTraits::Close(Handle h) {
  ::CloseHandle(reinterpret_cast<HANDLE>(h));
}

// Closing the handle deletes the file.
void FileLock::Release() noexcept {
  file.reset();
}

// Opened with no sharing at all: no second open of the file succeeds, in this
// process or another, until the handle is closed, and closing it deletes the file,
// so that no lock file stays behind in the user's folder.
FileLock FileLock::Acquire(const std::wstring& lockFileName, unsigned long waitMilliseconds) {
  FileLock lock;
  lock.name = lockFileName;
  const ULONGLONG deadline = ::GetTickCount64() + waitMilliseconds;
  for (;;) {
    lock.file.reset(reinterpret_cast<intptr_t>(::CreateFileW(lockFileName.c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                                             OPEN_ALWAYS,
                                                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                                                             nullptr)));
    if (lock.file) {
      lock.error = 0;
      lock.contended = false;
      return lock;
    }
    lock.error = ::GetLastError();
    lock.contended = PassesWithTime(lock.error);
    ULONGLONG now = ::GetTickCount64();
    if (!lock.contended || now >= deadline) return lock;
    ::Sleep(static_cast<DWORD>(deadline - now < kRetryMilliseconds ? deadline - now : kRetryMilliseconds));
  }
}
