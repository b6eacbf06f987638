// The floor part of tools/bench: what quendra3.exe and lumapack.dll add to the start
// of a plain program. Round after round and in turn, it starts
//   - the floor, a GUI program with the executable's system imports that does
//     nothing, and a program that imports kernel32 alone, for scale;
//   - for each pair of images named on the command line (today's, an earlier
//     commit's): the executable beside a library that ends the process at its
//     entry (the executable's own start), and a package of 100 and of 1,000 JVM
//     options started by that executable and by the timing launcher with that
//     library, against a jvm.dll that ends the process where the VM is asked for.
// Every start is timed from the performance counter just before CreateProcessW to
// the point the measured image reaches, so the floor and our pair are measured
// alike. Prints one line per figure and round, "<figure><TAB><microseconds>".
//
// Usage: floor-bench ROUNDS LABEL=FOLDER...
//        floor-bench relay OPTIONS FOLDER
// FOLDER holds the quendra3.exe and lumapack.dll of a pair. The second form starts
// that pair once on a package of OPTIONS JVM options with Wine's relay trace and its
// load trace switched on; they go to the standard error stream, for tools/bench to
// count the calls the pair makes.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RemoveTree.h"
#include "StubRun.h"
#include "platform/WindowsHandles.h"

namespace {

const int kOptionCounts[] = {100, 1000};
// The launcher adds the four system properties to the package's options.
const int kSystemProperties = 4;
const DWORD kRunTimeoutMilliseconds = 60000;

std::wstring BuiltImage(const wchar_t* name) { return stubrun::Wide(QUENDRA_IMAGE_DIRECTORY) + L"\\" + name; }

std::wstring MeasuringJvm() { return stubrun::Wide(QUENDRA_MEASURING_JVM); }

bool Copy(const std::wstring& from, const std::wstring& to) { return ::CopyFileW(from.c_str(), to.c_str(), FALSE); }

void SetVariable(const wchar_t* name, const std::wstring& value) { ::SetEnvironmentVariableW(name, value.c_str()); }

// A package as one is installed: the program, the library, the configuration with
// `options` JVM options, a class path and a main class, and the runtime whose JVM
// library is the measuring one. The options are plain texts of a usual length.
std::wstring LayOutPackage(const std::wstring& name, const std::wstring& program, const std::wstring& library,
                           int options) {
  std::wstring folder = stubrun::ScratchDirectory(name);
  std::wstring server = folder + L"\\runtime\\bin\\server";
  ::SHCreateDirectoryExW(nullptr, server.c_str(), nullptr);
  ::SHCreateDirectoryExW(nullptr, (folder + L"\\app").c_str(), nullptr);
  std::string config = "[Application]\napp.mainjar=demo.jar\napp.classpath=lib/sign.jar:lib/pdf.jar\n"
                       "app.mainclass=lv.tarsel.bench.Main\napp.runtime=$APPDIR\\runtime\n"
                       "app.identifier=lv.tarsel.bench." + stubrun::Utf8(folder.substr(folder.rfind(L'\\') + 1)) +
                       "\n\n[JVMOptions]\n";
  for (int i = 0; i < options; ++i) {
    config += "-Dlv.tarsel.bench.option" + std::to_string(i) + "=value of option " + std::to_string(i) + "\n";
  }
  stubrun::WriteUtf8File(folder + L"\\app\\quendra3.cfg", config);
  bool copied = Copy(program, folder + L"\\quendra3.exe") && Copy(library, folder + L"\\lumapack.dll") &&
                Copy(MeasuringJvm(), server + L"\\jvm.dll");
  return copied ? folder : std::wstring();
}

struct Run {
  unsigned long exitCode = ~0ul;
  bool ended = false;
};

// Starts the program with the clock set just before, and waits for its end.
Run Start(const std::wstring& program, wchar_t* environment = nullptr) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  UniqueProcessInformation started;
  LARGE_INTEGER now = {};
  ::QueryPerformanceCounter(&now);
  SetVariable(L"QUENDRA_BENCH_CREATED", std::to_wstring(now.QuadPart));
  Run run;
  if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment, nullptr, &startup, started.receive())) {
    return run;
  }
  run.ended = ::WaitForSingleObject(started.process(), kRunTimeoutMilliseconds) == WAIT_OBJECT_0;
  if (!run.ended) ::TerminateProcess(started.process(), 99);
  ::GetExitCodeProcess(started.process(), &run.exitCode);
  return run;
}

// A program or probe that ends with its time since creation as the exit code.
long long TimeToEntry(const std::wstring& program) {
  Run run = Start(program);
  return run.ended && run.exitCode < 0x7FFFFFFF ? static_cast<long long>(run.exitCode) : -1;
}

