// The launch that start_launcher runs, taken apart: the same library functions in
// the same order, from the platform's creation to the JVM library's entry point,
// with the performance counter read between the phases. It stands in a package
// folder as that package's executable, so that it finds the configuration, the
// runtime and the user's files exactly as the launcher does. It stops before the
// VM would be created and writes one line per phase to phases.txt beside itself.
//
// The package is loaded here step by step as AppPackage::Initialize loads it; at
// the end the package singleton is loaded the ordinary way and compared with this
// one, so that a change of the launch that this program does not follow shows as
// a failure instead of as figures of something else.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/ISectionalPropertyContainer.h"
#include "config/OptionText.h"
#include "jvm/JavaVirtualMachine.h"
#include "jvm/JvmLibrary.h"
#include "jvm/JvmOptionList.h"
#include "launch/AppCDS.h"
#include "launch/AppPackage.h"
#include "launch/MacroExpander.h"
#include "launch/MessageCatalog.h"
#include "launch/PackageSettings.h"
#include "launch/StartLauncher.h"
#include "launch/UserJvmOptions.h"
#include "platform/FilePath.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/WindowsHandles.h"

namespace {

// Each value indexes both ticks and kPhaseNames, and kPhaseCount sizes them. Several phases are
// marked more than once during the launch (settings, class-data sharing, user options, option
// list, JVM load), so a phase's figure is the sum of every interval that ended with its mark.
enum Phase {
  kCommandLine,
  kFolders,
  kConfiguration,
  kSettings,
  kAppCDS,
  kUserOptions,
  kMacroTable,
  kOptionList,
  kDependencyScan,
  kPreload,
  kJvmLoad,
  kPhaseCount
};

// The names that tools/bench prints, in launch order.
const char* const kPhaseNames[kPhaseCount] = {
    "platform, command line and log",
    "package folders",
    "configuration read and conversion",
    "package settings",
    "class-data sharing decision and cache checks",
    "user options file and registry preferences",
    "macro table (runtime and cache folders)",
    "JVM option list with macro expansion",
    "runtime dependency scan",
    "runtime dependency preload",
    "JVM library load",
};

// Adds the time since the previous mark to the phase that just ended.
class PhaseClock {
 public:
  // Setting last here makes the first Mark, kCommandLine, count from construction. That covers the
  // platform, the launcher flags and the package object.
  PhaseClock() {
    ::QueryPerformanceFrequency(&frequency);
    last = Now();
  }

  // Each interval goes to exactly one phase, because last moves on with every mark. Marks at 100,
  // 250 and 400 ticks, for kFolders, kConfiguration and kFolders, give kFolders 150 + 150 = 300
  // ticks and kConfiguration 150.
  void Mark(Phase phase) {
    long long now = Now();
    ticks[phase] += now - last;
    last = now;
  }

  // Multiplying before dividing keeps sub-tick precision: 30000 ticks at a frequency of 10000000
  // give 3000 microseconds. The product stays within long long only while ticks stay below about
  // 9.2e12.
  long long Microseconds(Phase phase) const { return ticks[phase] * 1000000 / frequency.QuadPart; }

 private:
  static long long Now() {
    LARGE_INTEGER now = {};
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
  }

  LARGE_INTEGER frequency = {};
  long long last = 0;
  long long ticks[kPhaseCount] = {};
};

// Bundles the key table with the open configuration. Application reads a key of the application
// section; present reports whether GetValue found it, and the returned value is whatever GetValue
// left in a string that starts empty.
struct Configuration {
  ConfigKeyTable keys;
  std::unique_ptr<ISectionalPropertyContainer> file;

