// Drives the registered command of Explorer's own menu through COM as Explorer does,
// with shell item arrays the shell makes from real files and folders.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

#include "Identifiers.h"
#include "fixtures/SelectionTable.h"
#include "fixtures/ShellHost.h"
#include "fixtures/ShellItems.h"
#include "fixtures/TestSupport.h"
#include "platform/WindowsHandles.h"

namespace {

// Indexed by sub-command offset: each action's English title, and the flag the started program
// receives first.
const wchar_t* const kEnglishTitles[] = {L"New with Quendra", L"Batch with Quendra",
                                         L"Sign as eDoc", L"Sign as PDF", L"Extract content"};
const wchar_t* const kFlags[] = {L"-new", L"-batch", L"-sign", L"-signpdf", L"-export"};

class ExplorerCommandTest : public testing::Test {
 protected:
  // Registration is made once, machine-wide, for the whole suite; each test only checks its exit
  // code.
  static void SetUpTestSuite() {
    registration = std::make_unique<RegistrationScope>(RegistrationScope::Scope::Machine);
  }
  static void TearDownTestSuite() { registration.reset(); }

  void SetUp() override {
    ASSERT_EQ(0u, registration->RegisterExitCode());
    // COM is initialized per test on a single-threaded apartment, and each test gets a fresh root
    // with its five sub-commands.
    ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_HRESULT_SUCCEEDED(command.Create());
    actions = command.SubCommands();
    ASSERT_EQ(5u, actions.size());
  }
  // References are dropped before CoUninitialize so that none outlives the apartment.
  void TearDown() override {
    actions.clear();
    command = CommandDriver();
    ::CoUninitialize();
  }

  // The offsets of the actions the command shows for the selection.
  std::vector<UINT> ShownOffsets(IShellItemArray* items) {
    std::vector<UINT> shown;
    for (UINT offset = 0; offset < actions.size(); ++offset) {
      EXPCMDSTATE state = StateOf(actions[offset].get(), items);
      // Only ECS_ENABLED and ECS_HIDDEN are expected; any other state fails the test and counts as
      // not shown.
      EXPECT_TRUE(state == ECS_ENABLED || state == ECS_HIDDEN) << offset << ": " << state;
      if (state == ECS_ENABLED) shown.push_back(offset);
    }
    return shown;
  }

