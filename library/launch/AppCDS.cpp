/*
 * Settles whether a launch uses, generates or ignores the class-data-sharing cache, and copies the
 * matching JVM option section into the package settings. SettleAppCDSMode has to run first: a mode
 * a flag already set is kept, and SelectJvmOptionSection throws for a mode still Undetermined. The
 * generation limit comes from "app.appcds.timeout", and an unusable value falls back to the
 * default with a log line. A failed generation is recorded in a marker file beside the cache,
 * holding one "path | state" line per input file. A later start compares the current files against
 * those lines before trying again.
 */
#include "launch/AppCDS.h"

#include <ctime>

#include "config/ISectionalPropertyContainer.h"
#include "config/OrderedTable.h"
#include "jvm/Exception.h"
#include "launch/DiagnosticLog.h"
#include "launch/PackageSettings.h"
#include "platform/FilePath.h"
#include "platform/FileState.h"
#include "platform/FileSystem.h"

namespace {

const wchar_t kCacheModeKey[] = L"app.appcds.cache";
const wchar_t kCacheTimeoutKey[] = L"app.appcds.timeout";
const wchar_t kSharedArchiveFileOption[] = L"-XX:SharedArchiveFile";

bool AsksForAutomaticCache(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  std::wstring value;
  // Exact and case-sensitive: "Auto" or "auto " is not auto, and such a value gives On.
  return config.GetValue(keys[L"CONFIG_SECTION_APPLICATION"], kCacheModeKey, value) && value == L"auto";
}

// Reads the cache file of the section "AppCDSJVMOptions"; false when it names none.
bool ReadCacheFileName(ISectionalPropertyContainer& config, ConfigKeyTable& keys, PackageSettings& settings) {
  // True also for a present but empty value such as "-XX:SharedArchiveFile=". The callers then
  // take the section but add no converted name.
  return config.GetValue(keys[L"CONFIG_SECTION_APPCDSJVMOPTIONS"], kSharedArchiveFileOption,
                         settings.appCDSCacheFileName);
}

// Whole seconds from 1 to the longest limit, decimal without a sign; 0 otherwise.
unsigned ParseSeconds(const std::wstring& value) {
  // Rejecting more than four characters first keeps the sum at 9999 or below, so it cannot
  // overflow. "99999999999" gives 0 here.
  if (value.empty() || value.size() > 4) return 0;
  unsigned seconds = 0;
  for (wchar_t c : value) {
    if (c < L'0' || c > L'9') return 0;
    // Leading zeros count: "0600" gives 600. "3601" passes this loop but fails the limit below,
    // and "0" also gives 0, so 0 always means invalid.
    seconds = seconds * 10 + static_cast<unsigned>(c - L'0');
  }
  return seconds <= kLongestCacheGenerationSeconds ? seconds : 0;
}

// A section read from a file keeps every entry of a repeated key, so adding the
// converted name to the configuration's section lands after the entry as written;
// appending it to the taken options gives the same list without changing the
// configuration.
void SelectCacheOptions(ISectionalPropertyContainer& config, ConfigKeyTable& keys, PackageSettings& settings) {
  // The limit is read before the archive check, so it is set even when the section yields no
  // options.
  settings.appCDSGenerationSeconds = ReadCacheGenerationSeconds(config, keys);
  if (!ReadCacheFileName(config, keys, settings)) {
    DiagnosticLog::WriteProcessLog("SelectJvmOptionSection", 70,
                                   "[%S] has no %S entry: no JVM options from it, and no cache to use",
                                   keys[L"CONFIG_SECTION_APPCDSJVMOPTIONS"].c_str(), kSharedArchiveFileOption);
    // The section is left in the configuration untaken, so jvmOptions gain nothing from it.
    return;
  }
  config.TakeSection(keys[L"CONFIG_SECTION_APPCDSJVMOPTIONS"], settings.jvmOptions);
  if (!settings.appCDSCacheFileName.empty()) {
    // "$CACHEDIR/app.jsa" becomes "$CACHEDIR\app.jsa". It is appended after the slashed entry the
    // section already gave.
    settings.appCDSCacheFileName = ToBackslashes(settings.appCDSCacheFileName);
    settings.jvmOptions.Append(kSharedArchiveFileOption, settings.appCDSCacheFileName);
  }
}

void SelectGenerateCacheOptions(ISectionalPropertyContainer& config, ConfigKeyTable& keys,
                                PackageSettings& settings) {
  // The generating run always takes its own section. Its archive entry is passed through
  // unconverted.
  config.TakeSection(keys[L"CONFIG_SECTION_APPCDSGENERATECACHEJVMOPTIONS"], settings.jvmOptions);
  // The name comes from "AppCDSJVMOptions", the archive the normal runs use, not from the
  // generating section.
  if (ReadCacheFileName(config, keys, settings)) {
    settings.appCDSCacheFileName = ToBackslashes(settings.appCDSCacheFileName);
  }
}

}  // namespace

