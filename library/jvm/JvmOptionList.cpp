#include "jvm/JvmOptionList.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "launch/MacroExpander.h"
#include "platform/PlatformString.h"
#include "platform/PlatformStringConversion.h"

namespace {

// The text of option `index`: from the NUL after the one before it to its end.
std::wstring_view OptionText(const std::wstring& texts, const std::vector<size_t>& ends, size_t index) {
  size_t begin = index == 0 ? 0 : ends[index - 1] + 1;
  return std::wstring_view(texts).substr(begin, ends[index] - begin);
}

}  // namespace

JvmOptionList::JvmOptionList() = default;
JvmOptionList::~JvmOptionList() = default;

void JvmOptionList::AddOption(const std::wstring& name, const std::wstring& value) {
  texts += name;
  if (!value.empty()) texts.append(1, L'=').append(value);
  ends.push_back(texts.size());
  texts += L'\0';
}

void JvmOptionList::AddOptions(const OrderedTable& table) {
  size_t length = 0;
  for (const auto& entry : table) length += entry.key.size() + entry.value.size() + 2;
  texts.reserve(texts.size() + length);
  ends.reserve(ends.size() + table.Count());
  for (const auto& entry : table) AddOption(entry.key, entry.value);
}

// Most options name no macro: when none does, the texts are converted as they were
// added.
const std::wstring& JvmOptionList::ExpandedTexts(std::wstring& expanded, std::vector<size_t>& textEnds) const {
  const MacroExpander& macros = MacroExpander::GetInstance();
  size_t first = 0;
  while (first < ends.size() && !macros.MayNameMacro(OptionText(texts, ends, first))) ++first;
  if (first == ends.size()) {
    textEnds = ends;
    return texts;
  }
  size_t unchanged = first == 0 ? 0 : ends[first - 1] + 1;
  expanded.reserve(texts.size());
  expanded.assign(texts, 0, unchanged);
  textEnds.assign(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(first));
  for (size_t i = first; i < ends.size(); ++i) {
    std::wstring_view text = OptionText(texts, ends, i);
    if (macros.MayNameMacro(text)) {
      expanded += macros.ExpandMacros(std::wstring(text));
    } else {
      expanded += text;
    }
    textEnds.push_back(expanded.size());
    expanded += L'\0';
  }
  return expanded;
}

// All texts in one conversion: the NULs between them come out as the NULs that end
// each option's UTF-8 text. A text that holds a NUL of its own shows as one NUL too
// many.
bool JvmOptionList::ConvertAll(const std::wstring& ready) {
  size_t capacity = ready.size() * 3;
  optionStrings.reset(new char[std::max<size_t>(capacity, 1)]);
  size_t size = ConvertWideToUtf8(ready.data(), ready.size(), optionStrings.get(), capacity);
  return size != kConversionFailed &&
         static_cast<size_t>(std::count(optionStrings.get(), optionStrings.get() + size, '\0')) == ends.size();
}

// The JVM reads an option up to its first NUL, so a text with a NUL of its own is
// cut there; a text that cannot be converted is given empty, as PlatformString
// gives it.
void JvmOptionList::ConvertEachOption(const std::wstring& ready, const std::vector<size_t>& textEnds) {
  std::string all;
  for (size_t i = 0; i < textEnds.size(); ++i) {
    std::wstring text(OptionText(ready, textEnds, i));
    text.resize(std::char_traits<wchar_t>::length(text.c_str()));
    all += PlatformString::WideStringToMultibyteString(text);
    all += '\0';
  }
  optionStrings.reset(new char[std::max<size_t>(all.size(), 1)]);
  std::memcpy(optionStrings.get(), all.data(), all.size());
}

JavaVMOption* JvmOptionList::BuildOptionArray() {
  std::wstring expanded;
  std::vector<size_t> textEnds;
  const std::wstring& ready = ExpandedTexts(expanded, textEnds);
  if (!ConvertAll(ready)) ConvertEachOption(ready, textEnds);
  options.reset(new JavaVMOption[ends.size() + 1]());
  char* text = optionStrings.get();
  for (size_t i = 0; i < ends.size(); ++i) {
    options[i].optionString = text;
    while (*text != '\0') ++text;
    ++text;
  }
  return options.get();
}
