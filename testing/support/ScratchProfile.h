#ifndef QUENDRA_TESTING_SUPPORT_SCRATCHPROFILE_H
#define QUENDRA_TESTING_SUPPORT_SCRATCHPROFILE_H

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/PlatformString.h"
#include "support/ScratchFolder.h"

// Sets USERPROFILE to `profile`, or removes it for null. The text is handed over
// as it is, backslashes included, as Windows gives it.
inline void SetUserProfileVariable(const std::wstring* profile) {
#ifdef _WIN32
  _wputenv((L"USERPROFILE=" + (profile != nullptr ? *profile : std::wstring())).c_str());
#else
  if (profile == nullptr) {
    unsetenv("USERPROFILE");
  } else {
    setenv("USERPROFILE", PlatformString::WideStringToMultibyteString(*profile).c_str(), 1);
  }
#endif
}

// A user profile of the test's own: USERPROFILE names its folder while the object
// lives and is put back as it was afterwards. The diagnostic log stays off until
// SwitchLogOn creates its file.
class ScratchProfile {
 public:
  ScratchProfile() : previous(CurrentProfile()) { SetUserProfileVariable(&folder.path); }
  ScratchProfile(const ScratchProfile&) = delete;
  ScratchProfile& operator=(const ScratchProfile&) = delete;
  ~ScratchProfile() { SetUserProfileVariable(previous ? &*previous : nullptr); }

  // Creates the empty log file, which is what switches the log on.
  bool SwitchLogOn() const { return static_cast<bool>(WriteTextLines(logFile, {}, false)); }

  // The messages of the log in order, each without the time stamp in front of it.
  std::vector<std::wstring> LogMessages() const {
    const size_t kStampLength = 20;  // "YYYY-MM-DD hh:mm:ss "
    std::vector<std::wstring> messages;
    for (const std::wstring& line : ReadTextLines(logFile)) {
      messages.push_back(line.size() >= kStampLength ? line.substr(kStampLength) : line);
    }
    return messages;
  }

  ScratchFolder folder{L"profile"};
  // The log file of the profile, with backslashes on every system.
  const std::wstring logFile = folder / L".tarsel\\quendra3\\packager.log";

 private:
  static std::optional<std::wstring> CurrentProfile() {
#ifdef _WIN32
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    if (profile == nullptr) return std::nullopt;
    return std::wstring(profile);
#else
    const char* profile = getenv("USERPROFILE");
    if (profile == nullptr) return std::nullopt;
    return PlatformString::MultibyteStringToWideString(profile);
#endif
  }

  const std::optional<std::wstring> previous;
};

#endif
