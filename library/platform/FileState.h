#ifndef QUENDRA_PLATFORM_FILESTATE_H
#define QUENDRA_PLATFORM_FILESTATE_H

#include <string>

// What a file is now, for telling later whether it has changed: its size and the
// time of its last change, "1234 bytes, changed 2025-03-07 09:05:01.123 UTC";
// "missing" when there is no such file.
std::wstring DescribeFileState(const std::wstring& path);

#endif
