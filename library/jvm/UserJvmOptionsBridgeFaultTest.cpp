// The five bridge functions when something other than a JNI failure goes wrong
// inside them: nothing may unwind into the VM. The fault is injected through the
// environment: the test thread's own environment gets, for one call, a copy of the
// VM's function table in which one function throws std::bad_alloc, as an
// allocation failing inside the call would. (The checked VM accepts only the
// thread's own environment pointer, so the table is swapped, not the pointer.)
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "jvm/JniLocalRef.h"
#include "jvm/UserJvmOptionsBridge.h"
#include "launch/AppPackage.h"
#include "platform/PlatformString.h"
#include "support/JavaTestEnvironment.h"
#include "support/ScratchFolder.h"
#include "support/ScratchProfile.h"

namespace {

const char kPrefix[] = "Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1";

// The test thread's environment with its function table replaced by a copy, for
// the life of the object.
class FaultyTable {
 public:
  explicit FaultyTable(JNIEnv* env) : table(*env->functions), env(env), original(env->functions) {
    env->functions = &table;
  }
  ~FaultyTable() { env->functions = original; }
  FaultyTable(const FaultyTable&) = delete;
  FaultyTable& operator=(const FaultyTable&) = delete;

  JNINativeInterface_ table;

 private:
  JNIEnv* env;
  const JNINativeInterface_* original;
};

[[noreturn]] void Fail() { throw std::bad_alloc(); }

struct Call {
  const char* method;
  int line;
  void (*inject)(JNINativeInterface_& table);
  // Calls the export; true when it answered its "nothing". The Java arguments are
  // made before the fault is injected.
  bool (*run)(JNIEnv* env, jobject key, jobjectArray keys);
};


const Call kCalls[] = {
    {"getUserJvmOptionDefaultKeys", 94,
     [](JNINativeInterface_& t) { t.FindClass = [](JNIEnv*, const char*) -> jclass { Fail(); }; },
     [](JNIEnv* env, jobject, jobjectArray) {
       return Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionDefaultKeys(
                  env, nullptr) == nullptr;
     }},
    {"getUserJvmOptionDefaultValue", 100,
     [](JNINativeInterface_& t) {
       t.GetStringUTFChars = [](JNIEnv*, jstring, jboolean*) -> const char* { Fail(); };
     },
     [](JNIEnv* env, jobject key, jobjectArray) {
       return Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionDefaultValue(
                  env, nullptr, static_cast<jstring>(key)) == nullptr;
     }},
    {"getUserJvmOptionKeys", 106,
     [](JNINativeInterface_& t) {
       t.NewStringUTF = [](JNIEnv*, const char*) -> jstring { Fail(); };
     },
     [](JNIEnv* env, jobject, jobjectArray) {
       return Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionKeys(env, nullptr) ==
              nullptr;
     }},
    {"getUserJvmOptionValue", 112,
     [](JNINativeInterface_& t) {
       t.NewStringUTF = [](JNIEnv*, const char*) -> jstring { Fail(); };
     },
     [](JNIEnv* env, jobject key, jobjectArray) {
       return Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionValue(
                  env, nullptr, static_cast<jstring>(key)) == nullptr;
     }},
    {"setUserJvmKeysAndValues", 118,
     [](JNINativeInterface_& t) {
       t.GetObjectArrayElement = [](JNIEnv*, jobjectArray, jsize) -> jobject { Fail(); };
     },
     [](JNIEnv* env, jobject, jobjectArray keys) {
       Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1setUserJvmKeysAndValues(env, nullptr, keys,
                                                                                                  keys);
       std::wstring value;
       return AppPackage::GetInstance().CopyUserJvmOptions().GetValue(L"-Xmx", value) && value == L"256m";
     }},
};

// Each call answers null or changes nothing, leaves no Java exception pending, and
// leaves one log line naming the export and what was thrown.
TEST(UserJvmOptionsBridgeFaultTest, NothingThrownLeavesTheExports) {
  JNIEnv* env = javatest::Env();
  AppPackage& package = AppPackage::GetInstance();
  ScratchFolder user;
  package.userConfigFileName = user / L"jvmuserargs.cfg";
  package.userJvmOptionDefaults.Clear();
  package.userJvmOptionDefaults.Append(L"-Xmx", L"256m");
  package.userJvmOptionOverrides.Clear();
  package.MergeUserJvmOptions();
  JniLocalRef key(env, env->NewStringUTF("-Xmx"));
  JniLocalRef stringClass(env, env->FindClass("java/lang/String"));
  JniLocalRef keys(env, env->NewObjectArray(1, static_cast<jclass>(stringClass.get()), key.get()));
  ASSERT_NE(nullptr, keys.get());
  for (const Call& call : kCalls) {
    SCOPED_TRACE(call.method);
    ScratchProfile profile;
    ASSERT_TRUE(profile.SwitchLogOn());
    bool nothing = false;
    {
      FaultyTable faulty(env);
      call.inject(faulty.table);
      EXPECT_NO_THROW(nothing = call.run(env, key.get(), static_cast<jobjectArray>(keys.get())));
    }
    EXPECT_TRUE(nothing);
    EXPECT_FALSE(env->ExceptionCheck());
    std::string expected = kPrefix + std::string(call.method) + "() [" + std::to_string(call.line) +
                           "] failed: std::bad_alloc";
    EXPECT_EQ(std::vector<std::wstring>{PlatformString::MultibyteStringToWideString(expected)}, profile.LogMessages());
  }
}

}  // namespace
