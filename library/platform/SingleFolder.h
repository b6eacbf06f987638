#ifndef QUENDRA_PLATFORM_SINGLEFOLDER_H
#define QUENDRA_PLATFORM_SINGLEFOLDER_H

#include <string>

// The two steps of CreateDirectoryPath that differ between the systems, one folder
// at a time; each system's half of FileSystem gives them.

// True when the path names a folder that is there, roots such as "C:" or
// "\\server\share" included.
bool IsExistingFolder(const std::wstring& path);
// Creates the one folder whose parent is there; false when it cannot.
bool CreateSingleFolder(const std::wstring& path);

#endif
