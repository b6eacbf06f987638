// pennaroo.dll itself, called from another program as the installer's runtime calls it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "fixtures/TestSupport.h"
#include "platform/WindowsHandles.h"

namespace {

// Exit code of the driver and everything it wrote to standard output and standard error.
struct DriverRun {
  DWORD exitCode = 0;
  std::string output;
};

// Reads until ReadFile fails or returns zero bytes, which happens once every write end of the pipe
// is closed.
std::string ReadAll(HANDLE pipe) {
  std::string output;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    output.append(buffer, read);
  }
  return output;
}

// Runs the driver with its standard output on a pipe and collects it to the end.
DriverRun RunDriver(const std::wstring& arguments) {
  // Both ends are created inheritable so the child gets the write end; the read end is made
  // non-inheritable right after, so the child cannot keep the pipe open on itself.
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  UniqueKernelHandle reader;
  UniqueKernelHandle writer;
  EXPECT_TRUE(::CreatePipe(reader.receive(), writer.receive(), &inheritable, 0));
  ::SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writer.get();
  startup.hStdError = writer.get();
  // The driver's path is quoted in case the program folder holds spaces.
  std::wstring commandLine = L"\"" + ProgramFolder() + L"\\pennaroo_driver.exe\" " + arguments;
  UniqueProcessInformation driver;
  DriverRun run;
  // Inheriting handles is switched on so the write end becomes the child's standard output and
  // error.
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, driver.receive())) {
    ADD_FAILURE() << "driver did not start, error " << ::GetLastError();
    return run;
  }
  // Only the child holds the write end now, so the read ends with the child.
  writer.reset();
  // The pipe is read before the wait; a child that filled the pipe buffer would otherwise block,
  // and the wait would never end.
  run.output = ReadAll(reader.get());
  ::WaitForSingleObject(driver.process(), INFINITE);
  ::GetExitCodeProcess(driver.process(), &run.exitCode);
  return run;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(ExportedLibraryTest, ElevateAndWaitWritesEachTraceLineToTheStandardOutput) {
  const std::wstring fixture = ProgramFolder() + L"\\pennaroo_exit_fixture.exe";
  // The driver gets the program to start, the parameters "3 x" and an empty working folder.
  const DriverRun run = RunDriver(L"elevate \"" + fixture + L"\" \"3 x\" \"\"");
  EXPECT_EQ(3u, run.exitCode);
  const std::vector<std::string> expected = {
      "elevateAndWait wCommand: " + Narrow(fixture),
      "elevateAndWait wParameters: 3 x",
      "elevateAndWait wWorkingDir: ",
      "elevateAndWait result: 3",
  };
  EXPECT_EQ(expected, SplitLines(run.output));
}

TEST(ExportedLibraryTest, TextTheConsoleCannotShowDoesNotSilenceTheLinesAfterIt) {
  ScratchFolder folder;
  const std::wstring missing = folder / L"\u6587\u4EF6.exe";
  const DriverRun run = RunDriver(L"elevate \"" + missing + L"\" \"\" \"\"");
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), run.exitCode);
  const std::vector<std::string> lines = SplitLines(run.output);
  ASSERT_EQ(4u, lines.size());
  // The first line holds a name the console cannot show, so only its ASCII beginning is checked;
  // the three lines after it must still arrive whole.
  EXPECT_EQ(0u, lines[0].find("elevateAndWait wCommand: " + Narrow(folder.path)));
  const std::vector<std::string> lastLines(lines.begin() + 1, lines.end());
  const std::vector<std::string> expected = {
      "elevateAndWait wParameters: ",
      "elevateAndWait wWorkingDir: ",
      "elevateAndWait error: 2",
  };
  EXPECT_EQ(expected, lastLines);
}

}  // namespace
