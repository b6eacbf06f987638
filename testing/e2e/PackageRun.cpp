#include "PackageRun.h"

#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <sstream>

#include "StubRun.h"
#include "platform/WindowsHandles.h"

namespace {

std::wstring BuiltImage(const wchar_t* name) {
  return stubrun::Wide(QUENDRA_IMAGE_DIRECTORY) + L"\\" + name;
}

std::wstring RoamingDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path);
  return path;
}

// Wine's relay trace prints a wide string as L"..." with C escapes; \x and \u
// forms carry a hexadecimal code unit.
std::string ReadTraceString(const std::string& line, size_t& at) {
  std::wstring text;
  // `at` arrives on the L of L", so skipping two lands on the first character. The loop leaves
  // `at` on the closing quote, and ReadBoxes searches for the caption from there.
  for (at += 2; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] != '\\' || at + 1 >= line.size()) {
      // Bytes outside escapes are widened one at a time, so a non-ASCII byte becomes a code unit
      // from 0x80 to 0xFF and is not decoded as UTF-8.
      text += static_cast<wchar_t>(static_cast<unsigned char>(line[at]));
      continue;
    }
    char escape = line[++at];
    if (escape == 'n') text += L'\n';
    else if (escape == 'r') text += L'\r';
    else if (escape == 't') text += L'\t';
    else if (escape == 'x' || escape == 'u' || isxdigit(static_cast<unsigned char>(escape))) {
      size_t digits = 0;
      unsigned value = 0;
      if (isxdigit(static_cast<unsigned char>(escape))) {
        value = std::stoi(std::string(1, escape), nullptr, 16);
        digits = 1;
      }
      while (digits < 4 && at + 1 < line.size() && isxdigit(static_cast<unsigned char>(line[at + 1]))) {
        value = value * 16 + std::stoi(std::string(1, line[++at]), nullptr, 16);
        ++digits;
      }
      text += static_cast<wchar_t>(value);
    } else {
      // Any other escape stands for its own character. \" therefore adds a quote and does not end
      // the string, because the loop's quote test sees the character after it.
      text += static_cast<wchar_t>(escape);
    }
  }
  return stubrun::Utf8(text);
}

std::wstring TracePath() {
  wchar_t path[MAX_PATH * 2] = {};
  // An unset variable gives an empty path. TraceSize then gives 0, and ReadBoxes opens nothing, so
  // no boxes are read.
  DWORD length = ::GetEnvironmentVariableW(L"QUENDRA_RELAY_TRACE", path, MAX_PATH * 2);
  return std::wstring(path, length);
}

long long TraceSize(const std::wstring& trace) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  // A trace file that does not exist yet counts as size 0, so everything the launch writes is
  // read.
  if (!::GetFileAttributesExW(trace.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The boxes of the trace written since `offset`.
void ReadBoxes(const std::wstring& tracePath, long long offset, PackageRun::Result& result) {
  std::ifstream in(tracePath.c_str(), std::ios::binary);
  // Seeking to the size noted before the launch skips the lines of earlier launches in the same
  // trace.
  in.seekg(offset);
  for (std::string line; std::getline(in, line);) {
    size_t call = line.find("Call user32.MessageBoxW(");
    if (call == std::string::npos) continue;
    size_t text = line.find("L\"", call);
    if (text == std::string::npos) continue;
    result.messages.push_back(ReadTraceString(line, text));
    // The search starts from the message's closing quote, so the next L" is MessageBoxW's second
    // string argument, the caption.
    size_t caption = line.find("L\"", text);
    result.captions.push_back(caption == std::string::npos ? std::string() : ReadTraceString(line, caption));
  }
}

const size_t kLogStampLength = 20;  // "YYYY-MM-DD hh:mm:ss "

// The comparison ignores case, as Windows environment names do. The '=' must follow at once, so
// WINEDEBUGX is not taken for WINEDEBUG.
bool Names(const wchar_t* entry, const wchar_t* variable) {
  size_t length = wcslen(variable);
  return _wcsnicmp(entry, variable, length) == 0 && entry[length] == L'=';
}

// The current environment with the relay trace switched on and, when `profile` is
// not empty, USERPROFILE naming it.
std::wstring TracingEnvironment(const std::wstring& profile) {
  std::wstring block;
  wchar_t* strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    // Existing WINEDEBUG and, when replaced, USERPROFILE entries are dropped, so the entries
    // appended below are the only ones.
    if (Names(entry, L"WINEDEBUG") || (!profile.empty() && Names(entry, L"USERPROFILE"))) continue;
    block += std::wstring(entry) + L'\0';
  }
  ::FreeEnvironmentStringsW(strings);
  block += std::wstring(L"WINEDEBUG=-all,+relay") + L'\0';
  if (!profile.empty()) block += L"USERPROFILE=" + profile + L'\0';
  // Each entry ends in its own nul, and this extra nul ends the block, as CreateProcessW requires.
  return block + L'\0';
}

std::wstring LogFileIn(const std::wstring& profile) { return profile + L"\\.tarsel\\quendra3\\packager.log"; }

// Restricts Wine's relay channel to user32.MessageBoxW through Wine's debug registry key. If the
// key cannot be created, the setting stays as it was.
void EnableRelayOfMessageBoxes() {
  UniqueRegistryKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Debug", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.receive(), nullptr) != ERROR_SUCCESS) {
    return;
  }
  const wchar_t value[] = L"user32.MessageBoxW";
  ::RegSetValueExW(key.get(), L"RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
}

}  // namespace

