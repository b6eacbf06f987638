/*
 * Tests WindowsPlatform against the real system wherever it can: the current directory, the known
 * folder, files in scratch folders, loaded modules and threads. Message boxes go through
 * RecordingPlatform, whose `boxes` list and `answer` button stand in for the screen. Each test
 * builds its own platform object, apart from the one that checks the shared instance of
 * Platform::GetInstance. A test that changes process-wide state, such as the current directory,
 * puts it back before it ends.
 */
#include "platform/WindowsPlatform.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <shlobj.h>

#include <thread>

#include "config/ISectionalPropertyContainer.h"
#include "platform/FileSystem.h"
#include "platform/ModuleFileName.h"
#include "platform/WindowsHandles.h"
#include "platform/WindowsProcess.h"
#include "platform/fixtures/RecordingPlatform.h"
#include "platform/fixtures/WindowsTestSupport.h"
#include "support/ScratchFolder.h"

namespace {

TEST(WindowsPlatformTest, BoxesShowTheirTextCaptionAndStyle) {
  RecordingPlatform platform;
  // ShowError takes its caption from the executable's file name, so here it is the test program's
  // name.
  platform.ShowError(L"Failed to create JVM");
  platform.ShowErrorTitled(L"Failed to find library.", L"C:\\rt\\bin\\server\\jvm.dll");
  // An empty title makes the text serve as the caption too, which the third expected box shows.
  platform.ShowErrorTitled(L"", L"No main class specified");
  std::vector<ShownBox> expected = {
      {L"Failed to create JVM", L"platform_windows_tests.exe", MB_ICONERROR},
      {L"C:\\rt\\bin\\server\\jvm.dll", L"Failed to find library.", MB_ICONERROR},
      {L"No main class specified", L"No main class specified", MB_ICONERROR},
  };
  EXPECT_EQ(expected, platform.boxes);
}

TEST(WindowsPlatformTest, AskOkCancelIsOkOnlyForTheOkButton) {
  struct Case {
    int button;
    DialogAnswer answer;
  };
  // Every button other than IDOK counts as Cancel, including -1 and 0, which MessageBoxW does not
  // normally return.
  const Case kCases[] = {{IDOK, DialogAnswer::Ok}, {IDCANCEL, DialogAnswer::Cancel}, {-1, DialogAnswer::Cancel},
                         {0, DialogAnswer::Cancel}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.button);
    RecordingPlatform platform;
    platform.answer = c.button;
    EXPECT_EQ(c.answer, platform.AskOkCancel(L"", L"Continue?"));
    // Unlike ShowErrorTitled, AskOkCancel passes an empty title through unchanged as the caption.
    std::vector<ShownBox> expected = {{L"Continue?", L"", MB_OKCANCEL}};
    EXPECT_EQ(expected, platform.boxes);
  }
}

TEST(WindowsPlatformTest, ChangeWorkingDirectoryIgnoresAMissingFolder) {
  ScratchFolder folder;
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  WindowsPlatform platform;
  platform.ChangeWorkingDirectory(folder.path);
  wchar_t now[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, now);
  EXPECT_EQ(0, lstrcmpiW(folder.path.c_str(), now));
  // _wchdir fails on a missing folder and the failure is not reported, so the directory stays
  // where the previous call put it.
  platform.ChangeWorkingDirectory(folder / L"missing");
  GetCurrentDirectoryW(MAX_PATH, now);
  EXPECT_EQ(0, lstrcmpiW(folder.path.c_str(), now));
  // Restores the directory so that later tests in the same process start from where they expected.
  SetCurrentDirectoryW(before);
}

TEST(WindowsPlatformTest, ReservedSlotsAnswerNull) {
  WindowsPlatform platform;
  int first = 0;
  EXPECT_EQ(nullptr, platform.ReservedSlot5(&first, &first));
  EXPECT_EQ(nullptr, platform.ReservedSlot6(&first, &first));
}

TEST(WindowsPlatformTest, RoamingDataDirectoryIsTheUsersAppDataFolder) {
  WindowsPlatform platform;
  std::wstring roaming = platform.GetRoamingDataDirectory();
  ASSERT_FALSE(roaming.empty());
  EXPECT_NE(L'\\', roaming.back());
  EXPECT_TRUE(DirectoryExists(roaming));
  UniqueCoTaskText known;
  // The platform must return exactly the path the system gives for the roaming folder, with no
  // trailing backslash added.
  ASSERT_EQ(S_OK, SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, known.receive()));
  EXPECT_EQ(std::wstring(known.get()), roaming);
}

TEST(WindowsPlatformTest, RuntimeJvmLibraryPrefersJreFolderAndClient) {
  struct Case {
    std::vector<std::wstring> present;
    std::wstring expected;
  };
  // The first case traces the fallback: the loop tests only the first three candidates, none of
  // which exists, so the last one is returned without any existence check. In the second case,
  // jre\bin\server wins over bin\client because every jre candidate is tried first.
  const Case kCases[] = {
      {{L"bin\\server\\jvm.dll"}, L"bin\\server\\jvm.dll"},
      {{L"jre\\bin\\server\\jvm.dll", L"bin\\client\\jvm.dll"}, L"jre\\bin\\server\\jvm.dll"},
      {{L"jre\\bin\\client\\jvm.dll", L"jre\\bin\\server\\jvm.dll"}, L"jre\\bin\\client\\jvm.dll"},
      {{L"bin\\client\\jvm.dll", L"bin\\server\\jvm.dll"}, L"bin\\client\\jvm.dll"},
      {{}, L"bin\\server\\jvm.dll"},
  };
  WindowsPlatform platform;
  for (const Case& c : kCases) {
    ScratchFolder runtime;
    for (const std::wstring& file : c.present) runtime.Write(file, "MZ");
    SCOPED_TRACE(testing::Message() << c.expected);
    EXPECT_EQ(runtime / c.expected, platform.FindRuntimeJvmLibrary(runtime.path));
    // IncludeTrailingBackslash adds no second backslash, so both spellings of the folder give the
    // same path.
    EXPECT_EQ(runtime / c.expected, platform.FindRuntimeJvmLibrary(runtime.path + L"\\"));
  }
}

