#ifndef QUENDRA_JVM_JVMOPTIONLIST_H
#define QUENDRA_JVM_JVMOPTIONLIST_H

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "config/OrderedTable.h"

// The JVM options of one start, in the order added (duplicates kept), and the
// JavaVMOption array made from them. Owns the array and every option string.
class JvmOptionList {
 public:
  JvmOptionList();
  JvmOptionList(const JvmOptionList&) = delete;
  JvmOptionList& operator=(const JvmOptionList&) = delete;
  ~JvmOptionList();

  void AddOption(const std::wstring& name, const std::wstring& value);
  // One entry per table entry, in table order, repeated keys included.
  void AddOptions(const OrderedTable& table);

  // Each entry as "name=value" (the name alone for an empty value), macros
  // expanded, in UTF-8. Valid until the list is released or built again.
  JavaVMOption* BuildOptionArray();
  size_t GetCount() const { return ends.size(); }

 private:
  // Each option's final text: macros expanded, one after the other, each followed
  // by a NUL; `textEnds` tells where each text ends.
  const std::wstring& ExpandedTexts(std::wstring& expanded, std::vector<size_t>& textEnds) const;
  bool ConvertAll(const std::wstring& ready);
  void ConvertEachOption(const std::wstring& ready, const std::vector<size_t>& textEnds);

  // Every option's text as added, "name=value" or the name alone, one after the
  // other in one buffer, each followed by a NUL, and where each ends: adding an
  // option copies its text once and allocates nothing of its own.
  std::wstring texts;
  std::vector<size_t> ends;
  // The UTF-8 texts the options point into, each with its terminating NUL, one
  // after the other.
  std::unique_ptr<char[]> optionStrings;
  std::unique_ptr<JavaVMOption[]> options;
};

#endif
