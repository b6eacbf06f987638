/*
 * Tests the file-system services, each case in a fresh ScratchFolder: existence, folder creation,
 * forced deletion, reading with comment filtering and encoding detection, and whole-file
 * replacement. Paths use backslashes, which the host build maps to slashes, so the same cases run
 * on both platforms.
 */
#include "platform/FileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/PlatformStringConversion.h"
#include "support/ScratchFolder.h"
#include "support/ScratchProfile.h"

namespace {

namespace fs = std::filesystem;

TEST(FileSystemTest, ExistenceOfFilesAndFolders) {
  ScratchFolder scratch;
  scratch.Write(L"a.cfg", "x");
  EXPECT_TRUE(FileExists(scratch / L"a.cfg"));
  EXPECT_FALSE(DirectoryExists(scratch / L"a.cfg"));
  EXPECT_TRUE(FileExists(scratch.path));
  EXPECT_TRUE(DirectoryExists(scratch.path));
  EXPECT_FALSE(FileExists(scratch / L"missing.cfg"));
  EXPECT_FALSE(DirectoryExists(scratch / L"missing"));
}

TEST(FileSystemTest, CreateDirectoryPathCreatesMissingAncestorsOnly) {
  ScratchFolder scratch;
  // The scratch folder already exists and an empty path walks nothing, so both give false.
  EXPECT_FALSE(CreateDirectoryPath(scratch.path));
  EXPECT_FALSE(CreateDirectoryPath(L""));
  EXPECT_TRUE(CreateDirectoryPath(scratch / L"one\\two"));
  EXPECT_TRUE(DirectoryExists(scratch / L"one"));
  EXPECT_TRUE(DirectoryExists(scratch / L"one\\two"));
  EXPECT_FALSE(CreateDirectoryPath(scratch / L"one\\two"));

  scratch.Write(L"file", "x");
  // A file in the path counts as no folder, so creating a folder inside it fails.
  EXPECT_FALSE(CreateDirectoryPath(scratch / L"file\\below"));
}

TEST(FileSystemTest, DeleteFileForced) {
  ScratchFolder scratch;
  scratch.Write(L"cache.jsa", "archive");
  // Only owner read permission is left, the host form of a read-only file, yet deletion still
  // succeeds.
  fs::permissions(scratch.Native(L"cache.jsa"), fs::perms::owner_read, fs::perm_options::replace);
  EXPECT_TRUE(DeleteFileForced(scratch / L"cache.jsa"));
  EXPECT_FALSE(FileExists(scratch / L"cache.jsa"));
  EXPECT_FALSE(DeleteFileForced(scratch / L"cache.jsa"));
}

TEST(FileSystemTest, ReadTextLinesDropsEmptyAndHashLines) {
  ScratchFolder scratch;
  // Lines end in CR LF, bare LF or nothing; the empty and "#" lines drop while ";kept" stays,
  // since only "#" marks a comment.
  scratch.Write(L"a.cfg", "[Application]\r\n\r\n# comment\r\napp.mainjar=a.jar\n;kept\r\nlast");
  std::vector<std::wstring> expected = {L"[Application]", L"app.mainjar=a.jar", L";kept", L"last"};
  EXPECT_EQ(expected, ReadTextLines(scratch / L"a.cfg"));
  EXPECT_TRUE(ReadTextLines(scratch / L"missing.cfg").empty());
}

// The encodings that editors on Windows save a text file in: with a byte-order
// mark it decides, and the mark itself is no text.
TEST(FileSystemTest, ReadTextLinesTakesTheEncodingOfTheByteOrderMark) {
  // "[A]", "k=Rīga 😀", a comment, an empty line and a last line without its end.
  const std::u16string text = u"[A]\r\nk=R\u012Bga \U0001F600\r\n#comment\r\n\r\nlast";
  std::string little = "\xFF\xFE";
  std::string big = "\xFE\xFF";
  for (char16_t unit : text) {
    // Each 16-bit unit is split into its low and high byte, low first for little-endian and high
    // first for big-endian.
    little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
  }
  // The character above U+FFFF is two units where wchar_t is 16 bits and one where it is 32 bits,
  // so the expected text fits either platform.
  std::wstring smiley = sizeof(wchar_t) == 2 ? std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}
                                             : std::wstring(1, wchar_t(0x1F600));
  const std::vector<std::wstring> expected = {L"[A]", L"k=R\u012Bga " + smiley, L"last"};
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"UTF-8 with a mark", "\xEF\xBB\xBF[A]\r\nk=R\xC4\xABga \xF0\x9F\x98\x80\r\n#comment\r\n\r\nlast"},
      {"UTF-16 LE with a mark", little},
      {"UTF-16 BE with a mark", big},
      {"UTF-8 without a mark", "[A]\nk=R\xC4\xABga \xF0\x9F\x98\x80\n#comment\n\nlast"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    scratch.Write(L"a.cfg", c.bytes);
    EXPECT_EQ(expected, ReadTextLines(scratch / L"a.cfg"));
  }
}

