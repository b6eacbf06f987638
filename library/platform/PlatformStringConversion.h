#ifndef QUENDRA_PLATFORM_PLATFORMSTRINGCONVERSION_H
#define QUENDRA_PLATFORM_PLATFORMSTRINGCONVERSION_H

#include <cstddef>
#include <string>

// The UTF-8 conversions under PlatformString: the Windows API on Windows, a
// portable coder on the host. Both return false when the text cannot be converted.
bool ConvertWideToUtf8(const std::wstring& text, std::string& utf8);
bool ConvertUtf8ToWide(const char* bytes, size_t count, std::wstring& text);
inline bool ConvertUtf8ToWide(const std::string& utf8, std::wstring& text) {
  return ConvertUtf8ToWide(utf8.data(), utf8.size(), text);
}
// The `count` units of the text, NULs included, into the caller's buffer of
// `capacity` bytes (three per unit always suffice); the number of bytes written, or
// kConversionFailed.
constexpr size_t kConversionFailed = static_cast<size_t>(-1);
size_t ConvertWideToUtf8(const wchar_t* text, size_t count, char* utf8, size_t capacity);

// Bytes in the system's ANSI code page (Windows-1257 on a Latvian Windows) to wide
// text, whatever code page the process itself runs in; on the host, where there is
// none, each byte is the character of the same value (ISO 8859-1).
bool ConvertAnsiToWide(const char* bytes, size_t count, std::wstring& text);
// The number of that code page: the system locale's default ANSI code page on
// Windows (GetACP where it has none), 28591 (ISO 8859-1) on the host.
unsigned AnsiCodePage();

#endif