PackageRun::PackageRun(const std::wstring& name) {
  directory = stubrun::ScratchDirectory(name);
  // The identifier takes the scratch folder's last name, so each run's user folder under roaming
  // AppData is its own.
  identifier = "lv.tarsel.test." + stubrun::Utf8(directory.substr(directory.find_last_of(L'\\') + 1));
  ::SHCreateDirectoryExW(nullptr, (directory + L"\\app").c_str(), nullptr);
  ::CopyFileW(BuiltImage(L"quendra3.exe").c_str(), (directory + L"\\quendra3.exe").c_str(), FALSE);
  ::CopyFileW(BuiltImage(L"lumapack.dll").c_str(), (directory + L"\\lumapack.dll").c_str(), FALSE);
  stubrun::WriteUtf8File(directory + L"\\app\\demo.jar", "PK\x05\x06" + std::string(18, '\0'));
  // This default lets Record work before InstallStub. InstallStubIn moves the record folder to
  // whichever runtime it installs into.
  recordDirectory = RuntimeDirectory() + L"\\bin\\server";
}

std::wstring PackageRun::UserDirectory() const {
  return RoamingDirectory() + L"\\" + stubrun::Wide(identifier);
}

std::string PackageRun::MinimalConfig(const std::string& runtime) const {
  return "[Application]\n"
         "app.mainjar=demo.jar\n"
         "app.mainclass=lv.demo.Main\n"
         "app.runtime=" + runtime + "\n"
         "app.identifier=" + identifier + "\n";
}

void PackageRun::WriteConfig(const std::string& text, const std::wstring& fileName) {
  stubrun::WriteUtf8File(directory + L"\\app\\" + fileName, text);
}

void PackageRun::InstallStub(const std::string& stubConfig) {
  InstallStubIn(RuntimeDirectory(), stubConfig);
}

void PackageRun::InstallStubIn(const std::wstring& runtime, const std::string& stubConfig) {
  recordDirectory = runtime + L"\\bin\\server";
  stubrun::InstallStub(recordDirectory, stubConfig);
}

PackageRun::Result PackageRun::Launch(const std::wstring& arguments, unsigned long timeoutMilliseconds) {
  EnableRelayOfMessageBoxes();
  std::wstring trace = TracePath();
  long long offset = TraceSize(trace);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  std::wstring program = directory + L"\\quendra3.exe";
  std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  std::wstring environment = TracingEnvironment(profileDirectory);
  UniqueProcessInformation started;
  Result result;
  // The block is wide, which CREATE_UNICODE_ENVIRONMENT declares. The working directory is the
  // package folder.
  BOOL created = ::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                                  &environment[0], directory.c_str(), &startup, started.receive());
  // A process that cannot be started gives a Result with nothing set by this call and no boxes
  // read.
  if (!created) return result;
  // A launch that outlives the timeout is ended with exit code 99.
  if (::WaitForSingleObject(started.process(), timeoutMilliseconds) != WAIT_OBJECT_0) {
    ::TerminateProcess(started.process(), 99);
  }
  ::GetExitCodeProcess(started.process(), &result.exitCode);
  ReadBoxes(trace, offset, result);
  return result;
}

std::vector<std::string> PackageRun::Record() const {
  return stubrun::ReadRecord(recordDirectory);
}

std::vector<std::string> PackageRun::Lines(const std::string& prefix) const {
  return stubrun::Lines(Record(), prefix);
}

// The tests call this between launches of one package, so the following launch's record can be
// counted on its own.
void PackageRun::ClearRecord() {
  ::DeleteFileW((recordDirectory + L"\\jvmstub.log").c_str());
}

// Gives the next launches a profile folder inside the package and creates an empty log file there.
void PackageRun::SwitchLogOn() {
  profileDirectory = directory + L"\\profile";
  ::SHCreateDirectoryExW(nullptr, (profileDirectory + L"\\.tarsel\\quendra3").c_str(), nullptr);
  stubrun::WriteUtf8File(LogFileIn(profileDirectory), "");
}

// Lines are split on '\n' only, so a trailing '\r' stays for LogMessage to remove.
std::vector<std::string> PackageRun::LogLines() const {
  std::ifstream in(LogFileIn(profileDirectory).c_str(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> PackageRun::LogMessages() const {
  std::vector<std::string> messages;
  for (const std::string& line : LogLines()) messages.push_back(LogMessage(line));
  return messages;
}

// The 20-character stamp and a trailing '\r' are dropped. A stamp followed by "f() [1] pid 7: x\r"
// gives "f() [1] pid 7: x". A line of 20 characters or fewer gives an empty message.
std::string LogMessage(const std::string& line) {
  size_t end = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
  return end > kLogStampLength ? line.substr(kLogStampLength, end - kLogStampLength) : std::string();
}
