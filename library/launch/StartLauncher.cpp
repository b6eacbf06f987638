#include "launch/StartLauncher.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "jvm/Exception.h"
#include "jvm/JavaVirtualMachine.h"
#include "launch/AppCDS.h"
#include "launch/AppPackage.h"
#include "launch/DiagnosticLog.h"
#include "launch/MacroExpander.h"
#include "launch/MessageCatalog.h"
#include "launch/PackageSettings.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/PlatformString.h"
#include "platform/Process.h"

namespace {

const wchar_t kGenerateCacheFlag[] = L"-Xappcds:generatecache";
const wchar_t kAppCDSOffFlag[] = L"-Xappcds:off";
const wchar_t kChildFlag[] = L"-Xapp:child";

// A child ended for taking too long gets this exit code (ERROR_TIMEOUT), and it is
// given this long to be gone before its cache file is looked at.
const uint32_t kEndedChildExitCode = 1460;
const uint32_t kEndingMilliseconds = 10000;

// The number after each function name in this file's log calls is part of the
// log line as docs/messages.md documents it, not the line of this file where the
// call stands: the numbers stay as they are when the code moves.

struct Launch {
  Platform& platform;
  AppPackage& package;
  int argc;
  const wchar_t* const* argv;
  bool childStartAllowed;
};

// The package is loaded again for the plain JVM options, and the user's
// command-line arguments still reach the application.
void GoOnWithoutCache(Launch& launch) {
  DiagnosticLog::WriteProcessLog("GenerateMissingCache", 120,
                                 "going on without class-data sharing: the package is loaded again for [%S]",
                                 launch.platform.GetConfigKeyTable()[L"CONFIG_SECTION_JVMOPTIONS"].c_str());
  launch.platform.SetAppCDSMode(AppCDSMode::Off);
  launch.package.Reload();
  launch.package.SetCommandLineArguments(launch.argc, launch.argv);
}

unsigned MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// A second copy of this executable writes the cache while this thread waits, for a
// bounded time: past it the child is ended through its job, and a dump cut short
// may have left part of an archive, which no JVM should be given. Answers why
// there is no cache, or nothing when there is one.
std::wstring RunGeneratingChild(Launch& launch, const std::wstring& cacheFile) {
  unsigned seconds = launch.package.settings->appCDSGenerationSeconds;
  std::wstring program = launch.platform.GetExecutablePath();
  std::unique_ptr<Process> child = launch.platform.NewProcess();
  auto start = std::chrono::steady_clock::now();
  child->Execute(program, {kGenerateCacheFlag, kChildFlag}, false);
  unsigned id = child->GetProcessID();
  DiagnosticLog::WriteProcessLog("GenerateMissingCache", 110, "child %u started: %S %S %S; waiting at most %u s", id,
                                 program.c_str(), kGenerateCacheFlag, kChildFlag, seconds);
  if (!child->WaitFor(seconds * 1000)) {
    bool ended = child->Terminate(kEndedChildExitCode) && child->WaitFor(kEndingMilliseconds);
    DiagnosticLog::WriteProcessLog("GenerateMissingCache", 112, "child %u did not end within %u s: %s", id, seconds,
                                   ended ? "ended through its job object" : "it could not be ended");
    if (FileExists(cacheFile)) DeleteFileForced(cacheFile);
    return L"the child did not end within " + std::to_wstring(seconds) + L" seconds";
  }
  uint32_t code = 0;
  child->GetExitCode(code);
  DiagnosticLog::WriteProcessLog("GenerateMissingCache", 114, "child %u ended with exit code %u after %u ms", id,
                                 static_cast<unsigned>(code), MillisecondsSince(start));
  if (FileExists(cacheFile)) return {};
  return L"the child ended with exit code " + std::to_wstring(code) + L" and wrote no cache";
}

// What the cache was made for: the package's configuration and main jar, and the
// runtime's JVM library.
std::vector<std::wstring> PackageFiles(Launch& launch) {
  std::vector<std::wstring> files = {launch.platform.FindConfigFile()};
  if (launch.package.settings) files.push_back(launch.package.settings->mainJar);
  files.push_back(launch.package.GetJVMLibraryFileName());
  return files;
}

void RememberFailedGeneration(const std::wstring& marker, const std::wstring& cacheFile, const std::wstring& reason,
                              const std::vector<std::wstring>& fingerprint) {
  FileWriteResult written = WriteCacheFailureMarker(marker, cacheFile, reason, fingerprint);
  if (written) {
    DiagnosticLog::WriteProcessLog("GenerateMissingCache", 116,
                                   "cache %S not made (%S); %S keeps the next starts from trying again until the "
                                   "package or the runtime changes or it is deleted",
                                   cacheFile.c_str(), reason.c_str(), marker.c_str());
    return;
  }
  DiagnosticLog::WriteProcessLog("GenerateMissingCache", 117,
                                 "cache %S not made (%S); %S cannot be written, system error %u %S: the next start "
                                 "tries again",
                                 cacheFile.c_str(), reason.c_str(), marker.c_str(),
                                 static_cast<unsigned>(written.systemError),
                                 DescribeSystemError(written.systemError).c_str());
}

// When the child wrote nothing, this launch goes on without class-data sharing,
// and so do the next ones for as long as the package and the runtime stay as they
// are: a runtime that cannot write an archive, or a folder that cannot take one,
// would otherwise cost a second JVM start at every start.
void GenerateMissingCache(Launch& launch) {
  std::wstring cacheFile = launch.package.GetAppCDSCacheFileName();
  if (cacheFile.empty()) {
    DiagnosticLog::WriteProcessLog("GenerateMissingCache", 104, "no cache file is named: no child");
    GoOnWithoutCache(launch);
    return;
  }
  std::wstring marker = CacheFailureMarkerName(cacheFile);
  std::vector<std::wstring> fingerprint = CacheGenerationFingerprint(PackageFiles(launch));
  if (CacheGenerationFailedBefore(marker, fingerprint)) {
    DiagnosticLog::WriteProcessLog("GenerateMissingCache", 106,
                                   "making the cache failed before for this package and runtime (%S): no child",
                                   marker.c_str());
    GoOnWithoutCache(launch);
    return;
  }
  if (FileExists(marker)) {
    DiagnosticLog::WriteProcessLog("GenerateMissingCache", 108,
                                   "%S was written for another package or runtime: the cache is made again",
                                   marker.c_str());
  }
  std::wstring reason = RunGeneratingChild(launch, cacheFile);
  if (reason.empty()) {
    if (FileExists(marker)) DeleteFileForced(marker);
    DiagnosticLog::WriteProcessLog("GenerateMissingCache", 118, "cache %S made", cacheFile.c_str());
    return;
  }
  RememberFailedGeneration(marker, cacheFile, reason, fingerprint);
  GoOnWithoutCache(launch);
}

void PrepareCache(Launch& launch) {
  switch (launch.platform.GetAppCDSMode()) {
    case AppCDSMode::GenerateCache:
      PrepareAppCDSCacheGeneration(launch.package.GetAppCDSCacheDirectory(), launch.package.GetAppCDSCacheFileName());
      break;
    case AppCDSMode::Auto: {
      std::wstring cacheFile = launch.package.GetAppCDSCacheFileName();
      if (FileExists(cacheFile)) break;
      if (!launch.childStartAllowed) {
        DiagnosticLog::WriteProcessLog("PrepareCache", 100, "cache %S missing, and this process may not start a child (%S)",
                                       cacheFile.c_str(), kChildFlag);
        break;
      }
      DiagnosticLog::WriteProcessLog("PrepareCache", 102, "cache %S missing: a child is to make it", cacheFile.c_str());
      GenerateMissingCache(launch);
      break;
    }
    default:
      break;
  }
}

// In On and Auto the JVM is told to use the cache, so it must be there.
void RequireCache(Launch& launch) {
  AppCDSMode mode = launch.platform.GetAppCDSMode();
  if (mode == AppCDSMode::Undetermined) throw Exception(kUndeterminedModeText);
  if (mode != AppCDSMode::On && mode != AppCDSMode::Auto) return;
  std::wstring cacheFile = launch.package.GetAppCDSCacheFileName();
  if (FileExists(cacheFile)) {
    DiagnosticLog::WriteProcessLog("RequireCache", 130, "cache %S found: the JVM uses it", cacheFile.c_str());
    return;
  }
  DiagnosticLog::WriteProcessLog("RequireCache", 132, "cache %S missing: the launch stops", cacheFile.c_str());
  std::wstring text = MessageCatalog::GetInstance().GetMessage(L"appcds.cache.file.not.found");
  throw FileNotFoundException(PlatformString::Format(text, cacheFile));
}

// DestroyJavaVM waits for the application's remaining non-daemon threads; the JVM
// library stays loaded until it has returned.
bool RunJvm(Platform& platform) {
  JavaVirtualMachine jvm;
  if (!jvm.StartJVM()) {
    platform.ShowError(kLaunchFailedText);
    return false;
  }
  if (jvm.vm != nullptr) {
    if (jvm.vm->DetachCurrentThread() != 0) platform.ShowError(kDetachFailedText);
    jvm.vm->DestroyJavaVM();
    jvm.ReleaseLibrary();
  }
  return true;
}

bool Run(Platform& platform, int argc, const wchar_t* const* argv) {
  bool childStartAllowed = ReadLauncherFlags(platform, argc, argv);
  AppPackage& package = AppPackage::GetInstance();
  MacroExpander::GetInstance().Initialize(package.GetMacroSources());
  package.SetCommandLineArguments(argc, argv);
  if (package.settings) platform.ChangeWorkingDirectory(package.settings->appFilesDirectory);
  Launch launch{platform, package, argc, argv, childStartAllowed};
  PrepareCache(launch);
  RequireCache(launch);
  return RunJvm(platform);
}

// The line that the other lines of this process can be matched to.
void LogProcessStart(Platform& platform) {
  if (!DiagnosticLog::IsOn()) return;
  DiagnosticLog::WriteProcessLog("start_launcher", 90, "start of %S, %u-bit", platform.GetExecutablePath().c_str(),
                                 static_cast<unsigned>(sizeof(void*) * 8));
}

// A process that the application ends itself (System.exit) writes no end.
void LogProcessEnd(bool succeeded) noexcept {
  try {
    if (succeeded) {
      DiagnosticLog::WriteProcessLog("start_launcher", 140, "end: main returned and the JVM was shut down (exit code 0)");
    } else {
      DiagnosticLog::WriteProcessLog("start_launcher", 142, "end: the launch failed (exit code 1)");
    }
  } catch (...) {
    // The exit code says it all the same.
  }
}

}  // namespace

