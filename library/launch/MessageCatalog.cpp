/*
 * Holds the launcher's English error texts. The constructor copies each key and text pair of a
 * fixed table into a PropertyFile, GetInstance shares one such catalog, and GetMessage looks a key
 * up and expands macros in its text before returning it.
 */
#include "launch/MessageCatalog.h"

#include "launch/MacroExpander.h"

namespace {

struct Message {
  const wchar_t* key;
  const wchar_t* text;
};

const Message kMessages[] = {
    {L"library.not.found", L"Failed to find library."},
    {L"failed.creating.jvm", L"Failed to create JVM"},
    {L"failed.locating.jvm.entry.point", L"Failed to locate JNI_CreateJavaVM"},
    {L"no.main.class.specified", L"No main class specified"},
    {L"method.not.found", L"No method %s in class %s."},
    {L"class.not.found", L"Class %s not found."},
    {L"error.invoking.method", L"Error invoking method."},
    {L"appcds.cache.file.not.found", L"Error: AppCDS cache does not exists:\n%s\n"},
    {L"jvm.library.64.bit",
     L"The Java runtime is a 64-bit one:\n%s\nThis program is 32-bit and needs a 32-bit (x86) Java runtime."},
    {L"jvm.library.32.bit",
     L"The Java runtime is a 32-bit one:\n%s\nThis program is 64-bit and needs a 64-bit (x64) Java runtime."},
    {L"jvm.library.other.machine",
     L"The Java runtime is built for another kind of processor:\n%s\nThis program cannot load it."},
};

}  // namespace

MessageCatalog::MessageCatalog() {
  // The property table is opened for writing first, since SetValue then fills it pair by pair.
  messages.SetReadOnly(false);
  for (const Message& message : kMessages) messages.SetValue(message.key, message.text);
}

MessageCatalog& MessageCatalog::GetInstance() {
  static MessageCatalog instance;
  return instance;
}

std::vector<std::wstring> MessageCatalog::Keys() {
  std::vector<std::wstring> keys;
  // The keys follow the table's order, taken from kMessages rather than from the PropertyFile.
  for (const Message& message : kMessages) keys.push_back(message.key);
  return keys;
}

std::wstring MessageCatalog::GetMessage(const std::wstring& key) {
  std::wstring text;
  // A key that is not in the table gives an empty text, as the tests expect; ExpandMacros returns
  // a text with no macro's first code unit unchanged.
  messages.GetValue(key, text);
  return MacroExpander::GetInstance().ExpandMacros(text);
}
