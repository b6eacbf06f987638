/*
 * Tests BuildCommandLine and WindowsProcess against a helper executable found beside the test
 * binary. The helper writes what it received into the record file named by an environment
 * variable: its command line, its program path, then one line per argument. The fixture sets that
 * variable for the test's children and ends every id collected in `running` when the test is over.
 * ChildJobTest drives MakeChildJob through replaced calls to produce each failure.
 */
#include "platform/WindowsProcess.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "jvm/Exception.h"
#include "platform/FileSystem.h"
#include "platform/fixtures/RecordingPlatform.h"
#include "platform/fixtures/WindowsTestSupport.h"
#include "support/ScratchFolder.h"

namespace {

using Arguments = std::vector<std::wstring>;

std::wstring Child() { return ExecutableFolder() + L"\\platform_child.exe"; }

// What the system's own parser makes of a command line.
Arguments Split(const std::wstring& commandLine) {
  int count = 0;
  // A failed split gives an empty list, which matches no expected program and arguments.
  UniqueArgumentVector arguments(CommandLineToArgvW(commandLine.c_str(), &count));
  if (!arguments) return {};
  return Arguments(arguments.get(), arguments.get() + count);
}

// The child writes its record to a file of this folder; each test ends the
// children it left running.
class WindowsProcessTest : public testing::Test {
 protected:
  // Children are created with a null environment, so they inherit the variable set here.
  WindowsProcessTest() { SetEnvironmentVariableW(L"QUENDRA_CHILD_RECORD", record.c_str()); }
  ~WindowsProcessTest() override {
    SetEnvironmentVariableW(L"QUENDRA_CHILD_RECORD", nullptr);
    // Ending the collected ids here also covers tests that stop early at an ASSERT.
    for (DWORD id : running) End(id);
  }

  static void End(DWORD id) {
    // An id that no longer opens is taken as already gone. The wait lets the end complete before
    // the member folder is destroyed after this body.
    UniqueKernelHandle child(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!child) return;
    TerminateProcess(child.get(), 9);
    WaitForSingleObject(child.get(), 5000);
  }

  // Waits until the child has written its record.
  std::vector<std::wstring> AwaitRecord() {
    // At most 100 polls of 50 ms, about five seconds; afterwards whatever is there, possibly
    // nothing, goes to the caller's assertion.
    for (int attempt = 0; attempt < 100 && ReadRawLines(record).empty(); ++attempt) Sleep(50);
    return ReadRawLines(record);
  }

  ScratchFolder folder;
  std::wstring record = folder / L"record.txt";
  std::vector<DWORD> running;
};

TEST(CommandLineTest, EveryArgumentArrivesWhole) {
  const Arguments kArguments[] = {
      {L"-Xappcds:generatecache", L"-Xapp:child"},
      {L"a b", L"", L"tab\there", L"say \"hi\"", L"\"", L"C:\\dir\\", L"C:\\dir with space\\",
       L"back\\\\\"slash", L"a\\b", L"\\\\server\\share\\x y"},
  };
  // One path without blanks and one with them, so both the bare and the quoted program form are
  // split.
  const std::wstring kPrograms[] = {L"C:\\app\\quendra3.exe", L"C:\\Program Files\\Quendra 3\\quendra3.exe"};
  for (const std::wstring& program : kPrograms) {
    for (const Arguments& arguments : kArguments) {
      SCOPED_TRACE(testing::Message() << program << L" " << arguments[0]);
      Arguments expected = {program};
      expected.insert(expected.end(), arguments.begin(), arguments.end());
      // The second set covers an empty argument, a tab, quotes, trailing backslashes and a UNC
      // path; each must come back unchanged after the program.
      EXPECT_EQ(expected, Split(BuildCommandLine(program, arguments)));
    }
  }
  // Text with no blank, tab, newline or quote is written as given, without quotes.
  EXPECT_EQ(L"C:\\app\\quendra3.exe -Xappcds:generatecache -Xapp:child",
            BuildCommandLine(L"C:\\app\\quendra3.exe", kArguments[0]));
  EXPECT_EQ(L"\"C:\\Program Files\\q.exe\" plain \"a b\"", BuildCommandLine(L"C:\\Program Files\\q.exe",
                                                                            {L"plain", L"a b"}));
}

TEST_F(WindowsProcessTest, ChildFromAFolderWithBlanksGetsItsArgumentsWhole) {
  std::wstring program = folder / L"Program Files\\child copy.exe";
  // Copying the helper to a folder and name with blanks makes the program itself need quotes.
  CreateDirectoryW((folder / L"Program Files").c_str(), nullptr);
  ASSERT_TRUE(CopyFileW(Child().c_str(), program.c_str(), FALSE));
  Arguments arguments = {L"0", L"-Xappcds:generatecache", L"a file.edoc", L"quote\"d", L"C:\\end\\"};
  WindowsProcess process;
  EXPECT_FALSE(process.Execute(program, arguments, true));
  std::vector<std::wstring> lines = ReadRawLines(record);
  // Two lines more than the arguments: the command line and the program path come first.
  ASSERT_EQ(arguments.size() + 2, lines.size());
  EXPECT_EQ(BuildCommandLine(program, arguments), lines[0]);
  EXPECT_EQ(program, lines[1]);
  EXPECT_EQ(arguments, Arguments(lines.begin() + 2, lines.end()));
}

TEST_F(WindowsProcessTest, ExecuteWithWaitReturnsAfterTheChildEnded) {
  WindowsProcess process;
  process.Execute(Child(), {L"3@400"}, true);
  // One argument gives three lines. They are all present at once only because Execute waited for
  // the child to end.
  EXPECT_EQ(3u, ReadRawLines(record).size()) << "the child records just before it exits";
  EXPECT_NE(0u, process.GetProcessID());
  EXPECT_FALSE(process.IsRunning());
}

TEST_F(WindowsProcessTest, WaitBlocksUntilTheChildExits) {
  WindowsProcess process;
  process.Execute(Child(), {L"5@300"}, false);
  // The handle is opened before Wait, so the exit code can still be read once the child has ended.
  UniqueKernelHandle child(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                       process.GetProcessID()));
  ASSERT_TRUE(child.valid());
  EXPECT_TRUE(process.IsRunning());
  EXPECT_FALSE(process.Wait());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.get(), 0));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(child.get(), &code));
  EXPECT_EQ(5u, code);
  EXPECT_FALSE(process.IsRunning());
}

