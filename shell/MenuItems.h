#ifndef QUENDRA_SHELL_MENUITEMS_H
#define QUENDRA_SHELL_MENUITEMS_H

#include <array>
#include <cstddef>

// The menu's texts and flags, free of <windows.h> so that any build can read them:
// the plain types below are the ones UINT and LANGID stand for.

// The actions of the context menu, identified by their command offset.
inline constexpr std::size_t kMenuItemCount = 5;

struct MenuItem {
  unsigned int offset;
  const wchar_t* flag;       // the command-line flag the application receives
  const wchar_t* latvian;    // language 0x0426
  const wchar_t* russian;    // language 0x0419
  const wchar_t* english;    // every other language
};

enum class MenuLanguage { English, Latvian, Russian };

// The five items in offset order: New, Batch, Sign as eDoc, Sign as PDF, Extract content.
const std::array<MenuItem, kMenuItemCount>& MenuItems();

// Only the exact language ids 0x0426 and 0x0419 pick a translation.
MenuLanguage MenuLanguageFor(unsigned short languageId);

const wchar_t* MenuItemText(const MenuItem& item, MenuLanguage language);

// The texts of the extension's message boxes, chosen by the same language rule.
enum class MenuMessageId { SelectionTooLarge };

const wchar_t* MenuMessageText(MenuMessageId id, MenuLanguage language);

// The text of the submenu's own item, the same in every language.
inline constexpr wchar_t kSubmenuText[] = L"Quendra 3.0";

// The box shown when the installation record is missing, in English only; its
// second line names the machine's key whichever key was tried.
inline constexpr wchar_t kRegistryErrorCaption[] = L"Error reading registry";
inline constexpr wchar_t kRegistryErrorText[] =
    L"Failed to read registry value:\r\nHKLM\\SOFTWARE\\quendra3\\Installed";

// Which of the five items are shown, in offset order.
using ItemSwitches = std::array<bool, kMenuItemCount>;

#endif
