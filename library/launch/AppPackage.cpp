#include "launch/AppPackage.h"

#include <utility>

#include "config/IniFile.h"
#include "config/ISectionalPropertyContainer.h"
#include "config/OptionText.h"
#include "launch/AppCDS.h"
#include "launch/DiagnosticLog.h"
#include "launch/UserJvmOptions.h"
#include "platform/FilePath.h"
#include "platform/FileSystem.h"

namespace {

// False, with `value` untouched, when the key is absent from "Application".
bool ReadApplicationKey(ISectionalPropertyContainer& config, ConfigKeyTable& keys, const wchar_t* identifier,
                        std::wstring& value) {
  return config.GetValue(keys[L"CONFIG_SECTION_APPLICATION"], keys[identifier], value);
}

std::wstring ApplicationKey(ISectionalPropertyContainer& config, ConfigKeyTable& keys, const wchar_t* identifier) {
  std::wstring value;
  ReadApplicationKey(config, keys, identifier, value);
  return value;
}

// The sections and "Application" keys that the launcher reads, by logical identifier.
const wchar_t* const kKnownSections[] = {
    L"CONFIG_SECTION_APPLICATION",      L"CONFIG_SECTION_JVMOPTIONS",       L"CONFIG_SECTION_JVMUSEROPTIONS",
    L"CONFIG_SECTION_ARGOPTIONS",       L"CONFIG_SECTION_APPCDSJVMOPTIONS",
    L"CONFIG_SECTION_APPCDSGENERATECACHEJVMOPTIONS",
};
const wchar_t* const kKnownApplicationKeys[] = {
    L"CONFIG_VERSION",    L"CONFIG_MAINJAR_KEY", L"CONFIG_MAINCLASSNAME_KEY", L"CONFIG_CLASSPATH_KEY",
    L"APP_NAME_KEY",      L"CONFIG_APP_ID_KEY",  L"JVM_RUNTIME_KEY",          L"CONFIG_APP_IDENTIFIER",
    L"CONFIG_APP_MEMORY", L"CONFIG_SPLASH_KEY",
};

template <size_t N>
bool IsNamedIn(ConfigKeyTable& keys, const wchar_t* const (&identifiers)[N], const std::wstring& name) {
  for (const wchar_t* identifier : identifiers) {
    if (keys[identifier] == name) return true;
  }
  return false;
}

// A misspelt section or key is ignored as before; the log says which, so that a
// typo such as "app.memroy" or "[JVMOption]" can be found.
void LogUnknownEntries(ISectionalPropertyContainer& config, ConfigKeyTable& keys, const std::wstring& file) {
  for (const std::wstring& section : config.GetSectionNames()) {
    if (IsNamedIn(keys, kKnownSections, section)) continue;
    DiagnosticLog::WriteProcessLog("AppPackage::Initialize", 71, "%S: unknown section [%S], ignored", file.c_str(),
                                   section.c_str());
  }
  OrderedTable application;
  config.GetSection(keys[L"CONFIG_SECTION_APPLICATION"], application);
  for (const std::wstring& key : application.GetKeys()) {
    if (IsNamedIn(keys, kKnownApplicationKeys, key) || IsAppCDSApplicationKey(key)) continue;
    DiagnosticLog::WriteProcessLog("AppPackage::Initialize", 72, "%S: unknown key %S in [%S], ignored", file.c_str(),
                                   key.c_str(), keys[L"CONFIG_SECTION_APPLICATION"].c_str());
  }
}

}  // namespace

AppPackage::AppPackage(Platform& platform, MacroExpander& macros) : platform(platform), macros(macros) {
  platform.SetRuntimeDirectoryProvider([this] { return RuntimeDirectory(); });
}

AppPackage::~AppPackage() { platform.SetRuntimeDirectoryProvider(nullptr); }

// The load is a second function-local static rather than a std::call_once: the
// same once-only guarantee (a load that throws is tried again by the next call),
// without the once-flag machinery of the threads library, whose first use costs
// about a tenth of a millisecond under Wine.
AppPackage& AppPackage::GetInstance() {
  static AppPackage instance(Platform::GetInstance(), MacroExpander::GetInstance());
  static const bool loaded = (instance.Initialize(), true);
  static_cast<void>(loaded);
  return instance;
}

