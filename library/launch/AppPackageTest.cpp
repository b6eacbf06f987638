/*
 * Tests AppPackage against a FakePlatform and a scratch folder: each test writes a package
 * configuration, and sometimes a user JVM options file, then loads a fresh package through the
 * fixture. It checks the settings, macros, class-data-sharing mode or user option tables that
 * result. The later tests drive the save path of the user options: merging with the defaults, two
 * packages in one process standing for two running instances that share one user file, a file lock
 * held elsewhere, and values that the file's lines cannot carry. Some switch the diagnostic log on
 * through ScratchProfile and compare its messages exactly.
 */
#include "launch/AppPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "launch/AppCDS.h"
#include "launch/DiagnosticLogFile.h"
#include "launch/MacroExpander.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "support/FakePlatform.h"
#include "support/ScratchFolder.h"
#include "support/ScratchProfile.h"

namespace {

// The front of a log message that names the writing process.
std::wstring ThisProcess() { return L"pid " + std::to_wstring(CurrentProcessId()) + L": "; }

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// Kept in iteration order, so an EXPECT_EQ on the pairs checks order as well as contents and
// prints both sides readably.
Pairs Entries(const OrderedTable& table) {
  Pairs pairs;
  for (const auto& entry : table) pairs.emplace_back(entry.key, entry.value);
  return pairs;
}

// The sectioned configuration most tests share. Its lines split at the first '=': "-Xmx=512m"
// gives key -Xmx with value 512m, while "-Xss2m" has no '=' and gives an empty value, as the first
// test expects.
const char kIniPackage[] =
    "[Application]\n"
    "app.mainjar=lib/main.jar\n"
    "app.mainclass=com.example.Main\n"
    "app.classpath=lib/a.jar:lib/b.jar\n"
    "app.preferences.id=com.Example.tool\n"
    "app.identifier=vendor/tool\n"
    "app.runtime=$APPDIR\\runtime\n"
    "app.memory=50%\n"
    "app.splash=img/splash.png\n"
    "[JVMOptions]\n"
    "-Dfile.encoding=UTF-8\n"
    "-Xss2m\n"
    "[JVMUserOptions]\n"
    "-Xmx=512m\n"
    "-Dmode=a\n"
    "[ArgOptions]\n"
    "-Dx\n"
    "mode=fast\n";

// A package below a scratch folder: the executable tool.exe beside the "app"
// folder, and the user's roaming folder beside both.
class AppPackageTest : public testing::Test {
 protected:
  // The install folder follows from the executable's path, and setting the roaming folder keeps
  // every user file inside the scratch folder.
  AppPackageTest() {
    platform.executablePath = folder / L"tool.exe";
    platform.roamingDataDirectory = folder / L"roaming";
  }

  // The launcher is tool.exe, so the file is written as app\tool.cfg, the launcher-named file in
  // the app files folder that OpenConfiguration names when neither candidate exists.
  void WriteConfig(const std::string& content) { folder.Write(L"app\\tool.cfg", content); }

  // Builds the package directly instead of through GetInstance, so each call reads the files
  // again. Two packages can therefore stand for two instances of the application.
  std::unique_ptr<AppPackage> Load() {
    auto package = std::make_unique<AppPackage>(platform, macros);
    package->Initialize();
    return package;
  }

