/*
 * Tests the class-data-sharing rules against configurations loaded from literal lines into an
 * IniFile, with key names from a FakePlatform. They cover how the mode settles from a flag or the
 * configuration, and which section each mode copies into the settings. They also check what a
 * section without an archive gives, and that Undetermined throws. The generation-limit tests walk
 * through valid and invalid timeout texts. The failure-marker tests use real files in a scratch
 * folder, changed between the checks.
 */
#include "launch/AppCDS.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "config/IniFile.h"
#include "jvm/Exception.h"
#include "launch/PackageSettings.h"
#include "platform/FileState.h"
#include "platform/PlatformString.h"
#include "support/FakePlatform.h"
#include "support/ScratchFolder.h"

namespace {

// All three option sections are present, so each mode shows which one it took. Both archive
// entries use slashes, so any conversion is visible.
const std::vector<std::wstring> kCacheConfig = {
    L"[Application]",
    L"app.mainjar=main.jar",
    L"[JVMOptions]",
    L"-Xplain",
    L"[AppCDSJVMOptions]",
    L"-Xshare:on",
    L"-XX:SharedArchiveFile=$CACHEDIR/app.jsa",
    L"[AppCDSGenerateCacheJVMOptions]",
    L"-Xshare:dump",
    L"-XX:SharedArchiveFile=$CACHEDIR/gen.jsa",
};

std::vector<std::wstring> Entries(const OrderedTable& table) {
  std::vector<std::wstring> entries;
  // Flattens each entry to "key|value". A bare option line such as "-Xplain" is a key with an
  // empty value, which gives "-Xplain|".
  for (const auto& entry : table) entries.push_back(entry.key + L"|" + entry.value);
  return entries;
}

TEST(AppCDSTest, ModeFollowsTheFlagElseTheConfiguration) {
  struct Case {
    AppCDSMode initial;
    std::vector<std::wstring> lines;
    AppCDSMode settled;
  };
  // Only the exact "auto" under [Application] gives Auto. "Auto", a trailing space, or the key in
  // another section give On, and without the section the result is Off. A flag-set Off or
  // GenerateCache stays whatever the configuration says.
  const Case kCases[] = {
      {AppCDSMode::Undetermined, {L"[JVMOptions]", L"-Xmx1g"}, AppCDSMode::Off},
      {AppCDSMode::Undetermined, {L"[AppCDSJVMOptions]", L"-Xshare:on"}, AppCDSMode::On},
      {AppCDSMode::Undetermined, {L"[Application]", L"app.appcds.cache=auto", L"[AppCDSJVMOptions]", L"x"},
       AppCDSMode::Auto},
      // A header without entries makes no section.
      {AppCDSMode::Undetermined, {L"[AppCDSJVMOptions]", L"[JVMOptions]", L"x"}, AppCDSMode::Off},
      {AppCDSMode::Undetermined, {L"[Application]", L"app.appcds.cache=Auto", L"[AppCDSJVMOptions]", L"x"},
       AppCDSMode::On},
      {AppCDSMode::Undetermined, {L"[Application]", L"app.appcds.cache=auto ", L"[AppCDSJVMOptions]", L"x"},
       AppCDSMode::On},
      {AppCDSMode::Undetermined, {L"[Other]", L"app.appcds.cache=auto", L"[AppCDSJVMOptions]", L"x"},
       AppCDSMode::On},
      {AppCDSMode::Undetermined, {L"[Application]", L"app.appcds.cache=auto"}, AppCDSMode::Off},
      {AppCDSMode::Off, {L"[Application]", L"app.appcds.cache=auto", L"[AppCDSJVMOptions]", L"x"}, AppCDSMode::Off},
      {AppCDSMode::GenerateCache, {L"[JVMOptions]", L"x"}, AppCDSMode::GenerateCache},
  };
  for (const Case& c : kCases) {
    // The pointer difference is the case's index in kCases.
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    FakePlatform platform;
    platform.SetAppCDSMode(c.initial);
    IniFile config;
    ASSERT_TRUE(config.LoadFromLines(c.lines));
    ConfigKeyTable keys = platform.GetConfigKeyTable();
    SettleAppCDSMode(platform, config, keys);
    EXPECT_EQ(c.settled, platform.GetAppCDSMode());
  }
}

TEST(AppCDSTest, ModeSelectsTheOptionSection) {
  struct Case {
    AppCDSMode mode;
    std::vector<std::wstring> options;
    const wchar_t* cacheFile;
  };
  // For GenerateCache the options are the generating section as written, with no converted copy.
  // The cache name comes from [AppCDSJVMOptions] and is converted.
  const Case kCases[] = {
      {AppCDSMode::Off, {L"-Xplain|"}, L""},
      {AppCDSMode::On,
       {L"-Xshare:on|", L"-XX:SharedArchiveFile|$CACHEDIR/app.jsa", L"-XX:SharedArchiveFile|$CACHEDIR\\app.jsa"},
       L"$CACHEDIR\\app.jsa"},
      {AppCDSMode::Auto,
       {L"-Xshare:on|", L"-XX:SharedArchiveFile|$CACHEDIR/app.jsa", L"-XX:SharedArchiveFile|$CACHEDIR\\app.jsa"},
       L"$CACHEDIR\\app.jsa"},
      // The generating run names the archive it replaces after the section in use.
      {AppCDSMode::GenerateCache, {L"-Xshare:dump|", L"-XX:SharedArchiveFile|$CACHEDIR/gen.jsa"},
       L"$CACHEDIR\\app.jsa"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode));
    FakePlatform platform;
    IniFile config;
    ASSERT_TRUE(config.LoadFromLines(kCacheConfig));
    ConfigKeyTable keys = platform.GetConfigKeyTable();
    PackageSettings settings;
    SelectJvmOptionSection(c.mode, config, keys, settings);
    EXPECT_EQ(c.options, Entries(settings.jvmOptions));
    EXPECT_EQ(c.cacheFile, settings.appCDSCacheFileName);
  }
}

