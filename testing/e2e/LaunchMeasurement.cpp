#include "LaunchMeasurement.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdio>

#include "StubRun.h"
#include "platform/WindowsHandles.h"

namespace {

std::wstring LogFileOf(const std::wstring& profile) { return profile + L"\\.tarsel\\quendra3\\packager.log"; }

// A figure counts only when the record holds exactly one such line. None, or several from an
// uncleared record, give -1.
long long ParseFigure(const std::vector<std::string>& lines) {
  if (lines.size() != 1) return -1;
  return std::stoll(lines[0]);
}

}  // namespace

std::string LargePackageConfig(const std::string& identifier) {
  std::string config = "[Application]\napp.mainjar=$PACKAGEDIR/demo.jar\napp.mainclass=lv.demo.Main\n"
                       "app.runtime=$APPDIR\\runtime\napp.preferences.id=lv/tarsel/timing\n"
                       "app.identifier=" + identifier + "\napp.memory=auto\n\n[JVMOptions]\n";
  // Every fourth option (i = 3, 7, …, 99) is plain, so 25 are plain and 75 carry $APPDIR,
  // $APPDATADIR and $PACKAGEDIR macros for the launcher to expand.
  for (int i = 0; i < 100; ++i) {
    config += "-Doption" + std::to_string(i) + "=" +
              (i % 4 == 3 ? std::string("plain") : "$APPDIR\\lib" + std::to_string(i) + ";$APPDATADIR\\$PACKAGEDIR") + "\n";
  }
  config += "\n[JVMUserOptions]\n";
  // Each of the 20 user options has a backslash before the '=' in its name and a $LAUNCHERDIR
  // macro in its value.
  for (int i = 0; i < 20; ++i) config += "-Duser" + std::to_string(i) + "\\==$LAUNCHERDIR\\u" + std::to_string(i) + "\n";
  return config;
}

// The clock starts before CreateProcessW, so process creation is inside the figure. A run that
// outlives the 60-second wait is timed at about that wait.
long long TimeProcess(const std::wstring& program) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  UniqueProcessInformation started;
  LARGE_INTEGER begin = {}, end = {}, frequency = {};
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&begin);
  if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        started.receive())) {
    return -1;
  }
  ::WaitForSingleObject(started.process(), 60000);
  ::QueryPerformanceCounter(&end);
  // Ticks are turned into microseconds by multiplying before dividing, which keeps sub-millisecond
  // precision: 25,000 ticks at 10,000,000 per second give 2,500.
  return (end.QuadPart - begin.QuadPart) * 1000000 / frequency.QuadPart;
}

// ProfileFor needs package.Directory(), which is ready here because package is built in the
// initializer list. Only the Log::On profile gets the .tarsel\quendra3 folder that holds a log
// file. The package then gets the timing launcher in place of quendra3.exe, and the bare package
// gets the instant lumapack.dll.
LaunchBench::LaunchBench() : package(L"timing"), bare(L"timing-bare") {
  ::CreateDirectoryW(ProfileFor(Log::Off).c_str(), nullptr);
  ::SHCreateDirectoryExW(nullptr, (ProfileFor(Log::On) + L"\\.tarsel\\quendra3").c_str(), nullptr);
  package.WriteConfig(LargePackageConfig(package.Identifier()));
  package.InstallStub("classes=lv/demo/Main\ncreate.exit=1\n");
  std::wstring images = stubrun::Wide(QUENDRA_IMAGE_DIRECTORY);
  ::CopyFileW((images + L"\\quendra3-timing.exe").c_str(), (package.Directory() + L"\\quendra3.exe").c_str(), FALSE);
  ::CopyFileW((images + L"\\instant-lumapack.dll").c_str(), (bare.Directory() + L"\\lumapack.dll").c_str(), FALSE);
}

std::wstring LaunchBench::ProfileFor(Log log) const {
  return package.Directory() + (log == Log::On ? L"\\profile-log-on" : L"\\profile-log-off");
}

// Reads the log byte by byte and counts newline characters. A log that cannot be opened counts 0.
size_t LaunchBench::LoggedLineCount() const {
  std::string content;
  FILE* file = _wfopen(LogFileOf(ProfileFor(Log::On)).c_str(), L"rb");
  if (file == nullptr) return 0;
  for (int c; (c = std::fgetc(file)) != EOF;) content += static_cast<char>(c);
  std::fclose(file);
  return static_cast<size_t>(std::count(content.begin(), content.end(), '\n'));
}

// The launched program takes USERPROFILE from this process; each launch with the
// log on starts from an empty log file, so that every one writes the same.
LaunchFigures LaunchBench::LaunchLargePackage(size_t& optionCount, Log log) {
  package.ClearRecord();
  std::wstring profile = ProfileFor(log);
  if (log == Log::On) stubrun::WriteUtf8File(LogFileOf(profile), "");
  // GetEnvironmentVariableW returns 0 when USERPROFILE is unset. In that case the restore below
  // passes nullptr, which removes the variable again.
  wchar_t previous[MAX_PATH * 2] = {};
  DWORD length = ::GetEnvironmentVariableW(L"USERPROFILE", previous, MAX_PATH * 2);
  ::SetEnvironmentVariableW(L"USERPROFILE", profile.c_str());
  TimeProcess(package.Directory() + L"\\quendra3.exe");
  ::SetEnvironmentVariableW(L"USERPROFILE", length > 0 ? previous : nullptr);
  std::vector<std::string> record = package.Record();
  optionCount = stubrun::Lines(record, "option ").size();
  LaunchFigures figures;
  figures.launcherWork = ParseFigure(stubrun::Lines(record, "elapsed-microseconds "));
  figures.libraryLoad = ParseFigure(stubrun::Lines(record, "library-load-microseconds "));
  return figures;
}

long long LaunchBench::BareStart() {
  return TimeProcess(bare.Directory() + L"\\quendra3.exe");
}

// The vector is taken by value so it can be sorted. An even count averages the two middle values
// with integer division: {3, 5, 8, 10} gives (5 + 8) / 2 = 6.
long long Median(std::vector<long long> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

long long Fastest(const std::vector<long long>& values) {
  if (values.empty()) return -1;
  return *std::min_element(values.begin(), values.end());
}
