/*
 * A host build of Platform for running the library's tests outside Windows. GetInstance hands out
 * one lazily built NativeBuildPlatform. Dialogs, library loading, processes and folder lookups
 * only return empty, null, false or Cancel. The executable path is the one real answer: it is read
 * from /proc/self/exe, and its separators are turned into backslashes so that it has the same
 * shape as a Windows path. The install directory is the directory taken from that path.
 */
#include "platform/NativeBuildPlatform.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "config/ISectionalPropertyContainer.h"
#include "platform/FilePath.h"
#include "platform/PlatformString.h"
#include "platform/Process.h"

// Operations that the host tests do not reach answer as their Windows counterparts
// answer a failure.

Platform& Platform::GetInstance() {
  // A function-local static is built on the first call only, and C++11 makes that first build safe
  // when several threads call at once.
  static NativeBuildPlatform instance;
  return instance;
}

void NativeBuildPlatform::ShowError(const std::wstring&) {}
void NativeBuildPlatform::ShowErrorTitled(const std::wstring&, const std::wstring&) {}
// With no one to answer, the dialog counts as cancelled.
DialogAnswer NativeBuildPlatform::AskOkCancel(const std::wstring&, const std::wstring&) { return DialogAnswer::Cancel; }
void NativeBuildPlatform::ChangeWorkingDirectory(const std::wstring&) {}
void* NativeBuildPlatform::ReservedSlot5(void*, void*) { return nullptr; }
void* NativeBuildPlatform::ReservedSlot6(void*, void*) { return nullptr; }
std::wstring NativeBuildPlatform::GetRoamingDataDirectory() { return {}; }
std::wstring NativeBuildPlatform::FindRuntimeJvmLibrary(const std::wstring&) { return {}; }
std::wstring NativeBuildPlatform::FindSystemJvmLibrary() { return {}; }
std::wstring NativeBuildPlatform::FindSystemJavaHome() { return {}; }
std::unique_ptr<ISectionalPropertyContainer> NativeBuildPlatform::OpenConfigFile(const std::wstring&) {
  return nullptr;
}

std::wstring NativeBuildPlatform::GetExecutablePath() {
  char buffer[PATH_MAX] = {};
  // readlink writes no NUL, so one byte is kept in reserve, and the returned length bounds the
  // string. Both -1 (error) and 0 give an empty path.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return {};
  std::wstring path = PlatformString::MultibyteStringToWideString(std::string(buffer, length));
  // "/opt/tool/bin/tool" becomes "\opt\tool\bin\tool".
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring NativeBuildPlatform::GetInstallDirectory() { return ExtractDirectory(GetExecutablePath()); }
ModuleHandle NativeBuildPlatform::OpenLibrary(const std::wstring&) { return nullptr; }
bool NativeBuildPlatform::CloseLibrary(ModuleHandle) { return false; }
void* NativeBuildPlatform::FindLibrarySymbol(ModuleHandle, const std::string&) { return nullptr; }
std::vector<std::wstring> NativeBuildPlatform::ListLibraryImports(const std::wstring&) { return {}; }
std::vector<std::wstring> NativeBuildPlatform::SelectRuntimeDependencies(const std::vector<std::wstring>&) {
  return {};
}
std::unique_ptr<Process> NativeBuildPlatform::NewProcess() { return nullptr; }
// Every caller counts as being on the main thread.
bool NativeBuildPlatform::OnMainThread() { return true; }
uint64_t NativeBuildPlatform::GetAddressSpaceMegabytes() { return 0; }