struct JvmRequest {
  long long sinceCreation = -1;
  long long launcherWork = -1;
  long long libraryLoad = -1;
  long long options = -1;
};

// A launch of a package to the request for the VM, as the measuring jvm.dll wrote it.
JvmRequest TimeToJvmRequest(const std::wstring& folder, int packageOptions) {
  std::wstring result = folder + L"\\result.txt";
  ::DeleteFileW(result.c_str());
  SetVariable(L"QUENDRA_BENCH_RESULT", result);
  SetVariable(L"QUENDRA_BENCH_OPTIONS", std::to_wstring(packageOptions + kSystemProperties));
  JvmRequest request;
  if (!Start(folder + L"\\quendra3.exe").ended) return request;
  std::ifstream in(result.c_str());
  in >> request.sinceCreation >> request.launcherWork >> request.libraryLoad >> request.options;
  return request;
}

struct Pair {
  std::string label;
  std::wstring entry;  // the executable beside the library that ends at its entry
  std::vector<std::wstring> packages;  // by option count
  std::vector<std::wstring> timedPackages;  // the same, with the timing launcher
};

Pair LayOutPair(const std::wstring& label, const std::wstring& images) {
  Pair pair;
  pair.label = stubrun::Utf8(label);
  std::wstring program = images + L"\\quendra3.exe";
  std::wstring library = images + L"\\lumapack.dll";
  std::wstring entryFolder = stubrun::ScratchDirectory(L"floor-entry-" + label);
  if (Copy(program, entryFolder + L"\\quendra3.exe") &&
      Copy(BuiltImage(L"bench-entry.dll"), entryFolder + L"\\lumapack.dll")) {
    pair.entry = entryFolder + L"\\quendra3.exe";
  }
  for (int options : kOptionCounts) {
    std::wstring suffix = label + L"-" + std::to_wstring(options);
    pair.packages.push_back(LayOutPackage(L"floor-" + suffix, program, library, options));
    pair.timedPackages.push_back(LayOutPackage(L"floor-timed-" + suffix, BuiltImage(L"quendra3-timing.exe"), library,
                                               options));
  }
  return pair;
}

bool Complete(const Pair& pair) {
  bool complete = !pair.entry.empty();
  for (const std::wstring& folder : pair.packages) complete = complete && !folder.empty();
  for (const std::wstring& folder : pair.timedPackages) complete = complete && !folder.empty();
  return complete;
}

void Print(const std::string& figure, long long microseconds) {
  std::printf("%s\t%lld\n", figure.c_str(), microseconds);
}

bool Failed(const std::string& what) {
  std::fprintf(stderr, "floor-bench: %s\n", what.c_str());
  return false;
}

bool MeasurePair(const Pair& pair) {
  long long entry = TimeToEntry(pair.entry);
  if (entry < 0) return Failed(pair.label + ": the executable did not reach the library's entry");
  Print(pair.label + " entry", entry);
  for (size_t i = 0; i < pair.packages.size(); ++i) {
    int options = kOptionCounts[i];
    std::string count = " " + std::to_string(options);
    JvmRequest launch = TimeToJvmRequest(pair.packages[i], options);
    JvmRequest timed = TimeToJvmRequest(pair.timedPackages[i], options);
    if (launch.sinceCreation < 0 || launch.options < 0 || timed.launcherWork < 0 || timed.libraryLoad < 0 ||
        timed.options < 0) {
      return Failed(pair.label + ": the package of" + count + " options did not reach the VM request with all of them");
    }
    Print(pair.label + " launch" + count, launch.sinceCreation);
    Print(pair.label + " load" + count, timed.libraryLoad);
    Print(pair.label + " work" + count, timed.launcherWork);
  }
  return true;
}

bool Round(const std::wstring& floor, const std::wstring& kernel32Only, const std::vector<Pair>& pairs) {
  long long floorStart = TimeToEntry(floor);
  long long kernel32Start = TimeToEntry(kernel32Only);
  if (floorStart < 0 || kernel32Start < 0) return Failed("the floor programs did not start");
  Print("floor", floorStart);
  Print("kernel32 program", kernel32Start);
  for (const Pair& pair : pairs) {
    if (!MeasurePair(pair)) return false;
  }
  return true;
}

void RemovePair(const Pair& pair) {
  RemoveTree(pair.entry.substr(0, pair.entry.rfind(L'\\')));
  for (const std::wstring& folder : pair.packages) RemoveTree(folder);
  for (const std::wstring& folder : pair.timedPackages) RemoveTree(folder);
}

// The children find no log file: the profile is a folder of their own.
std::wstring UseEmptyProfile() {
  std::wstring profile = stubrun::ScratchDirectory(L"floor-profile");
  SetVariable(L"USERPROFILE", profile);
  return profile;
}

