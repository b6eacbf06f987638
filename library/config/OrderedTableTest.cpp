/*
 * Tests of OrderedTableOf: lookups that reach a repeated key's first entry, SetValue replacing or
 * appending by the allowDuplicates setting, exact key comparison, and the state left by copy,
 * move, AppendTable and Clear. Most tests build their tables through TableOf and compare whole
 * entry lists through EntriesOf, so order and repeated keys are checked along with values. Two
 * tests grow the hash index well past its first size.
 */
#include "config/OrderedTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/ConfigDescription.h"

namespace {

// Entries go in through Append, so repeated keys stay whatever allowDuplicates says; the setting
// only affects later SetValue calls.
OrderedTable TableOf(const Entries& entries, bool allowDuplicates = false) {
  OrderedTable table;
  table.SetAllowDuplicates(allowDuplicates);
  for (const auto& [key, value] : entries) table.Append(key, value);
  return table;
}

TEST(OrderedTableTest, FirstEntryOfARepeatedKeyWinsLookups) {
  OrderedTable table = TableOf({{L"a", L"1"}, {L"b", L"x"}, {L"a", L"2"}});
  EXPECT_EQ(3u, table.Count());
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"a"}), table.GetKeys());
  std::wstring value;
  EXPECT_TRUE(table.GetValue(L"a", value));
  EXPECT_EQ(L"1", value);
  EXPECT_EQ(L"1", table.ValueOf(L"a"));
  EXPECT_TRUE(table.ContainsKey(L"b"));
}

