// The parts of the manual that only a start under Windows shows: the box of
// quendra3.exe itself and the diagnostic log of whole starts, made by this tree's
// quendra3.exe, lumapack.dll and JVM stand-in.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManualBlocks.h"
#include "ManualLaunch.h"
#include "PackageRun.h"
#include "StubRun.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The run's log: the messages after their time stamps, with the manual's install
// folder in place of the run's. Every line must end with CR LF.
std::vector<std::string> LogOf(const PackageRun& run) {
  std::string install = stubrun::Utf8(run.Directory());
  std::string manual = stubrun::Utf8(kManualInstallFolder);
  std::vector<std::string> messages;
  for (const std::string& line : run.LogLines()) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "not ended by CR LF: " << line;
    messages.push_back(ReplaceAll(LogMessage(line), install, manual));
  }
  return messages;
}

// Shown when lumapack.dll is not beside the program, with the program's file name as
// the caption.
TEST(ManualWindowsTest, ProgramBoxIsTheManuals) {
  const ManualBlock* block = FindBlock("box", "program.library.not.found");
  ASSERT_NE(nullptr, block);
  PackageRun run(L"manual-box");
  ASSERT_TRUE(::DeleteFileW((run.Directory() + L"\\lumapack.dll").c_str()));
  PackageRun::Result result = run.Launch(L"");
  EXPECT_EQ(1u, result.exitCode);
  EXPECT_THAT(result.messages, ElementsAre(block->text.substr(0, block->text.size() - 1))) << block->Where();
  EXPECT_THAT(result.captions, ElementsAre("quendra3.exe"));
}

// The start that the example describes (Explorer's "Sign as PDF" for one file) writes
// exactly the example's lines.
TEST(ManualWindowsTest, LogExampleIsWhatTheStartWrites) {
  const ManualBlock* block = FindBlock("log", "explorer-sign");
  ASSERT_NE(nullptr, block);
  PackageRun run(L"manual-log");
  run.WriteConfig(run.MinimalConfig());
  run.InstallStub("classes=lv/demo/Main\n");
  run.SwitchLogOn();
  PackageRun::Result result = run.Launch(L"-signpdf \"C:\\Docs\\L\u012Bgums.pdf\"");
  EXPECT_EQ(0u, result.exitCode);
  EXPECT_THAT(result.messages, testing::IsEmpty());
  std::vector<std::string> shown;
  for (const std::string& line : block->Lines()) shown.push_back(LogMessage(line));
  EXPECT_THAT(LogOf(run), ElementsAreArray(shown)) << block->Where();
}

// Each line of a successful start and, where the stand-in can throw into the
// launcher (64-bit), of a start whose main runs out of memory, matches one line of
// the manual's table.
TEST(ManualWindowsTest, LogTableDescribesTheLinesOfAStart) {
  std::vector<std::string> patterns = LogLinePatterns();
  ASSERT_FALSE(patterns.empty());
  std::vector<std::string> stubs = {"classes=lv/demo/Main\n"};
  if (sizeof(void*) == 8) stubs.push_back("classes=lv/demo/Main\nmain.fail=bad_alloc\n");
  std::vector<std::string> written;
  for (const std::string& stub : stubs) {
    PackageRun run(L"manual-log-table");
    run.WriteConfig(run.MinimalConfig());
    run.InstallStub(stub);
    run.SwitchLogOn();
    run.Launch(L"-sign");
    std::vector<std::string> lines = LogOf(run);
    written.insert(written.end(), lines.begin(), lines.end());
  }
  EXPECT_THAT(written, testing::Contains(testing::HasSubstr("[439] appargs size: 1")));
  if (sizeof(void*) == 8) {
    EXPECT_THAT(written, testing::Contains("start_launcher() [134] failed: std::bad_alloc"));
  }
  for (const std::string& line : written) {
    SCOPED_TRACE(line);
    EXPECT_EQ(1u, MatchingPatterns(patterns, line));
  }
}

}  // namespace
