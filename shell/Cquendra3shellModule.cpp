/*
 * Serves the DLL's COM entry points from one static module object. GetClassObject matches the
 * CLSID against kServedClasses, takes that class's factory from a cache filled on first request
 * under a critical section, and queries it for the caller's interface. Attach must have set the
 * module handle and the critical section must have initialized, or requests fail with
 * E_UNEXPECTED. CanUnloadNow defers to ServerLock, and Install reads its command line to choose
 * per-user registration before registering or unregistering.
 */
#include "Cquendra3shellModule.h"

#include <iterator>
#include <new>

#include "Cquendra3command.h"
#include "Cquendra3menu.h"
#include "Cquendra3shellFactory.h"
#include "GuardCom.h"
#include "Identifiers.h"
#include "Registration.h"
#include "ServerLock.h"

namespace {

// A namespace-scope static, so its constructor and destructor run as the DLL loads and unloads;
// GetInstance hands out this object.
Cquendra3shellModule theModule;

// Pairs a class id with the function its factory calls; the reference member ties each entry to
// the identifier's own storage.
struct ServedClass {
  const CLSID& clsid;
  Cquendra3shellFactory::CreateFunction create;
};

// In the order of the module's factories.
const ServedClass kServedClasses[] = {
    {kClsidQuendra3menu, &Cquendra3menu::Create},
    {kClsidQuendra3command, &Cquendra3command::Create},
};

// Holds the module's critical section for the life of the scope.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION& section) noexcept : section(section) {
    ::EnterCriticalSection(&section);
  }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;
  ~CriticalSectionLock() { ::LeaveCriticalSection(&section); }

 private:
  CRITICAL_SECTION& section;
};

}  // namespace

Cquendra3shellModule& Cquendra3shellModule::GetInstance() { return theModule; }

// If initialization fails, started stays false and GetClassObject refuses every request.
Cquendra3shellModule::Cquendra3shellModule()
    : started(::InitializeCriticalSectionAndSpinCount(&factoryGuard, 0) != FALSE) {}

Cquendra3shellModule::~Cquendra3shellModule() {
  // Factories are released in the body, before the critical section is deleted, because members
  // would otherwise be destroyed only after it.
  for (ComReference<IClassFactory>& factory : classFactories) factory.reset();
  if (started) ::DeleteCriticalSection(&factoryGuard);
}

HRESULT Cquendra3shellModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!started || instance == nullptr) return E_UNEXPECTED;
  for (std::size_t index = 0; index < kClassCount; ++index) {
    if (!IsEqualCLSID(clsid, kServedClasses[index].clsid)) continue;
    IClassFactory* factory = nullptr;
    if (HRESULT hr = CachedFactory(index, factory); FAILED(hr)) return hr;
    // The cache keeps its own reference, and QueryInterface adds the caller's, so nothing is
    // released here.
    return factory->QueryInterface(iid, object);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// Two threads may ask for the first factory of a class at once; both must get the
// same one.
HRESULT Cquendra3shellModule::CachedFactory(std::size_t index, IClassFactory*& factory) {
  static_assert(std::size(kServedClasses) == kClassCount);
  CriticalSectionLock lock(factoryGuard);
  ComReference<IClassFactory>& cached = classFactories[index];
  if (!cached) {
    // Nothrow new turns exhaustion into E_OUTOFMEMORY instead of an exception that would cross the
    // COM boundary.
    cached.reset(new (std::nothrow) Cquendra3shellFactory(instance, kServedClasses[index].create));
    if (!cached) return E_OUTOFMEMORY;
  }
  factory = cached.get();
  return S_OK;
}

// S_FALSE while any object or LockServer lock is held; references to the cached factories do not
// count.
HRESULT Cquendra3shellModule::CanUnloadNow() const noexcept {
  return ServerLock::AnyHeld() ? S_FALSE : S_OK;
}

HRESULT Cquendra3shellModule::RegisterServer() {
  return GuardCom([&] { return RegisterModule(instance, perUserRegistration); });
}

HRESULT Cquendra3shellModule::UnregisterServer() {
  return GuardCom([&] { return UnregisterModule(instance, perUserRegistration); });
}

// A "user" argument, compared ordinally and ignoring case, sets per-user registration; once set,
// it stays set for later calls, and a null or other line keeps the scope as it was.
HRESULT Cquendra3shellModule::Install(BOOL install, const wchar_t* commandLine) {
  if (commandLine != nullptr && ::CompareStringOrdinal(commandLine, -1, L"user", -1, TRUE) ==
                                    CSTR_EQUAL) {
    perUserRegistration = true;
  }
  if (!install) return UnregisterServer();
  HRESULT hr = RegisterServer();
  // A registration that stopped half-way is taken back rather than left behind.
  if (FAILED(hr)) UnregisterServer();
  return hr;
}