TEST_F(WindowsProcessTest, SecondExecuteStartsNothing) {
  WindowsProcess process;
  process.Execute(Child(), {L"stay"}, false);
  running.push_back(process.GetProcessID());
  // The complete record shows the first child is up before the record is deleted, so a new record
  // could only come from a second start.
  ASSERT_EQ(3u, AwaitRecord().size());
  DeleteFileW(record.c_str());
  EXPECT_FALSE(process.Execute(Child(), {L"0"}, true));
  EXPECT_EQ(running[0], process.GetProcessID());
  // After time to write, there is still no record and the id is still the first child's, so the
  // second Execute started nothing.
  Sleep(300);
  EXPECT_FALSE(FileExists(record));
}

TEST_F(WindowsProcessTest, DetachAndDestructionLeaveTheChildRunning) {
  DWORD id = 0;
  {
    WindowsProcess process;
    process.Execute(Child(), {L"stay"}, false);
    id = process.GetProcessID();
    running.push_back(id);
    ASSERT_FALSE(AwaitRecord().empty());
    EXPECT_FALSE(process.Detach());
    EXPECT_TRUE(process.IsRunning());
    EXPECT_FALSE(process.Detach());
  }
  UniqueKernelHandle child(OpenProcess(SYNCHRONIZE, FALSE, id));
  ASSERT_TRUE(child.valid());
  // A 200 ms wait that times out shows the child outlived its object.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(child.get(), 200));
}

TEST_F(WindowsProcessTest, MissingProgramThrowsWithItsPath) {
  std::wstring missing = folder / L"no such program.exe";
  WindowsProcess process;
  try {
    process.Execute(missing, {L"0"}, true);
    FAIL() << "no exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(L"Error: Unable to create process " + missing, failure.message);
  }
  // The object counts as started before CreateProcessW is tried, so even after the failure a
  // second call starts nothing and writes no record.
  EXPECT_FALSE(process.Execute(Child(), {L"0"}, true)) << "the object stays used";
  EXPECT_FALSE(FileExists(record));
}

TEST_F(WindowsProcessTest, ChildrenShareOneJob) {
  WindowsProcess first;
  WindowsProcess second;
  first.Execute(Child(), {L"stay"}, false);
  second.Execute(Child(), {L"stay"}, false);
  running = {first.GetProcessID(), second.GetProcessID()};
  HANDLE job = GetChildJob();
  ASSERT_NE(nullptr, job);
  // Once made, the same handle comes back on each call.
  EXPECT_EQ(job, GetChildJob());
  for (DWORD id : running) {
    UniqueKernelHandle child(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id));
    BOOL inJob = FALSE;
    ASSERT_TRUE(IsProcessInJob(child.get(), job, &inJob));
    EXPECT_TRUE(inJob) << id;
  }
}