  ScratchFolder folder;
  FakePlatform platform;
  MacroExpander macros;
};

// The main jar is the app folder plus "lib\main.jar", with slashes turned into backslashes.
// "vendor/tool" becomes "vendor\tool" in the same way. With no class-data-sharing section, loading
// settles the mode to Off.
TEST_F(AppPackageTest, SettingsFromASectionedConfiguration) {
  WriteConfig(kIniPackage);
  folder.Write(L"app\\img\\splash.png", "png");
  std::unique_ptr<AppPackage> package = Load();
  const PackageSettings& s = *package->settings;
  // `folder / L""` ends with a separator and the install directory does not, so one is appended
  // before comparing.
  EXPECT_EQ(folder / L"", s.installDirectory + L"\\");
  EXPECT_EQ(folder / L"app", s.appFilesDirectory);
  EXPECT_EQ(s.installDirectory, s.launcherDirectory);
  EXPECT_EQ(folder / L"roaming", s.roamingDataDirectory);
  EXPECT_EQ(L"com.Example.tool", s.appId);
  EXPECT_EQ(L"vendor\\tool", s.appIdentifier);
  EXPECT_EQ(folder / L"app\\lib\\main.jar", s.mainJar);
  EXPECT_EQ(s.mainJar + L";lib/a.jar;lib/b.jar", s.classPath);
  EXPECT_EQ(L"com.example.Main", s.mainClassName);
  EXPECT_EQ(folder / L"app\\img\\splash.png", s.splashScreenFileName);
  EXPECT_TRUE(s.usesPackageRuntime);
  EXPECT_EQ(L"$APPDIR\\runtime", s.jvmRuntimeDirectory);
  // 1023 is what ReadMemorySize makes of "50%" given the FakePlatform's address space, which
  // Initialize passes in.
  EXPECT_EQ(1023u, s.memorySize);
  EXPECT_EQ(1, s.hasMemorySize);
  EXPECT_EQ(AppCDSMode::Off, platform.GetAppCDSMode());
  EXPECT_EQ((Pairs{{L"-Dfile.encoding", L"UTF-8"}, {L"-Xss2m", L""}}), Entries(s.jvmOptions));
  EXPECT_EQ((std::vector<std::wstring>{L"-Dx", L"mode=fast"}), s.arguments);
  EXPECT_EQ((Pairs{{L"-Xmx", L"512m"}, {L"-Dmode", L"a"}}), Entries(package->userJvmOptionDefaults));
  EXPECT_EQ(Entries(package->userJvmOptionDefaults), Entries(package->userJvmOptions));
  EXPECT_EQ(0u, package->userJvmOptionOverrides.Count());
}

// The flat jvmarg.N, jvmuserarg.N.name/value and arg.N keys end up in the same tables that the
// sections fill.
TEST_F(AppPackageTest, FlatConfigurationIsReadLikeASectionedOne) {
  WriteConfig(
      "app.mainjar=main.jar\n"
      "app.mainclass=Main\n"
      "app.identifier=tool\n"
      "jvmarg.1=-Xss2m\n"
      "jvmuserarg.1.name=-Xmx\n"
      "jvmuserarg.1.value=256m\n"
      "arg.1=first\n");
  std::unique_ptr<AppPackage> package = Load();
  EXPECT_EQ(folder / L"app\\main.jar", package->settings->mainJar);
  EXPECT_EQ(L"Main", package->settings->mainClassName);
  EXPECT_EQ((Pairs{{L"-Xss2m", L""}}), Entries(package->settings->jvmOptions));
  EXPECT_EQ((Pairs{{L"-Xmx", L"256m"}}), Entries(package->userJvmOptions));
  EXPECT_EQ((std::vector<std::wstring>{L"first"}), package->settings->arguments);
}

// With no file, OpenConfiguration substitutes an empty IniFile, so every lookup misses. The main
// jar is then just the app folder with a trailing backslash, and the class path equals it. The
// user file falls back to a path without an identifier folder.
TEST_F(AppPackageTest, WithoutConfigurationEveryValueIsEmpty) {
  std::unique_ptr<AppPackage> package = Load();
  const PackageSettings& s = *package->settings;
  EXPECT_EQ(folder / L"app\\", s.mainJar);
  EXPECT_EQ(s.mainJar, s.classPath);
  EXPECT_EQ(L"", s.mainClassName);
  EXPECT_EQ(L"", s.appId);
  EXPECT_EQ(L"", s.splashScreenFileName);
  EXPECT_EQ(0, s.hasMemorySize);
  EXPECT_EQ(0u, s.jvmOptions.Count());
  EXPECT_TRUE(s.arguments.empty());
  EXPECT_EQ(AppCDSMode::Off, platform.GetAppCDSMode());
  EXPECT_EQ(folder / L"roaming\\packager\\jvmuserargs.cfg", package->GetUserConfigFileName());
}

// ReadSplashScreen clears the name when the image is missing, instead of leaving a path that does
// not exist.
TEST_F(AppPackageTest, MissingSplashImageIsDropped) {
  WriteConfig("[Application]\napp.splash=none.png\n");
  EXPECT_EQ(L"", Load()->settings->splashScreenFileName);
}

// Count 0 changes nothing, count 1 sets only the command name, and from count 2 on the configured
// arguments are replaced. "-Xappcds:off" is kept here as a plain application argument.
TEST_F(AppPackageTest, CommandLineReplacesConfiguredArguments) {
  struct Case {
    std::vector<const wchar_t*> arguments;
    const wchar_t* commandName;
    std::vector<std::wstring> applicationArguments;
  };
  const Case kCases[] = {
      {{}, L"", {L"-Dx", L"mode=fast"}},
      {{L"tool.exe"}, L"tool.exe", {L"-Dx", L"mode=fast"}},
      {{L"tool.exe", L"-sign", L"C:\\a b.pdf"}, L"tool.exe", {L"-sign", L"C:\\a b.pdf"}},
      {{L"tool.exe", L"-Xappcds:off"}, L"tool.exe", {L"-Xappcds:off"}},
  };
  WriteConfig(kIniPackage);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.arguments.size() << " arguments");
    // A fresh package for each case, since SetCommandLineArguments overwrites the loaded settings.
    std::unique_ptr<AppPackage> package = Load();
    package->SetCommandLineArguments(static_cast<int>(c.arguments.size()), c.arguments.data());
    EXPECT_EQ(c.commandName, package->settings->commandName);
    EXPECT_EQ(c.applicationArguments, package->settings->arguments);
  }
}

