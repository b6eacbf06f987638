// The five bridge functions reached from real Java code: the test class's native
// methods are bound to them, and the test calls the class's Java wrappers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "jvm/UserJvmOptionsBridge.h"
#include "launch/AppPackage.h"
#include "support/JavaTestEnvironment.h"

namespace {

// Slash-separated, as FindClass expects. SetUp looks the class up on the test JVM's class path, so
// every test needs it to be loadable there.
const char kBridgeClass[] = "jdk/packager/services/userjvmoptions/LauncherUserJvmOptions";

// AppPackage is a process-wide instance, so each SetUp puts the same state back before every test:
// two defaults in order (-Xmx 256m, then -Dcity= Rīga), no overrides, and a user file under a
// folder named by the process id, so two test processes never write one file.
class UserJvmOptionsBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    env = javatest::Env();
    bridge = env->FindClass(kBridgeClass);
    // Called before the ASSERT: if the lookup failed, the pending error is printed and cleared
    // here. The early return then leaves nothing for TearDown's check.
    NothingPending();
    ASSERT_NE(nullptr, bridge);
    BindNatives();
    // The merge follows the reset of both tables, so the effective options start out as the two
    // defaults. The "keys" and "value" expectations of every test rely on that.
    AppPackage& package = AppPackage::GetInstance();
    package.userConfigFileName = L"/tmp/quendra-bridge-" + std::to_wstring(getpid()) + L"/packager/jvmuserargs.cfg";
    package.userJvmOptionDefaults.Clear();
    package.userJvmOptionDefaults.Append(L"-Xmx", L"256m");
    package.userJvmOptionDefaults.Append(L"-Dcity=", L"Rīga");
    package.userJvmOptionOverrides.Clear();
    package.MergeUserJvmOptions();
  }

  // Catches a Java exception that a test body left pending, which NothingPending would otherwise
  // only have reported.
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(bridge);
  }

  void BindNatives() {
    // Each Java native starts with an underscore, and JNI writes that underscore as "_1" after the
    // separating "_". So "_getUserJvmOptionKeys" is the export
    // "...LauncherUserJvmOptions__1getUserJvmOptionKeys". Each signature must match the class's
    // native declaration.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("_getUserJvmOptionDefaultKeys"), const_cast<char*>("()[Ljava/lang/String;"),
         reinterpret_cast<void*>(&Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionDefaultKeys)},
        {const_cast<char*>("_getUserJvmOptionDefaultValue"), const_cast<char*>("(Ljava/lang/String;)Ljava/lang/String;"),
         reinterpret_cast<void*>(&Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionDefaultValue)},
        {const_cast<char*>("_getUserJvmOptionKeys"), const_cast<char*>("()[Ljava/lang/String;"),
         reinterpret_cast<void*>(&Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionKeys)},
        {const_cast<char*>("_getUserJvmOptionValue"), const_cast<char*>("(Ljava/lang/String;)Ljava/lang/String;"),
         reinterpret_cast<void*>(&Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionValue)},
        {const_cast<char*>("_setUserJvmKeysAndValues"), const_cast<char*>("([Ljava/lang/String;[Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1setUserJvmKeysAndValues)},
    };
    // RegisterNatives answers 0 only when all five names and signatures are found on the class.
    // The count has to stay equal to the array's length.
    ASSERT_EQ(0, env->RegisterNatives(bridge, methods, 5));
  }

  // After each JNI call that may throw, as the checked VM expects.
  void NothingPending() {
    // ExceptionDescribe prints the exception and also clears it, so one failure is reported once.
    // Later JNI calls are not made with an exception still pending.
    if (!env->ExceptionCheck()) return;
    env->ExceptionDescribe();
    ADD_FAILURE() << "a Java exception is pending";
  }

  jstring Java(const std::u16string& text) {
    // NewString takes UTF-16 units with an explicit length. A NUL or a lone surrogate therefore
    // reaches Java as written, which the refusal test needs.
    jstring string = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    NothingPending();
    return string;
  }

  // A Java string's text; "<null>" for null.
  std::u16string Text(jstring text) {
    // Takes ownership: the local reference is deleted here. The chars are copied by length,
    // because GetStringChars gives no terminator.
    if (text == nullptr) return u"<null>";
    const jchar* chars = env->GetStringChars(text, nullptr);
    NothingPending();
    jsize length = env->GetStringLength(text);
    NothingPending();
    std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    env->DeleteLocalRef(text);
    return units;
  }

  std::vector<std::u16string> Texts(jobjectArray array) {
    std::vector<std::u16string> texts;
    // A null array gives an empty list. The array's reference is deleted once its elements have
    // been read.
    jsize length = array != nullptr ? env->GetArrayLength(array) : 0;
    NothingPending();
    for (jsize i = 0; i < length; ++i) {
      jstring element = static_cast<jstring>(env->GetObjectArrayElement(array, i));
      NothingPending();
      texts.push_back(Text(element));
    }
    if (array != nullptr) env->DeleteLocalRef(array);
    return texts;
  }

  jobjectArray Array(const std::vector<std::u16string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    NothingPending();
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    NothingPending();
    for (size_t i = 0; i < texts.size(); ++i) {
      // NewObjectArray filled every slot with null, so skipping "<null>" leaves a Java null there.
      // {u"-Xmx", u"<null>"} becomes ["-Xmx", null].
      if (texts[i] == u"<null>") continue;
      jstring element = Java(texts[i]);
      env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
      NothingPending();
      env->DeleteLocalRef(element);
    }
    env->DeleteLocalRef(stringClass);
    return array;
  }

  std::vector<std::u16string> Keys(const char* method) {
    // Calls the class's Java wrapper by name ("defaultKeys" or "keys"), not the native itself, so
    // the path through real Java code is tested.
    jmethodID id = env->GetStaticMethodID(bridge, method, "()[Ljava/lang/String;");
    NothingPending();
    jobjectArray keys = static_cast<jobjectArray>(env->CallStaticObjectMethod(bridge, id));
    NothingPending();
    return Texts(keys);
  }

  std::u16string Value(const char* method, const std::u16string& key) {
    jmethodID id = env->GetStaticMethodID(bridge, method, "(Ljava/lang/String;)Ljava/lang/String;");
    NothingPending();
    // "<null>" passes a Java null as the key.
    jstring javaKey = key == u"<null>" ? nullptr : Java(key);
    jstring answer = static_cast<jstring>(env->CallStaticObjectMethod(bridge, id, javaKey));
    NothingPending();
    std::u16string value = Text(answer);
    if (javaKey != nullptr) env->DeleteLocalRef(javaKey);
    return value;
  }

  void Set(const std::vector<std::u16string>& keys, const std::vector<std::u16string>& values) {
    // Set goes through the Java wrapper "set". Both arrays are built before the call and released
    // after it.
    jmethodID id = env->GetStaticMethodID(bridge, "set", "([Ljava/lang/String;[Ljava/lang/String;)V");
    NothingPending();
    jobjectArray javaKeys = Array(keys);
    jobjectArray javaValues = Array(values);
    env->CallStaticVoidMethod(bridge, id, javaKeys, javaValues);
    NothingPending();
    env->DeleteLocalRef(javaKeys);
    env->DeleteLocalRef(javaValues);
  }

  JNIEnv* env = nullptr;
  jclass bridge = nullptr;
};

