/*
 * Tests for the platform's shared behaviour, run against FakePlatform, whose executable path the
 * test sets and may change between checks. The directories, the launcher name and the config file
 * it looks for are all derived from that path, so each case sets the path and reads them back.
 * Further tests check that the config key table comes back as a new copy on every call, and that
 * Platform::GetInstance hands every thread the same object, whose AppCDS mode is shared by all
 * callers.
 */
#include "platform/GenericPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/FakePlatform.h"
#include "support/RestoredAppCDSMode.h"
#include "support/ScratchFolder.h"

namespace {

TEST(GenericPlatformTest, DirectoriesAndLauncherNameComeFromTheExecutablePath) {
  FakePlatform platform(L"C:\\Programs\\Tool\\tool.exe");
  // The app files folder is the launcher's folder plus "\app", here "C:\Programs\Tool" and
  // "C:\Programs\Tool\app".
  EXPECT_EQ(L"C:\\Programs\\Tool\\app", platform.GetAppFilesDirectory());
  EXPECT_EQ(L"C:\\Programs\\Tool", platform.GetLauncherDirectory());

  struct Case {
    const wchar_t* executable;
    const wchar_t* name;
  };
  // Only the last extension is dropped ("tool.beta.exe" gives "tool.beta"), a name without one is
  // kept whole, and a dot in a folder name ("P.d") is not taken for one.
  const Case kCases[] = {
      {L"C:\\P\\tool.exe", L"tool"},
      {L"C:\\P\\tool.beta.exe", L"tool.beta"},
      {L"C:\\P\\tool", L"tool"},
      {L"C:\\P.d\\tool", L"tool"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.executable);
    // The same platform object is reused, so each case shows that the name is derived from the
    // current executablePath.
    platform.executablePath = c.executable;
    EXPECT_EQ(c.name, platform.GetLauncherName());
  }
}

TEST(GenericPlatformTest, FindConfigFilePrefersTheLauncherNameOverPackageCfg) {
  struct Case {
    const wchar_t* executable;
    std::vector<const wchar_t*> files;
    const wchar_t* found;  // empty: none
  };
  // Only files in the app folder count: "tool.cfg" beside the executable is not found. For
  // "tool.beta.exe" the full launcher name wins over "tool.cfg".
  const Case kCases[] = {
      {L"tool.exe", {L"app\\tool.cfg", L"app\\package.cfg"}, L"app\\tool.cfg"},
      {L"tool.exe", {L"app\\package.cfg"}, L"app\\package.cfg"},
      {L"tool.exe", {L"tool.cfg", L"app\\other.cfg"}, L""},
      {L"tool.beta.exe", {L"app\\tool.cfg", L"app\\tool.beta.cfg"}, L"app\\tool.beta.cfg"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.executable << " -> " << c.found);
    ScratchFolder scratch;
    for (const wchar_t* file : c.files) scratch.Write(file, "[Application]\n");
    FakePlatform platform(scratch / c.executable);
    // An empty `found` means no file is expected and FindConfigFile returns an empty string.
    std::wstring expected = *c.found ? scratch / c.found : L"";
    EXPECT_EQ(expected, platform.FindConfigFile());
  }
}

TEST(GenericPlatformTest, ConfigKeyTableIsAFreshCopyOfTheFixedNames) {
  FakePlatform platform(L"C:\\P\\tool.exe");
  const ConfigKeyTable expected = {
      {L"CONFIG_VERSION", L"app.version"},
      {L"CONFIG_MAINJAR_KEY", L"app.mainjar"},
      {L"CONFIG_MAINCLASSNAME_KEY", L"app.mainclass"},
      {L"CONFIG_CLASSPATH_KEY", L"app.classpath"},
      {L"APP_NAME_KEY", L"app.name"},
      {L"CONFIG_APP_ID_KEY", L"app.preferences.id"},
      {L"JVM_RUNTIME_KEY", L"app.runtime"},
      {L"CONFIG_APP_IDENTIFIER", L"app.identifier"},
      {L"CONFIG_APP_MEMORY", L"app.memory"},
      {L"CONFIG_SPLASH_KEY", L"app.splash"},
      {L"CONFIG_SECTION_APPLICATION", L"Application"},
      {L"CONFIG_SECTION_JVMOPTIONS", L"JVMOptions"},
      {L"CONFIG_SECTION_JVMUSEROPTIONS", L"JVMUserOptions"},
      {L"CONFIG_SECTION_JVMUSEROVERRIDESOPTIONS", L"JVMUserOverrideOptions"},
      {L"CONFIG_SECTION_APPCDSJVMOPTIONS", L"AppCDSJVMOptions"},
      {L"CONFIG_SECTION_APPCDSGENERATECACHEJVMOPTIONS", L"AppCDSGenerateCacheJVMOptions"},
      {L"CONFIG_SECTION_ARGOPTIONS", L"ArgOptions"},
  };
  ConfigKeyTable first = platform.GetConfigKeyTable();
  EXPECT_EQ(expected, first);
  // Lookups match case exactly, so a lowercased key and an unlisted key both read empty.
  EXPECT_EQ(L"", first[L"config_section_application"]);
  EXPECT_EQ(L"", first[L"NOT_LISTED"]);
  // The change to `first` must not show in the next call, which proves that each call returns its
  // own copy.
  first[L"CONFIG_VERSION"] = L"changed";
  EXPECT_EQ(expected, platform.GetConfigKeyTable());
  EXPECT_EQ(expected, Platform::GetInstance().GetConfigKeyTable());
}

TEST(GenericPlatformTest, GetInstanceIsOneObjectWithOneAppCDSMode) {
  std::vector<Platform*> seen(4, nullptr);
  std::vector<std::thread> threads;
  // Four threads ask for the instance at the same time, and each must receive the same address.
  for (Platform*& slot : seen) threads.emplace_back([&slot] { slot = &Platform::GetInstance(); });
  for (std::thread& thread : threads) thread.join();
  Platform& platform = Platform::GetInstance();
  for (Platform* other : seen) EXPECT_EQ(&platform, other);

  // A newly built platform starts Undetermined, before any mode is set.
  EXPECT_EQ(AppCDSMode::Undetermined, FakePlatform(L"x.exe").GetAppCDSMode());
  RestoredAppCDSMode restored(platform);
  platform.SetAppCDSMode(AppCDSMode::Auto);
  // The mode set through `platform` is read back through GetInstance because both refer to one
  // object.
  EXPECT_EQ(AppCDSMode::Auto, Platform::GetInstance().GetAppCDSMode());
}

}  // namespace