// "app.runtime=$APPDIR\runtime" expands to the install folder plus "\runtime". $JAVAVMLIBRARYNAME
// gives "server", the name of the folder the resolved library sits in. $CACHEDIR matches
// GetAppCDSCacheDirectory built from "vendor\tool".
TEST_F(AppPackageTest, MacrosComeFromThePackage) {
  WriteConfig(kIniPackage);
  std::unique_ptr<AppPackage> package = Load();
  macros.Initialize(package->GetMacroSources());
  std::wstring install = package->settings->installDirectory;
  std::wstring runtime = install + L"\\runtime\\bin\\server";
  EXPECT_EQ(runtime + L"\\jvm.dll", package->GetJVMLibraryFileName());
  EXPECT_EQ(install + L"|" + install + L"\\app|" + install + L"|" + folder / L"roaming",
            macros.ExpandMacros(L"$APPDIR|$PACKAGEDIR|$LAUNCHERDIR|$APPDATADIR"));
  EXPECT_EQ(runtime + L"|server", macros.ExpandMacros(L"$JREHOME|$JAVAVMLIBRARYNAME"));
  EXPECT_EQ(folder / L"roaming\\vendor\\tool\\cache", macros.ExpandMacros(L"$CACHEDIR"));
  EXPECT_EQ(folder / L"roaming\\vendor\\tool\\cache", package->GetAppCDSCacheDirectory());
}

// Without its own runtime the package takes the registered one, which answers only
// once class-data sharing is off.
TEST_F(AppPackageTest, RegisteredRuntimeOnlyWhenSharingIsOff) {
  // First load: the mode is still Undetermined when ReadRuntime runs, so the runtime folder stays
  // empty. Once loading has settled the mode to Off, the library request finds the registered
  // runtime.
  platform.systemJavaHome = L"C:\\Java";
  WriteConfig("[Application]\napp.mainclass=Main\n");
  std::unique_ptr<AppPackage> settled = Load();
  EXPECT_FALSE(settled->settings->usesPackageRuntime);
  EXPECT_EQ(L"", settled->settings->jvmRuntimeDirectory);
  EXPECT_EQ(L"C:\\Java\\bin\\server\\jvm.dll", settled->GetJVMLibraryFileName());

  // Reset so that the [AppCDSJVMOptions] section can settle the mode. With -Xshare:on it settles
  // to On, and the registered runtime then gives no library.
  platform.SetAppCDSMode(AppCDSMode::Undetermined);
  WriteConfig("[Application]\napp.mainclass=Main\n[AppCDSJVMOptions]\n-Xshare:on\n");
  std::unique_ptr<AppPackage> sharing = Load();
  EXPECT_EQ(AppCDSMode::On, platform.GetAppCDSMode());
  EXPECT_EQ(L"", sharing->GetJVMLibraryFileName());

  // The mode is Off before loading, so ReadRuntime records the registered Java home itself.
  platform.SetAppCDSMode(AppCDSMode::Off);
  EXPECT_EQ(L"C:\\Java", Load()->settings->jvmRuntimeDirectory);
}

