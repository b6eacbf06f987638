/*
 * Tests AppPackage on Windows against real files, the user's real roaming folder and a scratch
 * registry node. Each test writes configuration into a scratch package folder, then builds and
 * initializes a package through Load. It then checks the resolved settings, the user JVM option
 * overrides and the AppCDS cache paths. The fixture's RecordingPlatform reports quendra3.exe in
 * that folder as the executable, which is why "app\quendra3.cfg" is the file found. Tests that
 * expand macros must call macros.Initialize with the package's macro sources after Load.
 */
#include "launch/AppPackage.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "jvm/fixtures/ScratchPreferences.h"
#include "launch/AppCDS.h"
#include "launch/MacroExpander.h"
#include "platform/FileSystem.h"
#include "platform/WindowsHandles.h"
#include "platform/fixtures/RecordingPlatform.h"
#include "support/ScratchFolder.h"

namespace {

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// Keeps the table's iteration order, so the comparisons below check the order of options as well
// as their values.
Pairs Entries(const OrderedTable& table) {
  Pairs pairs;
  for (const auto& entry : table) pairs.emplace_back(entry.key, entry.value);
  return pairs;
}

std::wstring RoamingFolder() {
  wchar_t buffer[MAX_PATH] = {};
  // An empty result means the lookup failed; the first test asserts it is not empty, so that path
  // comparisons do not run against an empty root.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return buffer;
}

uint64_t AddressSpaceMegabytes() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  // The highest user address shifted right by 20 bits gives megabytes (0x7FFEFFFF >> 20 = 2047);
  // the first test expects this value for app.memory=auto.
  return reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress) >> 20;
}

