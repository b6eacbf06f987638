// Drives the registered handler through COM as Explorer does, on real files.
#include <gtest/gtest.h>

#include <memory>

#include "SelectedObject.h"
#include "fixtures/SelectionTable.h"
#include "fixtures/ShellHost.h"
#include "fixtures/TestSupport.h"
#include "platform/WindowsHandles.h"

namespace {

// First command id handed to QueryContextMenu. Each item's id is this value plus its offset.
constexpr UINT kFirstId = 100;

class ContextMenuTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One machine-wide registration serves the whole suite. SetUp checks its exit code, so a
    // failed registration fails each test with a clear message.
    registration = std::make_unique<RegistrationScope>(RegistrationScope::Scope::Machine);
  }
  static void TearDownTestSuite() { registration.reset(); }

  void SetUp() override {
    ASSERT_EQ(0u, registration->RegisterExitCode());
    ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_HRESULT_SUCCEEDED(handler.Create());
  }
  void TearDown() override {
    // Assigning a fresh driver releases the handler's COM objects before the apartment closes.
    handler = HandlerDriver();
    ::CoUninitialize();
  }

  // Puts the submenu between two items of a menu of our own and reads it back.
  HRESULT Query(UINT flags, std::vector<MenuEntry>& top, std::vector<MenuEntry>& items,
                UINT lastId = kFirstId + 50) {
    // The handler is given position 1, so on success its submenu lands between Open and
    // Properties.
    UniqueMenu menu(::CreatePopupMenu());
    ::AppendMenuW(menu.get(), MF_STRING, 1, L"Open");
    ::AppendMenuW(menu.get(), MF_STRING, 2, L"Properties");
    // On success the code field of the HRESULT carries how many ids, counted from kFirstId, the
    // handler used.
    HRESULT hr = handler.Menu()->QueryContextMenu(menu.get(), 1, kFirstId, lastId, flags);
    top = ReadMenuEntries(menu.get());
    items.clear();
    // Items are read only when exactly one entry with a submenu was inserted at position 1.
    // Otherwise items stays empty.
    if (top.size() == 3 && top[1].submenu != nullptr) items = ReadMenuEntries(top[1].submenu);
    return hr;
  }

  static std::unique_ptr<RegistrationScope> registration;
  HandlerDriver handler;
  // A fresh scratch directory per test holds the files and folders each selection names.
  ScratchDirectory scratch;
};

std::unique_ptr<RegistrationScope> ContextMenuTest::registration;

TEST_F(ContextMenuTest, SelectionsGiveTheirItemsWithGapsInTheIds) {
  std::vector<SelectionCase> table = MakeSelectionTable(scratch);
  // Items that cannot be read are left out; Explorer's own menu is never handed one.
  table.push_back({"missing file left out", {L"gone.pdf", L"a.pdf"}, {0, 2, 3}});
  table.push_back({"nothing readable", {L"gone.pdf"}, {}});
  for (const SelectionCase& c : table) {
    SCOPED_TRACE(c.name);
    // An empty offset list means nothing readable or nothing to offer. Initialize then refuses
    // with E_INVALIDARG, and no menu is queried.
    HRESULT expected = c.offsets.empty() ? E_INVALIDARG : S_OK;
    ASSERT_EQ(expected, handler.Initialize(PathsOf(c, scratch)));
    if (c.offsets.empty()) continue;
    std::vector<MenuEntry> top, items;
    HRESULT hr = Query(CMF_NORMAL, top, items);
    // Gaps in the offsets still consume ids. For {0, 2, 3} the code is 4, covering ids 100 to 103
    // including the unused 101.
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, c.offsets.back() + 1), hr);
    ASSERT_EQ(c.offsets.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(kFirstId + c.offsets[i], items[i].id);
      // Every item is a plain text entry, neither a separator nor a bitmap-type item.
      EXPECT_EQ(0u, items[i].type & (MFT_SEPARATOR | MFT_BITMAP));
    }
  }
}