// The launcher side is a process of its own that starts a child and exits: the
// job's last handle closes with it, and the child must end too.
TEST_F(WindowsProcessTest, LauncherExitEndsItsRunningChild) {
  std::wstring pidFile = folder / L"pid.txt";
  WindowsProcess launcher;
  // Waiting on the probe makes sure it has exited, and with it its job's last handle, before the
  // child is looked at.
  launcher.Execute(ExecutableFolder() + L"\\platform_probe.exe", {L"spawn", Child(), pidFile}, true);
  DWORD id = static_cast<DWORD>(std::stoul(ReadBytes(pidFile)));
  running.push_back(id);
  UniqueKernelHandle child(OpenProcess(SYNCHRONIZE, FALSE, id));
  // An id that no longer opens belongs to a process that has already ended, which also satisfies
  // the test.
  if (child) {
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.get(), 10000)) << "the child outlived its job";
  }
}

// A child that does not end within the wait is ended through the job, and with it
// every process it started.
TEST_F(WindowsProcessTest, BoundedWaitAndTerminationThroughTheJob) {
  WindowsProcess process;
  uint32_t code = 0;
  // Before Execute there is no child: WaitFor reports it finished, and GetExitCode has nothing to
  // give.
  EXPECT_TRUE(process.WaitFor(0)) << "nothing started";
  EXPECT_FALSE(process.GetExitCode(code));
  process.Execute(Child(), {L"tree"}, false);
  running.push_back(process.GetProcessID());
  std::wstring pidFile = record + L".pid";
  // The child writes its own child's id to the record name plus .pid; it is polled for about five
  // seconds, like the record.
  for (int attempt = 0; attempt < 100 && ReadBytes(pidFile).empty(); ++attempt) Sleep(50);
  ASSERT_FALSE(ReadBytes(pidFile).empty());
  DWORD grandchildId = static_cast<DWORD>(std::stoul(ReadBytes(pidFile)));
  running.push_back(grandchildId);
  UniqueKernelHandle grandchild(OpenProcess(SYNCHRONIZE, FALSE, grandchildId));
  ASSERT_TRUE(grandchild.valid());

  // The child is still running after 200 ms, so the bounded wait times out and no exit code is
  // available.
  EXPECT_FALSE(process.WaitFor(200));
  EXPECT_FALSE(process.GetExitCode(code)) << "still running";
  // The code passed to Terminate comes back through GetExitCode. The grandchild also ends, because
  // ending goes through the job that holds it.
  EXPECT_TRUE(process.Terminate(1460));
  EXPECT_TRUE(process.WaitFor(5000));
  ASSERT_TRUE(process.GetExitCode(code));
  EXPECT_EQ(1460u, code);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(grandchild.get(), 5000)) << "what the child started outlived it";

  WindowsProcess quick;
  quick.Execute(Child(), {L"7@100"}, false);
  // A child that ends by itself is seen through the same calls; the test expects 7 from 7@100.
  EXPECT_TRUE(quick.WaitFor(10000));
  ASSERT_TRUE(quick.GetExitCode(code));
  EXPECT_EQ(7u, code);
}

// The job's failures, each made to happen with a call that fails.
TEST(ChildJobTest, FailuresAreShownAndTheLimitIsOptional) {
  // Static because ChildJobCalls holds plain function pointers: the lambdas must capture nothing
  // and can reach only static storage.
  static std::vector<ShownBox> boxes;
  static UniqueKernelHandle made;
  boxes.clear();
  auto record = [](const wchar_t* text, const wchar_t* caption, UINT style) {
    boxes.push_back({text, caption, style});
  };
  // A null job stops MakeChildJob after the first box, so setLimit is never reached.
  ChildJobCalls noJob = {[]() -> HANDLE { return nullptr; }, kWindowsChildJobCalls.setLimit, record};
  EXPECT_EQ(nullptr, MakeChildJob(noJob));
  ChildJobCalls noLimit = {kWindowsChildJobCalls.createJob,
                           [](HANDLE, JOBOBJECT_EXTENDED_LIMIT_INFORMATION&) -> BOOL { return FALSE; }, record};
  // Creation succeeds here, so only the limit fails and the job is still handed back.
  made.reset(MakeChildJob(noLimit));
  EXPECT_TRUE(made.valid()) << "a job without its limit still serves";
  std::vector<ShownBox> expected = {
      {L"Could not create job object", L"TEST", MB_OK},
      {L"Could not SetInformationJobObject", L"TEST", MB_OK},
  };
  EXPECT_EQ(expected, boxes);
  boxes.clear();
  ChildJobCalls real = kWindowsChildJobCalls;
  real.alert = record;
  // With the Windows calls and only the alert replaced, no box means both creation and the limit
  // succeeded.
  made.reset(MakeChildJob(real));
  ASSERT_TRUE(made.valid());
  EXPECT_TRUE(boxes.empty()) << "the Windows calls succeed, the size of the limit included";
  made.reset();
}

}  // namespace
