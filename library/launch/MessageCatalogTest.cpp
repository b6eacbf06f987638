/*
 * Checks the shared catalog. Each known key must give its exact text, and a key in another letter
 * case, one with a trailing space, or an empty key must give an empty string. Three texts must
 * then take their "%s" placeholders in order through PlatformString::Format.
 */
#include "launch/MessageCatalog.h"

#include <gtest/gtest.h>

#include "platform/PlatformString.h"

namespace {

TEST(MessageCatalogTest, HoldsTheTexts) {
  struct Case {
    const wchar_t* key;
    const wchar_t* text;
  };
  // The last three cases are near misses of real keys, so they prove that lookup matches the whole
  // key exactly.
  const Case kCases[] = {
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
      {L"Class.Not.Found", L""},
      {L"class.not.found ", L""},
      {L"", L""},
  };
  MessageCatalog& catalog = MessageCatalog::GetInstance();
  for (const Case& c : kCases) {
    // Every case runs in one loop, so the key is named in any failing expectation.
    SCOPED_TRACE(testing::Message() << c.key);
    EXPECT_EQ(c.text, catalog.GetMessage(c.key));
  }
}

TEST(MessageCatalogTest, TextsTakeTheirPlaceholdersInOrder) {
  MessageCatalog& catalog = MessageCatalog::GetInstance();
  EXPECT_EQ(L"Class java/lang/String not found.",
            PlatformString::Format(catalog.GetMessage(L"class.not.found"), L"java/lang/String"));
  // Placeholders are filled from left to right: "main" lands in the first "%s" and "Demo" in the
  // second.
  EXPECT_EQ(L"No method main in class Demo.",
            PlatformString::Format(catalog.GetMessage(L"method.not.found"), L"main", L"Demo"));
  // The text's own line breaks surround the inserted path, and the path's backslashes pass through
  // unchanged.
  EXPECT_EQ(L"Error: AppCDS cache does not exists:\nC:\\c\\app.jsa\n",
            PlatformString::Format(catalog.GetMessage(L"appcds.cache.file.not.found"), L"C:\\c\\app.jsa"));
}

}  // namespace