TEST(AppCDSTest, SectionWithoutArchiveGivesNoOptions) {
  struct Case {
    std::vector<std::wstring> lines;
    std::vector<std::wstring> options;
  };
  // Without an archive entry no options are taken at all. With an empty one the section is taken,
  // but no converted copy is added and the name stays empty.
  const Case kCases[] = {
      {{L"[AppCDSJVMOptions]", L"-Xshare:on"}, {}},
      {{L"[AppCDSJVMOptions]", L"-Xshare:on", L"-XX:SharedArchiveFile="},
       {L"-Xshare:on|", L"-XX:SharedArchiveFile|"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.lines.back());
    for (AppCDSMode mode : {AppCDSMode::On, AppCDSMode::Auto, AppCDSMode::GenerateCache}) {
      FakePlatform platform;
      IniFile config;
      ASSERT_TRUE(config.LoadFromLines(c.lines));
      ConfigKeyTable keys = platform.GetConfigKeyTable();
      PackageSettings settings;
      SelectJvmOptionSection(mode, config, keys, settings);
      // GenerateCache takes its own section, which these lines lack, so only the cache name is
      // checked for it.
      if (mode != AppCDSMode::GenerateCache) {
        EXPECT_EQ(c.options, Entries(settings.jvmOptions));
      }
      EXPECT_EQ(L"", settings.appCDSCacheFileName);
    }
  }
}

TEST(AppCDSTest, UndeterminedModeIsAnInternalError) {
  FakePlatform platform;
  IniFile config;
  ASSERT_TRUE(config.LoadFromLines(kCacheConfig));
  ConfigKeyTable keys = platform.GetConfigKeyTable();
  PackageSettings settings;
  try {
    SelectJvmOptionSection(AppCDSMode::Undetermined, config, keys, settings);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& failure) {
    // The literal must stay equal to kUndeterminedModeText.
    EXPECT_EQ(L"Internal Error", failure.message);
  }
}

}  // namespace

