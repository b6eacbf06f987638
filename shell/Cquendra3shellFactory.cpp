/*
 * Hands out new objects of one served class: CreateInstance clears the out pointer, refuses
 * aggregation, then runs the stored create function under GuardCom with the module handle. A
 * factory deletes itself when its own count reaches zero, while LockServer changes ServerLock's
 * count.
 */
#include "Cquendra3shellFactory.h"

#include "GuardCom.h"
#include "ServerLock.h"

IFACEMETHODIMP Cquendra3shellFactory::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

IFACEMETHODIMP_(ULONG) Cquendra3shellFactory::AddRef() {
  return ::InterlockedIncrement(&referenceCount);
}

IFACEMETHODIMP_(ULONG) Cquendra3shellFactory::Release() {
  ULONG remaining = ::InterlockedDecrement(&referenceCount);
  if (remaining == 0) delete this;
  return remaining;
}

IFACEMETHODIMP Cquendra3shellFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  return GuardCom([&] { return create(module, iid, object); });
}

// Unlike AddRef, this changes the count that CanUnloadNow checks.
IFACEMETHODIMP Cquendra3shellFactory::LockServer(BOOL lock) {
  if (lock) {
    ServerLock::Add();
  } else {
    ServerLock::Remove();
  }
  return S_OK;
}