  static std::unique_ptr<RegistrationScope> registration;
  CommandDriver command;
  std::vector<ComReference<IExplorerCommand>> actions;
  ScratchDirectory scratch;
};

std::unique_ptr<RegistrationScope> ExplorerCommandTest::registration;

TEST_F(ExplorerCommandTest, RootHoldsTheFiveActionsWithTheirTitles) {
  IExplorerCommand* root = command.Root();
  EXPECT_EQ(L"Quendra 3.0", TitleOf(root));
  // Every bit set, so a GetFlags that writes nothing fails the comparison.
  EXPCMDFLAGS flags = ~0u;
  ASSERT_EQ(S_OK, root->GetFlags(&flags));
  EXPECT_EQ(static_cast<EXPCMDFLAGS>(ECF_HASSUBCOMMANDS), flags);
  GUID name{};
  ASSERT_EQ(S_OK, root->GetCanonicalName(&name));
  EXPECT_TRUE(IsEqualGUID(kClsidQuendra3command, name));
  UniqueCoTaskText tip;
  // The tooltip is not implemented, and the out pointer must stay null.
  EXPECT_EQ(E_NOTIMPL, root->GetToolTip(nullptr, tip.receive()));
  EXPECT_FALSE(tip);
  for (UINT offset = 0; offset < actions.size(); ++offset) {
    SCOPED_TRACE(offset);
    IExplorerCommand* action = actions[offset].get();
    EXPECT_EQ(kEnglishTitles[offset], TitleOf(action));
    ASSERT_EQ(S_OK, action->GetFlags(&flags));
    EXPECT_EQ(static_cast<EXPCMDFLAGS>(ECF_DEFAULT), flags);
    ComReference<IEnumExplorerCommand> none;
    // Actions have no sub-commands of their own and must leave the enumerator null.
    EXPECT_EQ(E_NOTIMPL, action->EnumSubCommands(none.receive()));
    EXPECT_FALSE(none);
  }
}

// The icon is named as Explorer loads one: the module's path and a negative resource id.
TEST_F(ExplorerCommandTest, IconNamesThePictureInTheModule) {
  std::vector<IExplorerCommand*> all = {command.Root()};
  for (const auto& action : actions) all.push_back(action.get());
  // The root and every action name the same picture.
  for (IExplorerCommand* each : all) {
    UniqueCoTaskText icon;
    ASSERT_EQ(S_OK, each->GetIcon(nullptr, icon.receive()));
    EXPECT_EQ(ShellDllPath() + L",-202", std::wstring(icon.get()));
  }
  HICON large = nullptr, small = nullptr;
  // ExtractIconExW returns how many icons it extracted; two, one large and one small, means the
  // resource named in the icon text exists.
  ASSERT_EQ(2u, ::ExtractIconExW(ShellDllPath().c_str(), -202, &large, &small, 1));
  EXPECT_NE(nullptr, large);
  EXPECT_NE(nullptr, small);
  ::DestroyIcon(large);
  ::DestroyIcon(small);
}

// One set of rules, two menus: for every selection of the classic handler's table the
// command shows the same actions, and hides itself where the classic menu is absent.
TEST_F(ExplorerCommandTest, StatesFollowTheClassicSelectionTable) {
  // For each case, the root is hidden exactly when the table expects no offsets, and the enabled
  // actions equal the expected offsets in order.
  for (const SelectionCase& c : MakeSelectionTable(scratch)) {
    SCOPED_TRACE(c.name);
    ComReference<IShellItemArray> items = ShellItemsOf(PathsOf(c, scratch));
    ASSERT_TRUE(items);
    EXPECT_EQ(c.offsets.empty() ? ECS_HIDDEN : ECS_ENABLED, StateOf(command.Root(), items.get()));
    EXPECT_EQ(c.offsets, ShownOffsets(items.get()));
  }
}

TEST_F(ExplorerCommandTest, NothingToReadHidesEverything) {
  // A null item array gives hidden states rather than an error, while a null state pointer gives
  // E_POINTER.
  EXPECT_EQ(ECS_HIDDEN, StateOf(command.Root(), nullptr));
  EXPECT_TRUE(ShownOffsets(nullptr).empty());
  EXPCMDSTATE* nowhere = nullptr;
  EXPECT_EQ(E_POINTER, command.Root()->GetState(nullptr, TRUE, nowhere));
}

class CommandInvokeTest : public ExplorerCommandTest {
 protected:
  void SetUp() override {
    ExplorerCommandTest::SetUp();
    // The started program receives the record file's path through this environment variable, and
    // Recorded reads the arguments back from that file.
    recordFile = scratch.Path() + L"\\record.txt";
    ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", recordFile.c_str());
    // Written under HKEY_LOCAL_MACHINE to match the machine-wide registration, naming the fixture
    // directory.
    InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, FixtureDirectory());
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", nullptr);
    ExplorerCommandTest::TearDown();
  }
  std::vector<std::wstring> Recorded() { return WaitForRecordedArguments(recordFile, 15000); }

  InstallationRecordScope installation;
  std::wstring recordFile;
};

TEST_F(CommandInvokeTest, EveryShownActionStartsTheProgramWithItsFlagAndThePaths) {
  // Every action the command shows for a selection is invoked in turn, so each selection exercises
  // several flags.
  const std::vector<std::vector<std::wstring>> kSelections = {
      {scratch.File(L"with blank.pdf"), scratch.File(L"Līgums.pdf")},  // offsets 0 to 3
      {scratch.File(L"Договор.edoc")},                                 // offsets 0, 2, 4
  };
  for (const auto& paths : kSelections) {
    ComReference<IShellItemArray> items = ShellItemsOf(paths);
    ASSERT_TRUE(items);
    for (UINT offset : ShownOffsets(items.get())) {
      SCOPED_TRACE(offset);
      ::DeleteFileW(recordFile.c_str());
      ASSERT_EQ(S_OK, actions[offset]->Invoke(items.get(), nullptr));
      std::vector<std::wstring> expected = paths;
      // The expected command line is the flag, then the paths in selection order; for offset 2 on
      // the first selection that is -sign, then both PDF paths.
      expected.insert(expected.begin(), kFlags[offset]);
      EXPECT_EQ(expected, Recorded());
    }
  }
}

// A hidden action, or the root, starts nothing even when it is invoked anyway.
TEST_F(CommandInvokeTest, HiddenActionsAndTheRootStartNothing) {
  ComReference<IShellItemArray> folder = ShellItemsOf({scratch.Folder(L"one")});
  ASSERT_TRUE(folder);
  // Actions 2 and 4 are hidden for a folder, and a null array offers nothing, so Invoke refuses
  // with E_INVALIDARG; the root has no action of its own and gives E_NOTIMPL.
  EXPECT_EQ(E_INVALIDARG, actions[2]->Invoke(folder.get(), nullptr));
  EXPECT_EQ(E_INVALIDARG, actions[4]->Invoke(folder.get(), nullptr));
  EXPECT_EQ(E_INVALIDARG, actions[0]->Invoke(nullptr, nullptr));
  EXPECT_EQ(E_NOTIMPL, command.Root()->Invoke(folder.get(), nullptr));
  // A shorter wait than Recorded's, since the file should never appear.
  EXPECT_TRUE(WaitForRecordedArguments(recordFile, 1000).empty());
}

