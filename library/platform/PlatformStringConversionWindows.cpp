#include <windows.h>

#include "platform/PlatformStringConversion.h"

// One call each way into a buffer large enough for any text, instead of a call
// that asks for the size first: a UTF-16 unit takes at most three UTF-8 bytes, and
// a byte at most one UTF-16 unit.
bool ConvertWideToUtf8(const std::wstring& text, std::string& utf8) {
  std::string buffer(text.size() * 3 + 1, '\0');
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &buffer[0], static_cast<int>(buffer.size()), nullptr,
                                 nullptr);
  if (size <= 0) return false;
  buffer.resize(static_cast<size_t>(size) - 1);
  utf8 = std::move(buffer);
  return true;
}

size_t ConvertWideToUtf8(const wchar_t* text, size_t count, char* utf8, size_t capacity) {
  if (count == 0) return 0;
  if (count > 0x7FFFFFFF || capacity > 0x7FFFFFFF) return kConversionFailed;
  int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(count), utf8, static_cast<int>(capacity), nullptr,
                                 nullptr);
  return size > 0 ? static_cast<size_t>(size) : kConversionFailed;
}

bool ConvertUtf8ToWide(const char* bytes, size_t count, std::wstring& text) {
  if (count == 0) {
    text.clear();
    return true;
  }
  std::wstring buffer(count, L'\0');
  int size = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), &buffer[0], static_cast<int>(count));
  if (size <= 0) return false;
  buffer.resize(static_cast<size_t>(size));
  text = std::move(buffer);
  return true;
}

bool ConvertAnsiToWide(const char* bytes, size_t count, std::wstring& text) {
  if (count == 0) {
    text.clear();
    return true;
  }
  std::wstring buffer(count, L'\0');
  int size = MultiByteToWideChar(AnsiCodePage(), 0, bytes, static_cast<int>(count), &buffer[0],
                                 static_cast<int>(count));
  if (size <= 0) return false;
  buffer.resize(static_cast<size_t>(size));
  text = std::move(buffer);
  return true;
}

// The program's manifest makes UTF-8 its own ANSI code page from Windows 10 1903 on,
// so GetACP no longer names the code page Notepad's "ANSI" saves in; the system
// locale's default still does. Where the locale gives none (or gives UTF-8 itself,
// which a line that is not UTF-8 cannot be in), the process's own remains.
unsigned AnsiCodePage() {
  DWORD codePage = 0;
  int got = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&codePage), sizeof(codePage) / sizeof(wchar_t));
  if (got == 0 || codePage == 0 || codePage == CP_UTF8 || !IsValidCodePage(codePage)) return GetACP();
  return codePage;
}