// Explorer gives each handler its own range of ids; an id past the last one is the
// next handler's, and choosing it would run that handler's command.
TEST_F(ContextMenuTest, IdsStayWithinTheGivenRange) {
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"a.pdf"), scratch.File(L"b.pdf")}));
  const struct {
    UINT lastId;
    std::vector<UINT> offsets;  // shown items; none means no submenu at all
  } kCases[] = {
      {kFirstId + 50, {0, 1, 2, 3}},
      {kFirstId + 3, {0, 1, 2, 3}},
      {kFirstId + 2, {0, 1, 2}},
      {kFirstId + 1, {0, 1}},
      {kFirstId, {0}},
      {kFirstId - 1, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "last id " << c.lastId);
    std::vector<MenuEntry> top, items;
    HRESULT hr = Query(CMF_NORMAL, top, items, c.lastId);
    UINT used = c.offsets.empty() ? 0 : c.offsets.back() + 1;
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, used), hr);
    // Without a submenu the menu keeps only Open and Properties.
    EXPECT_EQ(c.offsets.empty() ? 2u : 3u, top.size());
    ASSERT_EQ(c.offsets.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(kFirstId + c.offsets[i], items[i].id);
      EXPECT_LE(items[i].id, c.lastId);
    }
  }
}

TEST_F(ContextMenuTest, SubmenuSitsAtTheGivenPositionWithPictures) {
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"x.edoc")}));
  std::vector<MenuEntry> top, items;
  // An .edoc selection shows three items whose last offset is 4, hence the code 5.
  ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 5), Query(CMF_NORMAL, top, items));
  ASSERT_EQ(3u, top.size());
  EXPECT_EQ(L"Open", top[0].text);
  EXPECT_EQ(L"Quendra 3.0", top[1].text);
  EXPECT_EQ(L"Properties", top[2].text);
  EXPECT_EQ(kFirstId, top[1].id);
  ASSERT_NE(nullptr, top[1].submenu);
  // The picture sits in the unchecked slot of the submenu entry. Every item shares that same
  // bitmap handle.
  EXPECT_NE(nullptr, top[1].uncheckedBitmap);
  EXPECT_EQ(nullptr, top[1].checkedBitmap);
  ASSERT_EQ(3u, items.size());
  for (const MenuEntry& item : items) {
    EXPECT_EQ(top[1].uncheckedBitmap, item.uncheckedBitmap);
    EXPECT_EQ(nullptr, item.checkedBitmap);
  }
}

// The picture is prepared when the handler is made, so the menu colour is changed
// first: the default one may be the white of the picture's background.
TEST_F(ContextMenuTest, PictureBackgroundTakesTheMenuColour) {
  const COLORREF kMenuColour = RGB(0x12, 0x9C, 0x4E);
  const INT kElement = COLOR_MENU;
  const COLORREF previous = ::GetSysColor(COLOR_MENU);
  // This is a system-wide change. The previous colour is restored right after Create and before
  // any assertion, so a failing check cannot leave the colour changed.
  ASSERT_TRUE(::SetSysColors(1, &kElement, &kMenuColour));
  HandlerDriver tinted;
  HRESULT created = tinted.Create();
  ::SetSysColors(1, &kElement, &previous);
  ASSERT_HRESULT_SUCCEEDED(created);
  ASSERT_EQ(S_OK, tinted.Initialize({scratch.File(L"x.edoc")}));
  UniqueMenu menu(::CreatePopupMenu());
  ASSERT_HRESULT_SUCCEEDED(tinted.Menu()->QueryContextMenu(menu.get(), 0, kFirstId, kFirstId + 50,
                                                           CMF_NORMAL));
  // The menu was empty and the handler inserted at position 0, so the submenu is the first entry.
  HBITMAP picture = ReadMenuEntry(menu.get(), 0).uncheckedBitmap;
  ASSERT_NE(nullptr, picture);
  BITMAP shape{};
  ASSERT_NE(0, ::GetObjectW(picture, sizeof(shape), &shape));
  EXPECT_EQ(16, shape.bmWidth);
  EXPECT_EQ(16, shape.bmHeight);
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  // The bitmap is selected into a memory DC so GetPixel can read it. SelectedObject undoes the
  // selection when it goes out of scope.
  SelectedObject selected(dc.get(), picture);
  ASSERT_TRUE(selected.Succeeded());
  // The corners are background, so they must show the menu colour instead of white.
  EXPECT_EQ(kMenuColour, ::GetPixel(dc.get(), 0, 0));
  EXPECT_EQ(kMenuColour, ::GetPixel(dc.get(), 15, 15));
  int white = 0, drawn = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      COLORREF pixel = ::GetPixel(dc.get(), x, y);
      // The comparisons add 0 or 1, counting white pixels and pixels that differ from the
      // background.
      white += pixel == RGB(255, 255, 255);
      drawn += pixel != kMenuColour;
    }
  }
  EXPECT_EQ(0, white);
  EXPECT_GT(drawn, 40);  // the drawing itself keeps its colours
}

