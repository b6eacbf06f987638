/*
 * Tests StartApplication, BuildParameterText and ReadInstalledValue with the Windows calls
 * replaced by recording functions. RecordError and RecordStart append each error box and each
 * shell start to the file-level vectors, which the fixture clears before each test. The fixture's
 * InstallationRecordScope member lives for the whole test while records are written under the
 * machine and user roots. Parameter text is checked by splitting it with CommandLineToArgvW, as
 * the started program would. The capacity tests fill the parameters up to the limit computed from
 * the program path's length, or just past it.
 */
#include "ApplicationStart.h"

#include <gtest/gtest.h>

#include "fixtures/TestSupport.h"
#include "platform/WindowsHandles.h"

namespace {

// What showError received, with the texts copied so they outlive the call.
struct ShownError {
  HWND owner;
  std::wstring text;
  std::wstring caption;
};

// lpFile and lpParameters point into strings local to StartApplication that are gone once it
// returns, so they are copied for later comparison.
struct Started {
  SHELLEXECUTEINFOW info;
  std::wstring file;
  std::wstring parameters;
};

// File-level because the services table holds plain function pointers, which carry no state.
std::vector<ShownError> shownErrors;
std::vector<Started> starts;

void RecordError(HWND owner, const wchar_t* text, const wchar_t* caption) {
  shownErrors.push_back({owner, text, caption});
}

void RecordStart(SHELLEXECUTEINFOW& info) {
  // A null pointer is recorded as empty text rather than read.
  starts.push_back({info, info.lpFile ? info.lpFile : L"", info.lpParameters ? info.lpParameters : L""});
}

const ApplicationStartServices kRecording = {RecordError, RecordStart};
const HWND kOwner = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1234));
const std::vector<std::wstring> kTwoPaths = {L"C:\\Docs\\a.pdf", L"C:\\My Docs\\b.pdf"};
constexpr MenuLanguage kEnglish = MenuLanguage::English;

class ApplicationStartTest : public testing::Test {
 protected:
  // Both records outlive each test, so they are cleared here.
  void SetUp() override {
    shownErrors.clear();
    starts.clear();
  }
  InstallationRecordScope record;
};

TEST_F(ApplicationStartTest, StartsProgramFromMachineRecordWithQuotedPaths) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, L"C:\\Machine\\");
  // Both roots hold a folder; the machine's wins because it is looked up first.
  InstallationRecordScope::Write(HKEY_CURRENT_USER, L"C:\\User\\");
  EXPECT_EQ(S_OK, StartApplication(L"-sign", kOwner, kTwoPaths, kEnglish, kRecording));
  ASSERT_EQ(1u, starts.size());
  const SHELLEXECUTEINFOW& info = starts[0].info;
  EXPECT_EQ(sizeof(SHELLEXECUTEINFOW), info.cbSize);
  EXPECT_EQ(L"C:\\Machine\\quendra3.exe", starts[0].file);
  EXPECT_EQ(L"-sign \"C:\\Docs\\a.pdf\" \"C:\\My Docs\\b.pdf\"", starts[0].parameters);
  EXPECT_EQ(SW_SHOW, info.nShow);
  // Only cbSize, lpFile, lpParameters and nShow are set; the other fields stay zero from
  // value-initialisation.
  EXPECT_EQ(0u, info.fMask);
  EXPECT_EQ(nullptr, info.hwnd);
  EXPECT_EQ(nullptr, info.lpVerb);
  EXPECT_EQ(nullptr, info.lpDirectory);
  EXPECT_TRUE(shownErrors.empty());
}

TEST_F(ApplicationStartTest, FallsBackToUserRecordAndGluesFolderToProgramName) {
  InstallationRecordScope::Write(HKEY_CURRENT_USER, L"C:\\NoSlash");
  EXPECT_EQ(S_OK, StartApplication(L"-batch", kOwner, {L"C:\\Folder"}, kEnglish, kRecording));
  ASSERT_EQ(1u, starts.size());
  // The folder is joined to the program name as it stands, with no separator added.
  EXPECT_EQ(L"C:\\NoSlashquendra3.exe", starts[0].file);
  EXPECT_EQ(L"-batch \"C:\\Folder\"", starts[0].parameters);
}