// "app.appcds.cache=auto" settles the mode to Auto. The cache file comes from the
// SharedArchiveFile option, whose $CACHEDIR needs the macro sources.
const char kCachePackage[] =
    "[Application]\n"
    "app.identifier=tool\n"
    "app.appcds.cache=auto\n"
    "[JVMOptions]\n"
    "-Dplain\n"
    "[AppCDSJVMOptions]\n"
    "-XX:SharedArchiveFile=$CACHEDIR/app.jsa\n"
    "[AppCDSGenerateCacheJVMOptions]\n"
    "-Xshare:dump\n";

// The macros are initialized before the file name is asked for, since its expansion of $CACHEDIR
// uses the package's sources. "$CACHEDIR/app.jsa" becomes "roaming\tool\cache\app.jsa".
TEST_F(AppPackageTest, CacheFileLandsInTheCacheFolder) {
  WriteConfig(kCachePackage);
  std::unique_ptr<AppPackage> package = Load();
  macros.Initialize(package->GetMacroSources());
  EXPECT_EQ(AppCDSMode::Auto, platform.GetAppCDSMode());
  EXPECT_EQ(folder / L"roaming\\tool\\cache\\app.jsa", package->GetAppCDSCacheFileName());
}

// The generating run must start from no archive: the cache named for the normal
// runs is the one it replaces.
TEST_F(AppPackageTest, GenerationStartsFromNoArchive) {
  // GenerateCache is set before loading, so the generating section's options replace [JVMOptions].
  // The preparation runs twice: once creating the missing folder, once deleting an existing
  // archive while keeping the folder.
  WriteConfig(kCachePackage);
  platform.SetAppCDSMode(AppCDSMode::GenerateCache);
  std::unique_ptr<AppPackage> package = Load();
  macros.Initialize(package->GetMacroSources());
  EXPECT_EQ((Pairs{{L"-Xshare:dump", L""}}), Entries(package->settings->jvmOptions));
  PrepareAppCDSCacheGeneration(package->GetAppCDSCacheDirectory(), package->GetAppCDSCacheFileName());
  EXPECT_TRUE(DirectoryExists(folder / L"roaming\\tool\\cache"));
  folder.Write(L"roaming\\tool\\cache\\app.jsa", "archive");
  PrepareAppCDSCacheGeneration(package->GetAppCDSCacheDirectory(), package->GetAppCDSCacheFileName());
  EXPECT_FALSE(FileExists(folder / L"roaming\\tool\\cache\\app.jsa"));
  EXPECT_TRUE(DirectoryExists(folder / L"roaming\\tool\\cache"));
}

// The fallback after a generating child that wrote nothing: the plain options, and
// the user tables filled once, not twice.
TEST_F(AppPackageTest, ReloadAfterFallbackUsesThePlainOptions) {
  // The identifier is "tool", so the user file lies under roaming\tool\packager. Reload clears the
  // tables before LoadUserTables appends to them; without that, -Dextra would show up twice in the
  // overrides.
  WriteConfig(std::string(kCachePackage) + "[JVMUserOptions]\n-Xmx=512m\n");
  folder.Write(L"roaming\\tool\\packager\\jvmuserargs.cfg", "[JVMUserOverrideOptions]\n-Dextra=1\n");
  std::unique_ptr<AppPackage> package = Load();
  platform.SetAppCDSMode(AppCDSMode::Off);
  package->Reload();
  EXPECT_EQ((Pairs{{L"-Dplain", L""}}), Entries(package->settings->jvmOptions));
  EXPECT_EQ((Pairs{{L"-Xmx", L"512m"}}), Entries(package->userJvmOptionDefaults));
  EXPECT_EQ((Pairs{{L"-Dextra", L"1"}}), Entries(package->userJvmOptionOverrides));
  EXPECT_EQ((Pairs{{L"-Xmx", L"512m"}, {L"-Dextra", L"1"}}), Entries(package->userJvmOptions));
}