int Measure(int rounds, int argc, wchar_t** argv) {
  std::wstring profile = UseEmptyProfile();
  std::vector<Pair> pairs;
  for (int index = 2; index < argc; ++index) {
    std::wstring argument = argv[index];
    size_t equals = argument.find(L'=');
    if (equals == std::wstring::npos) return 2;
    pairs.push_back(LayOutPair(argument.substr(0, equals), argument.substr(equals + 1)));
    if (!Complete(pairs.back())) {
      std::fprintf(stderr, "floor-bench: cannot lay out the packages of %ls\n", argument.c_str());
      return 1;
    }
  }
  std::wstring floor = BuiltImage(L"bench-floor.exe");
  std::wstring kernel32Only = BuiltImage(L"bench-kernel32-program.exe");
  // A first round that is not counted: it fills the file cache and Wine's own.
  for (const Pair& pair : pairs) {
    TimeToEntry(pair.entry);
    for (size_t i = 0; i < pair.packages.size(); ++i) TimeToJvmRequest(pair.packages[i], kOptionCounts[i]);
  }
  for (int round = 0; round < rounds; ++round) {
    std::printf("round\t%d\n", round + 1);
    if (!Round(floor, kernel32Only, pairs)) return 1;
    std::fflush(stdout);
  }
  for (const Pair& pair : pairs) RemovePair(pair);
  RemoveTree(profile);
  return 0;
}

bool Names(const wchar_t* entry, const wchar_t* variable) {
  size_t length = wcslen(variable);
  return _wcsnicmp(entry, variable, length) == 0 && entry[length] == L'=';
}

// This process's environment with the relay and load traces on.
std::wstring TracingEnvironment() {
  std::wstring block;
  wchar_t* strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    if (!Names(entry, L"WINEDEBUG")) block += std::wstring(entry) + L'\0';
  }
  ::FreeEnvironmentStringsW(strings);
  return block + L"WINEDEBUG=-all,+relay,+loaddll" + L'\0' + L'\0';
}

const wchar_t kWineDebugKey[] = L"Software\\Wine\\Debug";

// The relay filter that the prefix may hold (the end-to-end tests keep one that lets
// only message boxes through); put back when the traced run is over.
class RelayFilterAside {
 public:
  RelayFilterAside() {
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kWineDebugKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.receive()) !=
        ERROR_SUCCESS) {
      return;
    }
    wchar_t value[1024] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    if (::RegQueryValueExW(key.get(), L"RelayInclude", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS) {
      return;
    }
    saved = value;
    held = ::RegDeleteValueW(key.get(), L"RelayInclude") == ERROR_SUCCESS;
  }
  ~RelayFilterAside() {
    if (!held) return;
    ::RegSetValueExW(key.get(), L"RelayInclude", 0, REG_SZ, reinterpret_cast<const BYTE*>(saved.c_str()),
                     static_cast<DWORD>((saved.size() + 1) * sizeof(wchar_t)));
  }
  RelayFilterAside(const RelayFilterAside&) = delete;
  RelayFilterAside& operator=(const RelayFilterAside&) = delete;

 private:
  UniqueRegistryKey key;
  std::wstring saved;
  bool held = false;
};

int Trace(int options, const std::wstring& images) {
  std::wstring profile = UseEmptyProfile();
  std::wstring folder = LayOutPackage(L"floor-relay-" + std::to_wstring(options), images + L"\\quendra3.exe",
                                      images + L"\\lumapack.dll", options);
  if (folder.empty()) return 1;
  SetVariable(L"QUENDRA_BENCH_OPTIONS", std::to_wstring(options + kSystemProperties));
  SetVariable(L"QUENDRA_BENCH_RESULT", folder + L"\\result.txt");
  std::wstring environment = TracingEnvironment();
  bool ended = false;
  {
    RelayFilterAside filter;
    ended = Start(folder + L"\\quendra3.exe", &environment[0]).ended;
  }
  std::ifstream in((folder + L"\\result.txt").c_str());
  JvmRequest request;
  in >> request.sinceCreation >> request.launcherWork >> request.libraryLoad >> request.options;
  RemoveTree(folder);
  RemoveTree(profile);
  if (!ended || request.options < 0) {
    std::fprintf(stderr, "floor-bench: the traced launch of %d options did not reach the VM request\n", options);
    return 1;
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wstring(argv[1]) == L"relay") return Trace(_wtoi(argv[2]), argv[3]);
  int rounds = argc > 1 ? _wtoi(argv[1]) : 0;
  if (rounds < 1 || argc < 3) {
    std::fprintf(stderr, "usage: floor-bench ROUNDS LABEL=FOLDER...\n       floor-bench relay OPTIONS FOLDER\n");
    return 2;
  }
  return Measure(rounds, argc, argv);
}
