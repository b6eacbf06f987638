/*
 * Decodes a text file's bytes into wide text and a list of lines. UTF-16 is chosen by its
 * byte-order mark and UTF-8 otherwise; lines that are not valid UTF-8 are decoded one by one in
 * the ANSI code page. DecodeText fills one DecodedText whose lines are offsets and lengths into
 * its single text string. The other entry points copy the lines out or log the encoding and the
 * ANSI lines. Every splitter drops empty lines and lines starting with "#", and removes a carriage
 * return before a line feed.
 */
#include "platform/TextLines.h"

#include <algorithm>

#include "launch/DiagnosticLog.h"
#include "platform/PlatformString.h"
#include "platform/PlatformStringConversion.h"

namespace {

bool StartsWith(const std::string& content, const char* mark, size_t length) {
  return content.size() >= length && content.compare(0, length, mark, length) == 0;
}

// The text's UTF-16 code units in the given byte order; an odd last byte is no
// unit and is left out.
std::u16string Utf16Units(const std::string& content, size_t start, bool bigEndian) {
  std::u16string units;
  // start is never past the end here: callers pass 2 only after a two-byte mark was found.
  units.reserve((content.size() - start) / 2);
  for (size_t i = start; i + 1 < content.size(); i += 2) {
    unsigned char first = static_cast<unsigned char>(content[i]);
    unsigned char second = static_cast<unsigned char>(content[i + 1]);
    // Example: the bytes 0x41 0x00 give the unit 0x0041 in little-endian order and 0x4100 in
    // big-endian order.
    units += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return units;
}

// Where wchar_t holds code points, a surrogate pair becomes its one character. A
// surrogate without its partner becomes U+FFFD, as a broken UTF-8 sequence does, so
// that the text can be written back as UTF-8 unchanged.
std::wstring WideFromUtf16(const std::u16string& units, size_t begin, size_t end) {
  std::wstring text;
  text.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    char16_t unit = units[i];
    // A high surrogate (D800–DBFF) counts as a pair only when the next unit inside this line is a
    // low surrogate (DC00–DFFF).
    bool pair = unit >= 0xD800 && unit < 0xDC00 && i + 1 < end && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
    if (pair && sizeof(wchar_t) == 4) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800u) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else if (pair) {
      text += static_cast<wchar_t>(unit);
      text += static_cast<wchar_t>(units[++i]);
    } else {
      text += static_cast<wchar_t>(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
  }
  return text;
}

void AddLine(DecodedText& decoded, const std::wstring& line) {
  // Records where the line starts in the shared text and how long it is, then appends it, so text
  // holds the kept lines back to back without separators.
  decoded.lines.push_back(DecodedText::Line{decoded.text.size(), line.size()});
  decoded.text += line;
}

void SplitUtf16(const std::u16string& units, DecodedText& decoded) {
  size_t start = 0;
  while (start < units.size()) {
    size_t end = units.find(u'\n', start);
    bool terminated = end != std::u16string::npos;
    if (!terminated) end = units.size();
    size_t next = terminated ? end + 1 : end;
    if (terminated && end > start && units[end - 1] == u'\r') --end;
    // Empty lines and lines starting with "#" are not added. A carriage return anywhere else stays
    // in the text.
    if (end > start && units[start] != u'#') AddLine(decoded, WideFromUtf16(units, start, end));
    start = next;
  }
}

std::wstring DecodeLine(const char* bytes, size_t count, size_t number, DecodedText& decoded) {
  if (IsValidUtf8(bytes, count)) return PlatformString::MultibyteStringToWideString(bytes, count);
  std::wstring text;
  ConvertAnsiToWide(bytes, count, text);
  // Only the first line not in UTF-8 is remembered, by its 1-based number counted over all lines,
  // skipped ones included. Later such lines only raise the count.
  if (decoded.ansiLineCount++ == 0) {
    decoded.firstAnsiLine = number;
    decoded.firstAnsiText = text;
  }
  return text;
}

// Text with lines that are not UTF-8: each line is decoded on its own, in UTF-8 or,
// failing that, in the ANSI code page.
void SplitUtf8ByLine(const std::string& content, size_t begin, DecodedText& decoded) {
  size_t start = begin;
  size_t number = 0;
  while (start < content.size()) {
    ++number;
    size_t end = content.find('\n', start);
    bool terminated = end != std::string::npos;
    if (!terminated) end = content.size();
    size_t next = terminated ? end + 1 : end;
    if (terminated && end > start && content[end - 1] == '\r') --end;
    if (end > start && content[start] != '#') {
      AddLine(decoded, DecodeLine(content.data() + start, end - start, number, decoded));
    }
    start = next;
  }
}

// Valid UTF-8 is decoded in one call, and the lines are found in the decoded text:
// a line feed, a carriage return and "#" are single bytes in UTF-8, so the lines
// are the same as those of the bytes.
void SplitUtf8(const std::string& content, size_t begin, DecodedText& decoded) {
  const char* bytes = content.data() + begin;
  size_t count = content.size() - begin;
  // One invalid byte anywhere sends the whole text to per-line decoding. The text is cleared first
  // because the per-line pass appends to it.
  if (!IsValidUtf8(bytes, count) || !ConvertUtf8ToWide(bytes, count, decoded.text)) {
    decoded.text.clear();
    SplitUtf8ByLine(content, begin, decoded);
    return;
  }
  const std::wstring& text = decoded.text;
  // One line per line feed, plus one for an unterminated last line, is an upper bound, since
  // dropped lines only lower the count.
  decoded.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), L'\n')) + 1);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L'\n', start);
    bool terminated = end != std::wstring::npos;
    if (!terminated) end = text.size();
    size_t next = terminated ? end + 1 : end;
    if (terminated && end > start && text[end - 1] == L'\r') --end;
    // Here the lines point into the whole decoded text, line feeds included, unlike the text of
    // kept lines only that AddLine builds.
    if (end > start && text[start] != L'#') decoded.lines.push_back(DecodedText::Line{start, end - start});
    start = next;
  }
}

