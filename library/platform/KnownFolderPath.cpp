#include "platform/KnownFolderPath.h"

#include <algorithm>

// Shell32 exports it from Windows Vista on; the MinGW headers do not declare it.
extern "C" DECLSPEC_IMPORT HRESULT WINAPI SHGetFolderPathEx(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token,
                                                            LPWSTR path, UINT capacity);

const KNOWNFOLDERID kRoamingAppDataFolder = {
    0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

namespace {

// A path is at most 32767 characters, so the doubling stops before this.
const UINT kLargestPathBuffer = 65536;

}  // namespace

std::wstring ReadKnownFolderPath(REFKNOWNFOLDERID folder) {
  return ReadKnownFolderPath(folder, SHGetFolderPathEx);
}

// A buffer that is too small is no more than a failure, and no code for it is
// documented: every failure is asked again with twice the room, up to the longest
// path there can be.
std::wstring ReadKnownFolderPath(REFKNOWNFOLDERID folder, KnownFolderQuery query) {
  for (UINT capacity = MAX_PATH; capacity <= kLargestPathBuffer; capacity *= 2) {
    std::wstring path(capacity, L'\0');
    if (SUCCEEDED(query(folder, KF_FLAG_DEFAULT, nullptr, &path[0], capacity))) {
      path.resize(std::min(path.find(L'\0'), path.size()));
      return path;
    }
  }
  return {};
}
