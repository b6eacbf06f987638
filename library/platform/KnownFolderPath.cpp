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

// The known folders the launcher asks for, with their CSIDLs.
struct FolderCsidl {
  const KNOWNFOLDERID* folder;
  int csidl;
};
const FolderCsidl kFolderCsidls[] = {{&kRoamingAppDataFolder, CSIDL_APPDATA}};

}  // namespace

// The short way first where the folder has a CSIDL: at its first call in a process
// SHGetFolderPathEx loads COM (ole32 with combase and rpcrt4 under Wine) for the
// memory of its answer, milliseconds of every start, where SHGetFolderPathW reads
// the same folder without it.
std::wstring ReadKnownFolderPath(REFKNOWNFOLDERID folder) {
  for (const FolderCsidl& known : kFolderCsidls) {
    if (IsEqualGUID(folder, *known.folder)) {
      return ReadKnownFolderPath(folder, known.csidl, SHGetFolderPathW, SHGetFolderPathEx);
    }
  }
  return ReadKnownFolderPath(folder, SHGetFolderPathEx);
}

// The short way's buffer holds MAX_PATH characters with the NUL. An answer that
// fills it may have been cut, and a folder redirected deeper is not given there at
// all: the long way then takes it whole.
std::wstring ReadKnownFolderPath(REFKNOWNFOLDERID folder, int csidl, ShortFolderQuery shortQuery,
                                 KnownFolderQuery query) {
  wchar_t path[MAX_PATH] = {};
  if (SUCCEEDED(shortQuery(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
    size_t length = 0;
    while (length < MAX_PATH && path[length] != L'\0') ++length;
    if (length + 1 < MAX_PATH) return std::wstring(path, length);
  }
  return ReadKnownFolderPath(folder, query);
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
