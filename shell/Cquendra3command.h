#ifndef QUENDRA_SHELL_CQUENDRA3COMMAND_H
#define QUENDRA_SHELL_CQUENDRA3COMMAND_H

#include <windows.h>
#include <ocidl.h>
#include <shobjidl.h>

#include "ComReference.h"
#include "MenuItems.h"
#include "ServerLock.h"

// The signing submenu in Explorer's own context menu, the one Windows 11 shows first:
// a root command "Quendra 3.0" whose sub-commands are the five actions of the classic
// menu. Each call brings the selection as a shell item array, and the classic
// handler's selection rules decide what shows; an action starts the application as
// the classic one does. Answers for IExplorerCommand and IObjectWithSite; while it
// lives, the server holds one lock.
class Cquendra3command final : public IExplorerCommand, public IObjectWithSite {
 public:
  // Creates the root command with the resources of `module` and queries it for `iid`;
  // `object` receives the only reference.
  static HRESULT Create(HINSTANCE module, REFIID iid, void** object);

  // IUnknown
  IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override;
  IFACEMETHODIMP_(ULONG) AddRef() override;
  IFACEMETHODIMP_(ULONG) Release() override;

  // IExplorerCommand. Texts go to the caller in memory of CoTaskMemAlloc.
  IFACEMETHODIMP GetTitle(IShellItemArray* items, LPWSTR* title) override;
  // "<module path>,-<icon resource>", the picture of the classic menu.
  IFACEMETHODIMP GetIcon(IShellItemArray* items, LPWSTR* icon) override;
  IFACEMETHODIMP GetToolTip(IShellItemArray* items, LPWSTR* tip) override;
  IFACEMETHODIMP GetCanonicalName(GUID* name) override;
  // ECS_ENABLED when the selection offers the action (the root: any action), else
  // ECS_HIDDEN.
  IFACEMETHODIMP GetState(IShellItemArray* items, BOOL okToBeSlow, EXPCMDSTATE* state) override;
  IFACEMETHODIMP Invoke(IShellItemArray* items, IBindCtx* context) override;
  IFACEMETHODIMP GetFlags(EXPCMDFLAGS* flags) override;
  IFACEMETHODIMP EnumSubCommands(IEnumExplorerCommand** commands) override;

  // IObjectWithSite: the site gives the window that owns any message box.
  IFACEMETHODIMP SetSite(IUnknown* site) override;
  IFACEMETHODIMP GetSite(REFIID iid, void** site) override;

 private:
  // The root when `item` is null, else the command of that menu item.
  Cquendra3command(HINSTANCE module, const MenuItem* item);
  ~Cquendra3command();

  bool IsRoot() const { return item == nullptr; }
  HRESULT Start(IShellItemArray* items) const;
  HWND OwnerWindow() const;

  // First, so that the lock goes only after everything else the command holds.
  ServerLock serverLock;
  LONG referenceCount = 1;
  HINSTANCE module;
  const MenuItem* item;
  ComReference<IUnknown> site;
};

#endif
