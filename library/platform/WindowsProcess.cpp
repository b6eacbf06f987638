/*
 * Starts child processes from a program path and separate arguments, puts each into one job shared
 * by the whole launcher, and waits for, queries or ends them through the handles held in `child`.
 * BuildCommandLine quotes the program and escapes each argument so that CommandLineToArgvW splits
 * them back. Execute creates the process and then adds it to the job that GetChildJob makes on
 * first use. MakeChildJob takes its calls from a ChildJobCalls table so that each failure can be
 * produced. The job's kill-on-close limit ends every process in it when its last handle closes.
 */
#include "platform/WindowsProcess.h"

#include <tlhelp32.h>

#include "jvm/Exception.h"
#include "launch/DiagnosticLog.h"
#include "platform/PlatformString.h"

namespace {

HANDLE CreateUnnamedJob() { return CreateJobObjectW(nullptr, nullptr); }

BOOL SetJobLimit(HANDLE job, JOBOBJECT_EXTENDED_LIMIT_INFORMATION& limit) {
  return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof(limit));
}

void ShowJobAlert(const wchar_t* text, const wchar_t* caption, UINT style) {
  // The event is logged before MessageBoxW, which blocks until the box is closed.
  DiagnosticLog::WriteProcessLog("MakeChildJob", 30, "message box \"%S\": %S", caption, text);
  MessageBoxW(nullptr, text, caption, style);
}

bool NeedsQuotes(const std::wstring& text) {
  // Empty text needs quotes too: without them an empty argument leaves no token and drops out of
  // the child's list.
  return text.empty() || text.find_first_of(L" \t\n\v\"") != std::wstring::npos;
}

// The program name is split without escapes: a quote only opens and closes it, and
// a path cannot hold one.
std::wstring QuoteProgram(const std::wstring& application) {
  if (!NeedsQuotes(application)) return application;
  return L"\"" + application + L"\"";
}

// Backslashes count as escapes only in front of a quote: there they are doubled,
// and the quote itself gets one more.
std::wstring QuoteArgument(const std::wstring& argument) {
  if (!NeedsQuotes(argument)) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A run of backslashes is doubled only in front of a quote, plus one for the quote itself, so
    // the two backslashes in back\\"slash are written as five before the quote.
    size_t written = c == L'"' ? backslashes * 2 + 1 : backslashes;
    quoted.append(written, L'\\');
    quoted.push_back(c);
    backslashes = 0;
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

}  // namespace

const ChildJobCalls kWindowsChildJobCalls = {CreateUnnamedJob, SetJobLimit, ShowJobAlert};

HANDLE MakeChildJob(const ChildJobCalls& calls) {
  HANDLE job = calls.createJob();
  if (job == nullptr) {
    calls.alert(kChildJobNotCreatedText, kChildJobAlertCaption, MB_OK);
    return nullptr;
  }
  // Value-initialised so every other limit stays off.
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
  limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  // A failed limit is reported, but the job is still returned, so Terminate can still reach the
  // children through it.
  if (!calls.setLimit(job, limit)) calls.alert(kChildJobNotLimitedText, kChildJobAlertCaption, MB_OK);
  return job;
}

HANDLE GetChildJob() {
  // The handle is made on the first successful call and closed when static objects are destroyed
  // at exit; through the limit, that close ends the children. A null result leaves it empty, so
  // the next call tries again.
  static UniqueKernelHandle job;
  if (!job) job.reset(MakeChildJob(kWindowsChildJobCalls));
  return job.get();
}

std::wstring BuildCommandLine(const std::wstring& application, const std::vector<std::wstring>& arguments) {
  std::wstring line = QuoteProgram(application);
  for (const std::wstring& argument : arguments) line += L" " + QuoteArgument(argument);
  return line;
}

WindowsProcess::WindowsProcess() = default;

WindowsProcess::~WindowsProcess() {
  // The child goes on; only this object's handles to it are released.
  if (started && IsRunning()) started = false;
}

bool WindowsProcess::IsRunning() {
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0));
  if (!snapshot) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == child.processId()) return true;
  }
  return false;
}

bool WindowsProcess::Detach() {
  if (IsRunning() && started) started = false;
  return false;
}

bool WindowsProcess::Execute(const std::wstring& application, const std::vector<std::wstring>& arguments,
                             bool wait) {
  if (started) return false;
  started = true;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  std::wstring commandLine = BuildCommandLine(application, arguments);
  // CreateProcessW may write into its command-line buffer, hence the pointer into the local copy.
  // The program is also passed on its own, so it is not taken from the first token.
  if (!CreateProcessW(application.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      child.receive())) {
    throw Exception(PlatformString::Format(kProcessNotCreatedText, application));
  }
  // The child joins the job only after it has been created; with no job it runs outside one.
  if (HANDLE job = GetChildJob()) AssignProcessToJobObject(job, child.process());
  if (wait) {
    Wait();
    CloseChildHandles();
  }
  return false;
}

bool WindowsProcess::Wait() {
  if (child) WaitForSingleObject(child.process(), INFINITE);
  return false;
}

uint32_t WindowsProcess::GetProcessID() { return child.processId(); }

bool WindowsProcess::WaitFor(uint32_t milliseconds) {
  // With no child the wait counts as finished; a timeout or a failed wait gives false.
  return !child || WaitForSingleObject(child.process(), milliseconds) == WAIT_OBJECT_0;
}

bool WindowsProcess::Terminate(uint32_t exitCode) {
  if (!child) return false;
  HANDLE job = GetChildJob();
  BOOL inJob = FALSE;
  // IsProcessInJob must succeed and report membership; TerminateJobObject then ends every process
  // in the job, other children of the launcher included.
  if (job != nullptr && IsProcessInJob(child.process(), job, &inJob) && inJob) {
    return TerminateJobObject(job, exitCode) != FALSE;
  }
  return TerminateProcess(child.process(), exitCode) != FALSE;
}

bool WindowsProcess::GetExitCode(uint32_t& exitCode) {
  DWORD code = 0;
  // GetExitCodeProcess gives STILL_ACTIVE for a running process, so that value means no exit code
  // yet.
  if (!child || !GetExitCodeProcess(child.process(), &code) || code == STILL_ACTIVE) return false;
  exitCode = code;
  return true;
}

void WindowsProcess::CloseChildHandles() { child.closeHandles(); }
