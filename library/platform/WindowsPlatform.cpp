#include "platform/WindowsPlatform.h"

#include <windows.h>

#include <direct.h>

#include "config/IniFile.h"
#include "config/LegacyConfig.h"
#include "launch/DiagnosticLog.h"
#include "platform/FilePath.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolderPath.h"
#include "platform/ModuleFileName.h"
#include "platform/PeImports.h"
#include "platform/RegistryKey.h"
#include "platform/RuntimeDependencies.h"
#include "platform/WindowsProcess.h"

namespace {

const wchar_t kJavaRuntimeKey[] = L"SOFTWARE\\JavaSoft\\Java Runtime Environment";

// Client before server, and a JDK image (with its jre folder) before a bare runtime.
// The last candidate is the answer when none of the others exists.
const wchar_t* const kJvmLibraryCandidates[] = {
    L"jre\\bin\\client\\jvm.dll",
    L"jre\\bin\\server\\jvm.dll",
    L"bin\\client\\jvm.dll",
    L"bin\\server\\jvm.dll",
};

// A drive or UNC path; the altered search order is defined for those alone.
bool IsFullPath(const std::wstring& path) {
  bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  return drive || path.compare(0, 2, L"\\\\") == 0;
}

// The DLL directory the process has named, or an empty text when it has none.
std::wstring CurrentDllDirectory() {
  std::wstring folder(GetDllDirectoryW(0, nullptr), L'\0');
  if (folder.empty()) return folder;
  folder.resize(GetDllDirectoryW(static_cast<DWORD>(folder.size()), &folder[0]));
  return folder;
}

// While it lives, DLLs are searched in `folder` right after the folder of the
// library being loaded, and never in the current directory. Afterwards the search is
// left as it was found: the executable names its own folder, which keeps the current
// directory out; where none was named, an empty name still does that on Windows.
class DllSearchFolder {
 public:
  explicit DllSearchFolder(const std::wstring& folder) : previous(CurrentDllDirectory()) {
    SetDllDirectoryW(folder.c_str());
  }
  ~DllSearchFolder() { SetDllDirectoryW(previous.c_str()); }
  DllSearchFolder(const DllSearchFolder&) = delete;
  DllSearchFolder& operator=(const DllSearchFolder&) = delete;

 private:
  std::wstring previous;
};

// What the loader answered, with the system's error as it stood right after the load.
// Windows' wording of an error may name the file as "%1".
void LogLibraryLoad(const std::wstring& library, HMODULE module, DWORD error) {
  if (module != nullptr) {
    DiagnosticLog::WriteProcessLog("WindowsPlatform::OpenLibrary", 160, "loaded %S", library.c_str());
    return;
  }
  std::wstring reason = DescribeSystemError(error);
  size_t placeholder = reason.find(L"%1");
  if (placeholder != std::wstring::npos) reason.replace(placeholder, 2, library);
  DiagnosticLog::WriteProcessLog("WindowsPlatform::OpenLibrary", 162, "cannot load %S: system error %u %S",
                                 library.c_str(), static_cast<unsigned>(error), reason.c_str());
}

std::wstring JoinedNames(const std::vector<std::wstring>& names) {
  std::wstring joined;
  for (const std::wstring& name : names) joined += (joined.empty() ? L"" : L", ") + name;
  return joined.empty() ? L"none" : joined;
}

}  // namespace

Platform& Platform::GetInstance() {
  static WindowsPlatform instance;
  return instance;
}

WindowsPlatform::WindowsPlatform()
    : mainThreadId(GetCurrentThreadId()) {}

WindowsPlatform::~WindowsPlatform() = default;

int WindowsPlatform::ShowMessageBox(const std::wstring& text, const std::wstring& caption, unsigned style) {
  DiagnosticLog::WriteProcessLog("WindowsPlatform::ShowMessageBox", 80, "message box \"%S\": %S", caption.c_str(),
                                 text.c_str());
  return MessageBoxW(nullptr, text.c_str(), caption.c_str(), style);
}

void WindowsPlatform::ShowError(const std::wstring& text) {
  ShowMessageBox(text, ExtractFileName(GetExecutablePath()), MB_ICONERROR);
}

void WindowsPlatform::ShowErrorTitled(const std::wstring& title, const std::wstring& text) {
  ShowMessageBox(text, title.empty() ? text : title, MB_ICONERROR);
}

DialogAnswer WindowsPlatform::AskOkCancel(const std::wstring& title, const std::wstring& text) {
  return ShowMessageBox(text, title, MB_OKCANCEL) == IDOK ? DialogAnswer::Ok : DialogAnswer::Cancel;
}