// A line that is not UTF-8 (a file saved in the ANSI code page) is read in that code
// page, never with replacement characters, and the log names the file and the first
// such line. Byte E4 is "ä" in the Western and the Baltic code pages alike.
TEST(FileSystemTest, LinesThatAreNotUtf8AreReadInTheAnsiCodePage) {
  unsigned codePage = AnsiCodePage();
  // Only the three listed code pages are checked; any other skips the test.
  if (codePage != 1252 && codePage != 1257 && codePage != 28591) {
    GTEST_SKIP() << "the ANSI code page " << codePage << " has no \"\u00e4\" at E4";
  }
  ScratchProfile profile;
  ASSERT_TRUE(profile.SwitchLogOn());
  ScratchFolder scratch;
  std::wstring file = scratch.Write(L"ansi.cfg", "[A]\r\n# J\xE4nis\r\nname=J\xE4nis\r\nok=R\xC4\xABga\r\nb=\xE4\xE4\r\n");
  EXPECT_EQ((std::vector<std::wstring>{L"[A]", L"name=J\u00e4nis", L"ok=R\u012Bga", L"b=\u00e4\u00e4"}),
            ReadTextLines(file));
  // ElementsAre demands exactly one log message; only its start and end are matched, leaving the
  // pid and what follows it free.
  EXPECT_THAT(profile.LogMessages(),
              testing::ElementsAre(testing::AllOf(
                  testing::StartsWith(L"ReadTextLines() [35] pid "),
                  testing::EndsWith(L": " + file + L": 2 line(s) not in UTF-8, read in the ANSI code page " +
                                    std::to_wstring(codePage) + L"; the first is line 3: name=J\u00e4nis"))));
}

TEST(FileSystemTest, WrittenLinesComeBackUnchangedInAnyScript) {
  ScratchFolder scratch;
  std::vector<std::wstring> lines = {L"[JVMUserOverrideOptions]", L"-Duser=J\u0101nis \u0160\u0137\u0113le",
                                     L"-Dname=\u041D\u0430\u0442\u0430\u043B\u044C\u044F", L"-Xmx=1g"};
  const std::wstring relative = L"J\u0101nis\\\u041D\u0430\u0442\u0430\u043B\u044C\u044F\\jvmuserargs.cfg";
  std::wstring file = scratch / relative;
  // None of the folders in the path exist yet, so the write also creates them.
  EXPECT_TRUE(WriteTextLines(file, lines, true));
  EXPECT_EQ(lines, ReadTextLines(file));
  // The first 26 bytes are the header line plus its CR LF, showing the terminator that was
  // written.
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n", scratch.Read(relative).substr(0, 26));
}

TEST(FileSystemTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
  ScratchFolder scratch;
  std::wstring file = scratch.Write(L"x.cfg", "old content that is longer than the new one\r\n");
  EXPECT_TRUE(WriteTextLines(file, {L"new", L""}, true));
  // An empty last line still gets its own CR LF, and nothing of the longer old content remains.
  EXPECT_EQ("new\r\n\r\n", scratch.Read(L"x.cfg"));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(scratch.native)) {
    (void)entry;
    ++entries;
  }
  // Only the target is left in the folder, so no temporary survived the rename.
  EXPECT_EQ(1, entries);
}

}  // namespace
