#include "jvm/JavaVirtualMachine.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/OptionText.h"
#include "jvm/Exception.h"
#include "jvm/JniClass.h"
#include "jvm/JniLocalRef.h"
#include "jvm/JniStringArray.h"
#include "jvm/JvmLibrary.h"
#include "jvm/JvmOptionList.h"
#include "launch/AppPackage.h"
#include "launch/DiagnosticLog.h"
#include "launch/MessageCatalog.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/PlatformString.h"

namespace {

void AddSystemProperties(const PackageSettings& settings, JvmOptionList& options) {
  options.AddOption(L"-Djava.class.path", settings.classPath);
  options.AddOption(L"-Djava.library.path", settings.appFilesDirectory + L";" + settings.launcherDirectory);
  options.AddOption(L"-Djava.launcher.path", settings.launcherDirectory);
  options.AddOption(L"-Dapp.preferences.id", settings.appId);
}

const uint64_t kMegabyte = 1024 * 1024;
const wchar_t kMaximumHeap[] = L"-Xmx";

// The size of the last "-Xmx" among the user's options, which is the one the JVM
// takes; false when they have none.
bool FindUserMaximumHeap(const OrderedTable& userOptions, std::wstring& size) {
  bool found = false;
  for (const auto& entry : userOptions) {
    std::wstring option = JoinNameValue(entry.key, entry.value);
    if (option.compare(0, 4, kMaximumHeap) != 0) continue;
    size = option.substr(4);
    found = true;
  }
  return found;
}

// A heap size as the JVM reads one: decimal digits with an optional unit k, m, g or
// t in either case, bytes without one. False for any other text.
bool HeapSizeBytes(const std::wstring& text, uint64_t& bytes) {
  size_t end = text.find_first_not_of(L"0123456789");
  if (end == std::wstring::npos) end = text.size();
  if (end == 0 || end > 19 || text.size() > end + 1) return false;
  uint64_t unit = 1;
  if (end < text.size()) {
    size_t letter = std::wstring(L"kKmMgGtT").find(text[end]);
    if (letter == std::wstring::npos) return false;
    unit = uint64_t{1} << (10 * (letter / 2 + 1));
  }
  uint64_t number = std::stoull(text.substr(0, end));
  if (number > UINT64_MAX / unit) return false;
  bytes = number * unit;
  return true;
}

// The initial heap is the maximum up to 256 MB, and 256 MB above it.
void AddInitialHeap(bool atMost256Megabytes, const std::wstring& maximum, JvmOptionList& options) {
  options.AddOption(atMost256Megabytes ? L"-Xms" + maximum : std::wstring(L"-Xms256m"), L"");
}

// A heap of 0 MB is one that no JVM accepts: it would refuse to start at every
// launch. Without heap options it chooses its own. A maximum heap among the user's
// options is the user's choice and stands: the package's size then gives way, and
// the initial heap follows the user's maximum, so that it never exceeds it. A user
// size the JVM will not read gets no initial heap beside it.
void AddHeapOptions(const PackageSettings& settings, const OrderedTable& userOptions, JvmOptionList& options) {
  if (settings.hasMemorySize != 1 || settings.memorySize == 0) return;
  std::wstring userSize;
  if (FindUserMaximumHeap(userOptions, userSize)) {
    uint64_t bytes = 0;
    if (HeapSizeBytes(userSize, bytes)) AddInitialHeap(bytes <= 256 * kMegabyte, userSize, options);
    return;
  }
  std::wstring size = PlatformString(static_cast<uint32_t>(settings.memorySize)).toWString() + L"m";
  options.AddOption(kMaximumHeap + size, L"");
  AddInitialHeap(settings.memorySize <= 256, size, options);
}

std::wstring ToLookupForm(const std::wstring& className) {
  return ReplaceAll(ReplaceAll(className, L".", L"/"), L"\\", L"/");
}

}  // namespace

