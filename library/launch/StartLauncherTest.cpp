/*
 * Tests ReadLauncherFlags against the process-wide Platform instance: which whole arguments set
 * the class-data-sharing mode, which withdraw the permission to start a cache-generating child,
 * and that every argument reaches the log. Every test changes the mode of that shared instance, so
 * each one keeps a RestoredAppCDSMode for its whole body, made before its first change.
 */
#include "launch/StartLauncher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/RestoredAppCDSMode.h"
#include "support/ScratchProfile.h"

namespace {

// One argument vector, with the mode and the permission expected after reading it from a mode of
// Undetermined.
struct FlagCase {
  std::vector<const wchar_t*> arguments;
  AppCDSMode mode;
  bool childStartAllowed;
};

TEST(StartLauncherTest, LauncherFlagsAreWholeCaseSensitiveArguments) {
  // When both mode flags appear, the later one wins. The first argument gets no special treatment,
  // so "-Xapp:child" alone still withdraws the permission. Matches are whole and case-sensitive:
  // capitals, a trailing space, a longer flag and a bare prefix change nothing.
  const FlagCase kCases[] = {
      {{L"quendra3.exe"}, AppCDSMode::Undetermined, true},
      {{L"quendra3.exe", L"-Xappcds:off"}, AppCDSMode::Off, true},
      {{L"quendra3.exe", L"-Xappcds:generatecache", L"-Xapp:child"}, AppCDSMode::GenerateCache, false},
      {{L"quendra3.exe", L"-Xappcds:off", L"-Xappcds:generatecache"}, AppCDSMode::GenerateCache, true},
      {{L"quendra3.exe", L"-Xappcds:generatecache", L"-Xappcds:off"}, AppCDSMode::Off, true},
      {{L"-Xapp:child"}, AppCDSMode::Undetermined, false},
      {{L"quendra3.exe", L"-XAPPCDS:OFF", L"-Xappcds:off ", L"-Xapp:child2", L"-Xappcds"},
       AppCDSMode::Undetermined, true},
  };
  Platform& platform = Platform::GetInstance();
  RestoredAppCDSMode restored(platform);
  for (const FlagCase& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<std::wstring>(c.arguments.begin(), c.arguments.end())));
    // The mode outlives each call in the shared instance, so each case starts again from
    // Undetermined.
    platform.SetAppCDSMode(AppCDSMode::Undetermined);
    bool allowed = ReadLauncherFlags(platform, static_cast<int>(c.arguments.size()), c.arguments.data());
    EXPECT_EQ(c.mode, platform.GetAppCDSMode());
    EXPECT_EQ(c.childStartAllowed, allowed);
  }
}

TEST(StartLauncherTest, NoArgumentsChangeNothing) {
  Platform& platform = Platform::GetInstance();
  RestoredAppCDSMode restored(platform);
  // A mode set before the call must survive it, which shows that the function sets the mode only
  // when it meets a flag.
  platform.SetAppCDSMode(AppCDSMode::On);
  EXPECT_TRUE(ReadLauncherFlags(platform, 0, nullptr));
  EXPECT_EQ(AppCDSMode::On, platform.GetAppCDSMode());
}

// The argument loop of the launch writes one line per argument, the program included.
TEST(StartLauncherTest, LauncherFlagsLogEveryArgument) {
  ScratchProfile profile;
  ASSERT_TRUE(profile.SwitchLogOn());
  // The percent sign and the non-ASCII letter must reach the log exactly as given.
  const wchar_t* arguments[] = {L"C:\\Quendra\\quendra3.exe", L"-Xapp:child", L"100% J\u0101nis.edoc"};
  Platform& platform = Platform::GetInstance();
  RestoredAppCDSMode restored(platform);
  EXPECT_FALSE(ReadLauncherFlags(platform, 3, arguments));
  std::vector<std::wstring> expected = {L"start_launcher() [95] main: [0] C:\\Quendra\\quendra3.exe",
                                        L"start_launcher() [95] main: [1] -Xapp:child",
                                        L"start_launcher() [95] main: [2] 100% J\u0101nis.edoc"};
  EXPECT_EQ(expected, profile.LogMessages());
}

}  // namespace