TEST_F(UserJvmOptionsBridgeTest, DefaultsAndEffectiveOptionsAreAnswered) {
  // Keys come back in the order the defaults were appended. A non-ASCII value survives the round
  // trip.
  EXPECT_EQ((std::vector<std::u16string>{u"-Xmx", u"-Dcity="}), Keys("defaultKeys"));
  EXPECT_EQ(u"256m", Value("defaultValue", u"-Xmx"));
  EXPECT_EQ(u"Rīga", Value("value", u"-Dcity="));
  // An absent key answers an empty text, while a null key answers null.
  EXPECT_EQ(u"", Value("value", u"-Dabsent"));
  EXPECT_EQ(u"<null>", Value("value", u"<null>"));
  EXPECT_EQ(u"<null>", Value("defaultValue", u"<null>"));
}

TEST_F(UserJvmOptionsBridgeTest, NewValuesRoundTripAndApplyToTheEffectiveOptions) {
  // Cyrillic plus a character outside the BMP, which is a surrogate pair in Java. The value mixes
  // Latin-extended letters, a currency sign and the same pair.
  const std::u16string key = u"-Dвалюта\U0001F600";
  const std::u16string value = u"€ ķēķis \U0001F600";
  Set({u"-Xmx", key}, {u"1024m", value});
  EXPECT_EQ(u"1024m", Value("value", u"-Xmx"));
  EXPECT_EQ(value, Value("value", key));
  // A new key is listed after the defaults. Setting an existing key keeps its place, and the
  // defaults themselves stay as they were.
  EXPECT_EQ((std::vector<std::u16string>{u"-Xmx", u"-Dcity=", key}), Keys("keys"));
  EXPECT_EQ(u"256m", Value("defaultValue", u"-Xmx"));
}

