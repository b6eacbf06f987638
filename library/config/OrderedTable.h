#ifndef QUENDRA_CONFIG_ORDEREDTABLE_H
#define QUENDRA_CONFIG_ORDEREDTABLE_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An insertion-ordered map from a wide-string key to a value that may hold a key
// several times. The first entry of a key wins: lookups and a replacing SetValue act
// on it, while counting, visiting and copying see every entry. Keys are compared
// exactly, code unit by code unit; nothing is trimmed, and the empty key is valid.
// Lookups take constant time on average, through a hash index of the keys.
template <typename Value>
class OrderedTableOf {
 public:
  struct Entry {
    std::wstring key;
    Value value;
  };
  using const_iterator = typename std::vector<Entry>::const_iterator;

  OrderedTableOf() = default;
  // A copy, constructed or assigned, is a new table (duplicates off) with the
  // source's entries appended.
  OrderedTableOf(const OrderedTableOf& other)
      : entries(other.entries), slots(other.slots), distinctKeys(other.distinctKeys) {}
  OrderedTableOf& operator=(const OrderedTableOf& other) {
    if (this != &other) {
      OrderedTableOf copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  // The source is left empty, with its allowDuplicates setting.
  OrderedTableOf(OrderedTableOf&& other) noexcept
      : entries(std::move(other.entries)),
        slots(std::move(other.slots)),
        distinctKeys(other.distinctKeys),
        allowDuplicates(other.allowDuplicates) {
    other.Clear();
  }
  OrderedTableOf& operator=(OrderedTableOf&& other) noexcept {
    if (this != &other) {
      entries = std::move(other.entries);
      slots = std::move(other.slots);
      distinctKeys = other.distinctKeys;
      allowDuplicates = other.allowDuplicates;
      other.Clear();
    }
    return *this;
  }
  ~OrderedTableOf() = default;

  // Adds an entry at the end whatever allowDuplicates says.
  void Append(const std::wstring& key, Value value) {
    entries.push_back(Entry{key, std::move(value)});
    IndexLastEntry();
  }
  void Append(std::wstring&& key, Value value) {
    entries.push_back(Entry{std::move(key), std::move(value)});
    IndexLastEntry();
  }

  // Replaces the value of the key's first entry, in place, unless duplicates are
  // allowed or the key is new: then appends. Always true.
  bool SetValue(const std::wstring& key, Value value) {
    if (!Replace(key, value)) Append(key, std::move(value));
    return true;
  }
  bool SetValue(std::wstring&& key, Value value) {
    if (!Replace(key, value)) Append(std::move(key), std::move(value));
    return true;
  }

  // False, with `value` untouched, when the key is absent.
  bool GetValue(std::wstring_view key, Value& value) const {
    const Value* found = Find(key);
    if (found == nullptr) return false;
    value = *found;
    return true;
  }

  bool ContainsKey(std::wstring_view key) const { return Find(key) != nullptr; }

  // The value of the key's first entry, writable in place until the table next
  // grows; throws std::invalid_argument when the key is absent.
  Value& ValueOf(std::wstring_view key) {
    return const_cast<Value&>(static_cast<const OrderedTableOf*>(this)->ValueOf(key));
  }
  const Value& ValueOf(std::wstring_view key) const {
    const Value* found = Find(key);
    if (found == nullptr) throw std::invalid_argument("Key not found");
    return *found;
  }

  // The value of the key's first entry, or null when absent; valid until the table
  // next grows.
  Value* Find(std::wstring_view key) {
    return const_cast<Value*>(static_cast<const OrderedTableOf*>(this)->Find(key));
  }
  const Value* Find(std::wstring_view key) const {
    if (slots.empty()) return nullptr;
    const uint32_t hash = Hash(key);
    for (size_t slot = hash & (slots.size() - 1);; slot = (slot + 1) & (slots.size() - 1)) {
      const Slot& candidate = slots[slot];
      if (candidate.position == 0) return nullptr;
      if (candidate.hash == hash && entries[candidate.position - 1].key == key) {
        return &entries[candidate.position - 1].value;
      }
    }
  }

  // Every entry's key in order, a repeated key as often as it occurs.
  std::vector<std::wstring> GetKeys() const {
    std::vector<std::wstring> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries) keys.push_back(entry.key);
    return keys;
  }

  size_t Count() const { return entries.size(); }

  // Keeps the allowDuplicates setting.
  void Clear() {
    slots.clear();
    distinctKeys = 0;
    entries.clear();
  }

  // Appends every entry of `other` in its order; nothing is replaced.
  void AppendTable(const OrderedTableOf& other) {
    if (&other == this) {
      OrderedTableOf copy(other);
      AppendTable(copy);
      return;
    }
    // Into an empty table the other's index holds for the copied entries as it
    // stands, which saves looking every key up again.
    if (entries.empty()) {
      entries = other.entries;
      slots = other.slots;
      distinctKeys = other.distinctKeys;
      return;
    }
    entries.reserve(entries.size() + other.entries.size());
    for (const Entry& entry : other.entries) Append(entry.key, entry.value);
  }
  // The same, taking the other's entries instead of copying them; `other` is left
  // empty, with its allowDuplicates setting.
  void AppendTable(OrderedTableOf&& other) {
    if (&other == this) return AppendTable(static_cast<const OrderedTableOf&>(other));
    if (entries.empty()) {
      entries = std::move(other.entries);
      slots = std::move(other.slots);
      distinctKeys = other.distinctKeys;
    } else {
      entries.reserve(entries.size() + other.entries.size());
      for (Entry& entry : other.entries) Append(std::move(entry.key), std::move(entry.value));
    }
    other.Clear();
  }

  bool GetAllowDuplicates() const { return allowDuplicates; }
  void SetAllowDuplicates(bool allow) { allowDuplicates = allow; }

  const_iterator begin() const { return entries.begin(); }
  const_iterator end() const { return entries.end(); }

 private:
  // A slot of the key index: the position of a key's first entry, counted from 1 (0
  // is a free slot), and the key's hash, which spares most key comparisons.
  struct Slot {
    uint32_t hash = 0;
    uint32_t position = 0;
  };

  // FNV-1a over the code units.
  static uint32_t Hash(std::wstring_view key) {
    uint32_t hash = 2166136261u;
    for (wchar_t unit : key) hash = (hash ^ static_cast<uint32_t>(unit)) * 16777619u;
    return hash;
  }

  // The last entry becomes its key's first when the key has none yet.
  void IndexLastEntry() {
    if ((distinctKeys + 1) * 2 > slots.size()) Rehash(slots.empty() ? 16 : slots.size() * 2);
    const std::wstring& key = entries.back().key;
    const uint32_t hash = Hash(key);
    for (size_t slot = hash & (slots.size() - 1);; slot = (slot + 1) & (slots.size() - 1)) {
      Slot& candidate = slots[slot];
      if (candidate.position == 0) {
        candidate = Slot{hash, static_cast<uint32_t>(entries.size())};
        ++distinctKeys;
        return;
      }
      if (candidate.hash == hash && entries[candidate.position - 1].key == key) return;
    }
  }

  void Rehash(size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots);
    for (const Slot& moved : old) {
      if (moved.position == 0) continue;
      size_t slot = moved.hash & (size - 1);
      while (slots[slot].position != 0) slot = (slot + 1) & (size - 1);
      slots[slot] = moved;
    }
  }

  // Replaces the value of the key's first entry when duplicates are not allowed
  // and the key is there; the value is left as it was otherwise.
  bool Replace(const std::wstring& key, Value& value) {
    if (allowDuplicates) return false;
    Value* existing = Find(key);
    if (existing == nullptr) return false;
    *existing = std::move(value);
    return true;
  }

  std::vector<Entry> entries;
  // The key index: each distinct key to its first entry, open addressing with at
  // most every other slot taken, so that a lookup ends after a probe or two.
  // Positions never move because entries are only appended or all cleared. No
  // entry costs an allocation of its own here, as a node of a tree would.
  std::vector<Slot> slots;
  size_t distinctKeys = 0;
  bool allowDuplicates = false;
};

// The table of wide-string values that every configuration container, option list
// and argument list is made of.
class OrderedTable : public OrderedTableOf<std::wstring> {
 public:
  OrderedTable() = default;
  OrderedTable(const OrderedTableOf<std::wstring>& other) : OrderedTableOf(other) {}
  OrderedTable(OrderedTableOf<std::wstring>&& other) noexcept : OrderedTableOf(std::move(other)) {}
};

extern template class OrderedTableOf<std::wstring>;

#endif
