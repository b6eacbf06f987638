/*
 * Tests the rules for user JVM options, both as pure table functions and against a scratch folder.
 * It covers merging defaults with overrides, choosing which values to keep, building the file
 * name, the written format and reading it back, files that give no overrides, the three-way merge
 * of a save, and characters that cannot be stored. Tables are built from ordered pair vectors and
 * compared as such vectors, so order and repeated keys are checked as well.
 */
#include "launch/UserJvmOptions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/ScratchFolder.h"

namespace {

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// Appends in the given order and keeps repeated keys, so the cases can build tables with
// duplicates.
OrderedTable Table(const Pairs& pairs) {
  OrderedTable table;
  for (const auto& pair : pairs) table.Append(pair.first, pair.second);
  return table;
}

// Flattens by iteration, so EXPECT_EQ also compares order and repeated entries.
Pairs Entries(const OrderedTable& table) {
  Pairs pairs;
  for (const auto& entry : table) pairs.emplace_back(entry.key, entry.value);
  return pairs;
}

TEST(UserJvmOptionsTest, MergeKeepsDefaultOrderAndAppendsUserOnlyOptions) {
  struct Case {
    Pairs defaults;
    Pairs overrides;
    Pairs merged;
  };
  // In the third case -Dmode takes "b" in its default place, and -Dz then -Dy follow in the user's
  // order. A repeated override gives only its first value: 1g, with no second -Xmx entry.
  const Case kCases[] = {
      {{{L"-Xmx", L"512m"}, {L"-Dmode", L"a"}}, {{L"-Xmx", L"1g"}}, {{L"-Xmx", L"1g"}, {L"-Dmode", L"a"}}},
      {{{L"-Xmx", L"512m"}}, {{L"-Dextra", L"1"}}, {{L"-Xmx", L"512m"}, {L"-Dextra", L"1"}}},
      {{{L"-Xmx", L"512m"}, {L"-Dmode", L"a"}},
       {{L"-Dz", L"1"}, {L"-Dmode", L"b"}, {L"-Dy", L"2"}},
       {{L"-Xmx", L"512m"}, {L"-Dmode", L"b"}, {L"-Dz", L"1"}, {L"-Dy", L"2"}}},
      {{{L"-Xmx", L"512m"}}, {}, {{L"-Xmx", L"512m"}}},
      {{}, {{L"-Xmx", L"1g"}}, {{L"-Xmx", L"1g"}}},
      // Only the first entry of a repeated default takes the user's value.
      {{{L"-Da", L"1"}, {L"-Da", L"2"}}, {{L"-Da", L"3"}}, {{L"-Da", L"3"}, {L"-Da", L"2"}}},
      {{{L"-Xmx", L"512m"}}, {{L"-Xmx", L"1g"}, {L"-Xmx", L"2g"}}, {{L"-Xmx", L"1g"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    EXPECT_EQ(c.merged, Entries(MergeUserJvmOptionTables(Table(c.defaults), Table(c.overrides))));
  }
}

TEST(UserJvmOptionsTest, OverridesAreTheValuesThatDifferFromTheDefaults) {
  struct Case {
    Pairs defaults;
    Pairs newValues;
    Pairs overrides;
  };
  // Comparison with the default is exact text. An empty value equal to an empty default is
  // dropped, while "" against "a", "A" against "a" and "512m " against "512m" are all kept. With
  // no defaults, every value is kept.
  const Pairs kDefaults = {{L"-Xmx", L"512m"}, {L"-Dmode", L"a"}, {L"-Dempty", L""}};
  const Case kCases[] = {
      {kDefaults, kDefaults, {}},
      {kDefaults, {{L"-Xmx", L"1g"}, {L"-Dmode", L"a"}}, {{L"-Xmx", L"1g"}}},
      {kDefaults, {{L"-Dnew", L"1"}, {L"-Xmx", L"512m"}}, {{L"-Dnew", L"1"}}},
      {kDefaults, {{L"-Dmode", L""}, {L"-Dempty", L""}}, {{L"-Dmode", L""}}},
      {kDefaults, {{L"-Dempty", L"x"}, {L"-Dmode", L"A"}}, {{L"-Dempty", L"x"}, {L"-Dmode", L"A"}}},
      {kDefaults, {{L"-Xmx", L"512m "}}, {{L"-Xmx", L"512m "}}},
      {kDefaults, {}, {}},
      {{}, {{L"-Xmx", L"1g"}}, {{L"-Xmx", L"1g"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    EXPECT_EQ(c.overrides, Entries(SelectUserJvmOptionOverrides(Table(c.defaults), Table(c.newValues))));
  }
}

TEST(UserJvmOptionsTest, UserFileBelowTheApplicationFolder) {
  struct Case {
    const wchar_t* roaming;
    const wchar_t* appIdentifier;
    const wchar_t* fileName;
  };
  // Trailing backslashes are not doubled. An empty identifier puts "packager" directly below the
  // roaming folder, and "$APPDIR" stays literal.
  const Case kCases[] = {
      {L"C:\\U\\Roaming", L"tool", L"C:\\U\\Roaming\\tool\\packager\\jvmuserargs.cfg"},
      {L"C:\\U\\Roaming", L"vendor\\tool", L"C:\\U\\Roaming\\vendor\\tool\\packager\\jvmuserargs.cfg"},
      {L"C:\\U\\Roaming", L"", L"C:\\U\\Roaming\\packager\\jvmuserargs.cfg"},
      {L"C:\\U\\Roaming\\", L"tool\\", L"C:\\U\\Roaming\\tool\\packager\\jvmuserargs.cfg"},
      {L"C:\\U\\Roaming", L"$APPDIR", L"C:\\U\\Roaming\\$APPDIR\\packager\\jvmuserargs.cfg"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.appIdentifier);
    EXPECT_EQ(c.fileName, MakeUserConfigFileName(c.roaming, c.appIdentifier));
  }
}

TEST(UserJvmOptionsTest, WrittenFileHoldsOneSectionAndReadsBack) {
  ScratchFolder folder;
  // The test makes neither the tool nor the packager folder, so the write must create them.
  std::wstring file = folder / L"tool\\packager\\jvmuserargs.cfg";
  OrderedTable overrides = Table({{L"-Xmx", L"1g"}, {L"-Da=b", L"c=d"}, {L"-Xss2m", L""}});
  WriteUserJvmOptionOverrides(file, L"JVMUserOverrideOptions", overrides);
  // Each line ends in CRLF and the section ends with a blank line. An "=" inside a key is written
  // as "\=", an "=" inside a value is left as it is, and an empty value is written as "key=".
  // Reading the file back gives the same entries, so the escape survives the round trip.
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Xmx=1g\r\n-Da\\=b=c=d\r\n-Xss2m=\r\n\r\n",
            folder.Read(L"tool\\packager\\jvmuserargs.cfg"));
  EXPECT_EQ(Entries(overrides), Entries(ReadUserJvmOptionOverrides(file, L"JVMUserOverrideOptions", L"app")));

  // An empty table still writes the section header rather than leaving the file out.
  WriteUserJvmOptionOverrides(file, L"JVMUserOverrideOptions", OrderedTable());
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n\r\n", folder.Read(L"tool\\packager\\jvmuserargs.cfg"));
}

TEST(UserJvmOptionsTest, UnusableUserFileGivesNoOverrides) {
  // Lines with no section header, only another section, and an empty file: each gives no entries.
  // Because the file exists, the registry preferences are not read instead.
  const char* const kContents[] = {
      "-Xmx=1g\n",
      "[Other]\n-Xmx=1g\n",
      "",
  };
  for (const char* content : kContents) {
    SCOPED_TRACE(content);
    ScratchFolder folder;
    folder.Write(L"jvmuserargs.cfg", content);
    EXPECT_EQ(0u, ReadUserJvmOptionOverrides(folder / L"jvmuserargs.cfg", L"JVMUserOverrideOptions", L"app").Count());
  }
}

// A save puts into the file only what this process changed since it last read or
// wrote it; the rest stays as other instances left it.
TEST(UserJvmOptionsTest, SaveAppliesOnlyThisProcesssChangesToTheFileAsItIsNow) {
  struct Case {
    const char* what;
    Pairs saved;
    Pairs wanted;
    Pairs current;
    Pairs merged;
  };
  // Traces: in "another changed a key this one left", -Xmx is 1g in both saved and wanted, so it
  // takes the file's 4g, while -Da changed from 1 to 2 and keeps 2. In "this one took back", -Xmx
  // is gone from wanted after being in saved, so the file's 2g is dropped, while -Dz, which no
  // side of this process touched, stays.
  const Case kCases[] = {
      {"alone: exactly the wanted table", {{L"-Da", L"1"}, {L"-Db", L"2"}}, {{L"-Db", L"3"}, {L"-Dc", L"4"}},
       {{L"-Da", L"1"}, {L"-Db", L"2"}}, {{L"-Db", L"3"}, {L"-Dc", L"4"}}},
      {"another instance added a key", {}, {{L"-Xmx", L"1g"}}, {{L"-Dmode", L"b"}},
       {{L"-Xmx", L"1g"}, {L"-Dmode", L"b"}}},
      {"both changed one key: the last writer wins", {{L"-Xmx", L"512m"}}, {{L"-Xmx", L"1g"}}, {{L"-Xmx", L"2g"}},
       {{L"-Xmx", L"1g"}}},
      {"another changed a key this one left", {{L"-Xmx", L"1g"}, {L"-Da", L"1"}}, {{L"-Xmx", L"1g"}, {L"-Da", L"2"}},
       {{L"-Xmx", L"4g"}, {L"-Da", L"1"}}, {{L"-Xmx", L"4g"}, {L"-Da", L"2"}}},
      {"another took back a key this one left", {{L"-Xmx", L"1g"}, {L"-Da", L"1"}},
       {{L"-Xmx", L"1g"}, {L"-Da", L"2"}}, {{L"-Da", L"1"}}, {{L"-Da", L"2"}}},
      {"this one took back a key another changed", {{L"-Xmx", L"1g"}}, {}, {{L"-Xmx", L"2g"}, {L"-Dz", L"9"}},
       {{L"-Dz", L"9"}}},
      {"this one gave back what another had taken back", {{L"-Xmx", L"1g"}}, {{L"-Xmx", L"1g"}, {L"-Dn", L""}}, {},
       {{L"-Dn", L""}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.merged, Entries(MergeUserJvmOptionChanges(Table(c.saved), Table(c.wanted), Table(c.current))));
  }
}

TEST(UserJvmOptionsTest, LineBreaksNulAndBrokenSurrogatesCannotBeStored) {
  struct Case {
    std::wstring key;
    std::wstring value;
    bool storable;
  };
  // A string built with a length of one holds the NUL, where a literal would end there. High and
  // low are each half of a pair, standing alone.
  const std::wstring nul(1, L'\0');
  const std::wstring high(1, static_cast<wchar_t>(0xD83D));
  const std::wstring low(1, static_cast<wchar_t>(0xDE00));
  // A lone CR, a trailing CR and a break inside a key are all refused. Tab, U+2028 and U+0085
  // pass, since only CR, LF, NUL and unpaired surrogates are checked. A complete pair passes, and
  // so do the characters the file format gives meaning to, and an empty key and value.
  const Case kCases[] = {
      {L"-Xmx", L"1g\n-Dinjected", false},
      {L"-Dnote=", L"a\n[x]", false},
      {L"-Dnote=", L"a\r\nb", false},
      {L"-Dnote=", L"trailing\r", false},
      {L"-D\nkey", L"v", false},
      {L"-Dkey", L"a" + nul + L"b", false},
      {L"-Dkey" + nul, L"v", false},
      {L"-Dkey", L"half " + high, false},
      {L"-Dkey", low + L" half", false},
      {L"-Dkey", L"\U0001F600 pair", true},
      {L"-Dkey", L"tab\tand \u2028 and \u0085", true},
      {L";#[--add-exports=\\", L"= [x] # ;", true},
      {L"", L"", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    // Every case sits after a storable first entry, so the result depends on the case's own entry.
    OrderedTable values = Table({{L"-Xmx", L"1g"}, {c.key, c.value}});
    EXPECT_EQ(c.storable, CanStoreUserJvmOptions(values));
  }
}

}  // namespace