TEST_F(ContextMenuTest, DefaultOnlyAddsNothing) {
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"a.pdf")}));
  std::vector<MenuEntry> top, items;
  // With CMF_DEFAULTONLY the handler adds no entry and uses no ids.
  EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0), Query(CMF_DEFAULTONLY, top, items));
  EXPECT_EQ(2u, top.size());
}

TEST_F(ContextMenuTest, FailedInsertionGivesTheWindowsError) {
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"a.pdf")}));
  // A handle that has already been destroyed makes any insertion into it fail.
  HMENU destroyed = ::CreatePopupMenu();
  ::DestroyMenu(destroyed);
  // What the system itself reports for this insertion; a failure that leaves no
  // error code must still not come back as success.
  MENUITEMINFOW probe{};
  probe.cbSize = sizeof(probe);
  probe.fMask = MIIM_ID;
  ::SetLastError(ERROR_SUCCESS);
  // The same insertion is first tried directly, to learn the error the system reports for this
  // handle.
  ASSERT_FALSE(::InsertMenuItemW(destroyed, 0, TRUE, &probe));
  DWORD error = ::GetLastError();
  HRESULT expected = error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
  ::SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(expected, handler.Menu()->QueryContextMenu(destroyed, 0, kFirstId, kFirstId + 50,
                                                       CMF_NORMAL));
}

TEST_F(ContextMenuTest, UnreadableSelectionsAreRefused) {
  std::wstring pdf = scratch.File(L"a.pdf");
  EXPECT_EQ(E_INVALIDARG, handler.Init()->Initialize(nullptr, nullptr, nullptr));
  // The three cases are: a data object offering no format, a drop list with no paths, and one
  // whose memory was discarded. Each is refused.
  EXPECT_EQ(E_INVALIDARG, handler.Initialize({pdf}, DropDataObject::Offer::Nothing));
  EXPECT_EQ(E_INVALIDARG, handler.Initialize({}, DropDataObject::Offer::DropList));
  EXPECT_EQ(E_INVALIDARG, handler.Initialize({pdf}, DropDataObject::Offer::DiscardedMemory));
}

// Explorer may initialise one handler again; nothing of the first selection remains.
TEST_F(ContextMenuTest, InitializeStartsFromAnEmptySelection) {
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"a.pdf"), scratch.File(L"b.pdf")}));
  // A selection of two folders is refused here. The earlier two-file selection must not survive
  // the refusal.
  ASSERT_EQ(E_INVALIDARG, handler.Initialize({scratch.Folder(L"one"), scratch.Folder(L"two")}));
  std::vector<MenuEntry> top, items;
  // Querying still succeeds, but with an empty selection no items are added.
  ASSERT_HRESULT_SUCCEEDED(Query(CMF_NORMAL, top, items));
  EXPECT_TRUE(items.empty());
}

