#include "launch/DiagnosticLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "launch/DiagnosticLogFile.h"

#include "platform/FileSystem.h"
#include "platform/PlatformString.h"
#include "support/ScratchFolder.h"
#include "support/ScratchProfile.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
const std::string kLineEnd = "\r\n";
#else
const std::string kLineEnd = "\n";
#endif

// A user profile of its own for each test, written with backslashes on every system.
class DiagnosticLogTest : public testing::Test {
 protected:
  void SwitchLoggingOn() { ASSERT_TRUE(scratch.SwitchLogOn()); }
  // The file as it lies on disk, line ends included.
  static std::string LogBytes(const fs::path& profileFolder) {
    std::ifstream file(profileFolder / ".tarsel" / "quendra3" / "packager.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  ScratchProfile scratch;
  const ScratchFolder& folder = scratch.folder;
  const std::wstring profile = folder.path;
  const std::wstring logFile = scratch.logFile;
};

// "YYYY-MM-DD hh:mm:ss " then the rest; false when the line does not start so.
bool SplitTimeStamp(const std::string& line, std::string& rest) {
  const std::string shape = "dddd-dd-dd dd:dd:dd ";
  if (line.size() < shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    bool digit = line[i] >= '0' && line[i] <= '9';
    if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
  }
  rest = line.substr(shape.size());
  return true;
}

TEST_F(DiagnosticLogTest, LinesHaveTimeStampSourceAndMessage) {
  SwitchLoggingOn();
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 1u, L"-Xappcds:off");
  DiagnosticLog::WriteLog("JavaVirtualMachine::StartJVM", 439, "appargs size: %u", 0u);
  std::vector<std::wstring> lines = ReadTextLines(logFile);
  ASSERT_EQ(2u, lines.size());
  std::string first = PlatformString::WideStringToMultibyteString(lines[0]);
  std::string second = PlatformString::WideStringToMultibyteString(lines[1]);
  std::string rest;
  ASSERT_TRUE(SplitTimeStamp(first, rest)) << first;
  EXPECT_EQ("start_launcher() [95] main: [1] -Xappcds:off", rest);
  ASSERT_TRUE(SplitTimeStamp(second, rest)) << second;
  EXPECT_EQ("JavaVirtualMachine::StartJVM() [439] appargs size: 0", rest);
}

TEST_F(DiagnosticLogTest, WideArgumentsAreWrittenAsTheyAre) {
  SwitchLoggingOn();
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 2u, L"100%s %d %");
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 3u, L"J\u0101nis \u041D\u0430\u0442\u0430\u043B\u044C\u044F");
  std::vector<std::wstring> lines = ReadTextLines(logFile);
  ASSERT_EQ(2u, lines.size());
  EXPECT_THAT(lines[0], testing::EndsWith(L"main: [2] 100%s %d %"));
  EXPECT_THAT(lines[1], testing::EndsWith(L"main: [3] J\u0101nis \u041D\u0430\u0442\u0430\u043B\u044C\u044F"));
}

TEST_F(DiagnosticLogTest, WithoutTheFileNothingIsCreated) {
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  EXPECT_FALSE(FileExists(logFile));
  EXPECT_FALSE(FileExists(profile + L"\\.tarsel"));
}

TEST_F(DiagnosticLogTest, WithoutAProfileLoggingIsOff) {
  SwitchLoggingOn();
  SetUserProfileVariable(nullptr);
  EXPECT_EQ("", DiagnosticLog::GetLogFileName());
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  EXPECT_TRUE(ReadTextLines(logFile).empty());
}

TEST_F(DiagnosticLogTest, LogFileLivesUnderTheProfile) {
  EXPECT_EQ(PlatformString::WideStringToMultibyteString(logFile), DiagnosticLog::GetLogFileName());
}

std::string LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  char text[32] = {};
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S ", std::localtime(&now));
  return text;
}

// The stamp is the local time with the full year and months from 1, and each line
// ends as a text-mode file ends it.
TEST_F(DiagnosticLogTest, StampIsLocalTimeAndLineEndsAsText) {
  SwitchLoggingOn();
  std::string before = LocalTimeNow();
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  std::string after = LocalTimeNow();
  std::string log = LogBytes(folder.native);
  std::string message = "start_launcher() [95] main: [0] quendra3.exe" + kLineEnd;
  ASSERT_EQ(before.size() + message.size(), log.size()) << log;
  EXPECT_LE(before, log.substr(0, before.size()));
  EXPECT_GE(after, log.substr(0, before.size()));
  EXPECT_EQ(message, log.substr(before.size()));
}