void AppPackage::Initialize() {
  settings = std::make_unique<PackageSettings>();
  ReadDirectories();
  DiagnosticLog::WriteProcessLog("AppPackage::Initialize", 60, "package folder %S",
                                 settings->installDirectory.c_str());
  ConfigKeyTable keys = platform.GetConfigKeyTable();
  std::unique_ptr<ISectionalPropertyContainer> config = OpenConfiguration(keys);
  ReadApplicationKeys(*config, keys);
  ReadRuntime(*config, keys);
  SettleAppCDSMode(platform, *config, keys);
  SelectJvmOptionSection(platform.GetAppCDSMode(), *config, keys, *settings);
  ReadArguments(*config, keys);
  LoadUserTables(*config, keys);
  ReadMemorySetting(*config, keys);
  MergeUserJvmOptions();
}

void AppPackage::Reload() {
  settings.reset();
  {
    std::lock_guard<std::mutex> guard(userTablesLock);
    userJvmOptionOverrides.Clear();
    userJvmOptionDefaults.Clear();
    userJvmOptions.Clear();
  }
  Initialize();
}

// A platform that answers no object is treated as one without configuration.
std::unique_ptr<ISectionalPropertyContainer> AppPackage::OpenConfiguration(ConfigKeyTable& keys) {
  std::wstring file = platform.FindConfigFile();
  if (file.empty()) {
    std::wstring folder = IncludeTrailingBackslash(settings->appFilesDirectory);
    DiagnosticLog::WriteProcessLog("AppPackage::Initialize", 62, "no configuration file: neither %S nor %S exists",
                                   (folder + platform.GetLauncherName() + L".cfg").c_str(),
                                   (folder + L"package.cfg").c_str());
  }
  std::unique_ptr<ISectionalPropertyContainer> config = platform.OpenConfigFile(file);
  if (!config) config = std::make_unique<IniFile>();
  if (DiagnosticLog::IsOn()) LogUnknownEntries(*config, keys, file);
  return config;
}

void AppPackage::ReadDirectories() {
  settings->installDirectory = platform.GetInstallDirectory();
  settings->appFilesDirectory = platform.GetAppFilesDirectory();
  settings->launcherDirectory = platform.GetLauncherDirectory();
  settings->roamingDataDirectory = platform.GetRoamingDataDirectory();
}

void AppPackage::ReadApplicationKeys(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  settings->appId = ApplicationKey(config, keys, L"CONFIG_APP_ID_KEY");
  settings->appIdentifier = ToBackslashes(ApplicationKey(config, keys, L"CONFIG_APP_IDENTIFIER"));
  ReadMainJarAndClassPath(config, keys);
  settings->mainClassName = ApplicationKey(config, keys, L"CONFIG_MAINCLASSNAME_KEY");
  ReadSplashScreen(config, keys);
}

// The main jar is always taken relative to the app files folder.
void AppPackage::ReadMainJarAndClassPath(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  settings->mainJar = IncludeTrailingBackslash(settings->appFilesDirectory) +
                      ToBackslashes(ApplicationKey(config, keys, L"CONFIG_MAINJAR_KEY"));
  settings->classPath = ComposeClassPath(ApplicationKey(config, keys, L"CONFIG_CLASSPATH_KEY"), settings->mainJar);
  // The JVM would say only that the main class is not found.
  if (DiagnosticLog::IsOn() && !FileExists(settings->mainJar)) {
    DiagnosticLog::WriteProcessLog("AppPackage::Initialize", 64, "main jar %S does not exist",
                                   settings->mainJar.c_str());
  }
}

// A splash image that is not there is dropped without a word.
void AppPackage::ReadSplashScreen(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  std::wstring splash;
  if (!ReadApplicationKey(config, keys, L"CONFIG_SPLASH_KEY", splash)) return;
  settings->splashScreenFileName = IncludeTrailingBackslash(settings->appFilesDirectory) + ToBackslashes(splash);
  if (!FileExists(settings->splashScreenFileName)) {
    DiagnosticLog::WriteProcessLog("AppPackage::Initialize", 66, "splash image %S does not exist: no splash screen",
                                   settings->splashScreenFileName.c_str());
    settings->splashScreenFileName.clear();
  }
}

// The registered runtime answers only while class-data sharing is off, which at
// this point only the command line can have decided.
void AppPackage::ReadRuntime(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  settings->usesPackageRuntime = true;
  settings->jvmRuntimeDirectory = ApplicationKey(config, keys, L"JVM_RUNTIME_KEY");
  if (settings->jvmRuntimeDirectory.empty()) {
    settings->usesPackageRuntime = false;
    settings->jvmRuntimeDirectory = platform.FindSystemJavaHome();
  }
}