void WindowsPlatform::ChangeWorkingDirectory(const std::wstring& path) { _wchdir(path.c_str()); }

void* WindowsPlatform::ReservedSlot5(void*, void*) { return nullptr; }

void* WindowsPlatform::ReservedSlot6(void*, void*) { return nullptr; }

std::wstring WindowsPlatform::GetRoamingDataDirectory() { return ReadKnownFolderPath(kRoamingAppDataFolder); }

std::wstring WindowsPlatform::FindRuntimeJvmLibrary(const std::wstring& runtimeDirectory) {
  std::wstring base = IncludeTrailingBackslash(runtimeDirectory);
  const size_t last = sizeof(kJvmLibraryCandidates) / sizeof(kJvmLibraryCandidates[0]) - 1;
  for (size_t index = 0; index < last; ++index) {
    std::wstring candidate = base + kJvmLibraryCandidates[index];
    if (FileExists(candidate)) return candidate;
  }
  return base + kJvmLibraryCandidates[last];
}

std::wstring WindowsPlatform::FindSystemJvmLibrary() {
  std::wstring home = FindSystemJavaHome();
  if (home.empty()) return {};
  return FindRuntimeJvmLibrary(home);
}

std::wstring WindowsPlatform::FindSystemJavaHome() {
  // The registered runtime serves only launches without class-data sharing.
  if (GetAppCDSMode() != AppCDSMode::Off) return {};
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!key.Open(kJavaRuntimeKey)) return {};
  std::wstring version = key.ReadString(L"CurrentVersion");
  if (version.empty() || !key.Open(std::wstring(kJavaRuntimeKey) + L"\\" + version)) return {};
  std::wstring home = key.ReadString(L"JavaHome");
  return DirectoryExists(home) ? home : std::wstring();
}

std::unique_ptr<ISectionalPropertyContainer> WindowsPlatform::OpenConfigFile(const std::wstring& path) {
  return LoadPackageConfiguration(path);
}

std::wstring WindowsPlatform::GetExecutablePath() { return ModuleFileName(nullptr); }

std::wstring WindowsPlatform::GetInstallDirectory() { return ExtractDirectory(GetExecutablePath()); }

// A library loaded by full path finds its own dependencies beside itself first and
// then in the folder above: a Java runtime's jvm.dll lies in bin\server (or
// jre\bin\client, and so on), and the runtime ships the DLLs it imports, such as
// its C runtime, in bin (jre\bin). The system folders and then PATH come after them;
// neither the executable's folder nor the current directory is searched.
// The altered search takes backslashes only; a runtime folder may be configured
// with slashes.
ModuleHandle WindowsPlatform::OpenLibrary(const std::wstring& path) {
  std::wstring library = ToBackslashes(path);
  HMODULE module = nullptr;
  DWORD error = 0;
  if (!IsFullPath(library)) {
    module = LoadLibraryW(library.c_str());
    error = GetLastError();
  } else {
    DllSearchFolder runtime(ExtractDirectory(ExtractDirectory(library)));
    module = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    error = GetLastError();
  }
  LogLibraryLoad(library, module, error);
  return module;
}

bool WindowsPlatform::CloseLibrary(ModuleHandle module) {
  return FreeLibrary(static_cast<HMODULE>(module)) != FALSE;
}

void* WindowsPlatform::FindLibrarySymbol(ModuleHandle module, const std::string& name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name.c_str()));
}

std::vector<std::wstring> WindowsPlatform::ListLibraryImports(const std::wstring& path) {
  return ListImportedLibraryNames(path);
}

std::vector<std::wstring> WindowsPlatform::SelectRuntimeDependencies(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> selected = SelectRuntimeDependenciesIn(RuntimeDirectory(), names);
  if (DiagnosticLog::IsOn()) {
    std::wstring imports = JoinedNames(names);
    if (selected.empty()) {
      DiagnosticLog::WriteProcessLog("WindowsPlatform::SelectRuntimeDependencies", 190,
                                     "no C runtime of the runtime to load first (the JVM library imports %S)",
                                     imports.c_str());
    } else {
      DiagnosticLog::WriteProcessLog("WindowsPlatform::SelectRuntimeDependencies", 192,
                                     "%S is loaded first (the JVM library imports %S)", selected[0].c_str(),
                                     imports.c_str());
    }
  }
  return selected;
}

std::unique_ptr<Process> WindowsPlatform::NewProcess() { return std::make_unique<WindowsProcess>(); }

bool WindowsPlatform::OnMainThread() { return GetCurrentThreadId() == mainThreadId; }

uint64_t WindowsPlatform::GetAddressSpaceMegabytes() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(info.lpMaximumApplicationAddress)) >> 20;
}