TEST_F(ApplicationStartTest, MissingRecordShowsRegistryErrorAndStartsNothing) {
  // The machine's key without the value, then no key at all.
  WriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\quendra3", L"Other", L"x");
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt == 0 ? "machine key without value" : "no key at all");
    shownErrors.clear();
    EXPECT_EQ(E_INVALIDARG, StartApplication(L"-new", kOwner, kTwoPaths, kEnglish, kRecording));
    ASSERT_EQ(1u, shownErrors.size());
    EXPECT_EQ(kOwner, shownErrors[0].owner);
    EXPECT_EQ(L"Failed to read registry value:\r\nHKLM\\SOFTWARE\\quendra3\\Installed",
              shownErrors[0].text);
    EXPECT_EQ(L"Error reading registry", shownErrors[0].caption);
    DeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\quendra3");
  }
  EXPECT_TRUE(starts.empty());
}

// A key the machine has without a folder in it, as an uninstaller may leave behind,
// does not hide an installation for the user alone.
TEST_F(ApplicationStartTest, MachineKeyWithoutFolderLeavesTheUsersRecord) {
  const struct {
    const char* name;
    const wchar_t* valueName;  // the one value the machine's key holds, or none
    const wchar_t* data;
  } kCases[] = {
      {"empty key", nullptr, nullptr},
      {"another value only", L"Other", L"x"},
      {"empty folder", L"Installed", L""},
  };
  // Only the user's record holds a folder; each case rebuilds the machine's key from nothing
  // first.
  InstallationRecordScope::Write(HKEY_CURRENT_USER, L"C:\\Users\\Anna\\Quendra 3\\");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    starts.clear();
    DeleteKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\quendra3");
    UniqueRegistryKey machine;
    // The key is created empty for the first case; the other cases add the one value they name.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\quendra3", 0, nullptr,
                                               0, KEY_ALL_ACCESS, nullptr, machine.receive(), nullptr));
    if (c.valueName != nullptr) WriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\quendra3", c.valueName, c.data);
    EXPECT_EQ(S_OK, StartApplication(L"-new", kOwner, kTwoPaths, kEnglish, kRecording));
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(L"C:\\Users\\Anna\\Quendra 3\\quendra3.exe", starts[0].file);
  }
  EXPECT_TRUE(shownErrors.empty());
}

TEST_F(ApplicationStartTest, EmptySelectionStartsNothing) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, L"C:\\Machine\\");
  // A folder is found, yet an empty selection gives E_INVALIDARG with no box, because the registry
  // check comes before the emptiness check.
  EXPECT_EQ(E_INVALIDARG, StartApplication(L"-new", kOwner, {}, kEnglish, kRecording));
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(shownErrors.empty());
}

// What the started program reads back from its command line.
std::vector<std::wstring> SplitLikeTheProgram(const std::wstring& parameters) {
  // A quoted program comes first, so element 0 is the program and is skipped.
  std::wstring line = L"\"C:\\Q\\quendra3.exe\" " + parameters;
  int count = 0;
  UniqueArgumentVector arguments(::CommandLineToArgvW(line.c_str(), &count));
  std::vector<std::wstring> split;
  // A failed split leaves the list empty.
  for (int i = 1; arguments && i < count; ++i) split.push_back(arguments.get()[i]);
  return split;
}

TEST(ParameterTextTest, EveryPathArrivesAsSelected) {
  const struct {
    const wchar_t* path;
    const wchar_t* quoted;
  } kCases[] = {
      {L"C:\\Docs\\a.pdf", L"\"C:\\Docs\\a.pdf\""},
      {L"C:\\My Docs\\b c.pdf", L"\"C:\\My Docs\\b c.pdf\""},
      {L"C:\\Folder", L"\"C:\\Folder\""},
      {L"C:\\dir\\", L"\"C:\\dir\\\\\""},
      {L"C:\\", L"\"C:\\\\\""},
      {L"C:\\two\\\\", L"\"C:\\two\\\\\\\\\""},
      {L"\\\\server\\share", L"\"\\\\server\\share\""},
      {L"\\\\server\\share\\", L"\"\\\\server\\share\\\\\""},
      {L"\\\\server\\share\\doc.edoc", L"\"\\\\server\\share\\doc.edoc\""},
      {L"C:\\Dokumenti\\Līgums ar uzņēmumu.pdf", L"\"C:\\Dokumenti\\Līgums ar uzņēmumu.pdf\""},
      {L"C:\\Документы\\Договор №5\\", L"\"C:\\Документы\\Договор №5\\\\\""},
      // No Windows path holds a quote, but the rule covers one.
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
  };
  std::vector<std::wstring> paths;
  std::wstring expected = L"-sign";
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(std::wstring(L"-sign ") + c.quoted, BuildParameterText(L"-sign", {c.path}));
    EXPECT_EQ((std::vector<std::wstring>{L"-sign", c.path}),
              SplitLikeTheProgram(BuildParameterText(L"-sign", {c.path})));
    paths.push_back(c.path);
    expected += std::wstring(L" ") + c.quoted;
  }
  std::wstring all = BuildParameterText(L"-sign", paths);
  EXPECT_EQ(expected, all);
  paths.insert(paths.begin(), L"-sign");
  EXPECT_EQ(paths, SplitLikeTheProgram(all));
}

