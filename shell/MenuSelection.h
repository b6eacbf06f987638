#ifndef QUENDRA_SHELL_MENUSELECTION_H
#define QUENDRA_SHELL_MENUSELECTION_H

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuItems.h"

// Reads a path's file attributes; INVALID_FILE_ATTRIBUTES when they cannot be read.
using FileAttributesQuery = DWORD (*)(const wchar_t* path);

// Reads them from the file system, for a path of any length.
DWORD QueryFileAttributes(const wchar_t* path);

// The form of `path` that Windows takes beyond MAX_PATH in a process that does not
// declare itself long-path aware (Explorer among them): "\\?\" before a drive path,
// "\\?\UNC\" in place of the two backslashes of a share. Shorter paths, and paths
// of any other form, come back as they are.
std::wstring ExtendedLengthPath(const std::wstring& path);

// What a selection of files and folders offers on the context menu.
struct MenuSelection {
  std::vector<std::wstring> selectedPaths;  // accepted paths, in selection order
  ItemSwitches itemSwitches{};              // all off unless the rules turn one on
};

// Whether the selection shows a menu at all: a path was accepted and an item is on.
bool OffersAnything(const MenuSelection& selection);

UINT DroppedItemCount(HDROP drop);

// The path of one dropped item, whatever its length, or nothing when it is empty or
// unreadable.
std::optional<std::wstring> ReadDroppedPath(HDROP drop, UINT index);

// Applies the selection rules to the dropped paths: unreadable items and drive roots
// are left out, and the remaining folders, PDF files and containers decide which
// items are shown.
MenuSelection ClassifySelection(const std::vector<std::wstring>& droppedPaths,
                                FileAttributesQuery queryAttributes);

#endif
