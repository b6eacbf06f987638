/*
 * Implements the diagnostic log's file access for POSIX systems: "USERPROFILE" is read with getenv
 * and converted between UTF-8 and wide text, and a line is appended to a file that already exists,
 * opened with O_APPEND and never created, so each write lands at its end.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "launch/DiagnosticLogFile.h"
#include "platform/PlatformStringConversion.h"

std::wstring UserProfileDirectory() {
  const char* profile = std::getenv("USERPROFILE");
  std::wstring wide;
  if (profile == nullptr || !ConvertUtf8ToWide(std::string(profile), wide)) return L"";
  return wide;
}

bool AppendToExistingFile(const std::wstring& path, const std::string& bytes) {
  std::string native;
  if (path.empty() || !ConvertWideToUtf8(path, native)) return false;
  // Backslashes become slashes, so a path written the Windows way still opens here.
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  int file = open(native.c_str(), O_WRONLY | O_APPEND);
  if (file < 0) return false;
  bool whole = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return close(file) == 0 && whole;
}

// Text outside ASCII is compared after its conversion.
bool UserProfileIs(const std::wstring& profile) {
  const char* now = std::getenv("USERPROFILE");
  if (now == nullptr) return profile.empty();
  size_t i = 0;
  for (; now[i] != '\0'; ++i) {
    unsigned char c = static_cast<unsigned char>(now[i]);
    // A byte of 0x80 or above starts a multibyte sequence, so the whole value is converted and
    // compared instead.
    if (c >= 0x80) return UserProfileDirectory() == profile;
    if (i >= profile.size() || profile[i] != static_cast<wchar_t>(c)) return false;
  }
  return i == profile.size();
}

const char* LogLineEnd() { return "\n"; }

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

void LocalTime(std::time_t time, std::tm& local) {
  localtime_r(&time, &local);
}
