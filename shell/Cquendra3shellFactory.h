#ifndef QUENDRA_SHELL_CQUENDRA3SHELLFACTORY_H
#define QUENDRA_SHELL_CQUENDRA3SHELLFACTORY_H

#include <windows.h>
#include <unknwn.h>

// Makes a new object of one class of the server for every request. The module keeps
// one factory per class for its whole life; references to a factory do not lock the
// module, LockServer does.
class Cquendra3shellFactory final : public IClassFactory {
 public:
  // Creates an object with the resources of `module` and queries it for `iid`; the
  // object's only reference goes to `object`.
  using CreateFunction = HRESULT (*)(HINSTANCE module, REFIID iid, void** object);

  Cquendra3shellFactory(HINSTANCE module, CreateFunction create) noexcept
      : module(module), create(create) {}

  IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override;
  IFACEMETHODIMP_(ULONG) AddRef() override;
  IFACEMETHODIMP_(ULONG) Release() override;

  // Aggregation is refused with CLASS_E_NOAGGREGATION.
  IFACEMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
  IFACEMETHODIMP LockServer(BOOL lock) override;

 private:
  ~Cquendra3shellFactory() = default;

  HINSTANCE module;
  CreateFunction create;
  LONG referenceCount = 1;
};

#endif