// Three hundred files with Latvian and Russian names, in the order they were selected.
TEST_F(CommandInvokeTest, ThreeHundredFilesArriveInTheirOrder) {
  std::vector<std::wstring> paths;
  for (int index = 0; index < 300; ++index) {
    // Stems alternate and the numbers run from 299 down to 0, so the selection order differs from
    // any order by name and must be kept as given.
    const wchar_t* stem = index % 2 == 0 ? L"Līgums ar uzņēmumu " : L"Договор №";
    paths.push_back(scratch.File(stem + std::to_wstring(299 - index) + L".pdf"));
  }
  ComReference<IShellItemArray> items = ShellItemsOf(paths);
  ASSERT_TRUE(items);
  DWORD count = 0;
  ASSERT_EQ(S_OK, items->GetCount(&count));
  ASSERT_EQ(300u, count);
  // Three hundred PDFs still offer offsets 0 to 3, and -batch receives all of them.
  EXPECT_EQ((std::vector<UINT>{0, 1, 2, 3}), ShownOffsets(items.get()));
  ASSERT_EQ(S_OK, actions[1]->Invoke(items.get(), nullptr));
  paths.insert(paths.begin(), L"-batch");
  EXPECT_EQ(paths, Recorded());
}

// Paths past the old limit of 260 characters arrive whole, as from the classic menu.
// Wine's shell makes no item of such a path, so the array holds the paths as they are.
TEST_F(CommandInvokeTest, LongPathsArriveWhole) {
  // Two directory names of more than 150 characters each push the full path past the 340
  // characters checked below.
  std::wstring deep = L"Līgumi " + std::wstring(150, L'd') + L"\\Договоры " + std::wstring(150, L'e');
  std::vector<std::wstring> paths = {scratch.File(deep + L"\\" + std::wstring(40, L'r') + L".edoc")};
  ASSERT_GT(paths[0].size(), 340u);
  ComReference<IShellItemArray> items = PathItemsOf(paths);
  // A lone .edoc file shows actions 0, 2 and 4, and action 4 passes -export.
  EXPECT_EQ((std::vector<UINT>{0, 2, 4}), ShownOffsets(items.get()));
  ASSERT_EQ(S_OK, actions[4]->Invoke(items.get(), nullptr));
  paths.insert(paths.begin(), L"-export");
  EXPECT_EQ(paths, Recorded());
}

// The site Explorer gives is handed back, and sub-commands start out with the root's.
TEST_F(ExplorerCommandTest, SiteIsKeptAndSharedWithTheActions) {
  ComReference<IObjectWithSite> withSite;
  ASSERT_EQ(S_OK, command.Root()->QueryInterface(IID_IObjectWithSite, withSite.receiveVoid()));
  ComReference<IOleWindow> none;
  // Before any SetSite, GetSite fails with E_FAIL and leaves a null pointer.
  EXPECT_EQ(E_FAIL, withSite->GetSite(IID_IOleWindow, none.receiveVoid()));
  EXPECT_FALSE(none);
  // The handle is only handed through the site and compared; it is never used as a real window.
  const HWND kWindow = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x4321));
  ComReference<IOleWindow> site(new WindowSite(kWindow));
  ASSERT_EQ(S_OK, withSite->SetSite(site.get()));
  // Enumerated after SetSite, and offset 3 is checked along with the root to show that a
  // sub-command gets the site too.
  std::vector<ComReference<IExplorerCommand>> givenOut = command.SubCommands();
  ASSERT_EQ(5u, givenOut.size());
  for (IExplorerCommand* holder : {command.Root(), givenOut[3].get()}) {
    ComReference<IObjectWithSite> held;
    ASSERT_EQ(S_OK, holder->QueryInterface(IID_IObjectWithSite, held.receiveVoid()));
    ComReference<IOleWindow> given;
    ASSERT_EQ(S_OK, held->GetSite(IID_IOleWindow, given.receiveVoid()));
    HWND window = nullptr;
    ASSERT_EQ(S_OK, given->GetWindow(&window));
    EXPECT_EQ(kWindow, window);
  }
  // Clearing the site makes GetSite fail again.
  EXPECT_EQ(S_OK, withSite->SetSite(nullptr));
  EXPECT_EQ(E_FAIL, withSite->GetSite(IID_IOleWindow, none.receiveVoid()));
}

}  // namespace