TEST(OrderedTableTest, SetValueReplacesFirstEntryInPlaceUnlessDuplicatesAreAllowed) {
  struct Case {
    bool allowDuplicates;
    Entries expected;
  };
  // With duplicates off, the first "a" changes from "1" to "3" in its own position and "new" takes
  // the count from 3 to 4; with them on, both calls append, giving 5.
  const Case kCases[] = {
      {false, {{L"a", L"3"}, {L"z", L"0"}, {L"a", L"2"}, {L"new", L"n"}}},
      {true, {{L"a", L"1"}, {L"z", L"0"}, {L"a", L"2"}, {L"a", L"3"}, {L"new", L"n"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "allowDuplicates " << c.allowDuplicates);
    OrderedTable table = TableOf({{L"a", L"1"}, {L"z", L"0"}, {L"a", L"2"}}, c.allowDuplicates);
    EXPECT_TRUE(table.SetValue(L"a", L"3"));
    EXPECT_TRUE(table.SetValue(L"new", L"n"));
    EXPECT_EQ(c.expected, EntriesOf(table));
  }
}

// GetValue leaves its out value as it was, ValueOf throws std::invalid_argument with the text "Key
// not found", and a failed lookup never inserts the key.
TEST(OrderedTableTest, AbsentKeyChangesNeitherTableNorOutValue) {
  OrderedTable table = TableOf({{L"a", L"1"}});
  std::wstring value = L"before";
  EXPECT_FALSE(table.GetValue(L"b", value));
  EXPECT_EQ(L"before", value);
  EXPECT_FALSE(table.ContainsKey(L"b"));
  try {
    table.ValueOf(L"b");
    ADD_FAILURE() << "ValueOf of an absent key returned";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ("Key not found", error.what());
  }
  EXPECT_FALSE(table.ContainsKey(L"b"));
  EXPECT_EQ(1u, table.Count());
}

TEST(OrderedTableTest, KeysAreComparedExactly) {
  // Case, a trailing space and emptiness each make a distinct key, so these four keys are four
  // separately found entries.
  OrderedTable table = TableOf({{L"Key", L"1"}, {L"key", L"2"}, {L"key ", L"3"}, {L"", L"empty"}});
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
  };
  const Case kCases[] = {{L"Key", L"1"}, {L"key", L"2"}, {L"key ", L"3"}, {L"", L"empty"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.key << '"');
    std::wstring value;
    EXPECT_TRUE(table.GetValue(c.key, value));
    EXPECT_EQ(c.value, value);
  }
  EXPECT_FALSE(table.ContainsKey(L" key"));
  EXPECT_FALSE(table.ContainsKey(L"KEY"));
}

TEST(OrderedTableTest, ValueOfIsWritableInPlace) {
  OrderedTable table = TableOf({{L"a", L"1"}, {L"a", L"2"}});
  // The reference is to the first entry's value, so the second "a" keeps "2".
  table.ValueOf(L"a") = L"changed";
  EXPECT_EQ((Entries{{L"a", L"changed"}, {L"a", L"2"}}), EntriesOf(table));
}

TEST(OrderedTableTest, AppendTableKeepsEveryEntryWhateverTheSetting) {
  OrderedTable table = TableOf({{L"x", L"0"}});
  table.AppendTable(TableOf({{L"x", L"1"}, {L"x", L"2"}}));
  EXPECT_EQ((Entries{{L"x", L"0"}, {L"x", L"1"}, {L"x", L"2"}}), EntriesOf(table));
  EXPECT_EQ(L"0", table.ValueOf(L"x"));

  // Self-append goes through a copy first, so the three entries are read before any is added: 3
  // become 6, and the first "x" still answers "0".
  table.AppendTable(table);
  EXPECT_EQ(6u, table.Count());
  EXPECT_EQ(L"0", table.ValueOf(L"x"));
}

TEST(OrderedTableTest, ClearEmptiesEntriesAndIndexButKeepsTheSetting) {
  OrderedTable table = TableOf({{L"a", L"1"}, {L"b", L"2"}}, true);
  // Clear empties the index as well, so the later Append must index "b" afresh at position 1.
  table.Clear();
  EXPECT_EQ(0u, table.Count());
  EXPECT_FALSE(table.ContainsKey(L"a"));
  EXPECT_TRUE(table.GetAllowDuplicates());
  table.Append(L"b", L"new");
  EXPECT_EQ(L"new", table.ValueOf(L"b"));
  EXPECT_EQ((Entries{{L"b", L"new"}}), EntriesOf(table));
}

TEST(OrderedTableTest, CopyIsAnIndependentTableWithTheSameEntries) {
  OrderedTable original = TableOf({{L"a", L"1"}, {L"a", L"2"}}, true);
  OrderedTable copy(original);
  OrderedTable assigned;
  assigned = original;
  // The original allows duplicates, so SetValue appends a third "a" and ValueOf changes the
  // original's first entry; neither reaches the copies, whose setting is false because copying
  // never carries allowDuplicates over.
  original.SetValue(L"a", L"3");
  original.ValueOf(L"a") = L"changed";
  for (const OrderedTable* table : {&copy, &assigned}) {
    EXPECT_EQ((Entries{{L"a", L"1"}, {L"a", L"2"}}), EntriesOf(*table));
    EXPECT_FALSE(table->GetAllowDuplicates());
  }
}

// The section list of an INI file holds owned objects; the index must keep
// finding the first entry as the table grows.
TEST(OrderedTableTest, HoldsMoveOnlyValues) {
  OrderedTableOf<std::unique_ptr<int>> table;
  // Keys "0" to "9", ten times each: only ten distinct keys reach the index, which grows from 16
  // to 32 slots when the ninth arrives; Find("7") must return the value appended at i = 7, not a
  // later one.
  for (int i = 0; i < 100; ++i) table.Append(std::to_wstring(i % 10), std::make_unique<int>(i));
  EXPECT_EQ(100u, table.Count());
  ASSERT_NE(nullptr, table.Find(L"7"));
  EXPECT_EQ(7, **table.Find(L"7"));
  EXPECT_EQ(nullptr, table.Find(L"10"));
}

// Keys that share their first code units and their length, many of them landing
// in the same slots of the index, and an index grown many times over.
TEST(OrderedTableTest, EveryKeyOfALargeTableFindsItsFirstEntry) {
  OrderedTable table;
  for (int round = 0; round < 2; ++round) {
    // The second round repeats every key with value "1", and lookups must still give round 0. With
    // 5000 distinct keys the index doubles from 16 slots to 16384, ten rehashes, keeping at most
    // half its slots taken.
    for (int i = 0; i < 5000; ++i) table.Append(L"-Dlv.option" + std::to_wstring(i), std::to_wstring(round));
  }
  EXPECT_EQ(10000u, table.Count());
  for (int i = 0; i < 5000; ++i) {
    const std::wstring* value = table.Find(L"-Dlv.option" + std::to_wstring(i));
    ASSERT_NE(nullptr, value) << i;
    EXPECT_EQ(L"0", *value) << i;
  }
  // Both share their start with stored keys but must not match.
  EXPECT_FALSE(table.ContainsKey(L"-Dlv.option5000"));
  EXPECT_FALSE(table.ContainsKey(L"-Dlv.option"));
}

// A table moved from, by construction, assignment or AppendTable, is empty and
// usable, and keeps its setting; the receiver finds every key.
TEST(OrderedTableTest, MovedFromTableIsEmptyAndKeepsItsSetting) {
  OrderedTable source = TableOf({{L"a", L"1"}, {L"a", L"2"}, {L"b", L"3"}}, true);
  // The three entries travel through a move construction and then a move assignment into assigned.
  OrderedTable constructed(std::move(source));
  OrderedTable assigned;
  assigned = std::move(constructed);
  OrderedTable appended = TableOf({{L"b", L"0"}});
  OrderedTable taken = TableOf({{L"a", L"1"}, {L"b", L"3"}});
  // The receiver is not empty, so taken's entries are moved one by one and indexed again; "b"
  // keeps its first entry "0".
  appended.AppendTable(std::move(taken));
  for (OrderedTable* moved : {&source, &constructed, &taken}) {
    EXPECT_EQ(0u, moved->Count());
    EXPECT_FALSE(moved->ContainsKey(L"a"));
    // Appending after the move shows the cleared index is usable again.
    moved->Append(L"c", L"new");
    EXPECT_EQ(L"new", moved->ValueOf(L"c"));
  }
  EXPECT_TRUE(source.GetAllowDuplicates());
  EXPECT_EQ((Entries{{L"a", L"1"}, {L"a", L"2"}, {L"b", L"3"}}), EntriesOf(assigned));
  EXPECT_EQ(L"1", assigned.ValueOf(L"a"));
  EXPECT_EQ((Entries{{L"b", L"0"}, {L"a", L"1"}, {L"b", L"3"}}), EntriesOf(appended));
  EXPECT_EQ(L"0", appended.ValueOf(L"b"));
  EXPECT_EQ(L"1", appended.ValueOf(L"a"));
}

}  // namespace
