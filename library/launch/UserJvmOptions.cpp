#include "launch/UserJvmOptions.h"

#include <cstdint>
#include <cwchar>
#include <vector>

#include "config/IniFile.h"
#include "jvm/WindowsJavaUserPreferences.h"
#include "launch/DiagnosticLog.h"
#include "platform/FilePath.h"
#include "platform/FileSystem.h"

namespace {

// The value of the key's first entry; the key comes from the same table.
std::wstring FirstValue(const OrderedTable& table, const std::wstring& key) {
  std::wstring value;
  table.GetValue(key, value);
  return value;
}

bool DiffersFromDefault(const OrderedTable& defaults, const OrderedTable& newValues, const std::wstring& key) {
  std::wstring defaultValue;
  std::wstring newValue;
  if (!defaults.GetValue(key, defaultValue)) return true;
  return newValues.GetValue(key, newValue) && newValue != defaultValue;
}

OrderedTable ReadOverridesFromFile(const std::wstring& fileName, const std::wstring& section) {
  OrderedTable overrides;
  IniFile file;
  if (!file.LoadFromFile(fileName)) {
    DiagnosticLog::WriteProcessLog("ReadUserJvmOptionOverrides", 40,
                                   "user JVM options file %S is empty, unreadable or not in the sectioned format: "
                                   "no user options taken",
                                   fileName.c_str());
  } else if (!file.GetSection(section, overrides)) {
    DiagnosticLog::WriteProcessLog("ReadUserJvmOptionOverrides", 41,
                                   "user JVM options file %S has no [%S]: no user options taken", fileName.c_str(),
                                   section.c_str());
  } else {
    DiagnosticLog::WriteProcessLog("ReadUserJvmOptionOverrides", 42, "user JVM options from %S: %u entries",
                                   fileName.c_str(), static_cast<unsigned>(overrides.Count()));
  }
  return overrides;
}

OrderedTable ReadOverridesFromPreferences(const std::wstring& appId) {
  OrderedTable overrides;
  WindowsJavaUserPreferences preferences;
  if (preferences.LoadOptions(appId)) overrides.AppendTable(preferences.userOptions);
  return overrides;
}

}  // namespace

OrderedTable MergeUserJvmOptionTables(const OrderedTable& defaults, const OrderedTable& overrides) {
  OrderedTable merged(defaults);
  std::vector<std::wstring> userOnly;
  for (const std::wstring& key : overrides.GetKeys()) {
    if (merged.ContainsKey(key)) {
      merged.ValueOf(key) = FirstValue(overrides, key);
    } else {
      userOnly.push_back(key);
    }
  }
  for (const std::wstring& key : userOnly) merged.Append(key, FirstValue(overrides, key));
  return merged;
}

OrderedTable SelectUserJvmOptionOverrides(const OrderedTable& defaults, const OrderedTable& newValues) {
  OrderedTable kept;
  for (const std::wstring& key : newValues.GetKeys()) {
    if (DiffersFromDefault(defaults, newValues, key)) kept.Append(key, FirstValue(newValues, key));
  }
  return kept;
}

std::wstring MakeUserConfigFileName(const std::wstring& roamingDataDirectory, const std::wstring& appIdentifier) {
  return IncludeTrailingBackslash(roamingDataDirectory) + IncludeTrailingBackslash(appIdentifier) +
         L"packager\\jvmuserargs.cfg";
}

OrderedTable ReadUserJvmOptionOverrides(const std::wstring& fileName, const std::wstring& section,
                                        const std::wstring& appId) {
  if (FileExists(fileName)) return ReadOverridesFromFile(fileName, section);
  OrderedTable overrides = ReadOverridesFromPreferences(appId);
  DiagnosticLog::WriteProcessLog("ReadUserJvmOptionOverrides", 44,
                                 "no user JVM options file %S: %u entries from the registry preferences of \"%S\"",
                                 fileName.c_str(), static_cast<unsigned>(overrides.Count()), appId.c_str());
  return overrides;
}

bool WriteUserJvmOptionOverrides(const std::wstring& fileName, const std::wstring& section,
                                 const OrderedTable& overrides) {
  IniFile file;
  file.AppendSection(section, overrides);
  FileWriteResult result = file.WriteToFile(fileName, true);
  if (result) return true;
  // The change still holds in this process; support sees here why it was gone at
  // the next start.
  std::wstring reason = DescribeSystemError(result.systemError);
  DiagnosticLog::WriteLog("WriteUserJvmOptionOverrides", 85, "cannot replace %S: system error %u %S",
                          fileName.c_str(), static_cast<unsigned>(result.systemError), reason.c_str());
  return false;
}