bool ReadLauncherFlags(Platform& platform, int argc, const wchar_t* const* argv) {
  bool childStartAllowed = true;
  for (int i = 0; i < argc; ++i) {
    DiagnosticLog::WriteLog("start_launcher", 95, "main: [%u] %S", static_cast<unsigned>(i), argv[i]);
    std::wstring argument = argv[i];
    if (argument == kGenerateCacheFlag) {
      platform.SetAppCDSMode(AppCDSMode::GenerateCache);
    } else if (argument == kAppCDSOffFlag) {
      platform.SetAppCDSMode(AppCDSMode::Off);
    } else if (argument == kChildFlag) {
      childStartAllowed = false;
    }
  }
  return childStartAllowed;
}

// Every failure of the launch is shown and ends it with false; nothing thrown
// leaves the library, since the executable has no handler of its own. A failure
// that is not the launcher's own (memory running out while reading a damaged
// runtime, say) gets the generic launch message, and the log says what it was.
extern "C" bool start_launcher(int argc, wchar_t* argv[]) {
  Platform& platform = Platform::GetInstance();
  if (argv == nullptr) argc = 0;
  bool succeeded = false;
  try {
    LogProcessStart(platform);
    try {
      succeeded = Run(platform, argc, argv);
    } catch (const Exception& failure) {
      platform.ShowError(failure.message);
    } catch (...) {
      LogCaughtException("start_launcher", 134);
      platform.ShowError(kLaunchFailedText);
    }
  } catch (...) {
    // Showing the message failed as well; the exit code is all that is left.
  }
  LogProcessEnd(succeeded);
  return succeeded;
}