void SettleAppCDSMode(Platform& platform, ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  // Only an undecided mode is settled, so a mode set by a command-line flag, including
  // GenerateCache, is never overwritten.
  if (platform.GetAppCDSMode() != AppCDSMode::Undetermined) return;
  const std::wstring& section = keys[L"CONFIG_SECTION_APPCDSJVMOPTIONS"];
  // A header with no entries counts as absent here, so it gives Off.
  if (!config.ContainsSection(section)) {
    platform.SetAppCDSMode(AppCDSMode::Off);
    DiagnosticLog::WriteProcessLog("SettleAppCDSMode", 50, "class-data sharing off: no [%S]", section.c_str());
  } else if (AsksForAutomaticCache(config, keys)) {
    platform.SetAppCDSMode(AppCDSMode::Auto);
    DiagnosticLog::WriteProcessLog("SettleAppCDSMode", 52, "class-data sharing auto: [%S] and %S=auto", section.c_str(),
                                   kCacheModeKey);
  } else {
    platform.SetAppCDSMode(AppCDSMode::On);
    DiagnosticLog::WriteProcessLog("SettleAppCDSMode", 54, "class-data sharing on: [%S], and %S is not auto",
                                   section.c_str(), kCacheModeKey);
  }
}

void SelectJvmOptionSection(AppCDSMode mode, ISectionalPropertyContainer& config, ConfigKeyTable& keys,
                            PackageSettings& settings) {
  switch (mode) {
    case AppCDSMode::Off:
      config.TakeSection(keys[L"CONFIG_SECTION_JVMOPTIONS"], settings.jvmOptions);
      break;
    case AppCDSMode::GenerateCache:
      SelectGenerateCacheOptions(config, keys, settings);
      break;
    case AppCDSMode::On:
    case AppCDSMode::Auto:
      SelectCacheOptions(config, keys, settings);
      break;
    case AppCDSMode::Undetermined:
      // Reached only when SettleAppCDSMode was skipped.
      throw Exception(kUndeterminedModeText);
  }
}

void PrepareAppCDSCacheGeneration(const std::wstring& cacheDirectory, const std::wstring& cacheFileName) {
  DiagnosticLog::WriteProcessLog("PrepareAppCDSCacheGeneration", 90, "this process makes the cache %S",
                                 cacheFileName.c_str());
  // A folder that had to be created holds no cache file, so the delete is skipped.
  if (!DirectoryExists(cacheDirectory)) {
    CreateDirectoryPath(cacheDirectory);
    return;
  }
  if (FileExists(cacheFileName)) DeleteFileForced(cacheFileName);
}

bool IsAppCDSApplicationKey(const std::wstring& key) { return key == kCacheModeKey || key == kCacheTimeoutKey; }

unsigned ReadCacheGenerationSeconds(ISectionalPropertyContainer& config, ConfigKeyTable& keys) {
  std::wstring value;
  // A missing key gives the default silently. Only a present but unusable value is logged.
  if (!config.GetValue(keys[L"CONFIG_SECTION_APPLICATION"], kCacheTimeoutKey, value)) {
    return kDefaultCacheGenerationSeconds;
  }
  unsigned seconds = ParseSeconds(value);
  if (seconds != 0) return seconds;
  DiagnosticLog::WriteProcessLog("ReadCacheGenerationSeconds", 100,
                                 "%S=%S is no whole number of seconds from 1 to %u: %u seconds", kCacheTimeoutKey,
                                 value.c_str(), kLongestCacheGenerationSeconds, kDefaultCacheGenerationSeconds);
  return kDefaultCacheGenerationSeconds;
}

// "cache\app.jsa" gives "cache\app.jsa.failed".
std::wstring CacheFailureMarkerName(const std::wstring& cacheFileName) { return cacheFileName + L".failed"; }

std::vector<std::wstring> CacheGenerationFingerprint(const std::vector<std::wstring>& files) {
  std::vector<std::wstring> lines;
  // One line per file in the given order, and the marker check compares whole lists for equality.
  // The same files in another order, or one fewer file, do not match.
  for (const std::wstring& file : files) lines.push_back(file + L" | " + DescribeFileState(file));
  return lines;
}

bool CacheGenerationFailedBefore(const std::wstring& markerFileName, const std::vector<std::wstring>& fingerprint) {
  // The existence check means no marker simply reads as no earlier failure.
  return FileExists(markerFileName) && ReadTextLines(markerFileName) == fingerprint;
}

FileWriteResult WriteCacheFailureMarker(const std::wstring& markerFileName, const std::wstring& cacheFileName,
                                        const std::wstring& reason, const std::vector<std::wstring>& fingerprint) {
  std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  // The stamp is 19 characters, which fits the 32-byte buffer with its terminator.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  std::vector<std::wstring> lines = {
      L"# The class-data-sharing cache " + cacheFileName + L" could not be made at " +
          std::wstring(stamp, stamp + std::char_traits<char>::length(stamp)) + L": " + reason + L".",
      L"# It is made again when one of these files changes, or when this file is deleted.",
  };
  // The fingerprint follows the two comment lines, and those same lines are what the next start
  // compares.
  lines.insert(lines.end(), fingerprint.begin(), fingerprint.end());
  return WriteTextLines(markerFileName, lines, true);
}
