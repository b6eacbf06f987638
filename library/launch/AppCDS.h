#ifndef QUENDRA_LAUNCH_APPCDS_H
#define QUENDRA_LAUNCH_APPCDS_H

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Platform.h"

class ISectionalPropertyContainer;
struct PackageSettings;

// The class-data-sharing rules: whether this launch uses, generates or ignores the
// cache, and which JVM option section of the configuration it runs with.

// The text of the failure when a launch reaches the JVM options with its mode still
// undecided, which no configuration brings about.
inline constexpr wchar_t kUndeterminedModeText[] = L"Internal Error";

// When the platform's mode is still Undetermined: Auto when the configuration has
// the section "AppCDSJVMOptions" and "app.appcds.cache" of "Application" is exactly
// "auto", On when it has the section otherwise, Off without it. A mode that a
// command-line flag set stays.
void SettleAppCDSMode(Platform& platform, ISectionalPropertyContainer& config, ConfigKeyTable& keys);

// Appends the entries of the section the mode selects to `settings.jvmOptions`:
// "JVMOptions" for Off, "AppCDSGenerateCacheJVMOptions" for GenerateCache,
// "AppCDSJVMOptions" for On and Auto. For On and Auto a "-XX:SharedArchiveFile"
// entry names the cache; without one no options are taken. A non-empty name is
// also appended once more with backslashes for slashes, so the last entry wins.
// For GenerateCache the same entry, when present, names the cache that the
// generating run replaces. The selected section is taken out of `config`, which
// keeps it empty (TakeSection): the package reads it this once. Throws Exception
// kUndeterminedModeText for Undetermined.
void SelectJvmOptionSection(AppCDSMode mode, ISectionalPropertyContainer& config, ConfigKeyTable& keys,
                            PackageSettings& settings);

// The generating run starts from no archive: creates the cache folder when it is
// missing, otherwise deletes the cache file when there is one (an empty name
// names none).
void PrepareAppCDSCacheGeneration(const std::wstring& cacheDirectory, const std::wstring& cacheFileName);

// Whether the key of "Application" is one of class-data sharing's own:
// "app.appcds.cache" or "app.appcds.timeout".
bool IsAppCDSApplicationKey(const std::wstring& key);

// The wait for the cache-generating child. A static dump of 15,675 classes (a
// large desktop application: java.base, java.desktop, java.xml and the security
// modules) takes 10 s of processor time and 34 to 39 s on a busy two-core machine;
// the default leaves three times that. "app.appcds.timeout" of "Application" sets
// it in whole seconds, from 1 to 3600; any other value is ignored.
inline constexpr unsigned kDefaultCacheGenerationSeconds = 120;
inline constexpr unsigned kLongestCacheGenerationSeconds = 3600;
// The limit the configuration sets, or the default.
unsigned ReadCacheGenerationSeconds(ISectionalPropertyContainer& config, ConfigKeyTable& keys);

// A generation that failed is remembered beside the cache, in the cache file's name
// followed by ".failed", with what identifies the package and the runtime it
// failed for: one line per file, its path and its state (size and time of the
// last change), so that a new package or runtime tries again and an unchanged one
// does not. Deleting the file tries again too.
std::wstring CacheFailureMarkerName(const std::wstring& cacheFileName);
std::vector<std::wstring> CacheGenerationFingerprint(const std::vector<std::wstring>& files);
// Whether the marker exists and names exactly these files as they are now.
bool CacheGenerationFailedBefore(const std::wstring& markerFileName, const std::vector<std::wstring>& fingerprint);
// Writes the marker: two comment lines for a reader (the cache, when and why), then
// the fingerprint.
FileWriteResult WriteCacheFailureMarker(const std::wstring& markerFileName, const std::wstring& cacheFileName,
                                        const std::wstring& reason, const std::vector<std::wstring>& fingerprint);

#endif