TEST_F(ContextMenuTest, CommandStringsAreNotOffered) {
  char name[64] = {};
  // The verb, help-text and validation types all fail the same way.
  for (UINT type : {GCS_VERBA, GCS_VERBW, GCS_HELPTEXTA, GCS_HELPTEXTW, GCS_VALIDATEA}) {
    EXPECT_EQ(E_INVALIDARG, handler.Menu()->GetCommandString(0, type, nullptr, name, 64));
  }
}

// Each test sets the environment variable to a file in the scratch directory. The arguments the
// started program receives are then read back from that file.
class InvokeCommandTest : public ContextMenuTest {
 protected:
  void SetUp() override {
    ContextMenuTest::SetUp();
    recordFile = scratch.Path() + L"\\record.txt";
    ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", recordFile.c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", nullptr);
    ContextMenuTest::TearDown();
  }
  // Waits up to 15 seconds for the started program to write its arguments.
  std::vector<std::wstring> Recorded() { return WaitForRecordedArguments(recordFile, 15000); }

  InstallationRecordScope installation;
  std::wstring recordFile;
};

TEST_F(InvokeCommandTest, EveryOffsetStartsTheProgramWithItsFlagAndThePaths) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, FixtureDirectory());
  std::wstring first = scratch.File(L"with blank.pdf");
  std::wstring second = scratch.File(L"a.pdf");
  ASSERT_EQ(S_OK, handler.Initialize({first, second}));
  // Flags in offset order. Offset n starts the program with kFlags[n].
  const wchar_t* const kFlags[] = {L"-new", L"-batch", L"-sign", L"-signpdf", L"-export"};
  for (UINT offset = 0; offset < 5; ++offset) {
    SCOPED_TRACE(offset);
    ::DeleteFileW(recordFile.c_str());
    ASSERT_EQ(S_OK, handler.Invoke(offset));
    // The path containing a blank still arrives as a single argument.
    EXPECT_EQ((std::vector<std::wstring>{kFlags[offset], first, second}), Recorded());
  }
}

TEST_F(InvokeCommandTest, UserRecordAloneIsEnoughForAFolder) {
  // Only the per-user record is written, and it is enough to find the program.
  InstallationRecordScope::Write(HKEY_CURRENT_USER, FixtureDirectory());
  std::wstring folder = scratch.Folder(L"My Folder");
  ASSERT_EQ(S_OK, handler.Initialize({folder}));
  ASSERT_EQ(S_OK, handler.Invoke(1));
  EXPECT_EQ((std::vector<std::wstring>{L"-batch", folder}), Recorded());
}

TEST_F(InvokeCommandTest, FolderEndingInABackslashArrivesAsSelected) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, FixtureDirectory());
  // The trailing backslash is kept and passed on unchanged.
  std::wstring folder = scratch.Folder(L"dir") + L"\\";
  ASSERT_EQ(S_OK, handler.Initialize({folder}));
  ASSERT_EQ(S_OK, handler.Invoke(1));
  EXPECT_EQ((std::vector<std::wstring>{L"-batch", folder}), Recorded());
}

// Nothing but the length of one command line limits a selection: a path of any
// length reaches the program, so it never starts with fewer paths than were chosen.
TEST_F(InvokeCommandTest, PathsOfEveryLengthArriveAsSelected) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, FixtureDirectory());
  // Room for a file name so that the scratch path, a separator and the name total 259. The 'p'
  // name of room - 4 characters plus ".pdf" gives exactly 259, and the 'q' name one character more
  // gives 260.
  std::size_t room = 259 - scratch.Path().size() - 1;
  std::wstring deep = L"Līgumi " + std::wstring(150, L'd') + L"\\Договоры " + std::wstring(150, L'e');
  const std::vector<std::wstring> paths = {
      scratch.File(std::wstring(room - 4, L'p') + L".pdf"),
      scratch.File(std::wstring(room - 3, L'q') + L".pdf"),
      scratch.File(L"a.pdf"),
      scratch.File(deep + L"\\" + std::wstring(40, L'r') + L".pdf"),
  };
  ASSERT_EQ(259u, paths[0].size());
  ASSERT_EQ(260u, paths[1].size());
  ASSERT_GT(paths[3].size(), 340u);
  ASSERT_EQ(S_OK, handler.Initialize(paths));
  std::vector<MenuEntry> top, items;
  EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 4), Query(CMF_NORMAL, top, items));
  // Offset 3 carries the -signpdf flag, and all four paths follow it in order.
  ASSERT_EQ(S_OK, handler.Invoke(3));
  std::vector<std::wstring> expected = paths;
  expected.insert(expected.begin(), L"-signpdf");
  EXPECT_EQ(expected, Recorded());
}

