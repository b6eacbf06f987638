#ifndef QUENDRA_PLATFORM_MODULEFILENAME_H
#define QUENDRA_PLATFORM_MODULEFILENAME_H

// The full path of a loaded module's file, for every image that needs it: the
// program, which uses the Windows API alone and no C++ library, reads it into a
// buffer of its own; the launcher library and the Explorer extension take it as a
// string. Header-only, so that each image links nothing of the others.

#include <windows.h>

#include <string>

// The longest path Windows has, in characters.
inline constexpr DWORD kLongestModulePath = 32767;

// Reads the path of `module` (of the process's executable for null) into the
// buffer that `room(capacity)` gives: room for `capacity` characters, or null when
// there is none. The system cuts a path that does not fit and says so only by
// filling the buffer, so the buffer doubles, from MAX_PATH, until the path fits
// with room to spare. Returns the path's length; 0 when the module is not loaded,
// when no room could be had, or when the path would be longer than any Windows
// path (ERROR_FILENAME_EXCED_RANGE), with the error left in GetLastError.
template <typename Room>
DWORD ReadModuleFileName(HMODULE module, Room&& room) {
  for (DWORD capacity = MAX_PATH;; capacity *= 2) {
    wchar_t* buffer = room(capacity);
    if (buffer == nullptr) return 0;
    DWORD length = ::GetModuleFileNameW(module, buffer, capacity);
    // A result that does not fill the whole buffer is complete, whatever error an
    // earlier call left behind.
    if (length < capacity) return length;
    if (capacity > kLongestModulePath) {
      ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
  }
}

// The same as a string; empty when it cannot be read, with the error left in
// GetLastError.
inline std::wstring ModuleFileName(HMODULE module) {
  std::wstring path;
  DWORD length = ReadModuleFileName(module, [&path](DWORD capacity) {
    path.assign(capacity, L'\0');
    return &path[0];
  });
  path.resize(length);
  return path;
}

#endif
