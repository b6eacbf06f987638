// The menu texts in the language of the run: QUENDRA_EXPECTED_LANGUAGE names it
// (en, lv or ru), and the run's locale must give the matching language id.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fixtures/ShellHost.h"
#include "fixtures/ShellItems.h"
#include "fixtures/TestSupport.h"
#include "platform/WindowsHandles.h"

namespace {

// One expected language: the code the environment variable gives for it, and its five item texts
// indexed by command offset.
struct Language {
  const char* code;
  std::vector<std::wstring> texts;  // offsets 0 to 4
};

const Language kLanguages[] = {
    {"en",
     {L"New with Quendra", L"Batch with Quendra", L"Sign as eDoc", L"Sign as PDF",
      L"Extract content"}},
    {"lv",
     {L"Jauns dokuments Quendra", L"Parakstīt atsevišķi Quendra", L"Parakstīt kā eDoc",
      L"Parakstīt kā PDF", L"Izvilkt saturu"}},
    {"ru",
     {L"Новый документ с Quendra", L"Подписать отдельно с Quendra", L"Подписать как eDoc",
      L"Подписать как PDF", L"Распаковать содержимое"}},
};

// An unset or unrecognised code falls back to the first entry, English.
const Language& ExpectedLanguage() {
  const char* code = std::getenv("QUENDRA_EXPECTED_LANGUAGE");
  for (const Language& language : kLanguages) {
    if (code != nullptr && std::string(code) == language.code) return language;
  }
  return kLanguages[0];
}

TEST(MenuLanguageTest, ItemsCarryTheTextsOfTheUsersLanguage) {
  const Language& language = ExpectedLanguage();
  // The locale is checked first, so that a text mismatch further down points at the handler and
  // not at how the run was set up. For English, either translated id fails the check.
  LANGID id = ::GetUserDefaultLangID();
  const std::string code = language.code;
  if (code == "lv") {
    ASSERT_EQ(0x0426, id);
  } else if (code == "ru") {
    ASSERT_EQ(0x0419, id);
  } else {
    ASSERT_TRUE(id != 0x0426 && id != 0x0419) << std::hex << id;
  }

  RegistrationScope registration(RegistrationScope::Scope::Machine);
  ASSERT_EQ(0u, registration.RegisterExitCode());
  ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  ScratchDirectory scratch;
  // The single container shows offsets 0, 2 and 4, and the two PDF files show 0 to 3. Between
  // them, every offset's text is checked.
  const std::vector<std::vector<std::wstring>> kSelections = {
      {scratch.File(L"x.edoc")},                          // offsets 0, 2, 4
      {scratch.File(L"a.pdf"), scratch.File(L"b.pdf")},  // offsets 0, 1, 2, 3
  };
  for (const auto& selection : kSelections) {
    HandlerDriver handler;
    ASSERT_HRESULT_SUCCEEDED(handler.Create());
    ASSERT_EQ(S_OK, handler.Initialize(selection));
    UniqueMenu menu(::CreatePopupMenu());
    // Command ids start at 10, so each submenu item's id minus 10 is its offset into the expected
    // texts.
    ASSERT_HRESULT_SUCCEEDED(handler.Menu()->QueryContextMenu(menu.get(), 0, 10, 60, CMF_NORMAL));
    // Position 0 is where the submenu was inserted, since the insertion index passed above is 0.
    MenuEntry submenu = ReadMenuEntry(menu.get(), 0);
    EXPECT_EQ(L"Quendra 3.0", submenu.text);
    for (const MenuEntry& item : ReadMenuEntries(submenu.submenu)) {
      EXPECT_EQ(language.texts.at(item.id - 10), item.text) << "offset " << item.id - 10;
    }
  }
  ::CoUninitialize();
}

// Explorer's own menu: the root and its actions carry the same texts.
TEST(MenuLanguageTest, CommandsCarryTheTextsOfTheUsersLanguage) {
  const Language& language = ExpectedLanguage();
  RegistrationScope registration(RegistrationScope::Scope::Machine);
  ASSERT_EQ(0u, registration.RegisterExitCode());
  ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  {
    // The driver lives in an inner block so that its COM references are released before
    // CoUninitialize runs.
    CommandDriver command;
    ASSERT_HRESULT_SUCCEEDED(command.Create());
    EXPECT_EQ(L"Quendra 3.0", TitleOf(command.Root()));
    std::vector<std::wstring> titles;
    for (const auto& action : command.SubCommands()) titles.push_back(TitleOf(action.get()));
    // With no selection involved, the list must hold all five texts in offset order.
    EXPECT_EQ(language.texts, titles);
  }
  ::CoUninitialize();
}

// The message box itself is seen through Wine's relay trace by check-message-box.sh,
// which finds the owner window in the line printed here.
TEST(MenuLanguageTest, SelectionTooLargeForOneCommandLineStartsNothing) {
  RegistrationScope registration(RegistrationScope::Scope::Machine);
  ASSERT_EQ(0u, registration.RegisterExitCode());
  InstallationRecordScope installation;
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, FixtureDirectory());
  ScratchDirectory scratch;
  std::wstring recordFile = scratch.Path() + L"\\record.txt";
  ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", recordFile.c_str());
  std::vector<std::wstring> selection;
  // Each name is five digits plus ".pdf" (nine characters) plus the padding. Together with the
  // scratch directory and one separator, every path comes to 259 characters, just under MAX_PATH.
  std::size_t padding = 259 - scratch.Path().size() - 1 - 9;
  // 300 paths of 259 characters come to about 77,700 characters. That is far past 32,767, the
  // longest command line Windows accepts, so no single command line can carry them.
  for (int index = 0; index < 300; ++index) {
    selection.push_back(scratch.File(std::to_wstring(10000 + index) + std::wstring(padding, L'n') +
                                     L".pdf"));
  }
  // It stands for the Explorer window the command is invoked from; a message-only
  // window, since without a display no other kind can be made.
  UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"Explorer", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                       nullptr, nullptr, nullptr));
  ASSERT_TRUE(owner.valid());
  std::printf("owner window %08llx\n",
              static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(owner.get())));
  // The line is flushed before Invoke runs, so that it is already in the output when the box
  // appears.
  std::fflush(stdout);

  ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  {
    HandlerDriver handler;
    ASSERT_HRESULT_SUCCEEDED(handler.Create());
    ASSERT_EQ(S_OK, handler.Initialize(selection));
    // Offset 2 is Sign as eDoc. The call must report the selection as too long instead of starting
    // anything.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), handler.Invoke(2, owner.get()));
  }
  ::CoUninitialize();
  // An empty record after the wait means the application was never started with any arguments.
  EXPECT_TRUE(WaitForRecordedArguments(recordFile, 3000).empty());
  ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", nullptr);
}

