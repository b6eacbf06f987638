/*
 * Implements an Explorer command object together with an enumerator of its sub-commands. Create
 * makes an object without a menu item. Its EnumSubCommands builds one object per MenuItems()
 * entry, gives each the current site, and hands them out in order through CommandEnumerator.
 * GetState and Invoke reclassify the selection from the shell item array on every call. Invoke
 * starts the application with the chosen item's flag and the selected paths. Strings go to callers
 * in CoTaskMem memory, and the objects hold the module loaded while they live.
 */
#include "Cquendra3command.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ApplicationStart.h"
#include "GuardCom.h"
#include "Identifiers.h"
#include "MenuPicture.h"
#include "MenuSelection.h"
#include "ShellItemPaths.h"
#include "platform/ModuleFileName.h"

namespace {

// Hands a text to the caller in memory the caller frees with CoTaskMemFree.
HRESULT CopyForCaller(const std::wstring& text, LPWSTR* out) {
  // A null output is rejected before anything is written. On any later failure *out stays null.
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // The size includes the terminator: a three-character text copies 8 bytes.
  std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(::CoTaskMemAlloc(bytes));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, text.c_str(), bytes);
  *out = copy;
  return S_OK;
}

MenuSelection SelectionOf(IShellItemArray* items) {
  // File attributes are read through QueryFileAttributes for every path in the array.
  return ClassifySelection(ShellItemPaths(items), QueryFileAttributes);
}

MenuLanguage UserLanguage() { return MenuLanguageFor(::GetUserDefaultLangID()); }

// The sub-commands of the root, handed out in menu order.
class CommandEnumerator final : public IEnumExplorerCommand {
 public:
  explicit CommandEnumerator(std::vector<ComReference<IExplorerCommand>> commands,
                             ULONG position = 0)
      : commands(std::move(commands)), position(position) {}

  IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IEnumExplorerCommand)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IEnumExplorerCommand*>(this);
    AddRef();
    return S_OK;
  }
  IFACEMETHODIMP_(ULONG) AddRef() override { return ::InterlockedIncrement(&referenceCount); }
  IFACEMETHODIMP_(ULONG) Release() override {
    ULONG remaining = ::InterlockedDecrement(&referenceCount);
    // The destructor is private, so objects are freed only here, when the last reference goes.
    if (remaining == 0) delete this;
    return remaining;
  }

  IFACEMETHODIMP Next(ULONG count, IExplorerCommand** out, ULONG* fetched) override {
    // The fetched count may be omitted only when a single command is asked for.
    if (out == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG given = 0;
    // Each command handed out gets its own AddRef, while the enumerator keeps its own reference.
    // Asking for 6 of 5 gives 5 and S_FALSE.
    for (; given < count && position < commands.size(); ++given, ++position) {
      out[given] = commands[position].get();
      out[given]->AddRef();
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  IFACEMETHODIMP Skip(ULONG count) override {
    // `position` never exceeds the size, so `left` cannot wrap. With 5 commands, Skip(4) from 0
    // moves to 4 with S_OK, and Skip(2) then moves to 5 with S_FALSE.
    ULONG left = static_cast<ULONG>(commands.size()) - position;
    position += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  IFACEMETHODIMP Reset() override {
    position = 0;
    return S_OK;
  }
  IFACEMETHODIMP Clone(IEnumExplorerCommand** copy) override {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    return GuardCom([&]() -> HRESULT {
      std::vector<ComReference<IExplorerCommand>> same;
      for (const ComReference<IExplorerCommand>& command : commands) {
        // A ComReference built from a raw pointer takes over a reference, as in Create, so each
        // command is AddRef'd first. The clone starts at the current position.
        command->AddRef();
        same.emplace_back(command.get());
      }
      *copy = new CommandEnumerator(std::move(same), position);
      return S_OK;
    });
  }

 private:
  ~CommandEnumerator() = default;

  // Holds the module loaded for as long as the enumerator or a clone of it lives.
  ServerLock serverLock;
  LONG referenceCount = 1;
  std::vector<ComReference<IExplorerCommand>> commands;
  ULONG position;
};

}  // namespace

HRESULT Cquendra3command::Create(HINSTANCE module, REFIID iid, void** object) {
  // The reference the object is born with goes when this scope ends, so the
  // caller's reference, if the query gave one, is the only one left.
  ComReference<IExplorerCommand> created(new Cquendra3command(module, nullptr));
  // If the interface is refused, the born reference is released when `created` ends and the object
  // is freed.
  return created->QueryInterface(iid, object);
}

Cquendra3command::Cquendra3command(HINSTANCE module, const MenuItem* item)
    : module(module), item(item) {}

Cquendra3command::~Cquendra3command() = default;

IFACEMETHODIMP Cquendra3command::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IExplorerCommand)) {
    *object = static_cast<IExplorerCommand*>(this);
  } else if (IsEqualIID(iid, IID_IObjectWithSite)) {
    *object = static_cast<IObjectWithSite*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

IFACEMETHODIMP_(ULONG) Cquendra3command::AddRef() {
  return ::InterlockedIncrement(&referenceCount);
}

IFACEMETHODIMP_(ULONG) Cquendra3command::Release() {
  ULONG remaining = ::InterlockedDecrement(&referenceCount);
  if (remaining == 0) delete this;
  return remaining;
}

IFACEMETHODIMP Cquendra3command::GetTitle(IShellItemArray*, LPWSTR* title) {
  return GuardCom([&] {
    // The root shows the fixed submenu text. An action shows its item's text in the user's default
    // language.
    return CopyForCaller(IsRoot() ? kSubmenuText : MenuItemText(*item, UserLanguage()), title);
  });
}

IFACEMETHODIMP Cquendra3command::GetIcon(IShellItemArray*, LPWSTR* icon) {
  return GuardCom([&]() -> HRESULT {
    // An empty name means the lookup failed, and its Windows error is returned.
    std::wstring path = ModuleFileName(module);
    if (path.empty()) {
      if (icon != nullptr) *icon = nullptr;
      return HRESULT_FROM_WIN32(::GetLastError());
    }
    return CopyForCaller(path + L",-" + std::to_wstring(kMenuIconResource), icon);
  });
}

IFACEMETHODIMP Cquendra3command::GetToolTip(IShellItemArray*, LPWSTR* tip) {
  if (tip != nullptr) *tip = nullptr;
  return E_NOTIMPL;
}

IFACEMETHODIMP Cquendra3command::GetCanonicalName(GUID* name) {
  if (name == nullptr) return E_POINTER;
  *name = IsRoot() ? kClsidQuendra3command : GUID_NULL;
  return IsRoot() ? S_OK : E_NOTIMPL;
}

// The attributes of every item are read here, as the classic handler reads them when
// it is initialised; Explorer asks on its own schedule either way.
IFACEMETHODIMP Cquendra3command::GetState(IShellItemArray* items, BOOL, EXPCMDSTATE* state) {
  if (state == nullptr) return E_POINTER;
  *state = ECS_HIDDEN;
  return GuardCom([&]() -> HRESULT {
    MenuSelection selection = SelectionOf(items);
    // The root shows if any item is offered. An action shows only when its own switch is set.
    bool shown = IsRoot() ? OffersAnything(selection) : selection.itemSwitches[item->offset];
    *state = shown ? ECS_ENABLED : ECS_HIDDEN;
    return S_OK;
  });
}

IFACEMETHODIMP Cquendra3command::Invoke(IShellItemArray* items, IBindCtx*) {
  // The root only opens the submenu and has no action of its own.
  if (IsRoot()) return E_NOTIMPL;
  return GuardCom([&] { return Start(items); });
}

// An action that the selection does not offer was hidden; it starts nothing.
HRESULT Cquendra3command::Start(IShellItemArray* items) const {
  MenuSelection selection = SelectionOf(items);
  if (!selection.itemSwitches[item->offset]) return E_INVALIDARG;
  return StartApplication(item->flag, OwnerWindow(), selection.selectedPaths, UserLanguage(),
                          WindowsApplicationStartServices());
}

HWND Cquendra3command::OwnerWindow() const {
  ComReference<IOleWindow> window;
  HWND owner = nullptr;
  // A site without IOleWindow, or a failed GetWindow, leaves the program without an owner window.
  if (site && SUCCEEDED(site->QueryInterface(IID_IOleWindow, window.receiveVoid()))) {
    if (FAILED(window->GetWindow(&owner))) owner = nullptr;
  }
  return owner;
}

IFACEMETHODIMP Cquendra3command::GetFlags(EXPCMDFLAGS* flags) {
  if (flags == nullptr) return E_POINTER;
  *flags = IsRoot() ? ECF_HASSUBCOMMANDS : ECF_DEFAULT;
  return S_OK;
}

IFACEMETHODIMP Cquendra3command::EnumSubCommands(IEnumExplorerCommand** commands) {
  if (commands == nullptr) return E_POINTER;
  *commands = nullptr;
  if (!IsRoot()) return E_NOTIMPL;
  return GuardCom([&]() -> HRESULT {
    std::vector<ComReference<IExplorerCommand>> actions;
    for (const MenuItem& entry : MenuItems()) {
      auto* action = new Cquendra3command(module, &entry);
      // The vector adopts the reference each action was born with.
      actions.emplace_back(action);
      // Until Explorer gives a sub-command a site of its own, it shares the root's.
      action->SetSite(site.get());
    }
    *commands = new CommandEnumerator(std::move(actions));
    return S_OK;
  });
}

IFACEMETHODIMP Cquendra3command::SetSite(IUnknown* newSite) {
  // The new site is AddRef'd before reset releases the old one, so passing the current site again
  // cannot free it.
  if (newSite != nullptr) newSite->AddRef();
  site.reset(newSite);
  return S_OK;
}

IFACEMETHODIMP Cquendra3command::GetSite(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // With no site set, E_FAIL is returned and the output stays null.
  if (!site) return E_FAIL;
  return site->QueryInterface(iid, object);
}
