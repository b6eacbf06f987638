#include "config/LegacyConfig.h"

#include "config/IPropertyContainer.h"
#include "config/IniFile.h"
#include "config/OptionText.h"
#include "config/PropertyFile.h"
#include "launch/DiagnosticLog.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/TextLines.h"

namespace {

// The application keys a flat file may carry, by logical identifier, in the order
// they are copied.
const wchar_t* const kApplicationKeys[] = {
    L"CONFIG_MAINJAR_KEY",  L"CONFIG_MAINCLASSNAME_KEY", L"CONFIG_CLASSPATH_KEY",
    L"APP_NAME_KEY",        L"CONFIG_APP_ID_KEY",        L"JVM_RUNTIME_KEY",
    L"CONFIG_APP_IDENTIFIER", L"CONFIG_APP_MEMORY",      L"CONFIG_SPLASH_KEY",
};

// Calls `take` with "1", "2", "3" ... until it reports a missing key. A list can
// have no more items than the properties have entries, so no more are tried.
template <typename Take>
void ForEachNumber(IPropertyContainer& properties, Take take) {
  const unsigned long long count = properties.GetCount();
  for (unsigned long long i = 1; i <= count; ++i) {
    if (!take(std::to_wstring(i))) return;
  }
}

// The numbered lists of the flat format, as the readers above take them: the key of
// item `number` is prefix, number and suffix (both halves for a pair).
struct NumberedList {
  const wchar_t* prefix;
  const wchar_t* suffix;
  const wchar_t* otherSuffix;  // the pair's other half, or null
};

const NumberedList kNumberedLists[] = {
    {L"jvmarg.", L"", nullptr},
    {L"jvmuserarg.", L".name", L".value"},
    {L"jvmuserarg.", L".value", L".name"},
    {L"arg.", L"", nullptr},
};

// The number of the list's key `key`: decimal from 1 without leading zeros; 0 when
// the key is not one of the list's.
unsigned long long ItemNumber(const NumberedList& list, const std::wstring& key) {
  std::wstring prefix = list.prefix;
  std::wstring suffix = list.suffix;
  if (key.size() <= prefix.size() + suffix.size() || key.compare(0, prefix.size(), prefix) != 0 ||
      key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  std::wstring digits = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
  if (digits[0] == L'0' || digits.size() > 18) return 0;
  unsigned long long number = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return 0;
    number = number * 10 + static_cast<unsigned long long>(c - L'0');
  }
  return number;
}

// How many items the reader of the list takes: 1, 2, 3 ... up to the first missing.
unsigned long long ReadLength(IPropertyContainer& properties, const NumberedList& list) {
  unsigned long long length = 0;
  ForEachNumber(properties, [&](const std::wstring& number) {
    std::wstring value;
    bool present = properties.GetValue(list.prefix + number + list.suffix, value) &&
                   (list.otherSuffix == nullptr || properties.GetValue(list.prefix + number + list.otherSuffix, value));
    if (present) ++length;
    return present;
  });
  return length;
}

bool IsApplicationKey(const std::wstring& key) {
  ConfigKeyTable keys = Platform::GetInstance().GetConfigKeyTable();
  for (const wchar_t* identifier : kApplicationKeys) {
    if (keys[identifier] == key) return true;
  }
  return false;
}

// A flat file's keys that the conversion leaves out, each on a line of the log: keys
// it does not know, and items of a list after a gap in its numbering.
void LogIgnoredFlatKeys(PropertyFile& properties, const std::wstring& fileName) {
  for (const std::wstring& key : properties.GetKeys()) {
    if (IsApplicationKey(key)) continue;
    const NumberedList* list = nullptr;
    unsigned long long number = 0;
    for (const NumberedList& candidate : kNumberedLists) {
      number = ItemNumber(candidate, key);
      if (number != 0) {
        list = &candidate;
        break;
      }
    }
    if (list == nullptr) {
      DiagnosticLog::WriteProcessLog("LoadPackageConfiguration", 45, "%S: unknown key %S, ignored", fileName.c_str(),
                                     key.c_str());
      continue;
    }
    unsigned long long length = ReadLength(properties, *list);
    if (number <= length) continue;
    DiagnosticLog::WriteProcessLog("LoadPackageConfiguration", 46,
                                   "%S: %S ignored: its list stops after number %u; numbers go 1, 2, 3 without a gap",
                                   fileName.c_str(), key.c_str(), static_cast<unsigned>(length));
  }
}

}  // namespace