// The file's -Xmx=1g overrides the default yet keeps the defaults' order. In the set that follows,
// -Xmx=512m equals the default and is dropped from the overrides, while -Dmode=b and -Dextra=1
// stay. The file is written with CRLF endings and a closing blank line.
TEST_F(AppPackageTest, UserValuesAreKeptInTheUserFile) {
  WriteConfig(kIniPackage);
  folder.Write(L"roaming\\vendor\\tool\\packager\\jvmuserargs.cfg", "[JVMUserOverrideOptions]\n-Xmx=1g\n");
  std::unique_ptr<AppPackage> package = Load();
  EXPECT_EQ((Pairs{{L"-Xmx", L"1g"}, {L"-Dmode", L"a"}}), Entries(package->CopyUserJvmOptions()));

  OrderedTable newValues;
  newValues.Append(L"-Xmx", L"512m");
  newValues.Append(L"-Dmode", L"b");
  newValues.Append(L"-Dextra", L"1");
  package->SetUserJvmOptionOverrides(newValues);
  EXPECT_EQ((Pairs{{L"-Dmode", L"b"}, {L"-Dextra", L"1"}}), Entries(package->CopyUserJvmOptionOverrides()));
  EXPECT_EQ((Pairs{{L"-Xmx", L"512m"}, {L"-Dmode", L"b"}, {L"-Dextra", L"1"}}),
            Entries(package->CopyUserJvmOptions()));
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Dmode=b\r\n-Dextra=1\r\n\r\n",
            folder.Read(L"roaming\\vendor\\tool\\packager\\jvmuserargs.cfg"));
  EXPECT_EQ(Entries(package->CopyUserJvmOptions()), Entries(Load()->CopyUserJvmOptions()));

  package->SetUserJvmOptionOverrides(package->CopyUserJvmOptionDefaults());
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n\r\n", folder.Read(L"roaming\\vendor\\tool\\packager\\jvmuserargs.cfg"));
  EXPECT_EQ(Entries(package->userJvmOptionDefaults), Entries(package->CopyUserJvmOptions()));
}

// Java threads set and read the user tables at once; every copy they see is whole.
TEST_F(AppPackageTest, UserTablesStayWholeUnderConcurrentBridgeCalls) {
  // Each set carries only -Xmx, so every merged table holds -Xmx and the default -Dmode, two
  // entries. A copy taken while a rebuild was half done would count fewer.
  WriteConfig(kIniPackage);
  std::unique_ptr<AppPackage> package = Load();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&package, t] {
      for (int i = 0; i < 25; ++i) {
        OrderedTable values;
        values.Append(L"-Xmx", std::to_wstring(t * 100 + i) + L"m");
        package->SetUserJvmOptionOverrides(values);
        OrderedTable seen = package->CopyUserJvmOptions();
        EXPECT_EQ(2u, seen.Count());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Entries(package->CopyUserJvmOptions()), Entries(Load()->CopyUserJvmOptions()));
}

// Under "vendor\tool" because kIniPackage sets that identifier.
const wchar_t kUserFile[] = L"roaming\\vendor\\tool\\packager\\jvmuserargs.cfg";

OrderedTable Values(const Pairs& pairs) {
  OrderedTable table;
  for (const auto& pair : pairs) table.Append(pair.first, pair.second);
  return table;
}

// What the application passes: every effective key with its value, one of them
// changed, as a settings dialog does.
OrderedTable EffectiveWith(AppPackage& package, const std::wstring& key, const std::wstring& value) {
  // SetValue changes one key of the full effective table; the untouched keys keep the values this
  // package last saw.
  OrderedTable values = package.CopyUserJvmOptions();
  values.SetValue(key, value);
  return values;
}

