#ifndef QUENDRA_SHELL_MODULEPATH_H
#define QUENDRA_SHELL_MODULEPATH_H

#include <windows.h>

#include <string>

// The full path of a loaded module's file, of any length up to the 32,767 characters
// of the longest Windows path; empty when it cannot be read, with the error left in
// GetLastError.
std::wstring ModulePath(HMODULE module);

#endif