OrderedTable ReadLegacyJvmArgs(IPropertyContainer& properties) {
  OrderedTable options;
  ForEachNumber(properties, [&](const std::wstring& number) {
    std::wstring text;
    if (!properties.GetValue(L"jvmarg." + number, text)) return false;
    if (!text.empty()) {
      KeyValue option = SplitNameValue(text);
      options.Append(option.key, option.value);
    }
    return true;
  });
  return options;
}

OrderedTable ReadLegacyJvmUserArgs(IPropertyContainer& properties) {
  OrderedTable options;
  ForEachNumber(properties, [&](const std::wstring& number) {
    std::wstring name;
    std::wstring value;
    if (!properties.GetValue(L"jvmuserarg." + number + L".name", name) ||
        !properties.GetValue(L"jvmuserarg." + number + L".value", value)) {
      return false;
    }
    if (!name.empty() && !value.empty()) options.Append(name, value);
    return true;
  });
  return options;
}

std::vector<std::wstring> ReadLegacyArgs(IPropertyContainer& properties) {
  std::vector<std::wstring> arguments;
  ForEachNumber(properties, [&](const std::wstring& number) {
    std::wstring argument;
    if (!properties.GetValue(L"arg." + number, argument)) return false;
    if (!argument.empty()) arguments.push_back(argument);
    return true;
  });
  return arguments;
}

void CopyApplicationKey(IPropertyContainer& properties, IniFile& target, const std::wstring& keyName) {
  std::wstring value;
  if (!properties.GetValue(keyName, value)) return;
  ConfigKeyTable keys = Platform::GetInstance().GetConfigKeyTable();
  target.Append(keys[L"CONFIG_SECTION_APPLICATION"], keyName, value);
}

void ConvertLegacyConfig(const std::wstring& fileName, IniFile& target) {
  PropertyFile properties;
  if (!properties.LoadFromFile(fileName)) return;
  ConvertLegacyProperties(properties, target);
}

void ConvertLegacyProperties(IPropertyContainer& properties, IniFile& target) {
  ConfigKeyTable keys = Platform::GetInstance().GetConfigKeyTable();
  for (const wchar_t* identifier : kApplicationKeys) CopyApplicationKey(properties, target, keys[identifier]);
  target.AppendSection(keys[L"CONFIG_SECTION_JVMOPTIONS"], ReadLegacyJvmArgs(properties));
  target.AppendSection(keys[L"CONFIG_SECTION_JVMUSEROPTIONS"], ReadLegacyJvmUserArgs(properties));
  OrderedTable arguments;
  for (const std::wstring& argument : ReadLegacyArgs(properties)) {
    KeyValue pair = SplitNameValue(argument);
    arguments.Append(pair.key, pair.value);
  }
  target.AppendSection(keys[L"CONFIG_SECTION_ARGOPTIONS"], arguments);
}

std::unique_ptr<IniFile> LoadPackageConfiguration(const std::wstring& fileName) {
  auto config = std::make_unique<IniFile>();
  if (fileName.empty()) return config;
  // One read serves both formats: the file is decoded whole, and the sectioned
  // reader takes each line where it stands in that text.
  DecodedText text;
  ReadTextFile(fileName, text);
  if (config->LoadFromLineViews(text.LineViews())) {
    DiagnosticLog::WriteProcessLog("LoadPackageConfiguration", 40, "configuration %S: sectioned format", fileName.c_str());
    return config;
  }
  PropertyFile properties;
  if (!properties.LoadFromLines(text.LineStrings())) {
    DiagnosticLog::WriteProcessLog("LoadPackageConfiguration", 42,
                                   "configuration %S: no line to read (empty, only comments, or unreadable)",
                                   fileName.c_str());
    return config;
  }
  DiagnosticLog::WriteProcessLog("LoadPackageConfiguration", 41, "configuration %S: flat format, converted",
                                 fileName.c_str());
  ConvertLegacyProperties(properties, *config);
  if (DiagnosticLog::IsOn()) LogIgnoredFlatKeys(properties, fileName);
  return config;
}