// A profile folder and an argument beyond the basic plane, both outside ASCII.
TEST_F(DiagnosticLogTest, NonAsciiProfileAndArgumentAreUtf8OnDisk) {
  std::wstring supplementary = sizeof(wchar_t) == 2 ? std::wstring{wchar_t(0xD83D), wchar_t(0xDD8A)}
                                                    : std::wstring(1, wchar_t(0x1F58A));
  std::wstring latvian = profile + L"\\J\u0101nis";
  ASSERT_TRUE(CreateDirectoryPath(latvian + L"\\.tarsel\\quendra3"));
  ASSERT_TRUE(WriteTextLines(latvian + L"\\.tarsel\\quendra3\\packager.log", {}, false));
  SetUserProfileVariable(&latvian);
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 4u, (L"pen " + supplementary).c_str());
  std::string log = LogBytes(folder.native / fs::u8path("J\xC4\x81nis"));
  ASSERT_GE(log.size(), 20u) << log;
  EXPECT_EQ("start_launcher() [95] main: [4] pen \xF0\x9F\x96\x8A" + kLineEnd, log.substr(20));
}

// The file is looked for once per process: created later, it stays empty until the
// next start; deleted while the process runs, it is not made again.
TEST_F(DiagnosticLogTest, TheSwitchIsReadOncePerProcess) {
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  EXPECT_FALSE(DiagnosticLog::IsOn());
  SwitchLoggingOn();
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 1u, L"-sign");
  EXPECT_TRUE(ReadTextLines(logFile).empty());

  ScratchProfile second;
  ASSERT_TRUE(second.SwitchLogOn());
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  EXPECT_TRUE(DiagnosticLog::IsOn());
  ASSERT_TRUE(DeleteFileForced(second.logFile));
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 1u, L"-sign");
  EXPECT_FALSE(FileExists(second.logFile));
}

#ifdef _WIN32
// The program leaves the C runtime's locale to the log: a process whose log is off
// keeps the runtime's own, and one whose log is on has "en_US.utf8" asked for
// before its first line, as the program asked for it before.
TEST_F(DiagnosticLogTest, RuntimeLocaleIsAskedForOnlyWhenTheLogIsOn) {
  const std::string initial = std::setlocale(LC_ALL, nullptr);
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  ASSERT_FALSE(DiagnosticLog::IsOn());
  EXPECT_EQ(initial, std::setlocale(LC_ALL, nullptr));

  ScratchProfile on;
  ASSERT_TRUE(on.SwitchLogOn());
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  ASSERT_TRUE(DiagnosticLog::IsOn());
  const std::string withLog = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, initial.c_str());
  const char* asked = std::setlocale(LC_ALL, "en_US.utf8");
  EXPECT_EQ(asked != nullptr ? std::string(asked) : initial, withLog);
  std::setlocale(LC_ALL, initial.c_str());
}
#endif

// The process id leads the message, and a line break in it stays visible without
// breaking the line.
TEST_F(DiagnosticLogTest, ProcessLinesNameTheProcess) {
  SwitchLoggingOn();
  DiagnosticLog::WriteProcessLog("WindowsPlatform::ShowMessageBox", 80, "message box \"%S\": %S", L"quendra3.exe",
                                 L"Failed to launch JVM\n");
  std::vector<std::wstring> lines = ReadTextLines(logFile);
  ASSERT_EQ(1u, lines.size());
  std::string rest;
  ASSERT_TRUE(SplitTimeStamp(PlatformString::WideStringToMultibyteString(lines[0]), rest));
  EXPECT_EQ("WindowsPlatform::ShowMessageBox() [80] pid " + std::to_string(CurrentProcessId()) +
                ": message box \"quendra3.exe\": Failed to launch JVM\\n",
            rest);
}

// Each line is one write to the end of the file: lines of writers at the same
// moment never run into each other.
TEST_F(DiagnosticLogTest, LinesOfWritersAtOnceStayWhole) {
  SwitchLoggingOn();
  const int kThreads = 4;
  const int kLines = 100;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        DiagnosticLog::WriteProcessLog("Writer", t, "line %u of a message long enough to be written in parts", i);
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  std::vector<std::wstring> lines = ReadTextLines(logFile);
  ASSERT_EQ(static_cast<size_t>(kThreads * kLines), lines.size());
  const std::regex whole(".{20}Writer\\(\\) \\[[0-3]\\] pid [0-9]+: line [0-9]+ of a message long enough to be "
                         "written in parts");
  for (const std::wstring& line : lines) {
    std::string text = PlatformString::WideStringToMultibyteString(line);
    EXPECT_TRUE(std::regex_match(text, whole)) << text;
  }
}

TEST_F(DiagnosticLogTest, FolderWithoutTheFileStaysEmpty) {
  ASSERT_TRUE(CreateDirectoryPath(profile + L"\\.tarsel\\quendra3"));
  DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", 0u, L"quendra3.exe");
  EXPECT_TRUE(fs::is_empty(folder.native / ".tarsel" / "quendra3"));
}

}  // namespace