  std::wstring Application(const wchar_t* identifier, bool* present = nullptr) {
    std::wstring value;
    bool found = file->GetValue(keys[L"CONFIG_SECTION_APPLICATION"], keys[identifier], value);
    if (present != nullptr) *present = found;
    return value;
  }
};

void ReadFolders(Platform& platform, PackageSettings& settings) {
  settings.installDirectory = platform.GetInstallDirectory();
  settings.appFilesDirectory = platform.GetAppFilesDirectory();
  settings.launcherDirectory = platform.GetLauncherDirectory();
  settings.roamingDataDirectory = platform.GetRoamingDataDirectory();
}

// When no configuration file can be opened, an empty IniFile takes its place, so every later
// lookup through config.file still has an object to call.
Configuration OpenConfiguration(Platform& platform) {
  Configuration config;
  config.keys = platform.GetConfigKeyTable();
  config.file = platform.OpenConfigFile(platform.FindConfigFile());
  if (!config.file) config.file = std::make_unique<IniFile>();
  return config;
}

// The main jar and the splash screen are resolved against appFilesDirectory, so ReadFolders must
// run first. A splash is kept only when its key is present and the file exists. An empty runtime
// key switches to the system Java home and clears usesPackageRuntime.
void ReadApplicationKeys(Platform& platform, Configuration& config, PackageSettings& settings) {
  settings.appId = config.Application(L"CONFIG_APP_ID_KEY");
  settings.appIdentifier = ToBackslashes(config.Application(L"CONFIG_APP_IDENTIFIER"));
  settings.mainJar = IncludeTrailingBackslash(settings.appFilesDirectory) +
                     ToBackslashes(config.Application(L"CONFIG_MAINJAR_KEY"));
  settings.classPath = ComposeClassPath(config.Application(L"CONFIG_CLASSPATH_KEY"), settings.mainJar);
  settings.mainClassName = config.Application(L"CONFIG_MAINCLASSNAME_KEY");
  bool hasSplash = false;
  std::wstring splash = config.Application(L"CONFIG_SPLASH_KEY", &hasSplash);
  if (hasSplash) {
    settings.splashScreenFileName = IncludeTrailingBackslash(settings.appFilesDirectory) + ToBackslashes(splash);
    if (!FileExists(settings.splashScreenFileName)) settings.splashScreenFileName.clear();
  }
  settings.usesPackageRuntime = true;
  settings.jvmRuntimeDirectory = config.Application(L"JVM_RUNTIME_KEY");
  if (settings.jvmRuntimeDirectory.empty()) {
    settings.usesPackageRuntime = false;
    settings.jvmRuntimeDirectory = platform.FindSystemJavaHome();
  }
}

// Configured arguments are taken only when settings.arguments is still empty and the section
// exists.
void ReadArguments(Configuration& config, PackageSettings& settings) {
  OrderedTable configured;
  if (settings.arguments.empty() && config.file->GetSection(config.keys[L"CONFIG_SECTION_ARGOPTIONS"], configured)) {
    settings.arguments = TableToArgumentList(configured);
  }
}

// A missing memory key leaves memorySize and hasMemorySize as they were. Otherwise ReadMemorySize
// gets the process's address space in megabytes alongside the text.
void ReadMemory(Platform& platform, Configuration& config, PackageSettings& settings) {
  bool present = false;
  std::wstring value = config.Application(L"CONFIG_APP_MEMORY", &present);
  if (!present) return;
  MemorySize size = ReadMemorySize(value, platform.GetAddressSpaceMegabytes());
  settings.memorySize = size.megabytes;
  settings.hasMemorySize = size.present;
}

// The user override file is located through the package and filtered by appId, so
// ReadApplicationKeys must already have filled settings.appId.
void LoadUserTables(AppPackage& package, Configuration& config) {
  config.file->GetSection(config.keys[L"CONFIG_SECTION_JVMUSEROPTIONS"], package.userJvmOptionDefaults);
  package.userJvmOptionOverrides.AppendTable(ReadUserJvmOptionOverrides(
      package.GetUserConfigFileName(), config.keys[L"CONFIG_SECTION_JVMUSEROVERRIDESOPTIONS"],
      package.settings->appId));
}

// AppPackage::Initialize, phase by phase.
void LoadPackage(Platform& platform, AppPackage& package, PhaseClock& clock) {
  package.settings = std::make_unique<PackageSettings>();
  PackageSettings& settings = *package.settings;
  // The order of steps follows the package's own loading. Settings reading is split around the
  // class-data sharing and user-option steps, and each part is charged to kSettings.
  ReadFolders(platform, settings);
  clock.Mark(kFolders);
  Configuration config = OpenConfiguration(platform);
  clock.Mark(kConfiguration);
  ReadApplicationKeys(platform, config, settings);
  clock.Mark(kSettings);
  // The mode is settled before SelectJvmOptionSection, which chooses the option section by that
  // mode.
  SettleAppCDSMode(platform, *config.file, config.keys);
  SelectJvmOptionSection(platform.GetAppCDSMode(), *config.file, config.keys, settings);
  clock.Mark(kAppCDS);
  ReadArguments(config, settings);
  clock.Mark(kSettings);
  LoadUserTables(package, config);
  clock.Mark(kUserOptions);
  ReadMemory(platform, config, settings);
  clock.Mark(kSettings);
  package.MergeUserJvmOptions();
  clock.Mark(kUserOptions);
}

// What start_launcher does about the cache before the JVM start. A package that
// would start the generating child is not one this program measures.
bool CheckCache(Platform& platform, AppPackage& package) {
  // Traced by mode: GenerateCache prepares the cache folder and file, then returns true because it
  // is neither On nor Auto. Auto without the cache file returns false. Auto with it, and On,
  // return whether the file exists. Any other mode returns true.
  AppCDSMode mode = platform.GetAppCDSMode();
  if (mode == AppCDSMode::GenerateCache) {
    PrepareAppCDSCacheGeneration(package.GetAppCDSCacheDirectory(), package.GetAppCDSCacheFileName());
  }
  if (mode == AppCDSMode::Auto && !FileExists(package.GetAppCDSCacheFileName())) return false;
  if (mode != AppCDSMode::On && mode != AppCDSMode::Auto) return true;
  return FileExists(package.GetAppCDSCacheFileName());
}

// Passed as a function to each SharedLibrary, so the caption is fetched from the catalog only if
// that library asks for it.
std::wstring LibraryNotFoundCaption() { return MessageCatalog::GetInstance().GetMessage(L"library.not.found"); }

// Keeps the preloaded libraries, the JVM library and the option list alive together until the
// report is written.
struct JvmStart {
  JvmOptionList options;
  std::vector<std::unique_ptr<SharedLibrary>> preloaded;
  JvmLibrary library;
  void* entryPoint = nullptr;
  size_t optionCount = 0;
};

// JavaVirtualMachine::StartJVM up to the call of the JVM library's entry point.
bool StartJvm(Platform& platform, AppPackage& package, PhaseClock& clock, JvmStart& start) {
  // When the main class is empty this returns false before any mark. The time spent building the
  // options is then charged to no phase, and the failure shows as an unreached entry point.
  JavaVirtualMachine::AddPackageOptions(*package.settings, package.CopyUserJvmOptions(), start.options);
  if (package.settings->mainClassName.empty()) return false;
  clock.Mark(kOptionList);
  std::wstring libraryPath = package.GetJVMLibraryFileName();
  // The JVM library's imports are listed first, then narrowed to those the platform treats as
  // runtime dependencies.
  std::vector<std::wstring> dependencies = platform.SelectRuntimeDependencies(platform.ListLibraryImports(libraryPath));
  clock.Mark(kDependencyScan);
  for (const std::wstring& path : dependencies) {
    auto dependency = std::make_unique<SharedLibrary>(platform, LibraryNotFoundCaption);
    // A dependency that fails to load is dropped here; only loaded ones are kept in
    // start.preloaded.
    if (dependency->Load(path)) start.preloaded.push_back(std::move(dependency));
  }
  clock.Mark(kPreload);
  start.library.Load(package.GetJVMLibraryFileName());
  clock.Mark(kJvmLoad);
  const std::wstring& splash = package.settings->splashScreenFileName;
  // The splash option is checked after the library load and charged to kSettings, so it does not
  // swell the JVM load figure.
  if (FileExists(splash)) start.options.AddOption(L"-splash:" + splash, L"");
  clock.Mark(kSettings);
  start.options.BuildOptionArray();
  start.optionCount = start.options.GetCount();
  clock.Mark(kOptionList);
  // The symbol lookup adds to kJvmLoad, so that phase is the library load plus this lookup.
  start.entryPoint = start.library.GetSymbol("JNI_CreateJavaVM");
  clock.Mark(kJvmLoad);
  return start.entryPoint != nullptr;
}

// Counts are compared first so that other never runs past b's end. Entries must match pairwise in
// order, so the same entries in another order count as different.
bool SameTable(const OrderedTable& a, const OrderedTable& b) {
  if (a.Count() != b.Count()) return false;
  auto other = b.begin();
  for (const auto& entry : a) {
    if (entry.key != other->key || entry.value != other->value) return false;
    ++other;
  }
  return true;
}

// The names of what differs between the package loaded here and the one
// AppPackage loads itself.
std::vector<std::string> Differences(AppPackage& measured, AppPackage& loaded) {
  // Each check adds one name to the result when it fails. Grouped fields share a name, so
  // "runtime" covers both the directory and usesPackageRuntime.
  const PackageSettings& a = *measured.settings;
  const PackageSettings& b = *loaded.settings;
  std::vector<std::string> differences;
  auto check = [&differences](bool same, const char* name) {
    if (!same) differences.push_back(name);
  };
  check(SameTable(a.jvmOptions, b.jvmOptions), "jvmOptions");
  check(SameTable(measured.userJvmOptions, loaded.userJvmOptions), "userJvmOptions");
  check(a.arguments == b.arguments, "arguments");
  check(a.classPath == b.classPath && a.mainJar == b.mainJar && a.mainClassName == b.mainClassName, "main class");
  check(a.appId == b.appId && a.appIdentifier == b.appIdentifier, "identifiers");
  check(a.jvmRuntimeDirectory == b.jvmRuntimeDirectory && a.usesPackageRuntime == b.usesPackageRuntime, "runtime");
  check(a.splashScreenFileName == b.splashScreenFileName, "splash");
  check(a.memorySize == b.memorySize && a.hasMemorySize == b.hasMemorySize, "memory");
  check(a.appCDSCacheFileName == b.appCDSCacheFileName, "cache file");
  check(measured.GetJVMLibraryFileName() == loaded.GetJVMLibraryFileName(), "JVM library");
  return differences;
}

// If the file cannot be opened, no report is written and the exit code alone tells the result.
// Each line reads like "phase 1234 package folders", followed by "options N" and one "differs"
// line per difference.
void WriteReport(const std::wstring& path, const PhaseClock& clock, const JvmStart& start,
                 const std::vector<std::string>& differences) {
  FILE* file = _wfopen(path.c_str(), L"w");
  if (file == nullptr) return;
  for (int phase = 0; phase < kPhaseCount; ++phase) {
    std::fprintf(file, "phase %lld %s\n", clock.Microseconds(static_cast<Phase>(phase)), kPhaseNames[phase]);
  }
  std::fprintf(file, "options %u\n", static_cast<unsigned>(start.optionCount));
  for (const std::string& difference : differences) std::fprintf(file, "differs %s\n", difference.c_str());
  std::fclose(file);
}

int Measure(int argc, wchar_t** argv) {
  PhaseClock clock;
  Platform& platform = Platform::GetInstance();
  ReadLauncherFlags(platform, argc, argv);
  AppPackage package(platform, MacroExpander::GetInstance());
  clock.Mark(kCommandLine);
  LoadPackage(platform, package, clock);
  // The macro table needs the package's macro sources, so it can be filled only after LoadPackage.
  MacroExpander::GetInstance().Initialize(package.GetMacroSources());
  clock.Mark(kMacroTable);
  package.SetCommandLineArguments(argc, argv);
  platform.ChangeWorkingDirectory(package.settings->appFilesDirectory);
  clock.Mark(kSettings);
  bool cacheReady = CheckCache(platform, package);
  clock.Mark(kAppCDS);
  JvmStart start;
  // Short-circuiting skips the JVM start when the cache is not ready. optionCount then stays 0 and
  // the report says "options 0".
  bool started = cacheReady && StartJvm(platform, package, clock, start);

  // The singleton is given the same arguments below so that the arguments check compares like with
  // like.
  AppPackage& loaded = AppPackage::GetInstance();
  loaded.SetCommandLineArguments(argc, argv);
  std::vector<std::string> differences = Differences(package, loaded);
  if (!cacheReady) differences.push_back("cache not ready");
  if (!started) differences.push_back("JVM library entry not reached");
  WriteReport(IncludeTrailingBackslash(package.settings->installDirectory) + L"phases.txt", clock, start,
              differences);
  // Any difference, including an unready cache or an unreached entry point, gives exit code 3.
  return differences.empty() ? 0 : 3;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ::AllowSetForegroundWindow(ASFW_ANY);
  int count = 0;
  // If CommandLineToArgvW fails, Measure gets a count of 0 and the null vector it returned.
  UniqueArgumentVector arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
  return Measure(arguments ? count : 0, arguments.get());
}
