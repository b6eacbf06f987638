/*
 * Checks the selection rules, the extended path form and the language mapping. Most cases give
 * ClassifySelection a fake attribute query that reads the global knownPaths map, which each case
 * refills. This sets up folders, files and unreachable shares without touching the disk. One test
 * instead reads real paths longer than MAX_PATH from a scratch folder.
 */
#include "MenuSelection.h"

#include <gtest/gtest.h>

#include <map>

#include "support/ScratchFolder.h"

namespace {

// Attributes of the paths a case knows about; every other path cannot be read,
// which also stands for a share that cannot be reached from here.
std::map<std::wstring, DWORD> knownPaths;

// The pointer is looked up as a std::wstring key, so a path matches only when it is exactly the
// same, case included.
DWORD FakeAttributes(const wchar_t* path) {
  auto found = knownPaths.find(path);
  return found == knownPaths.end() ? INVALID_FILE_ATTRIBUTES : found->second;
}

constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kMissing = INVALID_FILE_ATTRIBUTES;

struct Dropped {
  const wchar_t* path;
  DWORD attributes;
};

// accepted lists the paths ClassifySelection must keep, in order. switches are written as 0 and 1.
struct Case {
  const char* name;
  std::vector<Dropped> dropped;
  std::vector<std::wstring> accepted;
  ItemSwitches switches;  // New, Batch, Sign as eDoc, Sign as PDF, Extract content
};

// "dot in folder name, pdf-like" gets ".pdf\file" as its extension, which matches nothing, so Sign
// as PDF stays off. "short path after two backslashes" shows that the share rule accepts \\s even
// though it has only three characters.
const Case kCases[] = {
    {"container in upper case", {{L"C:\\x.EDOC", kFile}}, {L"C:\\x.EDOC"}, {1, 0, 1, 0, 1}},
    {"asice container", {{L"C:\\x.asice", kFile}}, {L"C:\\x.asice"}, {1, 0, 1, 0, 1}},
    {"two containers", {{L"C:\\x.asice", kFile}, {L"C:\\y.edoc", kFile}},
     {L"C:\\x.asice", L"C:\\y.edoc"}, {1, 1, 1, 0, 0}},
    {"two PDF files", {{L"C:\\Docs\\a.pdf", kFile}, {L"C:\\Docs\\b.Pdf", kFile}},
     {L"C:\\Docs\\a.pdf", L"C:\\Docs\\b.Pdf"}, {1, 1, 1, 1, 0}},
    {"PDF and text", {{L"C:\\a.pdf", kFile}, {L"C:\\d.txt", kFile}},
     {L"C:\\a.pdf", L"C:\\d.txt"}, {1, 1, 1, 0, 0}},
    {"last dot decides", {{L"C:\\archive.pdf.edoc", kFile}}, {L"C:\\archive.pdf.edoc"},
     {1, 0, 1, 0, 1}},
    {"dot in folder name only", {{L"C:\\a.b\\file", kFile}}, {L"C:\\a.b\\file"}, {1, 0, 1, 0, 0}},
    {"dot in folder name, pdf-like", {{L"C:\\x.pdf\\file", kFile}}, {L"C:\\x.pdf\\file"},
     {1, 0, 1, 0, 0}},
    {"no dot at all", {{L"C:\\README", kFile}}, {L"C:\\README"}, {1, 0, 1, 0, 0}},
    {"one folder", {{L"C:\\Folder", kFolder}}, {L"C:\\Folder"}, {1, 1, 0, 0, 0}},
    {"shortest accepted folder", {{L"C:\\a", kFolder}}, {L"C:\\a"}, {1, 1, 0, 0, 0}},
    {"share root", {{L"\\\\server\\share", kFolder}}, {L"\\\\server\\share"}, {1, 1, 0, 0, 0}},
    {"short path after two backslashes", {{L"\\\\s", kFolder}}, {L"\\\\s"}, {1, 1, 0, 0, 0}},
    {"folder and file", {{L"C:\\Folder", kFolder}, {L"C:\\a.pdf", kFile}},
     {L"C:\\Folder", L"C:\\a.pdf"}, {0, 0, 0, 0, 0}},
    {"two folders", {{L"C:\\One", kFolder}, {L"C:\\Two", kFolder}}, {L"C:\\One", L"C:\\Two"},
     {0, 0, 0, 0, 0}},
    {"drive root is left out", {{L"C:\\", kFolder}, {L"C:\\Folder", kFolder}}, {L"C:\\Folder"},
     {1, 1, 0, 0, 0}},
    {"unreadable item is left out", {{L"C:\\gone.pdf", kMissing}, {L"C:\\a.pdf", kFile}},
     {L"C:\\a.pdf"}, {1, 0, 1, 1, 0}},
    {"a PDF among unreadable ones still counts alone",
     {{L"C:\\a.pdf", kFile}, {L"\\\\server\\unreachable.edoc", kMissing}}, {L"C:\\a.pdf"},
     {1, 0, 1, 1, 0}},
};

TEST(MenuSelectionTest, SelectionRulesDecideItemsAndAcceptedPaths) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The map is cleared for each case, so no earlier case's paths stay readable.
    knownPaths.clear();
    std::vector<std::wstring> dropped;
    for (const Dropped& item : c.dropped) {
      dropped.push_back(item.path);
      // Missing items stay out of the map, so the fake query fails for them.
      if (item.attributes != kMissing) knownPaths[item.path] = item.attributes;
    }
    MenuSelection selection = ClassifySelection(dropped, FakeAttributes);
    EXPECT_EQ(c.accepted, selection.selectedPaths);
    EXPECT_EQ(c.switches, selection.itemSwitches);
  }
}