// The program path is 23 characters long; the command line holds it in quotes, a
// blank and the terminator besides the parameters.
constexpr std::size_t kMachineCapacity = 32767 - 23 - 2 - 1 - 1;

// kMachineCapacity is 32767 less 23 for the program path under C:\Machine\, 2 for the quotes, 1
// for the blank and 1 for the terminator: 32740. Parameters of exactly that length go through
// whole.
TEST_F(ApplicationStartTest, ParametersFillingOneCommandLineStartComplete) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, L"C:\\Machine\\");
  std::vector<std::wstring> paths = PathsFillingParameters(L"C:\\Docs", L"-new", kMachineCapacity);
  // The helper must hit the capacity exactly, or the boundary would not be probed.
  ASSERT_EQ(kMachineCapacity, BuildParameterText(L"-new", paths).size());
  EXPECT_EQ(S_OK, StartApplication(L"-new", kOwner, paths, kEnglish, kRecording));
  ASSERT_EQ(1u, starts.size());
  EXPECT_EQ(BuildParameterText(L"-new", paths), starts[0].parameters);
  EXPECT_TRUE(shownErrors.empty());
}

TEST_F(ApplicationStartTest, SelectionBeyondOneCommandLineIsRefusedInTheUsersLanguage) {
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, L"C:\\Machine\\");
  // 32741 characters, one over the capacity, is already refused.
  std::vector<std::wstring> justOver =
      PathsFillingParameters(L"C:\\Docs", L"-new", kMachineCapacity + 1);
  // 300 paths of 212 characters, 215 each with quotes and blank, make about 64,500 characters,
  // twice what fits.
  std::vector<std::wstring> many(300, L"C:\\Docs\\" + std::wstring(200, L'x') + L".pdf");
  const struct {
    MenuLanguage language;
    const std::vector<std::wstring>& paths;
    const wchar_t* text;
  } kCases[] = {
      {MenuLanguage::English, justOver,
       L"Too many files are selected. Select fewer files and try again."},
      {MenuLanguage::English, many,
       L"Too many files are selected. Select fewer files and try again."},
      {MenuLanguage::Latvian, many,
       L"Atlasīts pārāk daudz failu. Atlasiet mazāk failu un mēģiniet vēlreiz."},
      {MenuLanguage::Russian, many,
       L"Выбрано слишком много файлов. Выберите меньше файлов и повторите попытку."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.language) << ", " << c.paths.size()
                                    << " paths");
    shownErrors.clear();
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE),
              StartApplication(L"-new", kOwner, c.paths, c.language, kRecording));
    ASSERT_EQ(1u, shownErrors.size());
    EXPECT_EQ(kOwner, shownErrors[0].owner);
    EXPECT_EQ(c.text, shownErrors[0].text);
    // The caption is the same in every language; only the message is translated.
    EXPECT_EQ(L"Quendra 3.0", shownErrors[0].caption);
  }
  EXPECT_TRUE(starts.empty());
}

// A relative folder may be made absolute by the shell, so the room left for the
// parameters is judged by the longer, absolute form.
TEST_F(ApplicationStartTest, RelativeFolderIsJudgedByItsFullPath) {
  InstallationRecordScope::Write(HKEY_CURRENT_USER, L"Q\\");
  // Room enough for Q\quendra3.exe as it stands, but not for it below any folder.
  const std::size_t relativeCapacity = 32767 - 14 - 4;
  std::vector<std::wstring> paths = PathsFillingParameters(L"C:\\Docs", L"-new", relativeCapacity);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE),
            StartApplication(L"-new", nullptr, paths, kEnglish, kRecording));
  EXPECT_EQ(1u, shownErrors.size());
  EXPECT_TRUE(starts.empty());
}