void AppPackage::ReadArguments(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  OrderedTable configured;
  if (!settings->arguments.empty() || !config.GetSection(keys[L"CONFIG_SECTION_ARGOPTIONS"], configured)) return;
  settings->arguments = TableToArgumentList(configured);
}

void AppPackage::ReadMemorySetting(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  std::wstring value;
  if (!ReadApplicationKey(config, keys, L"CONFIG_APP_MEMORY", value)) return;
  MemorySize size = ReadMemorySize(value, platform.GetAddressSpaceMegabytes());
  settings->memorySize = size.megabytes;
  settings->hasMemorySize = size.present;
  if (!size.present) {
    DiagnosticLog::WriteProcessLog("AppPackage::Initialize", 68,
                                   "%S=%S is none of auto, N%% and NN%%: ignored, no heap options",
                                   keys[L"CONFIG_APP_MEMORY"].c_str(), value.c_str());
  }
}

void AppPackage::LoadUserTables(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  std::lock_guard<std::mutex> guard(userTablesLock);
  config.GetSection(keys[L"CONFIG_SECTION_JVMUSEROPTIONS"], userJvmOptionDefaults);
  userJvmOptionOverrides.AppendTable(ReadUserJvmOptionOverrides(
      GetUserConfigFileName(), keys[L"CONFIG_SECTION_JVMUSEROVERRIDESOPTIONS"], settings->appId));
  userJvmOptionOverridesSaved = userJvmOptionOverrides;
}

void AppPackage::SetCommandLineArguments(int count, const wchar_t* const* arguments) {
  if (count <= 0 || !settings) return;
  settings->commandName = arguments[0];
  if (count < 2) return;
  settings->arguments.assign(arguments + 1, arguments + count);
}

std::wstring AppPackage::GetJVMLibraryFileName() {
  if (!settings) return {};
  if (!settings->jvmLibraryFileName.empty()) return settings->jvmLibraryFileName;
  if (settings->usesPackageRuntime) {
    std::wstring runtime = macros.ExpandMacros(settings->jvmRuntimeDirectory);
    settings->jvmLibraryFileName = platform.FindRuntimeJvmLibrary(runtime);
    LogPackageRuntime(runtime);
  } else {
    settings->jvmLibraryFileName = platform.FindSystemJvmLibrary();
    LogRegisteredRuntime();
  }
  return settings->jvmLibraryFileName;
}

// Said once, when the library is first resolved: the macros ask for it before the
// JVM start does.
void AppPackage::LogPackageRuntime(const std::wstring& runtime) {
  DiagnosticLog::WriteProcessLog("AppPackage::GetJVMLibraryFileName", 150, "runtime folder %S (app.runtime=%S)",
                                 runtime.c_str(), settings->jvmRuntimeDirectory.c_str());
  if (DiagnosticLog::IsOn() && !DirectoryExists(runtime)) {
    DiagnosticLog::WriteProcessLog("AppPackage::GetJVMLibraryFileName", 151, "runtime folder %S does not exist",
                                   runtime.c_str());
  }
  DiagnosticLog::WriteProcessLog("AppPackage::GetJVMLibraryFileName", 152, "JVM library %S",
                                 settings->jvmLibraryFileName.c_str());
}

// Without "app.runtime" the registered runtime serves only launches without
// class-data sharing; its lookup is made again at every request until it answers.
void AppPackage::LogRegisteredRuntime() {
  if (!settings->jvmLibraryFileName.empty()) {
    DiagnosticLog::WriteProcessLog("AppPackage::GetJVMLibraryFileName", 154, "no app.runtime: JVM library %S of the registered runtime",
                                   settings->jvmLibraryFileName.c_str());
  } else if (!registeredRuntimeMissLogged) {
    registeredRuntimeMissLogged = true;
    DiagnosticLog::WriteProcessLog("AppPackage::GetJVMLibraryFileName", 155,
                                   "no app.runtime, and no registered Java runtime in this process's registry view "
                                   "(it is looked for only with class-data sharing off): no JVM library");
  }
}

std::wstring AppPackage::GetAppCDSCacheDirectory() {
  if (appCDSCacheDirectory.empty()) {
    std::wstring appIdentifier = settings ? settings->appIdentifier : std::wstring();
    std::wstring directory = IncludeTrailingBackslash(RoamingDataDirectory()) +
                             IncludeTrailingBackslash(appIdentifier) + L"cache";
    appCDSCacheDirectory = ToBackslashes(macros.ExpandMacros(directory));
  }
  return appCDSCacheDirectory;
}

