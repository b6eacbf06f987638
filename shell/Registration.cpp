/*
 * Registers and unregisters the module with COM, either for the whole machine or for the current
 * user. Both directions switch the thread to the system locale and put the module's path into the
 * APPID and MODULE script variables. They then open the classes root and run two registry scripts
 * from the module's resources, plus the type library step. Registration runs the AppID script, the
 * class script and the type library in that order, stopping at the first failure. Unregistration
 * runs all three in reverse.
 */
#include "Registration.h"

#include <string>
#include <vector>

#include "Identifiers.h"
#include "RegistryScript.h"
#include "TypeLibraryRegistration.h"
#include "platform/ModuleFileName.h"
#include "platform/WindowsHandles.h"

namespace {

constexpr int kAppIdScript = 101;
constexpr int kClassScript = 102;

// Registration text is compared and written under the system's locale, whatever
// the calling thread uses.
class SystemThreadLocale {
 public:
  // The caller's locale is saved before the switch and restored in the destructor, so the thread
  // leaves as it came.
  SystemThreadLocale() noexcept : previous(::GetThreadLocale()) {
    ::SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
  }
  SystemThreadLocale(const SystemThreadLocale&) = delete;
  SystemThreadLocale& operator=(const SystemThreadLocale&) = delete;
  ~SystemThreadLocale() { ::SetThreadLocale(previous); }

 private:
  LCID previous;
};

// Per-user registration puts the class entries below the user's own classes key.
HRESULT OpenRegistrationRoot(bool perUser, UniqueRegistryKey& root) {
  // Machine registration opens HKEY_CLASSES_ROOT itself through an empty subkey. A status of 0
  // maps to S_OK.
  HKEY parent = perUser ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
  const wchar_t* subkey = perUser ? L"Software\\Classes" : L"";
  LSTATUS status = ::RegCreateKeyExW(parent, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, root.receive(), nullptr);
  return HRESULT_FROM_WIN32(status);
}

HRESULT RunScript(HINSTANCE module, int id, const ScriptVariables& variables, HKEY root,
                  bool registering) {
  std::optional<std::wstring> text = LoadRegistryScript(module, id);
  if (!text) return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
  // Both directions parse the same script, so removal reaches the keys that registration wrote.
  std::optional<std::vector<RegistryEntry>> entries = ParseRegistryScript(*text, variables);
  if (!entries) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  return registering ? ApplyRegistryEntries(root, *entries) : RemoveRegistryEntries(root, *entries);
}

HRESULT ModuleInformation(HINSTANCE module, std::wstring& path, ScriptVariables& variables) {
  path = ModuleFileName(module);
  if (path.empty()) return HRESULT_FROM_WIN32(::GetLastError());
  variables = {{L"APPID", kAppIdText}, {L"MODULE", path}};
  return S_OK;
}

}  // namespace

HRESULT RegisterModule(HINSTANCE module, bool perUser) {
  SystemThreadLocale locale;
  std::wstring path;
  ScriptVariables variables;
  if (HRESULT hr = ModuleInformation(module, path, variables); FAILED(hr)) return hr;
  UniqueRegistryKey root;
  if (HRESULT hr = OpenRegistrationRoot(perUser, root); FAILED(hr)) return hr;
  if (HRESULT hr = RunScript(module, kAppIdScript, variables, root.get(), true); FAILED(hr)) {
    return hr;
  }
  if (HRESULT hr = RunScript(module, kClassScript, variables, root.get(), true); FAILED(hr)) {
    return hr;
  }
  // The type library comes last, and only after both scripts have been applied.
  return RegisterTypeLibrary(path, perUser);
}

// Every step runs even when one before it failed, so that as little as possible
// stays behind; the first failure is the result.
HRESULT UnregisterModule(HINSTANCE module, bool perUser) {
  SystemThreadLocale locale;
  std::wstring path;
  ScriptVariables variables;
  if (HRESULT hr = ModuleInformation(module, path, variables); FAILED(hr)) return hr;
  UniqueRegistryKey root;
  if (HRESULT hr = OpenRegistrationRoot(perUser, root); FAILED(hr)) return hr;
  // A braced list is evaluated left to right. So the class entries go first, the type library
  // second and the AppID entries last, the reverse of RegisterModule.
  const HRESULT results[] = {
      RunScript(module, kClassScript, variables, root.get(), false),
      UnregisterTypeLibrary(path, perUser),
      RunScript(module, kAppIdScript, variables, root.get(), false),
  };
  for (HRESULT hr : results) {
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