namespace {

// Whether this process added the key, gave it another value or took it back to the
// default since `saved`.
bool ChangedSince(const OrderedTable& saved, const OrderedTable& wanted, const std::wstring& key) {
  const std::wstring* before = saved.Find(key);
  const std::wstring* after = wanted.Find(key);
  if (before == nullptr || after == nullptr) return before != after;
  return *before != *after;
}

bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c < 0xE000; }

// Where wchar_t holds code points the text has no pairs, and any surrogate is alone.
bool IsUnpairedSurrogate(const std::wstring& text, size_t& i) {
  uint32_t c = static_cast<uint32_t>(text[i]);
  if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(static_cast<uint32_t>(text[i + 1]))) {
    ++i;
    return false;
  }
  return IsHighSurrogate(c) || IsLowSurrogate(c);
}

// A character that the UTF-8 lines of the user file cannot carry as it is.
bool HoldsUnstorable(const std::wstring& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r' || c == L'\n' || c == L'\0' || IsUnpairedSurrogate(text, i)) return true;
  }
  return false;
}

// The text on one log line: line breaks, NUL and unpaired surrogates as escapes.
std::wstring Printable(const std::wstring& text) {
  std::wstring shown;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    size_t at = i;
    if (c == L'\r') {
      shown += L"\\r";
    } else if (c == L'\n') {
      shown += L"\\n";
    } else if (c == L'\0') {
      shown += L"\\0";
    } else if (IsUnpairedSurrogate(text, at)) {
      wchar_t hex[8];
      std::swprintf(hex, 8, L"\\u%04X", static_cast<unsigned>(c));
      shown += hex;
    } else {
      shown.append(text, i, at - i + 1);
      i = at;
    }
  }
  return shown;
}

}  // namespace

// The file is a list of lines without escapes for line breaks: a value with one
// would plant a further option, or a section header, at the next start.
bool CanStoreUserJvmOptions(const OrderedTable& values) {
  for (const auto& entry : values) {
    if (!HoldsUnstorable(entry.key) && !HoldsUnstorable(entry.value)) continue;
    DiagnosticLog::WriteProcessLog("CanStoreUserJvmOptions", 156,
                            "refused %S: a line break, NUL or unpaired surrogate in its name or value; nothing "
                            "was changed",
                            Printable(entry.key).c_str());
    return false;
  }
  return true;
}

FileLock LockUserJvmOptionsFile(const std::wstring& fileName, unsigned long waitMilliseconds) {
  std::wstring directory = ExtractDirectory(fileName);
  if (!directory.empty() && !DirectoryExists(directory)) CreateDirectoryPath(directory);
  std::wstring lockFileName = fileName + L".lock";
  FileLock lock = FileLock::Acquire(lockFileName, waitMilliseconds);
  if (lock.held() || !lock.waitedOut()) return lock;
  // The change then holds in this process only, until a later save of it succeeds.
  std::wstring reason = DescribeSystemError(lock.systemError());
  DiagnosticLog::WriteProcessLog("LockUserJvmOptionsFile", 173, "cannot lock %S within %u ms: system error %u %S",
                          lockFileName.c_str(), static_cast<unsigned>(waitMilliseconds),
                          static_cast<unsigned>(lock.systemError()), reason.c_str());
  return lock;
}

OrderedTable ReadCurrentUserJvmOptionOverrides(const std::wstring& fileName, const std::wstring& section,
                                               const OrderedTable& unchanged) {
  IniFile file;
  if (!file.LoadFromFile(fileName)) return unchanged;
  OrderedTable current;
  file.GetSection(section, current);
  return current;
}

OrderedTable MergeUserJvmOptionChanges(const OrderedTable& saved, const OrderedTable& wanted,
                                       const OrderedTable& current) {
  OrderedTable merged;
  for (const auto& entry : wanted) {
    if (ChangedSince(saved, wanted, entry.key)) {
      merged.Append(entry.key, entry.value);
    } else if (const std::wstring* theirs = current.Find(entry.key)) {
      merged.Append(entry.key, *theirs);
    }
  }
  // What only the file has: another instance's additions. What this process took
  // back to the default stays out.
  for (const auto& entry : current) {
    if (!wanted.ContainsKey(entry.key) && !ChangedSince(saved, wanted, entry.key)) {
      merged.Append(entry.key, entry.value);
    }
  }
  return merged;
}