void JavaVirtualMachine::AddPackageOptions(const PackageSettings& settings, OrderedTable userOptions,
                                           JvmOptionList& options) {
  AddSystemProperties(settings, options);
  options.AddOptions(settings.jvmOptions);
  OrderedTable prepared = PrepareUserOptions(std::move(userOptions));
  options.AddOptions(prepared);
  AddHeapOptions(settings, prepared, options);
}

JavaVirtualMachine::JavaVirtualMachine() = default;

JavaVirtualMachine::~JavaVirtualMachine() {
  // A VM that was created and never destroyed still runs code of the library.
  if (vm != nullptr) static_cast<void>(library.release());
}

void JavaVirtualMachine::ReleaseLibrary() {
  library.reset();
}

bool JavaVirtualMachine::StartJVM() {
  Platform& platform = Platform::GetInstance();
  AppPackage& package = AppPackage::GetInstance();
  JvmOptionList options;
  AddPackageOptions(*package.settings, package.CopyUserJvmOptions(), options);
  std::wstring mainClassName = package.settings->mainClassName;
  if (mainClassName.empty()) {
    platform.ShowError(MessageCatalog::GetInstance().GetMessage(L"no.main.class.specified"));
    return false;
  }
  DiagnosticLog::WriteProcessLog("JavaVirtualMachine::StartJVM", 420, "main class %S, looked up as %S",
                                 mainClassName.c_str(), ToLookupForm(mainClassName).c_str());
  if (!LoadLibraryAndCreate(package, options)) return false;
  try {
    RunMainClass(package, mainClassName);
  } catch (const JavaException& failure) {
    platform.ShowError(failure.message);
    return false;
  }
  return true;
}

bool JavaVirtualMachine::LoadLibraryAndCreate(AppPackage& package, JvmOptionList& options) {
  Platform& platform = Platform::GetInstance();
  library = std::make_unique<JvmLibrary>();
  std::wstring libraryPath = package.GetJVMLibraryFileName();
  library->AddDependencies(platform.SelectRuntimeDependencies(platform.ListLibraryImports(libraryPath)));
  // A library that does not load shows its own message; the missing entry point
  // then reports the failure.
  library->Load(package.GetJVMLibraryFileName());
  const std::wstring& splash = package.settings->splashScreenFileName;
  if (FileExists(splash)) options.AddOption(L"-splash:" + splash, L"");
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_10;
  init.nOptions = static_cast<jint>(options.GetCount());
  init.options = options.BuildOptionArray();
  init.ignoreUnrecognized = JNI_TRUE;
  if (library->CreateJavaVM(&vm, &env, &init)) return true;
  vm = nullptr;
  env = nullptr;
  library.reset();
  return false;
}

void JavaVirtualMachine::RunMainClass(AppPackage& package, const std::wstring& mainClassName) {
  JniClass mainClass(env, ToLookupForm(mainClassName));
  JniStaticMethod main = mainClass.FindStaticMethod(L"main", L"([Ljava/lang/String;)V");
  std::vector<std::wstring> arguments = package.settings->arguments;
  DiagnosticLog::WriteLog("JavaVirtualMachine::StartJVM", 439, "appargs size: %u",
                          static_cast<unsigned>(arguments.size()));
  JniStringArray array(env, arguments);
  JniLocalRef arrayRef(env, array.GetArrayRef());
  // Java threads reach only the package's user tables from here on.
  package.settings.reset();
  main.InvokeVoid(1, array.GetArrayRef());
}

OrderedTable JavaVirtualMachine::PrepareUserOptions(OrderedTable table) {
  OrderedTable prepared;
  for (const auto& entry : table) {
    const std::wstring& name = entry.key;
    const std::wstring& value = entry.value;
    if (!name.empty() && name.back() == L'=') {
      prepared.Append(name.substr(0, name.size() - 1), value);
    } else if (!value.empty() && value.front() == L'=') {
      prepared.Append(name, value.substr(1));
    } else {
      prepared.Append(name + value, L"");
    }
  }
  return prepared;
}