TEST(WindowsPlatformTest, InstallDirectoryIsTheExecutablesFolder) {
  WindowsPlatform platform;
  EXPECT_EQ(ExecutableFolder() + L"\\platform_windows_tests.exe", platform.GetExecutablePath());
  EXPECT_EQ(ExecutableFolder(), platform.GetInstallDirectory());
}

// The buffer starts at 260 characters and must grow for a deeper installation. Wine
// starts no program from so deep a folder, but loads a library from there, and the
// executable's path is read the same way.
TEST(WindowsPlatformTest, ModulePathLongerThan260CharactersIsWhole) {
  ScratchFolder folder;
  std::wstring deep = folder.path;
  while (deep.size() < 600) {
    deep += L"\\a-folder-name-of-forty-characters-xxxxx";
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr)) << GetLastError();
  }
  std::wstring library = deep + L"\\fixture_dep.dll";
  ASSERT_TRUE(CopyFileW((ExecutableFolder() + L"\\fixture_dep.dll").c_str(), (L"\\\\?\\" + library).c_str(), FALSE));
  UniqueModule module(LoadLibraryW(library.c_str()));
  ASSERT_TRUE(module) << GetLastError();
  EXPECT_EQ(library, ModuleFileName(module.get()));
  // Kept after unloading, the stale handle must yield an empty path rather than an old or cut-off
  // one.
  HMODULE unloaded = module.get();
  module.reset();
  EXPECT_EQ(L"", ModuleFileName(unloaded)) << "no longer loaded";
}

// The program reads its path into memory of its own, which may not be had.
TEST(WindowsPlatformTest, ModulePathInACallersBuffer) {
  wchar_t buffer[MAX_PATH * 4] = {};
  DWORD length =
      ReadModuleFileName(nullptr, [&buffer](DWORD capacity) { return capacity <= MAX_PATH * 4 ? buffer : nullptr; });
  EXPECT_EQ(ExecutableFolder() + L"\\platform_windows_tests.exe", std::wstring(buffer, length));
  EXPECT_EQ(0u, ReadModuleFileName(nullptr, [](DWORD) -> wchar_t* { return nullptr; })) << "no room at all";
}

// Only the length decides whether the path was cut; an error left over from an
// earlier call must not make the buffer grow without end.
TEST(WindowsPlatformTest, ExecutablePathIgnoresAnEarlierError) {
  WindowsPlatform platform;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(ExecutableFolder() + L"\\platform_windows_tests.exe", platform.GetExecutablePath());
}

TEST(WindowsPlatformTest, OnMainThreadOnlyOnTheCreatingThread) {
  WindowsPlatform platform;
  // mainThreadId is taken in the constructor, so the thread that builds the object counts as the
  // main one, here the test's own thread.
  EXPECT_TRUE(platform.OnMainThread());
  bool other = true;
  std::thread([&] { other = platform.OnMainThread(); }).join();
  EXPECT_FALSE(other);
}

// The user part of the address space, which the memory setting shares out: 2 GB
// for a 32-bit process (none of ours is large-address aware), far more than 4 GB
// for a 64-bit one.
TEST(WindowsPlatformTest, AddressSpaceFollowsTheBitnessOfTheProcess) {
  WindowsPlatform platform;
  if (sizeof(void*) == 4) {
    // On 32-bit Windows lpMaximumApplicationAddress is 0x7FFEFFFF, and shifting that right by 20
    // gives 2047, not 2048.
    EXPECT_EQ(2047u, platform.GetAddressSpaceMegabytes());
  } else {
    EXPECT_GT(platform.GetAddressSpaceMegabytes(), 4096u);
  }
}

TEST(WindowsPlatformTest, GetInstanceIsOneWindowsPlatform) {
  Platform& first = Platform::GetInstance();
  EXPECT_NE(nullptr, dynamic_cast<WindowsPlatform*>(&first));
  // The instance is a function-local static, so every call returns the same object.
  EXPECT_EQ(&first, &Platform::GetInstance());
  EXPECT_NE(nullptr, dynamic_cast<WindowsProcess*>(first.NewProcess().get()));
}

TEST(WindowsPlatformTest, OpenConfigFileReadsIniElseTheFlatFormElseNothing) {
  ScratchFolder folder;
  folder.Write(L"ini.cfg", "[Application]\r\napp.mainclass=lv/Main\r\n");
  folder.Write(L"flat.cfg", "app.mainclass=lv/Flat\r\njvmarg.1=-Xmx1g\r\n");
  struct Case {
    const wchar_t* file;
    const wchar_t* mainClass;
  };
  const Case kCases[] = {{L"ini.cfg", L"lv/Main"}, {L"flat.cfg", L"lv/Flat"}, {L"missing.cfg", L""}};
  WindowsPlatform platform;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.file);
    std::unique_ptr<ISectionalPropertyContainer> config = platform.OpenConfigFile(folder / c.file);
    // The test expects a container even for a missing file; that file just yields an empty main
    // class.
    ASSERT_NE(nullptr, config);
    std::wstring value;
    config->GetValue(L"Application", L"app.mainclass", value);
    EXPECT_EQ(c.mainClass, value);
  }
}

}  // namespace
