#include "TypeLibraryRegistration.h"

#include <oleauto.h>

#include <cwchar>

#include "ComReference.h"
#include "platform/WindowsHandles.h"

namespace {

using RegisterForUserFunction = HRESULT(WINAPI*)(ITypeLib*, OLECHAR*, OLECHAR*);
using UnregisterForUserFunction = HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND);

// The per-user functions are missing from older automation libraries.
template <typename Function>
Function AutomationFunction(const char* name) {
  HMODULE automation = ::GetModuleHandleW(L"oleaut32.dll");
  if (automation == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(automation, name)));
}

std::wstring HelpDirectory(const std::wstring& modulePath) {
  std::size_t separator = modulePath.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : modulePath.substr(0, separator);
}

HRESULT LoadLibraryOf(const std::wstring& modulePath, ComReference<ITypeLib>& library) {
  return ::LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.receive());
}

// The key that registering this library's version, language and system kind writes:
// TypeLib\{LIBID}\1.0\409\win64.
std::wstring RegistrationKey(const TLIBATTR& identity) {
  wchar_t libraryId[40] = {};
  ::StringFromGUID2(identity.guid, libraryId, 40);
  const wchar_t* system = identity.syskind == SYS_WIN64 ? L"win64" : L"win32";
  wchar_t key[128] = {};
  ::swprintf(key, 128, L"TypeLib\\%ls\\%x.%x\\%lx\\%ls", libraryId,
             identity.wMajorVerNum, identity.wMinorVerNum,
             static_cast<unsigned long>(identity.lcid), system);
  return key;
}

// An uninstaller may unregister twice, or unregister what never was registered; the
// automation library then answers with an error although there is nothing to do.
// The classes root shows the user's and the machine's registrations alike, and
// the per-user function does not write below the user's classes everywhere (Wine's
// writes the machine's).
bool IsRegistered(const TLIBATTR& identity) {
  UniqueRegistryKey key;
  return ::RegOpenKeyExW(HKEY_CLASSES_ROOT, RegistrationKey(identity).c_str(), 0, KEY_READ, key.receive()) ==
         ERROR_SUCCESS;
}

}  // namespace

HRESULT RegisterTypeLibrary(const std::wstring& modulePath, bool perUser) {
  ComReference<ITypeLib> library;
  if (HRESULT hr = LoadLibraryOf(modulePath, library); FAILED(hr)) return hr;
  std::wstring path = modulePath;
  std::wstring helpDirectory = HelpDirectory(modulePath);
  auto registerForUser = perUser ? AutomationFunction<RegisterForUserFunction>(
                                       "RegisterTypeLibForUser")
                                 : nullptr;
  if (registerForUser != nullptr) {
    return registerForUser(library.get(), path.data(), helpDirectory.data());
  }
  return ::RegisterTypeLib(library.get(), path.data(), helpDirectory.data());
}

HRESULT UnregisterTypeLibrary(const std::wstring& modulePath, bool perUser) {
  ComReference<ITypeLib> library;
  if (HRESULT hr = LoadLibraryOf(modulePath, library); FAILED(hr)) return hr;
  TLIBATTR* attributes = nullptr;
  if (HRESULT hr = library->GetLibAttr(&attributes); FAILED(hr)) return hr;
  const TLIBATTR identity = *attributes;
  library->ReleaseTLibAttr(attributes);
  auto unregisterForUser = perUser ? AutomationFunction<UnregisterForUserFunction>(
                                         "UnRegisterTypeLibForUser")
                                   : nullptr;
  if (!IsRegistered(identity)) return S_OK;
  auto unregister = unregisterForUser != nullptr ? unregisterForUser : &::UnRegisterTypeLib;
  return unregister(identity.guid, identity.wMajorVerNum, identity.wMinorVerNum, identity.lcid,
                    identity.syskind);
}