// The command line holds the program's path in quotes and a blank before the
// parameters, and its terminator after them.
TEST_F(InvokeCommandTest, SelectionFillingOneCommandLineStartsAndOneCharacterMoreDoesNot) {
  std::wstring folder = FixtureDirectory();
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, folder);
  // The command line limit minus the quoted program path, the blank and the terminator. For a
  // 50-character folder this gives 32767 - 62 - 2 - 1 - 1 = 32701 characters of parameters.
  const std::size_t capacity = 32767 - (folder.size() + 12) - 2 - 1 - 1;
  for (std::size_t length : {capacity, capacity + 1}) {
    SCOPED_TRACE(length);
    ::DeleteFileW(recordFile.c_str());
    // Paths whose parameter text, with "-new" in front, totals exactly `length` characters.
    std::vector<std::wstring> paths = PathsFillingParameters(scratch.Path(), L"-new", length);
    // Each path is created inside the scratch directory so the selection is readable.
    for (const std::wstring& path : paths) scratch.File(path.substr(scratch.Path().size() + 1));
    ASSERT_EQ(S_OK, handler.Initialize(paths));
    if (length == capacity) {
      ASSERT_EQ(S_OK, handler.Invoke(0));
      paths.insert(paths.begin(), L"-new");
      EXPECT_EQ(paths, Recorded());
    } else {
      // One character more fails with the range error, and no program is started.
      EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), handler.Invoke(0));
      EXPECT_TRUE(WaitForRecordedArguments(recordFile, 3000).empty());
    }
  }
}

TEST_F(InvokeCommandTest, StringVerbsAndUnknownOffsetsAreRefused) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, FixtureDirectory());
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"a.pdf")}));
  static const char kVerb[] = "open";
  // Offset 5 is past the last item. The pointer is a string verb. Values above 16 bits are refused
  // even when their low word, such as 2, names a real offset.
  for (UINT_PTR verb : {UINT_PTR{5}, UINT_PTR{0xFFFF}, reinterpret_cast<UINT_PTR>(kVerb),
                        UINT_PTR{0x10000}, UINT_PTR{0x100000002}}) {
    SCOPED_TRACE(testing::Message() << std::hex << verb);
    EXPECT_EQ(E_INVALIDARG, handler.Invoke(verb));
  }
  EXPECT_EQ(E_INVALIDARG, handler.Menu()->InvokeCommand(nullptr));
  EXPECT_TRUE(WaitForRecordedArguments(recordFile, 500).empty());
}

TEST_F(InvokeCommandTest, FailedStartIsNotReported) {
  std::wstring folder = FixtureDirectory();
  // Dropping the folder's last character leaves an installation path that points at no program.
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, folder.substr(0, folder.size() - 1));
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"a.pdf")}));
  // The start fails, yet Invoke still reports success.
  EXPECT_EQ(S_OK, handler.Invoke(0));
  EXPECT_TRUE(WaitForRecordedArguments(recordFile, 1000).empty());
}

TEST_F(InvokeCommandTest, MissingInstallationRecordIsRefused) {
  ASSERT_EQ(S_OK, handler.Initialize({scratch.File(L"a.pdf")}));
  // With no installation record the handler has no program to start, so it refuses.
  EXPECT_EQ(E_INVALIDARG, handler.Invoke(0));
  EXPECT_TRUE(WaitForRecordedArguments(recordFile, 500).empty());
}

}  // namespace
