/*
 * Holds the five menu items and the one message box text, each in Latvian, Russian and English,
 * and maps a language id to the language that chooses among them. MenuItemText and MenuMessageText
 * both go through one template that reads only the latvian, russian and english fields. Any new
 * text table therefore needs just those three fields.
 */
#include "MenuItems.h"

namespace {

constexpr unsigned short kLatvian = 0x0426;
constexpr unsigned short kRussian = 0x0419;

// Each entry's offset equals its index, which is what keeps MenuItems() in offset order.
const std::array<MenuItem, kMenuItemCount> kMenuItems = {{
    {0, L"-new", L"Jauns dokuments Quendra", L"Новый документ с Quendra", L"New with Quendra"},
    {1, L"-batch", L"Parakstīt atsevišķi Quendra", L"Подписать отдельно с Quendra",
     L"Batch with Quendra"},
    {2, L"-sign", L"Parakstīt kā eDoc", L"Подписать как eDoc", L"Sign as eDoc"},
    {3, L"-signpdf", L"Parakstīt kā PDF", L"Подписать как PDF", L"Sign as PDF"},
    {4, L"-export", L"Izvilkt saturu", L"Распаковать содержимое", L"Extract content"},
}};

struct MenuMessage {
  const wchar_t* latvian;
  const wchar_t* russian;
  const wchar_t* english;
};

// In the order of MenuMessageId.
const MenuMessage kMenuMessages[] = {
    {L"Atlasīts pārāk daudz failu. Atlasiet mazāk failu un mēģiniet vēlreiz.",
     L"Выбрано слишком много файлов. Выберите меньше файлов и повторите попытку.",
     L"Too many files are selected. Select fewer files and try again."},
};

// English breaks out to the shared return, so any MenuLanguage value not named in the switch also
// gets the English text.
template <typename Texts>
const wchar_t* TextIn(const Texts& texts, MenuLanguage language) {
  switch (language) {
    case MenuLanguage::Latvian:
      return texts.latvian;
    case MenuLanguage::Russian:
      return texts.russian;
    case MenuLanguage::English:
      break;
  }
  return texts.english;
}

}  // namespace

const std::array<MenuItem, kMenuItemCount>& MenuItems() { return kMenuItems; }

MenuLanguage MenuLanguageFor(unsigned short languageId) {
  if (languageId == kLatvian) return MenuLanguage::Latvian;
  if (languageId == kRussian) return MenuLanguage::Russian;
  return MenuLanguage::English;
}

const wchar_t* MenuItemText(const MenuItem& item, MenuLanguage language) {
  return TextIn(item, language);
}

const wchar_t* MenuMessageText(MenuMessageId id, MenuLanguage language) {
  // The enum's value is the row index. SelectionTooLarge, the first enumerator, reads row 0, so
  // the rows of kMenuMessages must stay in enum order.
  return TextIn(kMenuMessages[static_cast<std::size_t>(id)], language);
}