class InstalledValueTest : public testing::Test {
 protected:
  void SetUp() override {
    // A scratch key under the user's root takes values of any type and byte count without touching
    // the installation record.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0,
                                               KEY_ALL_ACCESS, nullptr, key.receive(), nullptr));
  }
  void TearDown() override {
    key.reset();
    DeleteKey(HKEY_CURRENT_USER, kScratch);
  }
  // The byte count is given apart from the text, so a value can be stored with or without its
  // terminator, or with an odd count.
  void Store(DWORD type, const std::wstring& text, DWORD bytes) {
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key.get(), L"Installed", 0, type,
                                              reinterpret_cast<const BYTE*>(text.data()), bytes));
  }
  static constexpr wchar_t kScratch[] = L"Software\\quendra3shell-test-installed";
  UniqueRegistryKey key;
};

// A folder is read whatever its length: Windows takes paths far beyond 260 characters.
TEST_F(InstalledValueTest, FolderOfAnyLengthIsReadWhole) {
  const std::wstring k259(259, L'a');
  const std::wstring k260(260, L'b');
  const std::wstring k400 = L"C:\\" + std::wstring(396, L'c') + L"\\";
  const std::wstring kLongest(32767, L'd');
  // bytes is what gets stored: 259 characters take 518 bytes, or 520 with a terminator, and 32767
  // take 65534. The 32768-character case stores 65536 bytes, which does not exceed (32767 + 1) ×
  // 2, so it is read whole and then refused because its length passes 32767. Eleven bytes hold
  // five whole characters, C:\Q\, and the odd byte is dropped.
  const struct {
    const char* name;
    DWORD type;
    std::wstring text;
    DWORD bytes;
    std::optional<std::wstring> expected;
  } kCases[] = {
      {"ordinary folder", REG_SZ, L"C:\\Q\\", 12, L"C:\\Q\\"},
      {"259 characters and terminator", REG_SZ, k259, 520, k259},
      {"259 characters stored without terminator", REG_SZ, k259, 518, k259},
      {"260 characters without terminator", REG_SZ, k260, 520, k260},
      // Returned as stored whatever the system does for strings: no terminator at all.
      {"260 characters as bytes", REG_BINARY, k260, 520, k260},
      {"260 characters and terminator", REG_SZ, k260, 522, k260},
      {"400 characters", REG_SZ, k400, 802, k400},
      {"the longest path Windows takes", REG_BINARY, kLongest, 65534, kLongest},
      {"longer than any path", REG_BINARY, kLongest + L"e", 65536, std::nullopt},
      {"odd byte count", REG_BINARY, L"C:\\Q\\", 11, L"C:\\Q\\"},
      {"type is not examined", REG_EXPAND_SZ, L"C:\\E\\", 12, L"C:\\E\\"},
      {"embedded terminator ends the text", REG_SZ, std::wstring(L"C:\\A\\\0junk", 10), 20,
       L"C:\\A\\"},
      {"empty value names no folder", REG_SZ, L"", 2, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Store(c.type, c.text, c.bytes);
    // Every case overwrites the same value, so no cleanup is needed between them.
    EXPECT_EQ(c.expected, ReadInstalledValue(key.get()));
  }
  ::RegDeleteValueW(key.get(), L"Installed");
  // Once the value is deleted the query fails, and no folder is returned.
  EXPECT_EQ(std::nullopt, ReadInstalledValue(key.get()));
}

// A package installed below a folder of more than 260 characters starts like any other.
TEST_F(ApplicationStartTest, LongInstallationFolderStartsTheProgram) {
  // 23 characters of prefix, 300 of name and a closing backslash give a folder of 324 characters,
  // beyond 260.
  const std::wstring folder = L"C:\\Program Files (x86)\\" + std::wstring(300, L'Q') + L"\\";
  InstallationRecordScope::Write(HKEY_LOCAL_MACHINE, folder);
  EXPECT_EQ(S_OK, StartApplication(L"-new", kOwner, kTwoPaths, kEnglish, kRecording));
  ASSERT_EQ(1u, starts.size());
  EXPECT_EQ(folder + L"quendra3.exe", starts[0].file);
  EXPECT_TRUE(shownErrors.empty());
}

}  // namespace