// The same selection from Explorer's own menu: the box belongs to the window of the
// command's site.
TEST(MenuLanguageTest, CommandSelectionTooLargeForOneCommandLineStartsNothing) {
  RegistrationScope registration(RegistrationScope::Scope::Machine);
  ASSERT_EQ(0u, registration.RegisterExitCode());
  InstallationRecordScope installation;
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, FixtureDirectory());
  ScratchDirectory scratch;
  std::wstring recordFile = scratch.Path() + L"\\record.txt";
  ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", recordFile.c_str());
  std::vector<std::wstring> selection;
  std::size_t padding = 259 - scratch.Path().size() - 1 - 9;
  for (int index = 0; index < 300; ++index) {
    selection.push_back(scratch.File(std::to_wstring(10000 + index) + std::wstring(padding, L'n') +
                                     L".pdf"));
  }
  UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"Explorer", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                       nullptr, nullptr, nullptr));
  ASSERT_TRUE(owner.valid());
  std::printf("owner window %08llx\n",
              static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(owner.get())));
  std::fflush(stdout);

  ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  {
    CommandDriver command;
    ASSERT_HRESULT_SUCCEEDED(command.Create());
    // All five actions must be present; action 2 is Sign as eDoc, as in the context-menu case.
    std::vector<ComReference<IExplorerCommand>> actions = command.SubCommands();
    ASSERT_EQ(5u, actions.size());
    ComReference<IObjectWithSite> withSite;
    ASSERT_HRESULT_SUCCEEDED(actions[2]->QueryInterface(IID_IObjectWithSite, withSite.receiveVoid()));
    // The site offers the owner window through IOleWindow. SetSite has to come before Invoke,
    // because this path passes no window argument.
    ComReference<IOleWindow> site(new WindowSite(owner.get()));
    ASSERT_HRESULT_SUCCEEDED(withSite->SetSite(site.get()));
    ComReference<IShellItemArray> items = ShellItemsOf(selection);
    ASSERT_TRUE(items);
    // Invoke takes the shell items directly, with no bind context.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), actions[2]->Invoke(items.get(), nullptr));
  }
  ::CoUninitialize();
  EXPECT_TRUE(WaitForRecordedArguments(recordFile, 3000).empty());
  ::SetEnvironmentVariableW(L"QUENDRA_COMMAND_RECORD", nullptr);
}

}  // namespace
