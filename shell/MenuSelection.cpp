/*
 * Decides which context-menu items a selection of dropped paths shows. ClassifySelection asks a
 * passed-in attribute query about each path, then skips unreadable items and drive roots. It
 * counts folders, PDF files and containers, and SwitchesFor turns those counts and the number of
 * kept paths into item switches. The real query reads long paths through ExtendedLengthPath.
 */
#include "MenuSelection.h"

namespace {

// Indexes into ItemSwitches, matching item offsets 0 to 4.
enum ItemIndex { kNew, kBatch, kSign, kSignPdf, kExtract };

struct SelectionCounts {
  std::size_t folders = 0;
  std::size_t pdfs = 0;
  std::size_t containers = 0;
};

// A drive root such as C:\ is too short; a share root given as \\server\share is not.
bool IsAcceptedDirectory(const std::wstring& path) {
  return path.size() >= 4 || path.compare(0, 2, L"\\\\") == 0;
}

// The extension runs from the last dot anywhere in the path, so a dot in a folder
// name gives a file without one of its own an extension that matches nothing.
std::wstring LowerCaseExtension(const std::wstring& path) {
  std::size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return std::wstring();
  std::wstring extension = path.substr(dot);
  ::CharLowerBuffW(extension.data(), static_cast<DWORD>(extension.size()));
  return extension;
}

void CountFile(const std::wstring& path, SelectionCounts& counts) {
  std::wstring extension = LowerCaseExtension(path);
  if (extension == L".pdf") {
    ++counts.pdfs;
  } else if (extension == L".edoc" || extension == L".asice") {
    ++counts.containers;
  }
}

// A folder allows only New and Batch, and only when it is alone. One folder gives {1,1,0,0,0}; a
// folder with anything else gives nothing. Files always get New and Sign. For "a.pdf" with
// "d.txt", pdfs is 1 of 2 accepted, so Sign as PDF stays off.
ItemSwitches SwitchesFor(const SelectionCounts& counts, std::size_t accepted) {
  ItemSwitches switches{};
  if (accepted == 0) return switches;
  if (counts.folders > 0) {
    switches[kNew] = switches[kBatch] = accepted == 1;
    return switches;
  }
  switches[kNew] = true;
  switches[kSign] = true;
  switches[kBatch] = accepted >= 2;
  switches[kSignPdf] = counts.pdfs > 0 && counts.pdfs == accepted;
  switches[kExtract] = accepted == 1 && counts.containers == 1;
  return switches;
}

}  // namespace

DWORD QueryFileAttributes(const wchar_t* path) {
  return ::GetFileAttributesW(ExtendedLengthPath(path).c_str());
}

std::wstring ExtendedLengthPath(const std::wstring& path) {
  // MAX_PATH is 260, so a 259-character path is returned as it is and a 260-character one gets the
  // prefix.
  if (path.size() < MAX_PATH) return path;
  bool drivePath = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  if (drivePath) return L"\\\\?\\" + path;
  bool share = path.compare(0, 2, L"\\\\") == 0 && path.compare(0, 4, L"\\\\?\\") != 0 &&
               path.compare(0, 4, L"\\\\.\\") != 0;
  // substr(1) keeps one of the two leading backslashes, so \\server\share becomes
  // \\?\UNC\server\share.
  if (share) return L"\\\\?\\UNC" + path.substr(1);
  return path;
}

bool OffersAnything(const MenuSelection& selection) {
  bool anySwitch = false;
  for (bool on : selection.itemSwitches) anySwitch = anySwitch || on;
  return !selection.selectedPaths.empty() && anySwitch;
}

UINT DroppedItemCount(HDROP drop) { return ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); }

std::optional<std::wstring> ReadDroppedPath(HDROP drop, UINT index) {
  // The first call, with no buffer, gives the length without the terminator. The second call
  // copies into room that includes the terminator. A copied count of 0, or one above the first
  // length, is taken as failure.
  UINT length = ::DragQueryFileW(drop, index, nullptr, 0);
  if (length == 0) return std::nullopt;
  std::wstring path(length + 1, L'\0');
  UINT copied = ::DragQueryFileW(drop, index, path.data(), length + 1);
  if (copied == 0 || copied > length) return std::nullopt;
  path.resize(copied);
  return path;
}

MenuSelection ClassifySelection(const std::vector<std::wstring>& droppedPaths,
                                FileAttributesQuery queryAttributes) {
  MenuSelection selection;
  SelectionCounts counts;
  for (const std::wstring& path : droppedPaths) {
    DWORD attributes = queryAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      if (!IsAcceptedDirectory(path)) continue;
      ++counts.folders;
    } else {
      CountFile(path, counts);
    }
    // The path is kept as it was dropped, not in its extended form.
    selection.selectedPaths.push_back(path);
  }
  selection.itemSwitches = SwitchesFor(counts, selection.selectedPaths.size());
  return selection;
}
