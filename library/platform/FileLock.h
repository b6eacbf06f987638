#ifndef QUENDRA_PLATFORM_FILELOCK_H
#define QUENDRA_PLATFORM_FILELOCK_H

#include <cstdint>
#include <string>
#include <utility>

#include "platform/UniqueHandle.h"

// The open lock file of a held FileLock: a Windows file handle, or a descriptor on
// the host; -1 for none.
struct LockFileTraits {
  using Handle = intptr_t;
  static Handle Null() { return -1; }
  static void Close(Handle h);
};

// A lock that one holder at a time may have, across processes and threads alike:
// the lock file, created when missing, is kept open exclusively while the lock is
// held and removed when it is released. The system lets go of it when the holder
// ends in any way, killed included, so a lock is never left behind. Its folder
// must exist.
class FileLock {
 public:
  // Tries until the lock is had or `waitMilliseconds` have passed, whichever comes
  // first; a failure that waiting cannot mend (a missing folder) ends the wait at once.
  static FileLock Acquire(const std::wstring& lockFileName, unsigned long waitMilliseconds);

  FileLock(FileLock&& other) noexcept = default;
  // Releases the lock held before taking over the other's.
  FileLock& operator=(FileLock&& other) noexcept;
  // Releases the lock.
  ~FileLock() { Release(); }
  void Release() noexcept;

  bool held() const { return file.valid(); }
  explicit operator bool() const { return held(); }
  // When not held: the system's code of the last attempt (GetLastError on Windows,
  // errno on the host).
  unsigned long systemError() const { return error; }
  // Not held because another holder had it for the whole wait; false when the lock
  // file could not be opened for any other reason.
  bool waitedOut() const { return contended; }

 private:
  FileLock() = default;

  UniqueHandle<LockFileTraits> file;
  std::wstring name;
  unsigned long error = 0;
  bool contended = false;
};

inline FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    file = std::move(other.file);
    name = std::move(other.name);
    error = other.error;
    contended = other.contended;
  }
  return *this;
}

#endif