std::wstring AppPackage::GetAppCDSCacheFileName() {
  if (!settings) return {};
  if (!settings->appCDSCacheFileName.empty()) {
    settings->appCDSCacheFileName = ToBackslashes(macros.ExpandMacros(settings->appCDSCacheFileName));
  }
  return settings->appCDSCacheFileName;
}

MacroSources AppPackage::GetMacroSources() {
  return {settings.get(), [this] { return GetJVMLibraryFileName(); }, [this] { return GetAppCDSCacheDirectory(); }};
}

// Empty once the JVM start has released the settings.
std::wstring AppPackage::RuntimeDirectory() const {
  return settings ? macros.ExpandMacros(settings->jvmRuntimeDirectory) : L"";
}

std::wstring AppPackage::GetUserConfigFileName() {
  if (userConfigFileName.empty()) {
    std::wstring appIdentifier = settings ? settings->appIdentifier : std::wstring();
    userConfigFileName = MakeUserConfigFileName(RoamingDataDirectory(), appIdentifier);
  }
  return userConfigFileName;
}

// The folder that loading the package asked the platform for: asking the shell
// again costs as much as the first time and gives the same answer in one process.
std::wstring AppPackage::RoamingDataDirectory() {
  return settings ? settings->roamingDataDirectory : platform.GetRoamingDataDirectory();
}

void AppPackage::MergeUserJvmOptions() {
  std::lock_guard<std::mutex> guard(userTablesLock);
  MergeUserJvmOptionsLocked();
}

void AppPackage::MergeUserJvmOptionsLocked() {
  OrderedTable merged = MergeUserJvmOptionTables(userJvmOptionDefaults, userJvmOptionOverrides);
  userJvmOptions.Clear();
  userJvmOptions.AppendTable(merged);
}

// The file is written under the tables' lock too, so that the file and the tables
// match. The file's lock is taken before that one: Java threads reading the tables
// are not held up while another instance saves. Both new tables are made before
// either is replaced: a failure on the way (memory running out) leaves the tables
// as they were. A file that cannot be written, or locked, does not stop the change
// here. A lock file that cannot exist at all keeps nobody out, so the save goes on
// without it as a lone instance's would.
void AppPackage::SetUserJvmOptionOverrides(OrderedTable newValues) {
  if (!CanStoreUserJvmOptions(newValues)) return;
  ConfigKeyTable keys = platform.GetConfigKeyTable();
  std::lock_guard<std::mutex> saving(userFileSaveLock);
  std::wstring fileName = GetUserConfigFileName();
  FileLock fileLock = LockUserJvmOptionsFile(fileName, userFileLockWait);
  std::lock_guard<std::mutex> guard(userTablesLock);
  OrderedTable overrides = SelectUserJvmOptionOverrides(userJvmOptionDefaults, newValues);
  if (!fileLock.waitedOut()) {
    overrides = SaveUserJvmOptionChanges(fileName, keys[L"CONFIG_SECTION_JVMUSEROVERRIDESOPTIONS"], overrides);
  }
  OrderedTable merged = MergeUserJvmOptionTables(userJvmOptionDefaults, overrides);
  userJvmOptionOverrides = std::move(overrides);
  userJvmOptions = std::move(merged);
}

// What this process changed since it last read or wrote the file goes into the file
// as it is now; a file that is not there or cannot be read adds nothing.
OrderedTable AppPackage::SaveUserJvmOptionChanges(const std::wstring& fileName, const std::wstring& section,
                                                  const OrderedTable& wanted) {
  OrderedTable current = ReadCurrentUserJvmOptionOverrides(fileName, section, userJvmOptionOverridesSaved);
  OrderedTable merged = MergeUserJvmOptionChanges(userJvmOptionOverridesSaved, wanted, current);
  if (WriteUserJvmOptionOverrides(fileName, section, merged)) userJvmOptionOverridesSaved = merged;
  return merged;
}

OrderedTable AppPackage::CopyUserJvmOptionDefaults() const {
  std::lock_guard<std::mutex> guard(userTablesLock);
  return userJvmOptionDefaults;
}

OrderedTable AppPackage::CopyUserJvmOptionOverrides() const {
  std::lock_guard<std::mutex> guard(userTablesLock);
  return userJvmOptionOverrides;
}

OrderedTable AppPackage::CopyUserJvmOptions() const {
  std::lock_guard<std::mutex> guard(userTablesLock);
  return userJvmOptions;
}
