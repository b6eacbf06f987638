#include <windows.h>

#include <stdlib.h>

#include "launch/DiagnosticLogFile.h"
#include "platform/WindowsHandles.h"

// The wide calls, so that a profile folder named outside the ANSI code page is
// still found.

std::wstring UserProfileDirectory() {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  return profile != nullptr ? profile : L"";
}

bool UserProfileIs(const std::wstring& profile) {
  const wchar_t* now = _wgetenv(L"USERPROFILE");
  return profile == (now != nullptr ? now : L"");
}

// Opened for appending only, every write lands at the end of the file. Windows
// makes such a write one piece; Wine does not when two handles append at the same
// moment, and one line may then overwrite the other. The lock on a byte far beyond
// any log's end keeps the writers of every process in turn on both, and goes with
// the handle should a writer end while it holds it. The sharing lets a reader,
// another writer and a deletion in while the file is open.
bool AppendToExistingFile(const std::wstring& path, const std::string& bytes) {
  if (path.empty()) return false;
  UniqueFileHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  if (bytes.empty()) return true;
  OVERLAPPED turn{};
  turn.Offset = MAXDWORD;
  turn.OffsetHigh = MAXDWORD - 1;
  bool locked = LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn) != FALSE;
  DWORD written = 0;
  bool whole = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size();
  if (locked) UnlockFileEx(file.get(), 0, 1, 0, &turn);
  return whole;
}

const char* LogLineEnd() { return "\r\n"; }

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

void LocalTime(std::time_t time, std::tm& local) {
  __time64_t stamp = time;
  _localtime64_s(&local, &stamp);
}
