#include "platform/TextLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The UTF-8 test decides whether a line is read as UTF-8 or in the ANSI code page,
// so each malformation must be caught and no well-formed text refused.
TEST(TextLinesTest, Utf8ValidityAtEveryBoundary) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  const Case kCases[] = {
      {"", true},
      {"plain ASCII", true},
      {"R\xC4\xAB" "ga", true},                // ī
      {"\xE2\x82\xAC", true},                  // € (three bytes)
      {"\xF0\x9F\x98\x80", true},              // 😀 (four bytes)
      {"\xF4\x8F\xBF\xBF", true},              // U+10FFFF, the last code point
      {"\xEF\xBF\xBD", true},                  // U+FFFD written as text
      {"J\xE4nis", false},                     // Windows-1257 "ä" inside ASCII
      {"\xE4", false},                         // a lead byte at the end
      {"\xC4", false},                         // two-byte lead without its continuation
      {"\x80", false},                         // a stray continuation byte
      {"\xC0\xAF", false},                     // overlong "/"
      {"\xC1\xBF", false},                     // overlong
      {"\xE0\x9F\xBF", false},                 // overlong three-byte form
      {"\xED\xA0\x80", false},                 // a surrogate, U+D800
      {"\xF0\x8F\xBF\xBF", false},             // overlong four-byte form
      {"\xF4\x90\x80\x80", false},             // above U+10FFFF
      {"\xF5\x80\x80\x80", false},             // no lead byte at all
      {"\xE2\x82", false},                     // cut short
      {"\xE2\x28\xA1", false},                 // a continuation byte missing in the middle
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(c.valid, IsValidUtf8(c.bytes, std::char_traits<char>::length(c.bytes)));
  }
}

// A line's number counts every line of the file, dropped ones included, and only
// lines that are kept can be found to be no UTF-8.
TEST(TextLinesTest, FirstLineInTheAnsiCodePageIsCountedInTheFile) {
  DecodedLines decoded = DecodeTextLines("# J\xE4nis\r\n\r\n[A]\r\nname=J\xE4nis\r\nplace=R\xC4\xAB" "ga\r\nx=\xE4");
  EXPECT_EQ(TextEncoding::Utf8, decoded.encoding);
  EXPECT_EQ(4u, decoded.lines.size());
  EXPECT_EQ(2u, decoded.ansiLineCount);
  EXPECT_EQ(4u, decoded.firstAnsiLine);
  EXPECT_EQ(decoded.lines[1], decoded.firstAnsiText);
  EXPECT_EQ(L"place=R\u012Bga", decoded.lines[2]);
}

// What UTF-16 cannot mean is dropped or replaced, as in broken UTF-8: an odd last
// byte is no unit, and a surrogate without its partner is U+FFFD.
TEST(TextLinesTest, BrokenUtf16IsNotPassedOn) {
  DecodedLines decoded = DecodeTextLines(std::string("\xFF\xFE" "a\0=\0" "1\0\n", 9));
  EXPECT_EQ(TextEncoding::Utf16LittleEndian, decoded.encoding);
  EXPECT_EQ(std::vector<std::wstring>{L"a=1"}, decoded.lines);
  decoded = DecodeTextLines(std::string("\xFE\xFF" "\0x\xD8\x00\0y\xDC\x01", 10));
  EXPECT_EQ(TextEncoding::Utf16BigEndian, decoded.encoding);
  EXPECT_EQ(std::vector<std::wstring>{L"x\uFFFDy\uFFFD"}, decoded.lines);
}

}  // namespace
