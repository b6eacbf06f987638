#ifndef QUENDRA_PLATFORM_TEXTLINES_H
#define QUENDRA_PLATFORM_TEXTLINES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The line rules of the configuration text files, apart from the file access.

// How the bytes of a text file were read.
enum class TextEncoding {
  Utf8,             // no byte-order mark
  Utf8WithMark,     // EF BB BF, which is not part of the text
  Utf16LittleEndian,  // FF FE, as Windows' "Unicode" is saved
  Utf16BigEndian,     // FE FF
};

struct DecodedLines {
  std::vector<std::wstring> lines;
  TextEncoding encoding = TextEncoding::Utf8;
  // Lines of UTF-8 text that are no UTF-8 were read in the ANSI code page: how many,
  // the first one's number in the file (from 1, every line counted) and its text.
  size_t ansiLineCount = 0;
  size_t firstAnsiLine = 0;
  std::wstring firstAnsiText;
};

// A text decoded by the rules below into one buffer: the kept lines one after the
// other in `text`, each a range of it, so that no line costs a string of its own.
struct DecodedText {
  struct Line {
    size_t begin;
    size_t length;
  };
  std::wstring text;
  std::vector<Line> lines;
  TextEncoding encoding = TextEncoding::Utf8;
  size_t ansiLineCount = 0;
  size_t firstAnsiLine = 0;
  std::wstring firstAnsiText;

  // The lines as views of `text`, valid while it is neither changed nor moved.
  std::vector<std::wstring_view> LineViews() const;
  std::vector<std::wstring> LineStrings() const;
};

// File content to lines: split at line feeds (a carriage return before one is part
// of the line end), empty lines and lines beginning with "#" dropped, a last line
// without terminator kept. A leading byte-order mark decides the encoding: UTF-8
// (the mark is dropped), UTF-16 little or big endian; without one the text is
// UTF-8, and a line that is not valid UTF-8 is read in the ANSI code page instead
// of being given replacement characters.
DecodedLines DecodeTextLines(const std::string& content);
// The same into one buffer. Valid UTF-8 (the usual file) is decoded in one piece.
DecodedText DecodeText(const std::string& content);
// The lines of DecodeTextLines.
std::vector<std::wstring> SplitTextLines(const std::string& content);
// The lines of a file's content; what was not plain UTF-8 (a mark, UTF-16, lines
// in the ANSI code page) goes to the diagnostic log with the file's name.
std::vector<std::wstring> ReadTextFileLines(const std::wstring& path, const std::string& content);
DecodedText ReadTextFileText(const std::wstring& path, const std::string& content);
// Lines to UTF-8 content, each line ended by CR LF.
std::string JoinTextLines(const std::vector<std::wstring>& lines);

// Whether the bytes are well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* bytes, size_t count);

#endif