const char* EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8WithMark: return "UTF-8 with a byte-order mark";
    case TextEncoding::Utf16LittleEndian: return "UTF-16 LE with a byte-order mark";
    case TextEncoding::Utf16BigEndian: return "UTF-16 BE with a byte-order mark";
    case TextEncoding::Utf8: break;
  }
  return "UTF-8";
}

}  // namespace

// Leads 0x80–0xC1 and 0xF5 and above are rejected. E0 80 80 fails because after E0 the second byte
// must be at least A0, and ED A0 80 fails because after ED it must be at most 9F.
bool IsValidUtf8(const char* bytes, size_t count) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  while (i < count) {
    unsigned char lead = s[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // The second byte's range rules out overlong forms, surrogates and code
    // points above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    size_t extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // When count - i <= extra, fewer bytes remain than the lead needs. Continuation bytes after
    // the second need only the 10xxxxxx form.
    if (count - i <= extra || s[i + 1] < low || s[i + 1] > high) return false;
    for (size_t k = 2; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// The views point into text, so they stay valid only while this object and its text are unchanged.
std::vector<std::wstring_view> DecodedText::LineViews() const {
  std::vector<std::wstring_view> views;
  views.reserve(lines.size());
  for (const Line& line : lines) views.emplace_back(text.data() + line.begin, line.length);
  return views;
}

std::vector<std::wstring> DecodedText::LineStrings() const {
  std::vector<std::wstring> strings;
  strings.reserve(lines.size());
  for (const Line& line : lines) strings.emplace_back(text, line.begin, line.length);
  return strings;
}

DecodedText DecodeText(const std::string& content) {
  DecodedText decoded;
  if (StartsWith(content, "\xEF\xBB\xBF", 3)) {
    decoded.encoding = TextEncoding::Utf8WithMark;
    SplitUtf8(content, 3, decoded);
  } else if (StartsWith(content, "\xFF\xFE", 2) || StartsWith(content, "\xFE\xFF", 2)) {
    // The first byte tells the two marks apart: FE starts the big-endian one.
    bool bigEndian = content[0] == '\xFE';
    decoded.encoding = bigEndian ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian;
    SplitUtf16(Utf16Units(content, 2, bigEndian), decoded);
  } else {
    SplitUtf8(content, 0, decoded);
  }
  return decoded;
}

// Copies the lines out and moves the first ANSI line's text, since the DecodedText is discarded.
DecodedLines DecodeTextLines(const std::string& content) {
  DecodedText text = DecodeText(content);
  DecodedLines decoded;
  decoded.lines = text.LineStrings();
  decoded.encoding = text.encoding;
  decoded.ansiLineCount = text.ansiLineCount;
  decoded.firstAnsiLine = text.firstAnsiLine;
  decoded.firstAnsiText = std::move(text.firstAnsiText);
  return decoded;
}

std::vector<std::wstring> SplitTextLines(const std::string& content) {
  return DecodeText(content).LineStrings();
}

DecodedText ReadTextFileText(const std::wstring& path, const std::string& content) {
  DecodedText decoded = DecodeText(content);
  if (decoded.encoding != TextEncoding::Utf8) {
    // Plain UTF-8 is not logged; a mark of any kind is.
    DiagnosticLog::WriteProcessLog("ReadTextLines", 31, "%S: %s", path.c_str(), EncodingName(decoded.encoding));
  }
  // The count, the code page AnsiCodePage gives now and the first such line are logged together.
  if (decoded.ansiLineCount > 0) {
    DiagnosticLog::WriteProcessLog("ReadTextLines", 35, "%S: %u line(s) not in UTF-8, read in the ANSI code page %u; the first is line %u: %S",
                                   path.c_str(), static_cast<unsigned>(decoded.ansiLineCount), AnsiCodePage(),
                                   static_cast<unsigned>(decoded.firstAnsiLine), decoded.firstAnsiText.c_str());
  }
  return decoded;
}

std::vector<std::wstring> ReadTextFileLines(const std::wstring& path, const std::string& content) {
  return ReadTextFileText(path, content).LineStrings();
}

// Every line, the last one included, ends in CRLF, and an empty list gives empty content. Empty
// lines and lines starting with "#" written here are dropped when DecodeText reads the content
// back.
std::string JoinTextLines(const std::vector<std::wstring>& lines) {
  std::string content;
  for (const std::wstring& line : lines) {
    content += PlatformString::WideStringToMultibyteString(line);
    content += "\r\n";
  }
  return content;
}
