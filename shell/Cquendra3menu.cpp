#include "Cquendra3menu.h"

#include "ApplicationStart.h"
#include "ComReference.h"
#include "GlobalMemoryLock.h"
#include "GuardCom.h"
#include "MenuPicture.h"
#include "MenuSelection.h"

namespace {

// Owns the storage medium a data object hands out.
class StorageMedium {
 public:
  StorageMedium() noexcept : medium{} {}
  StorageMedium(const StorageMedium&) = delete;
  StorageMedium& operator=(const StorageMedium&) = delete;
  ~StorageMedium() { reset(); }

  const STGMEDIUM& get() const noexcept { return medium; }

  void reset() noexcept {
    if (medium.tymed != TYMED_NULL) ::ReleaseStgMedium(&medium);
    medium = STGMEDIUM{};
  }

  // For GetData, which fills in a new medium: releases the one held and gives the
  // place for the new one.
  STGMEDIUM* receive() noexcept {
    reset();
    return &medium;
  }

 private:
  STGMEDIUM medium;
};

// Menus take their texts through a non-const pointer but only read them.
wchar_t* MenuText(const wchar_t* text) { return const_cast<wchar_t*>(text); }

HRESULT LastErrorResult(DWORD error) {
  return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// QueryContextMenu answers with the number of command ids it took from the range.
HRESULT UsedIds(UINT count) { return MAKE_HRESULT(SEVERITY_SUCCESS, 0, count); }

}  // namespace

HRESULT Cquendra3menu::Create(HINSTANCE module, REFIID iid, void** object) {
  // The reference the object is born with goes when this scope ends, so the
  // caller's reference, if the query gave one, is the only one left.
  ComReference<IShellExtInit> created(new Cquendra3menu(module));
  return created->QueryInterface(iid, object);
}

Cquendra3menu::Cquendra3menu(HINSTANCE module) : menuBitmap(PrepareMenuPicture(module)) {}

Cquendra3menu::~Cquendra3menu() = default;

IFACEMETHODIMP Cquendra3menu::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IShellExtInit)) {
    *object = static_cast<IShellExtInit*>(this);
  } else if (IsEqualIID(iid, IID_IContextMenu)) {
    *object = static_cast<IContextMenu*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

IFACEMETHODIMP_(ULONG) Cquendra3menu::AddRef() { return ::InterlockedIncrement(&referenceCount); }

IFACEMETHODIMP_(ULONG) Cquendra3menu::Release() {
  ULONG remaining = ::InterlockedDecrement(&referenceCount);
  if (remaining == 0) delete this;
  return remaining;
}

IFACEMETHODIMP Cquendra3menu::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) {
  return GuardCom([&] { return ReadSelection(data); });
}

HRESULT Cquendra3menu::ReadSelection(IDataObject* data) {
  // Explorer may call Initialize again on the same object; start from an empty list.
  selectedPaths.clear();
  itemSwitches = ItemSwitches{};
  if (data == nullptr) return E_INVALIDARG;
  FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  StorageMedium medium;
  if (FAILED(data->GetData(&format, medium.receive()))) return E_INVALIDARG;
  if (medium.get().tymed != TYMED_HGLOBAL) return E_INVALIDARG;
  GlobalMemoryLock lock(medium.get().hGlobal);
  if (lock.get() == nullptr) return E_INVALIDARG;
  return ReadDropList(static_cast<HDROP>(medium.get().hGlobal));
}

HRESULT Cquendra3menu::ReadDropList(HDROP drop) {
  UINT count = DroppedItemCount(drop);
  if (count == 0) return E_INVALIDARG;
  std::vector<std::wstring> droppedPaths;
  for (UINT index = 0; index < count; ++index) {
    if (std::optional<std::wstring> path = ReadDroppedPath(drop, index)) {
      droppedPaths.push_back(std::move(*path));
    }
  }
  MenuSelection selection = ClassifySelection(droppedPaths, QueryFileAttributes);
  HRESULT offered = OffersAnything(selection) ? S_OK : E_INVALIDARG;
  selectedPaths = std::move(selection.selectedPaths);
  itemSwitches = selection.itemSwitches;
  return offered;
}

IFACEMETHODIMP Cquendra3menu::QueryContextMenu(HMENU menu, UINT position, UINT firstId,
                                               UINT lastId, UINT flags) {
  return GuardCom([&]() -> HRESULT {
    if ((flags & CMF_DEFAULTONLY) != 0 || lastId < firstId) return UsedIds(0);
    MenuLanguage language = MenuLanguageFor(::GetUserDefaultLangID());
    UniqueMenu popup(::CreatePopupMenu());
    if (!popup) return LastErrorResult(::GetLastError());
    UINT used = FillSubmenu(popup.get(), firstId, lastId, language);
    if (used == 0) return UsedIds(0);
    if (!InsertSubmenu(menu, position, firstId, popup.get())) {
      return LastErrorResult(::GetLastError());
    }
    // The menu now owns the popup and destroys it with itself.
    popup.release();
    AttachPicture(menu, position);
    return UsedIds(used);
  });
}

bool Cquendra3menu::InsertSubmenu(HMENU menu, UINT position, UINT firstId, HMENU popup) const {
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
  item.wID = firstId;
  item.hSubMenu = popup;
  item.dwTypeData = MenuText(kSubmenuText);
  return ::InsertMenuItemW(menu, position, TRUE, &item) != FALSE;
}

// Gives the number of command ids used: an item keeps its offset when items before it
// are left out, and the submenu's own item takes the first id in any case. Explorer's
// range ends at `lastId`; an item whose id would lie beyond it is left out, since
// that id is another handler's.
UINT Cquendra3menu::FillSubmenu(HMENU popup, UINT firstId, UINT lastId,
                                MenuLanguage language) const {
  UINT used = 0;
  UINT nextPosition = 0;
  for (const MenuItem& entry : MenuItems()) {
    if (!itemSwitches[entry.offset] || entry.offset > lastId - firstId) continue;
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING | MIIM_ID;
    item.wID = firstId + entry.offset;
    item.dwTypeData = MenuText(MenuItemText(entry, language));
    if (!::InsertMenuItemW(popup, nextPosition, TRUE, &item)) continue;
    AttachPicture(popup, nextPosition++);
    used = entry.offset + 1;
  }
  return used;
}

void Cquendra3menu::AttachPicture(HMENU menu, UINT position) const {
  if (menuBitmap) ::SetMenuItemBitmaps(menu, position, MF_BYPOSITION, menuBitmap.get(), nullptr);
}

IFACEMETHODIMP Cquendra3menu::InvokeCommand(CMINVOKECOMMANDINFO* info) {
  return GuardCom([&]() -> HRESULT {
    if (info == nullptr) return E_INVALIDARG;
    // A verb is either a string or a command offset in the low word; on 64-bit a string
    // pointer may have zeros in bits 16 to 31, so every bit above the low word counts.
    ULONG_PTR verb = reinterpret_cast<ULONG_PTR>(info->lpVerb);
    if ((verb >> 16) != 0) return E_INVALIDARG;
    if (verb >= kMenuItemCount) return E_INVALIDARG;
    return StartApplication(MenuItems()[verb].flag, info->hwnd, selectedPaths,
                            MenuLanguageFor(::GetUserDefaultLangID()),
                            WindowsApplicationStartServices());
  });
}

IFACEMETHODIMP Cquendra3menu::GetCommandString(UINT_PTR, UINT, UINT*, CHAR*, UINT) {
  return E_INVALIDARG;
}