// A package folder with quendra3.exe beside "app", and an application folder of its
// own in the user's real roaming folder, removed afterwards with the registry node
// of its preferences.
class AppPackageWindowsTest : public testing::Test {
 protected:
  // The process id and the counter keep the roaming folder and preference node apart across
  // concurrent processes and successive tests: with pid 4242, the third fixture built gets
  // "quendra-package-test-4242-2".
  AppPackageWindowsTest()
      : name(L"quendra-package-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(serial++)),
        roaming(RoamingFolder()),
        userFolder(roaming + L"\\" + name),
        preferences(L"com.Quendra." + name) {
    // This must be set before any Load, since the package looks for the configuration named after
    // this executable.
    platform.executablePath = folder / L"quendra3.exe";
  }
  ~AppPackageWindowsTest() override {
    std::error_code ignored;
    // The error is ignored because a test may never have created the user folder.
    std::filesystem::remove_all(std::filesystem::path(userFolder), ignored);
  }

  // The sectioned configuration of the package, with the application keys given.
  void WriteIniConfig(const std::string& fileName, const std::string& application, const std::string& rest = "") {
    // app.preferences.id points the package at the scratch registry node that ScratchPreferences
    // manages.
    std::string identity = "app.identifier=" + Narrow(name) + "\napp.preferences.id=" + Narrow(preferences.appId);
    folder.Write(L"app\\" + std::wstring(fileName.begin(), fileName.end()),
                 "[Application]\n" + identity + "\n" + application + rest);
  }

  std::unique_ptr<AppPackage> Load() {
    auto package = std::make_unique<AppPackage>(platform, macros);
    package->Initialize();
    return package;
  }

  // Each wide character is truncated to one byte, which is only correct for ASCII text such as the
  // generated names.
  static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

  // Shared by all fixtures and incremented once per construction.
  static int serial;
  ScratchFolder folder;
  const std::wstring name;
  const std::wstring roaming;
  const std::wstring userFolder;
  RecordingPlatform platform;
  MacroExpander macros;
  ScratchPreferences preferences;
};

int AppPackageWindowsTest::serial = 0;

TEST_F(AppPackageWindowsTest, LoadsTheSectionedConfigurationNamedAfterTheExecutable) {
  ASSERT_FALSE(roaming.empty());
  WriteIniConfig("quendra3.cfg",
                 "app.mainjar=lib/main.jar\napp.mainclass=com.example.Main\napp.classpath=lib/a.jar\n"
                 "app.memory=auto\napp.splash=splash.png\napp.runtime=$APPDIR\\runtime\n",
                 "[JVMOptions]\n-Xss2m\n[JVMUserOptions]\n-Xmx=512m\n[ArgOptions]\n-new\n");
  // A package.cfg with another main class is present so that the check below shows the file named
  // after the executable wins.
  folder.Write(L"app\\package.cfg", "[Application]\napp.mainclass=Other\n");
  folder.Write(L"app\\splash.png", "png");
  folder.Write(L"runtime\\bin\\server\\jvm.dll", "");
  std::unique_ptr<AppPackage> package = Load();
  // Macros can only be initialized after Load, because $JREHOME and $CACHEDIR come from the
  // package's sources.
  macros.Initialize(package->GetMacroSources());
  const PackageSettings& s = *package->settings;
  EXPECT_EQ(folder / L"app", s.appFilesDirectory);
  EXPECT_EQ(roaming, s.roamingDataDirectory);
  EXPECT_EQ(L"com.example.Main", s.mainClassName);
  // The main jar is resolved against the app folder, while the classpath entry is kept as written;
  // the two are joined with ';'.
  EXPECT_EQ(folder / L"app\\lib\\main.jar;lib/a.jar", s.classPath);
  EXPECT_EQ(folder / L"app\\splash.png", s.splashScreenFileName);
  EXPECT_EQ(AddressSpaceMegabytes(), s.memorySize);
  EXPECT_EQ(1, s.hasMemorySize);
  // Only the [JVMOptions] entries appear here; -Xmx from [JVMUserOptions] is kept apart from them.
  EXPECT_EQ((Pairs{{L"-Xss2m", L""}}), Entries(s.jvmOptions));
  EXPECT_EQ((std::vector<std::wstring>{L"-new"}), s.arguments);
  // $APPDIR\runtime resolves to the runtime folder beside "app", not inside it.
  EXPECT_EQ(folder / L"runtime\\bin\\server\\jvm.dll", package->GetJVMLibraryFileName());
  EXPECT_EQ(folder / L"runtime\\bin\\server", macros.ExpandMacros(L"$JREHOME"));
  EXPECT_EQ(userFolder + L"\\packager\\jvmuserargs.cfg", package->GetUserConfigFileName());
  EXPECT_EQ(userFolder + L"\\cache", macros.ExpandMacros(L"$CACHEDIR"));
}

TEST_F(AppPackageWindowsTest, LoadsAFlatPackageConfiguration) {
  // The flat form uses numbered keys: "-Dflat=1" is split at '=' into key and value, and a
  // jvmuserarg gives its name and value separately.
  folder.Write(L"app\\package.cfg",
               "app.mainjar=main.jar\napp.mainclass=Main\napp.identifier=" + Narrow(name) +
                   "\njvmarg.1=-Dflat=1\njvmuserarg.1.name=-Xmx\njvmuserarg.1.value=256m\narg.1=-sign\n");
  std::unique_ptr<AppPackage> package = Load();
  EXPECT_EQ(L"Main", package->settings->mainClassName);
  EXPECT_EQ((Pairs{{L"-Dflat", L"1"}}), Entries(package->settings->jvmOptions));
  EXPECT_EQ((Pairs{{L"-Xmx", L"256m"}}), Entries(package->userJvmOptions));
  EXPECT_EQ((std::vector<std::wstring>{L"-sign"}), package->settings->arguments);
}

TEST_F(AppPackageWindowsTest, WithoutConfigurationTheMainJarIsTheAppFolder) {
  std::unique_ptr<AppPackage> package = Load();
  // With no configuration at all, the class path is the app folder with a trailing backslash.
  EXPECT_EQ(folder / L"app\\", package->settings->classPath);
  EXPECT_EQ(L"", package->settings->mainClassName);
  EXPECT_EQ(AppCDSMode::Off, platform.GetAppCDSMode());
}

TEST_F(AppPackageWindowsTest, UserFileOverridesTheDefaults) {
  WriteIniConfig("quendra3.cfg", "", "[JVMUserOptions]\n-Xmx=512m\n-Dmode=a\n");
  ASSERT_TRUE(CreateDirectoryPath(userFolder + L"\\packager"));
  ASSERT_TRUE(WriteTextLines(userFolder + L"\\packager\\jvmuserargs.cfg",
                             {L"[JVMUserOverrideOptions]", L"-Xmx=1g", L"-Dextra=1"}, true));
  ASSERT_TRUE(preferences.SetOption(L"-Xmx", L"3g"));
  std::unique_ptr<AppPackage> package = Load();
  // The file's -Xmx replaces the default in place and its new key is appended; the registry's 3g
  // is not used because the file exists.
  EXPECT_EQ((Pairs{{L"-Xmx", L"1g"}, {L"-Dmode", L"a"}, {L"-Dextra", L"1"}}), Entries(package->userJvmOptions));
}

// With no user file the preferences in the registry are the overrides; the first
// change then creates the file from the values it is given.
TEST_F(AppPackageWindowsTest, RegistryPreferencesStandInForAMissingUserFile) {
  WriteIniConfig("quendra3.cfg", "", "[JVMUserOptions]\n-Xmx=512m\n-Dmode=a\n");
  ASSERT_TRUE(preferences.SetOption(L"-Xmx", L"2g"));
  std::unique_ptr<AppPackage> package = Load();
  // The registry value 2g overrides the default only because no user file exists yet.
  EXPECT_EQ((Pairs{{L"-Xmx", L"2g"}, {L"-Dmode", L"a"}}), Entries(package->userJvmOptions));

  OrderedTable values;
  values.Append(L"-Xmx", L"512m");
  values.Append(L"-Dmode", L"b");
  package->SetUserJvmOptionOverrides(values);
  // Only -Dmode=b is written: -Xmx=512m equals the default, so it is not stored as an override.
  EXPECT_EQ((std::vector<std::wstring>{L"[JVMUserOverrideOptions]", L"-Dmode=b"}),
            ReadTextLines(userFolder + L"\\packager\\jvmuserargs.cfg"));
  // Now that the file exists, a fresh load reads it and no longer uses the registry's 2g.
  EXPECT_EQ((Pairs{{L"-Xmx", L"512m"}, {L"-Dmode", L"b"}}), Entries(Load()->userJvmOptions));
}

// An unusable user file still counts as the user's store: the registry is not
// asked, and a missing registry node gives no overrides either.
TEST_F(AppPackageWindowsTest, FailurePathsGiveNoOverrides) {
  WriteIniConfig("quendra3.cfg", "", "[JVMUserOptions]\n-Xmx=512m\n");
  std::unique_ptr<AppPackage> nothing = Load();
  // With no user file and no registry value, there are no overrides.
  EXPECT_EQ(0u, nothing->userJvmOptionOverrides.Count());

  ASSERT_TRUE(preferences.SetOption(L"-Xmx", L"2g"));
  // This file has no [JVMUserOverrideOptions] header, so it is unusable; it still keeps the
  // registry's 2g out, and the default 512m remains.
  ASSERT_TRUE(WriteTextLines(userFolder + L"\\packager\\jvmuserargs.cfg", {L"-Xmx=1g"}, true));
  std::unique_ptr<AppPackage> malformed = Load();
  EXPECT_EQ(0u, malformed->userJvmOptionOverrides.Count());
  EXPECT_EQ((Pairs{{L"-Xmx", L"512m"}}), Entries(malformed->userJvmOptions));
}

// A replacement that cannot be made (the file is held open without sharing) must
// leave the user's previous settings whole, and no temporary file behind.
TEST_F(AppPackageWindowsTest, FailedWriteKeepsTheOldUserFile) {
  WriteIniConfig("quendra3.cfg", "", "[JVMUserOptions]\n-Xmx=512m\n");
  std::wstring userFile = userFolder + L"\\packager\\jvmuserargs.cfg";
  ASSERT_TRUE(WriteTextLines(userFile, {L"[JVMUserOverrideOptions]", L"-Xmx=1g", L"-Dextra=1"}, true));
  std::unique_ptr<AppPackage> package = Load();
  OrderedTable values;
  values.Append(L"-Xmx", L"4g");
  {
    // A share mode of 0 blocks the replacement of the file; the handle closes at the end of this
    // scope.
    UniqueFileHandle holder(CreateFileW(userFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    package->SetUserJvmOptionOverrides(values);
  }
  EXPECT_EQ((std::vector<std::wstring>{L"[JVMUserOverrideOptions]", L"-Xmx=1g", L"-Dextra=1"}),
            ReadTextLines(userFile));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(userFolder + L"\\packager"))) {
    (void)entry;
    ++files;
  }
  // Only the original file remains, so the failed attempt left no temporary file behind.
  EXPECT_EQ(1u, files);
  package->SetUserJvmOptionOverrides(values);
  // Once the handle is released, the same call replaces the file.
  EXPECT_EQ((std::vector<std::wstring>{L"[JVMUserOverrideOptions]", L"-Xmx=4g"}), ReadTextLines(userFile));
}

TEST_F(AppPackageWindowsTest, CacheLivesInTheRoamingApplicationFolder) {
  WriteIniConfig("quendra3.cfg", "app.appcds.cache=auto\n",
                 "[AppCDSJVMOptions]\n-Xshare:auto\n-XX:SharedArchiveFile=$CACHEDIR/app.jsa\n");
  std::unique_ptr<AppPackage> package = Load();
  macros.Initialize(package->GetMacroSources());
  EXPECT_EQ(AppCDSMode::Auto, platform.GetAppCDSMode());
  // $CACHEDIR in SharedArchiveFile expands to the cache folder inside the user's roaming
  // application folder.
  EXPECT_EQ(userFolder + L"\\cache\\app.jsa", package->GetAppCDSCacheFileName());

  platform.SetAppCDSMode(AppCDSMode::GenerateCache);
  package->Reload();
  // The first call creates the cache directory.
  PrepareAppCDSCacheGeneration(package->GetAppCDSCacheDirectory(), package->GetAppCDSCacheFileName());
  EXPECT_TRUE(DirectoryExists(userFolder + L"\\cache"));
  ASSERT_TRUE(WriteTextLines(userFolder + L"\\cache\\app.jsa", {L"archive"}, false));
  // The second call deletes the existing archive, so generation starts without a stale one.
  PrepareAppCDSCacheGeneration(package->GetAppCDSCacheDirectory(), package->GetAppCDSCacheFileName());
  EXPECT_FALSE(FileExists(userFolder + L"\\cache\\app.jsa"));
}

}  // namespace
