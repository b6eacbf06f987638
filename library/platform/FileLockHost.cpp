#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include "platform/FileLock.h"
#include "platform/PlatformString.h"

// The host stand-in: an exclusive flock on the lock file, which the holder removes
// before it lets go. flock belongs to the open file, so two holders in one process
// exclude each other as two processes do.

namespace {

const auto kRetry = std::chrono::milliseconds(10);

std::string ToNativePath(const std::wstring& path) {
  std::string native = PlatformString::WideStringToMultibyteString(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

// Whether the descriptor's file is still the one the path names: a holder that just
// let go removed the file this one locked, and a new one may be in its place.
bool StillNamed(int descriptor, const std::string& path) {
  struct stat opened;
  struct stat named;
  return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Opens the lock file and locks it without waiting; -1 with errno set when either
// fails (EWOULDBLOCK also when the locked file was removed meanwhile).
int TryLock(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return -1;
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
    if (StillNamed(descriptor, path)) return descriptor;
    errno = EWOULDBLOCK;
  }
  int error = errno;
  close(descriptor);
  errno = error;
  return -1;
}

}  // namespace

void LockFileTraits::Close(Handle h) {
  close(static_cast<int>(h));
}

// Removed while still locked, so that no later holder locks a file that is gone.
void FileLock::Release() noexcept {
  if (!file) return;
  unlink(ToNativePath(name).c_str());
  file.reset();
}

FileLock FileLock::Acquire(const std::wstring& lockFileName, unsigned long waitMilliseconds) {
  FileLock lock;
  lock.name = lockFileName;
  const std::string path = ToNativePath(lockFileName);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    lock.file.reset(TryLock(path));
    if (lock.file) {
      lock.error = 0;
      lock.contended = false;
      return lock;
    }
    lock.error = static_cast<unsigned long>(errno);
    lock.contended = lock.error == EWOULDBLOCK || lock.error == EINTR;
    auto now = std::chrono::steady_clock::now();
    if (!lock.contended || now >= deadline) return lock;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, kRetry));
  }
}