TEST_F(UserJvmOptionsBridgeTest, MissingValueChangesNothingAndLeavesNothingPending) {
  // Two keys but one value: the whole call is refused without an exception reaching Java, and -Xmx
  // keeps its default.
  Set({u"-Xmx", u"-Dextra"}, {u"1024m"});
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(u"256m", Value("value", u"-Xmx"));
  EXPECT_EQ((std::vector<std::u16string>{u"-Xmx", u"-Dcity="}), Keys("keys"));
}

TEST_F(UserJvmOptionsBridgeTest, NullElementIsAnEmptyText) {
  // A null value for -Xmx stores an empty text. A null key becomes the empty key, whose value here
  // is "x".
  Set({u"-Xmx", u"<null>"}, {u"<null>", u"x"});
  EXPECT_EQ(u"", Value("value", u"-Xmx"));
  EXPECT_EQ(u"x", Value("value", u""));
}

// Java strings may hold what the user file cannot: such a set changes nothing,
// rather than storing a text cut at its NUL or split at its line break.
TEST_F(UserJvmOptionsBridgeTest, TextTheUserFileCannotCarryChangesNothing) {
  // An embedded NUL (length 9 keeps the part after it), LF, a lone CR, and a high surrogate with
  // no low half. Each set also writes -Dcity= with its current value, so only the refusal of the
  // whole call explains why -Xmx stays 256m.
  const std::u16string kRefused[] = {std::u16string(u"1g\0-Dcut", 9), u"1g\n-Dinjected", u"1g\r", u"half \xD83D"};
  for (const std::u16string& value : kRefused) {
    Set({u"-Dcity=", u"-Xmx"}, {u"Rīga", value});
    EXPECT_EQ(u"256m", Value("value", u"-Xmx"));
    EXPECT_EQ((std::vector<std::u16string>{u"-Xmx", u"-Dcity="}), Keys("keys"));
  }
  // The same refusal applies to a key: "-Xmx" followed by a NUL adds no key.
  Set({std::u16string(u"-Xmx\0", 5)}, {u"1g"});
  EXPECT_EQ((std::vector<std::u16string>{u"-Xmx", u"-Dcity="}), Keys("keys"));
}

TEST_F(UserJvmOptionsBridgeTest, ConcurrentJavaThreadsAlwaysSeeWholeTables) {
  jclass driver = env->FindClass("quendra/test/ConcurrentBridge");
  NothingPending();
  ASSERT_NE(nullptr, driver);
  jmethodID run = env->GetStaticMethodID(driver, "run", "(II)I");
  NothingPending();
  // The Java driver gives its verdict as an int, and 0 is what this test expects.
  EXPECT_EQ(0, env->CallStaticIntMethod(driver, run, 4, 100));
  NothingPending();
  env->DeleteLocalRef(driver);
}

}  // namespace