namespace {

TEST(AppCDSTest, GenerationLimitIsWholeSecondsWithinBounds) {
  struct Case {
    const wchar_t* line;  // null: no such key
    unsigned seconds;
  };
  // "0600" passes as 600. " 30", "2s" and "-5" fail on a non-digit, "99999999999" on length, and
  // "3601" and "0" on the bounds. Each failure gives 120.
  const Case kCases[] = {
      {nullptr, 120},
      {L"app.appcds.timeout=2", 2},
      {L"app.appcds.timeout=3600", 3600},
      {L"app.appcds.timeout=0600", 600},
      {L"app.appcds.timeout=3601", 120},
      {L"app.appcds.timeout=0", 120},
      {L"app.appcds.timeout=", 120},
      {L"app.appcds.timeout=2s", 120},
      {L"app.appcds.timeout= 30", 120},
      {L"app.appcds.timeout=-5", 120},
      {L"app.appcds.timeout=99999999999", 120},
  };
  // The key table is copied out of a temporary FakePlatform and outlives it.
  ConfigKeyTable keys = FakePlatform().GetConfigKeyTable();
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.line != nullptr ? c.line : L"(none)"));
    IniFile config;
    std::vector<std::wstring> lines = {L"[Application]", L"app.mainjar=main.jar"};
    if (c.line != nullptr) lines.push_back(c.line);
    ASSERT_TRUE(config.LoadFromLines(lines));
    EXPECT_EQ(c.seconds, ReadCacheGenerationSeconds(config, keys));
  }
}

// The marker holds for the files exactly as they were: any change of one of them,
// or of the list, lets the next start try again.
TEST(AppCDSTest, FailureMarkerHoldsForUnchangedFilesOnly) {
  ScratchFolder folder;
  std::wstring config = folder.Write(L"app\\quendra3.cfg", "[Application]\n");
  std::wstring runtime = folder.Write(L"runtime\\bin\\server\\jvm.dll", "MZ");
  std::wstring marker = CacheFailureMarkerName(folder / L"cache\\app.jsa");
  // The marker's name is the cache's name plus ".failed", in the cache's own folder.
  EXPECT_EQ(folder / L"cache\\app.jsa.failed", marker);
  std::vector<std::wstring> fingerprint = CacheGenerationFingerprint({config, runtime});
  EXPECT_FALSE(CacheGenerationFailedBefore(marker, fingerprint)) << "no marker yet";
  ASSERT_TRUE(WriteCacheFailureMarker(marker, folder / L"cache\\app.jsa", L"the child wrote no cache", fingerprint));
  // A fingerprint computed again from the unchanged files matches the written one.
  EXPECT_TRUE(CacheGenerationFailedBefore(marker, CacheGenerationFingerprint({config, runtime})));
  EXPECT_THAT(folder.Read(L"cache\\app.jsa.failed"),
              testing::StartsWith("# The class-data-sharing cache " + PlatformString::WideStringToMultibyteString(
                                                                          folder / L"cache\\app.jsa")));
  // Dropping a file from the list is enough to let generation run again.
  EXPECT_FALSE(CacheGenerationFailedBefore(marker, CacheGenerationFingerprint({config})));
  // The new content has another size, so the runtime's state line changes and the marker no longer
  // holds.
  folder.Write(L"runtime\\bin\\server\\jvm.dll", "MZ and more");
  EXPECT_FALSE(CacheGenerationFailedBefore(marker, CacheGenerationFingerprint({config, runtime})));
  // A missing file still gets a state line, so a file that appears later changes the fingerprint.
  EXPECT_EQ(L"missing", DescribeFileState(folder / L"nothing.jar"));
}

}  // namespace
