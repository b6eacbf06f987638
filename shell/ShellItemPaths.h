#ifndef QUENDRA_SHELL_SHELLITEMPATHS_H
#define QUENDRA_SHELL_SHELLITEMPATHS_H

#include <windows.h>
#include <shobjidl.h>

#include <string>
#include <vector>

// The file-system paths of the items of a selection as Explorer's own menu hands it
// over, in its order. An item without such a path (a printer, a phone's storage) is
// left out, as the classic menu leaves out an item it cannot read; so is the whole
// selection when the array cannot be read.
std::vector<std::wstring> ShellItemPaths(IShellItemArray* items);

#endif
