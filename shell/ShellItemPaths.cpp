/*
 * Walks a shell item array by index and collects each item's file-system path into a vector,
 * keeping the array's order.
 */
#include "ShellItemPaths.h"

#include "ComReference.h"
#include "platform/WindowsHandles.h"

std::vector<std::wstring> ShellItemPaths(IShellItemArray* items) {
  std::vector<std::wstring> paths;
  DWORD count = 0;
  if (items == nullptr || FAILED(items->GetCount(&count))) return paths;
  paths.reserve(count);
  for (DWORD index = 0; index < count; ++index) {
    ComReference<IShellItem> item;
    // An item that cannot be fetched, has no file-system path or yields an empty one is skipped,
    // and the indexes after it are still read.
    if (FAILED(items->GetItemAt(index, item.receive()))) continue;
    UniqueCoTaskText path;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.receive())) || !path) continue;
    if (path.get()[0] != L'\0') paths.emplace_back(path.get());
  }
  return paths;
}
