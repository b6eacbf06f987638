/*
 * Tests JvmOptionList: joining each name and value as "name=value", the order of adding with
 * repeated keys, an empty list, and the UTF-8 texts of non-ASCII options. Also covered are macro
 * expansion that touches only the options naming a macro, and a text holding its own NUL.
 */
#include "jvm/JvmOptionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/MacroExpander.h"

namespace {

// Also checks that extraInfo is null for every option, because the array is zero-initialized.
std::vector<std::string> Texts(JvmOptionList& list) {
  JavaVMOption* options = list.BuildOptionArray();
  std::vector<std::string> texts;
  for (size_t i = 0; i < list.GetCount(); ++i) {
    EXPECT_EQ(nullptr, options[i].extraInfo);
    texts.push_back(options[i].optionString);
  }
  return texts;
}

TEST(JvmOptionListTest, JoinsEachEntryInOrderOfAdding) {
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    const char* text;
  };
  // An empty name and value give an empty option, and an empty name with a value gives "=v". The
  // Latvian and Cyrillic letters appear as their UTF-8 bytes.
  const Case kCases[] = {
      {L"-Dx", L"1", "-Dx=1"},
      {L"-Xss2m", L"", "-Xss2m"},
      {L"", L"", ""},
      {L"", L"v", "=v"},
      {L"-Dcity", L"Rīga Москва", "-Dcity=R\xC4\xAB" "ga \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
  };
  JvmOptionList list;
  std::vector<std::string> expected;
  for (const Case& c : kCases) {
    list.AddOption(c.name, c.value);
    expected.push_back(c.text);
  }
  EXPECT_EQ(expected, Texts(list));
}

TEST(JvmOptionListTest, TableEntriesKeepTheirOrderAndRepeatedKeys) {
  OrderedTable table;
  table.Append(L"-Dx", L"1");
  table.Append(L"-Xmx512m", L"");
  table.Append(L"-Dx", L"2");
  JvmOptionList list;
  list.AddOption(L"-Dfirst", L"");
  list.AddOptions(table);
  EXPECT_EQ((std::vector<std::string>{"-Dfirst", "-Dx=1", "-Xmx512m", "-Dx=2"}), Texts(list));
}

TEST(JvmOptionListTest, EmptyListGivesAnArrayOfNoOptions) {
  JvmOptionList list;
  // Non-null even for no options, because the array always has one zeroed entry more than the
  // count.
  EXPECT_NE(nullptr, list.BuildOptionArray());
  EXPECT_EQ(0u, list.GetCount());
}

TEST(JvmOptionListTest, ExpandsMacrosOfTheJoinedText) {
  // The macro stays registered on the process-wide expander, so each test uses a name of its own.
  MacroExpander::GetInstance().AddMacro(L"$OPTIONLISTTESTDIR", L"C:\\pkg\\app");
  JvmOptionList list;
  list.AddOption(L"-Dpath", L"$OPTIONLISTTESTDIR\\lib;$OPTIONLISTTESTDIR");
  EXPECT_EQ((std::vector<std::string>{"-Dpath=C:\\pkg\\app\\lib;C:\\pkg\\app"}), Texts(list));
}

// Only the options that name a macro change; those before and after keep their text.
TEST(JvmOptionListTest, ExpandsOnlyTheOptionsThatNameAMacro) {
  // The expanded value is non-ASCII, so the options before and after it must still convert
  // correctly next to an expanded text.
  MacroExpander::GetInstance().AddMacro(L"$OPTIONLISTMIDDLEDIR", L"D:\\R\u012bga");
  JvmOptionList list;
  list.AddOption(L"-Dbefore", L"plain");
  list.AddOption(L"-Dmiddle", L"$OPTIONLISTMIDDLEDIR\\lib");
  list.AddOption(L"-Dafter", L"\u041c\u043e\u0441\u043a\u0432\u0430");
  EXPECT_EQ((std::vector<std::string>{"-Dbefore=plain", "-Dmiddle=D:\\R\xC4\xAB" "ga\\lib",
                                      "-Dafter=\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"}),
            Texts(list));
}

// The VM reads an option up to its first NUL: a text that holds one is cut there,
// and the options after it keep their own texts.
TEST(JvmOptionListTest, TextWithANulOfItsOwnIsCutThereAlone) {
  JvmOptionList list;
  list.AddOption(L"-Dx", L"1");
  // The extra NUL makes the single conversion of all texts count one NUL too many. The list then
  // converts each option separately and cuts this one at its NUL.
  list.AddOption(L"-Dcut", std::wstring(L"a\0b", 3));
  list.AddOption(L"-Dy", L"2");
  EXPECT_EQ((std::vector<std::string>{"-Dx=1", "-Dcut=a", "-Dy=2"}), Texts(list));
}

}  // namespace
