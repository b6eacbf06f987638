// The parts of the manual that only a start under Windows shows: the box of
// quendra3.exe itself and the diagnostic log of whole starts, made by this tree's
// quendra3.exe, lumapack.dll and JVM stand-in.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "ManualBlocks.h"
#include "ManualLaunch.h"
#include "PackageRun.h"
#include "StubRun.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

std::wstring RoamingFolder() {
  wchar_t path[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path);
  return path;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A package run as the manual shows it: its configuration, the stand-in's
// configuration and the program's arguments.
struct ManualRun {
  std::string configuration;
  std::string stub;
  std::wstring arguments;
  bool otherMachineRuntime = false;  // a jvm.dll of the other bitness in the runtime folder
};

// The run's log: the messages after their time stamps, with the manual's folders in
// place of the run's, and the process ids replaced in order of appearance by
// `shownIds` (the first id of the run by the first of them, and so on). Every line
// must end with CR LF.
std::vector<std::string> LogOf(const PackageRun& run, const std::vector<std::string>& shownIds = {}) {
  std::string install = stubrun::Utf8(run.Directory());
  std::string roaming = stubrun::Utf8(RoamingFolder());
  std::vector<std::string> runIds;
  std::vector<std::string> messages;
  for (const std::string& line : run.LogLines()) {
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "not ended by CR LF: " << line;
    std::string message = LogMessage(line);
    std::smatch id;
    if (std::regex_search(message, id, std::regex("\\] pid ([0-9]+): "))) {
      auto known = std::find(runIds.begin(), runIds.end(), id[1].str());
      size_t index = static_cast<size_t>(known - runIds.begin());
      if (known == runIds.end()) runIds.push_back(id[1].str());
      if (index < shownIds.size()) message = ReplaceAll(message, "pid " + id[1].str() + ": ", "pid " + shownIds[index] + ": ");
    }
    message = ReplaceAll(message, install, stubrun::Utf8(kManualInstallFolder));
    message = ReplaceAll(message, roaming, stubrun::Utf8(kManualRoamingFolder));
    // Wine words this error of the loader otherwise than Windows, whose words the
    // manual shows.
    messages.push_back(std::regex_replace(message, std::regex("system error 193 Bad EXE format for (.*)\\.$"),
                                          "system error 193 $1 is not a valid Win32 application."));
  }
  return messages;
}

// The package of the run, laid out as a real one, with the log switched on; the
// start writes the log.
void Start(PackageRun& run, const ManualRun& manual) {
  run.WriteConfig(manual.configuration);
  run.InstallStub(manual.stub);
  if (manual.otherMachineRuntime) {
    ASSERT_TRUE(::CopyFileW(stubrun::Wide(QUENDRA_OTHER_MACHINE_JVM_DLL).c_str(),
                            (run.RuntimeDirectory() + L"\\bin\\server\\jvm.dll").c_str(), FALSE));
  }
  run.SwitchLogOn();
  run.Launch(manual.arguments);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The demo package of the manual, as demo/quendra3.cfg holds it.
std::string DemoConfiguration() { return ReadSourceFile("demo/quendra3.cfg"); }

const char kDemoStub[] = "classes=lv/tarsel/demo/Main\n";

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

struct LogExample {
  const char* block;
  ManualRun run;
};

// The complete logs the manual shows, and the starts that write them: the demo
// package as Explorer's "Sign as PDF" starts it for one file, with a 64-bit runtime,
// and with its main class key misspelt.
std::vector<LogExample> LogExamples() {
  const std::wstring signPdf = L"-signpdf \"C:\\Docs\\L\u012Bgums.pdf\"";
  return {
      {"explorer-sign", {DemoConfiguration(), kDemoStub, signPdf}},
      {"runtime-64-bit", {DemoConfiguration(), kDemoStub, signPdf, true}},
      {"misspelt-key",
       {Replaced(DemoConfiguration(), "app.mainclass=", "app.mainclas="), kDemoStub, signPdf}},
  };
}

// Each start writes exactly the lines of its example. The manual shows the shipped
// 32-bit program; the 64-bit build writes "64-bit" in its start line, reads no
// imports from its stand-in (the import scan reads PE32 headers only), and cannot
// show the 64-bit runtime's failure.
TEST(ManualWindowsTest, LogExamplesAreWhatTheStartsWrite) {
  for (const LogExample& example : LogExamples()) {
    SCOPED_TRACE(example.block);
    const ManualBlock* block = FindBlock("log", example.block);
    if (block == nullptr) continue;
    if (example.run.otherMachineRuntime && sizeof(void*) == 8) continue;
    PackageRun run(L"manual-log");
    Start(run, example.run);
    std::vector<std::string> shown;
    std::vector<std::string> shownIds;
    for (const std::string& line : block->Lines()) {
      shown.push_back(LogMessage(line));
      std::smatch id;
      if (std::regex_search(line, id, std::regex("\\] pid ([0-9]+): ")) &&
          std::find(shownIds.begin(), shownIds.end(), id[1].str()) == shownIds.end()) {
        shownIds.push_back(id[1].str());
      }
    }
    std::vector<std::string> written = LogOf(run, shownIds);
    if (sizeof(void*) == 8) {
      for (std::string& line : written) {
        line = ReplaceAll(line, ".exe, 64-bit", ".exe, 32-bit");
        line = ReplaceAll(line, "(the JVM library imports none)", "(the JVM library imports KERNEL32.dll, msvcrt.dll)");
      }
    }
    EXPECT_THAT(written, ElementsAreArray(shown)) << block->Where();
  }
}

// Starts that between them write most lines the launcher can write: healthy ones,
// and each way the manual's troubleshooting names.
std::vector<ManualRun> VariedStarts(const PackageRun& run) {
  const std::string minimal = run.MinimalConfig();
  const std::string cds = "\n[AppCDSJVMOptions]\n-Xshare:auto\n-XX:SharedArchiveFile=$CACHEDIR\\app.jsa\n"
                          "\n[AppCDSGenerateCacheJVMOptions]\n-Xshare:dump\n-XX:SharedArchiveFile=$CACHEDIR\\app.jsa\n";
  std::vector<ManualRun> starts = {
      {minimal, "classes=lv/demo/Main\n", L"-sign"},
      {minimal + "app.memroy=50%\napp.memory=512m\napp.splash=missing.png\n\n[JVMOption]\n-Xss2m\n",
       "classes=lv/demo/Main\n", L""},
      {"app.mainjar=demo.jar\napp.mainclass=lv.demo.Main\napp.runtime=$APPDIR\\runtime\njvmarg.1=-Da\n"
       "jvmarg.3=-Dc\napp.mainclas=x\n",
       "classes=lv/demo/Main\n", L""},
      {"\xEF\xBB\xBF" + minimal + "\n[JVMOptions]\n-Dname=J\xE4nis\n", "classes=lv/demo/Main\n", L""},
      {minimal + "app.appcds.cache=auto\napp.appcds.timeout=soon\n" + cds, "classes=lv/demo/Main\n", L""},
      {minimal + "app.appcds.cache=auto\n" + cds, "classes=lv/demo/Main\narchive=none\n", L""},
      {minimal + "app.appcds.cache=auto\n\n[AppCDSJVMOptions]\n-Xshare:auto\n", "classes=lv/demo/Main\n", L""},
      {minimal + cds, "classes=lv/demo/Main\n", L""},
      {minimal + "app.appcds.cache=auto\n" + cds, "classes=lv/demo/Main\n", L"-Xapp:child"},
      {minimal, "classes=lv/demo/Main\ncreate.result=-3\n", L""},
      {minimal, "classes=\n", L""},
      {minimal, "classes=lv/demo/Main\n", L"", true},
      {run.MinimalConfig("$APPDIR\\no-runtime"), "classes=lv/demo/Main\n", L""},
      {"", "classes=lv/demo/Main\n", L""},
  };
  if (sizeof(void*) == 8) starts.push_back({minimal, "classes=lv/demo/Main\nmain.fail=bad_alloc\n", L"-sign"});
  return starts;
}

// Each line that these starts write matches exactly one line of the manual's table.
TEST(ManualWindowsTest, LogTableDescribesTheLinesOfAStart) {
  std::vector<std::string> patterns = LogLinePatterns();
  ASSERT_FALSE(patterns.empty());
  std::vector<std::string> written;
  PackageRun names(L"manual-log-table");
  for (const ManualRun& start : VariedStarts(names)) {
    PackageRun run(L"manual-log-table");
    ManualRun own = start;
    own.configuration = ReplaceAll(own.configuration, names.Identifier(), run.Identifier());
    Start(run, own);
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