TEST(MenuSelectionTest, DriveRootAloneLeavesNothingSelected) {
  knownPaths = {{L"C:\\", kFolder}};
  // A lone drive root and an empty drop both leave no path, so all switches stay off and no menu
  // is offered.
  for (const std::vector<std::wstring>& dropped : {std::vector<std::wstring>{L"C:\\"},
                                                   std::vector<std::wstring>{}}) {
    MenuSelection selection = ClassifySelection(dropped, FakeAttributes);
    EXPECT_TRUE(selection.selectedPaths.empty());
    EXPECT_EQ(ItemSwitches{}, selection.itemSwitches);
    EXPECT_FALSE(OffersAnything(selection));
  }
}

TEST(MenuSelectionTest, LongPathsAreQueriedInTheirExtendedForm) {
  // k259 is 3 plus 256 characters, one under MAX_PATH. k260 is one longer and so is the first to
  // get a prefix. The share path has 265 characters.
  const std::wstring k259 = L"C:\\" + std::wstring(256, L'a');
  const std::wstring k260 = L"C:\\" + std::wstring(257, L'b');
  const std::wstring share = L"\\\\server\\share\\" + std::wstring(250, L'c');
  const std::wstring tail(300, L'd');
  const struct {
    std::wstring path;
    std::wstring queried;
  } kCases[] = {
      {L"C:\\Docs\\a.pdf", L"C:\\Docs\\a.pdf"},
      {k259, k259},
      {k260, L"\\\\?\\" + k260},
      {share, L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'c')},
      {L"\\\\?\\C:\\" + tail, L"\\\\?\\C:\\" + tail},
      {L"\\\\.\\C:\\" + tail, L"\\\\.\\C:\\" + tail},
      {L"relative\\" + tail, L"relative\\" + tail},
  };
  for (const auto& c : kCases) {
    // Only the length and the first 20 characters go to the trace, since these paths run to
    // hundreds of characters.
    SCOPED_TRACE(testing::Message() << c.path.size() << " characters: "
                                    << testing::PrintToString(c.path.substr(0, 20)));
    EXPECT_EQ(c.queried, ExtendedLengthPath(c.path));
  }
}

// The file system itself, for paths on both sides of MAX_PATH and in both scripts.
TEST(MenuSelectionTest, AttributesOfLongPathsAreRead) {
  ScratchFolder folder(L"selection");
  // Two folder names of over 150 characters each, one in Latvian and one in Cyrillic letters, put
  // the file past 300 characters.
  std::wstring deep = L"Līgumi " + std::wstring(150, L'd') + L"\\Договоры " + std::wstring(150, L'e');
  std::wstring file = folder.Write(deep + L"\\līgums.pdf");
  ASSERT_FALSE(file.empty());
  ASSERT_GT(file.size(), 300u);
  EXPECT_EQ(0u, QueryFileAttributes(file.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  // Through the same extended form, the parent must read as a directory and a missing sibling as
  // unreadable.
  std::wstring parent = file.substr(0, file.rfind(L'\\'));
  EXPECT_NE(0u, QueryFileAttributes(parent.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, QueryFileAttributes((parent + L"\\gone.pdf").c_str()));
  MenuSelection selection = ClassifySelection({file}, QueryFileAttributes);
  EXPECT_EQ(std::vector<std::wstring>{file}, selection.selectedPaths);
  // One PDF file gives New, Sign as eDoc and Sign as PDF.
  EXPECT_EQ((ItemSwitches{1, 0, 1, 1, 0}), selection.itemSwitches);
}

TEST(MenuItemsTest, OnlyExactLatvianAndRussianIdsTranslate) {
  const struct {
    LANGID id;
    MenuLanguage language;
  } kLanguages[] = {
      {0x0426, MenuLanguage::Latvian}, {0x0419, MenuLanguage::Russian},
      {0x0409, MenuLanguage::English}, {0x0809, MenuLanguage::English},
      {0x0026, MenuLanguage::English}, {0x0819, MenuLanguage::English},
      {0x0000, MenuLanguage::English},
  };
  for (const auto& c : kLanguages) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    EXPECT_EQ(c.language, MenuLanguageFor(c.id));
  }
}

}  // namespace
