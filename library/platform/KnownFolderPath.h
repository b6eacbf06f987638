#ifndef QUENDRA_PLATFORM_KNOWNFOLDERPATH_H
#define QUENDRA_PLATFORM_KNOWNFOLDERPATH_H

#include <windows.h>

#include <shlobj.h>

#include <string>

// How the path of a known folder is asked for: SHGetFolderPathEx's form, which
// writes the path into the caller's buffer of `capacity` characters.
using KnownFolderQuery = HRESULT(WINAPI*)(REFKNOWNFOLDERID folder, DWORD flags, HANDLE token, LPWSTR path,
                                          UINT capacity);

// The older way of asking, SHGetFolderPathW's: by CSIDL, into a buffer of MAX_PATH.
using ShortFolderQuery = HRESULT(WINAPI*)(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);

// FOLDERID_RoamingAppData, the user's roaming application-data folder. Written out
// here: the import library that defines the system's constant brings all its other
// identifiers into the image with it, 35 KB.
extern const KNOWNFOLDERID kRoamingAppDataFolder;

// The current path of a known folder of the user, however long (a folder can be
// redirected deeper than MAX_PATH); empty when the system gives none.
std::wstring ReadKnownFolderPath(REFKNOWNFOLDERID folder);
std::wstring ReadKnownFolderPath(REFKNOWNFOLDERID folder, KnownFolderQuery query);
// The folder by its CSIDL through `shortQuery` when the answer surely is whole,
// else through `query` as above.
std::wstring ReadKnownFolderPath(REFKNOWNFOLDERID folder, int csidl, ShortFolderQuery shortQuery,
                                 KnownFolderQuery query);

#endif