// Two instances of the application run at once, each having read the user file
// before the other saved: neither save takes the other's value back, in either
// order, and each instance's tables show the other's value once it has saved.
TEST_F(AppPackageTest, TwoInstancesKeepEachOthersValues) {
  // Both packages load before either saves, so both start with empty snapshots. The second passes
  // the other key at its default, which is no override and no change against its snapshot, so only
  // its own key merges into the file that already holds the first's key.
  WriteConfig(kIniPackage);
  for (bool heapFirst : {true, false}) {
    SCOPED_TRACE(heapFirst ? "heap first" : "mode first");
    folder.Write(kUserFile, "[JVMUserOverrideOptions]\r\n\r\n");
    std::unique_ptr<AppPackage> heap = Load();
    std::unique_ptr<AppPackage> mode = Load();
    AppPackage& first = heapFirst ? *heap : *mode;
    AppPackage& second = heapFirst ? *mode : *heap;
    first.SetUserJvmOptionOverrides(EffectiveWith(first, heapFirst ? L"-Xmx" : L"-Dmode", heapFirst ? L"1g" : L"b"));
    second.SetUserJvmOptionOverrides(
        EffectiveWith(second, heapFirst ? L"-Dmode" : L"-Xmx", heapFirst ? L"b" : L"1g"));
    const Pairs both = {{L"-Xmx", L"1g"}, {L"-Dmode", L"b"}};
    EXPECT_EQ(both, Entries(Load()->CopyUserJvmOptions()));
    EXPECT_EQ(both, Entries(second.CopyUserJvmOptions()));
  }
}

// The same key: the last save wins, and a later save of the other instance that
// leaves the key alone does not take it back.
TEST_F(AppPackageTest, LastInstanceToSaveAKeyWins) {
  // Saving -Dmode, a still passes -Xmx=1g, equal to its snapshot and so no change, so the file's
  // 2g stays. b's later 512m equals the default: against b's snapshot of 2g that removes the
  // override from the file, while the file's -Dmode=c stays.
  WriteConfig(kIniPackage);
  std::unique_ptr<AppPackage> a = Load();
  std::unique_ptr<AppPackage> b = Load();
  a->SetUserJvmOptionOverrides(EffectiveWith(*a, L"-Xmx", L"1g"));
  b->SetUserJvmOptionOverrides(EffectiveWith(*b, L"-Xmx", L"2g"));
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Xmx=2g\r\n\r\n", folder.Read(kUserFile));
  a->SetUserJvmOptionOverrides(EffectiveWith(*a, L"-Dmode", L"c"));
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Xmx=2g\r\n-Dmode=c\r\n\r\n", folder.Read(kUserFile));
  EXPECT_EQ((Pairs{{L"-Xmx", L"2g"}, {L"-Dmode", L"c"}}), Entries(a->CopyUserJvmOptions()));
  b->SetUserJvmOptionOverrides(EffectiveWith(*b, L"-Xmx", L"512m"));
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Dmode=c\r\n\r\n", folder.Read(kUserFile));
}

// Another holder keeps the lock for longer than a save waits: the file stays as it
// was, the log says why, the change holds in the process and goes into the file
// with its next save.
TEST_F(AppPackageTest, SaveThatCannotLockTheFileIsLoggedAndMadeWithTheNextSave) {
  WriteConfig(kIniPackage);
  const std::string kOld = "[JVMUserOverrideOptions]\r\n-Dmode=z\r\n\r\n";
  folder.Write(kUserFile, kOld);
  std::unique_ptr<AppPackage> package = Load();
  package->userFileLockWait = 200;
  ScratchProfile profile;
  ASSERT_TRUE(profile.SwitchLogOn());
  const std::wstring lockFile = folder / kUserFile + L".lock";
  FileLock other = FileLock::Acquire(lockFile, 0);
  ASSERT_TRUE(other.held());

  package->SetUserJvmOptionOverrides(EffectiveWith(*package, L"-Xmx", L"1g"));
  EXPECT_EQ(kOld, folder.Read(kUserFile));
  EXPECT_EQ((Pairs{{L"-Xmx", L"1g"}, {L"-Dmode", L"z"}}), Entries(package->CopyUserJvmOptions()));
  std::vector<std::wstring> messages = profile.LogMessages();
  ASSERT_EQ(1u, messages.size());
  // Only the head is compared: the message goes on with system error text that the test does not
  // fix.
  const std::wstring head = L"LockUserJvmOptionsFile() [173] " + ThisProcess() + L"cannot lock " + lockFile + L" within 200 ms: system error ";
  EXPECT_EQ(head, messages[0].substr(0, head.size()));

  // Still a change against the snapshot, which the failed save did not update, so -Xmx=1g reaches
  // the file along with -Dmode=y, with no new log message.
  other.Release();
  package->SetUserJvmOptionOverrides(EffectiveWith(*package, L"-Dmode", L"y"));
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Xmx=1g\r\n-Dmode=y\r\n\r\n", folder.Read(kUserFile));
  EXPECT_EQ(1u, profile.LogMessages().size());
}

// A set whose keys or values hold what the file's lines cannot carry changes
// nothing and names the key in the log; whatever is stored reads back the same at
// the next start.
TEST_F(AppPackageTest, StoredValuesReadBackAsTheyWereSet) {
  // A refused case rejects the whole set, including entries that could be stored, such as
  // -Dlater=kept in the first case. The stored cases mix tabs, other line-like characters, comment
  // and section characters, '=' and backslashes in names and values, and an empty key.
  struct Case {
    Pairs values;
    const wchar_t* refused;  // null: stored
  };
  // Built from a count and a character: a wide literal with an embedded NUL would be cut there
  // when turned into a std::wstring.
  const std::wstring nul(1, L'\0');
  // The fourth case expects the key's line break to appear in the log as backslash-n.
  const Case kCases[] = {
      {{{L"-Xmx", L"1g\n-Dinjected"}, {L"-Dnote=", L"a\n[x]"}, {L"-Dlater=", L"kept"}}, L"-Xmx"},
      {{{L"-Xmx", L"1g"}, {L"-Dnote=", L"a\r\n[x]"}}, L"-Dnote="},
      {{{L"-Dnote=", L"a\rb"}}, L"-Dnote="},
      {{{L"-D\nx=", L"v"}}, L"-D\\nx="},
      {{{L"-Dkey=", L"a" + nul + L"b"}}, L"-Dkey="},
      {{{L"-Xmx", L"1g"}, {L"-Dlater=", L"kept"}}, nullptr},
      {{{L"-Dtext=", L"tab\t, \u2028, \u0085, \U0001F600"}, {L"-Dpath=", L"C:\\dir\\"}}, nullptr},
      {{{L";-Dlooks.like.a.comment=", L"# [x] ;"}, {L"[section]", L"=v= "}}, nullptr},
      {{{L"#-Dhash=", L" "}, {L"--add-exports=a/b=c", L""}, {L"--add-exports=d", L"e"}}, nullptr},
      {{{L"", L"empty key"}, {L"-Dback\\slash=\\", L"\\"}}, nullptr},
  };
  WriteConfig(kIniPackage);
  const std::string kOld = "[JVMUserOverrideOptions]\r\n-Dmode=z\r\n\r\n";
  for (const Case& c : kCases) {
    // The pointer difference is the case's index in kCases.
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    folder.Write(kUserFile, kOld);
    std::unique_ptr<AppPackage> package = Load();
    Pairs before = Entries(package->CopyUserJvmOptions());
    ScratchProfile profile;
    ASSERT_TRUE(profile.SwitchLogOn());
    package->SetUserJvmOptionOverrides(Values(c.values));
    std::vector<std::wstring> refusals = profile.LogMessages();
    if (c.refused == nullptr) {
      EXPECT_TRUE(refusals.empty()) << testing::PrintToString(refusals);
      EXPECT_EQ(c.values, Entries(Load()->CopyUserJvmOptionOverrides()));
      EXPECT_EQ(Entries(package->CopyUserJvmOptions()), Entries(Load()->CopyUserJvmOptions()));
      continue;
    }
    // Refused: the file still holds its old content, and the tables match what was read before the
    // set.
    EXPECT_EQ(kOld, folder.Read(kUserFile));
    EXPECT_EQ(before, Entries(package->CopyUserJvmOptions()));
    EXPECT_EQ(std::vector<std::wstring>{L"CanStoreUserJvmOptions() [156] " + ThisProcess() + L"refused " +
                                        std::wstring(c.refused) +
                                        L": a line break, NUL or unpaired surrogate in its name or value; nothing "
                                        L"was changed"},
              refusals);
  }
}

}  // namespace
