// The native methods of the application's LauncherUserJvmOptions class. They are
// exported through the library's .def files alone (JNIEXPORT would add a second,
// differently decorated name on 32-bit). Nothing thrown may unwind into the VM's
// frames, which would end the application: each export runs under GuardJni, and any
// failure answers null or changes nothing.
#include <jni.h>

#include <string>

#include "config/OrderedTable.h"
#include "jvm/Exception.h"
#include "jvm/GuardJni.h"
#include "jvm/JniLocalRef.h"
#include "jvm/JniStringArray.h"
#include "jvm/UserJvmOptionsBridge.h"
#include "launch/AppPackage.h"
#include "platform/PlatformString.h"

namespace {

using TableCopy = OrderedTable (AppPackage::*)() const;

// The log line of an export that threw, for GuardJni, which then gives the export's
// "nothing": null, or no change. A JNI failure has already left the Java side as
// the VM expects; anything else thrown (memory running out, a standard-library
// failure) is written to the diagnostic log.
auto LogUnlessJniFailure(const char* function, int line) {
  return [function, line]() noexcept {
    try {
      throw;
    } catch (const JavaException&) {
    } catch (...) {
      LogCaughtException(function, line);
    }
  };
}

jobjectArray KeysOf(JNIEnv* env, TableCopy copy) {
  if (env == nullptr) return nullptr;
  OrderedTable table = (AppPackage::GetInstance().*copy)();
  return KeysToJavaArray(env, table);
}

// A key that the table lacks gives an empty Java string, not null.
jstring ValueOf(JNIEnv* env, jstring key, TableCopy copy) {
  if (env == nullptr || key == nullptr) return nullptr;
  OrderedTable table = (AppPackage::GetInstance().*copy)();
  std::wstring value;
  table.GetValue(PlatformString(env, key).toWString(), value);
  jstring result = env->NewStringUTF(PlatformString::WideStringToModifiedUtf8(value).c_str());
  if (result != nullptr && !env->ExceptionCheck()) return result;
  if (result != nullptr) env->DeleteLocalRef(result);
  throw JavaException();
}

// A null element stands for an empty text. Every character is kept as Java gave
// it, a NUL included, so that the package refuses what the user file cannot carry
// instead of storing a text cut short.
std::wstring ElementText(JNIEnv* env, jobjectArray array, jsize index) {
  JniLocalRef element(env, env->GetObjectArrayElement(array, index));
  if (env->ExceptionCheck()) throw JavaException(env, L"Error");
  if (element.get() == nullptr) return std::wstring();
  return PlatformString::JavaStringToWideString(env, static_cast<jstring>(element.get()));
}

// The keys array's length is asked before every element, and the values array's
// never: fewer values than keys surfaces as the VM's index error, which is cleared
// and ends the reading.
OrderedTable ReadPairs(JNIEnv* env, jobjectArray keys, jobjectArray values) {
  OrderedTable pairs;
  for (jsize i = 0;; ++i) {
    jsize length = env->GetArrayLength(keys);
    if (env->ExceptionCheck()) throw JavaException(env, L"Error");
    if (i >= length) break;
    std::wstring key = ElementText(env, keys, i);
    pairs.Append(key, ElementText(env, values, i));
  }
  return pairs;
}

// The table is read whole before anything is handed on, so a failure while reading
// it changes nothing.
void SetPairs(JNIEnv* env, jobjectArray keys, jobjectArray values) {
  if (env == nullptr || keys == nullptr || values == nullptr) return;
  AppPackage& package = AppPackage::GetInstance();
  OrderedTable pairs = ReadPairs(env, keys, values);
  package.SetUserJvmOptionOverrides(pairs);
}

}  // namespace

// The number given with each export's name is part of its log line, which the
// fault tests read; it is no line of this file, and stays when the code moves.
extern "C" {

jobjectArray JNICALL Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionDefaultKeys(
    JNIEnv* env, jclass) {
  return GuardJni([&] { return KeysOf(env, &AppPackage::CopyUserJvmOptionDefaults); },
                  LogUnlessJniFailure(__func__, 94));
}

jstring JNICALL Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionDefaultValue(
    JNIEnv* env, jclass, jstring key) {
  return GuardJni([&] { return ValueOf(env, key, &AppPackage::CopyUserJvmOptionDefaults); },
                  LogUnlessJniFailure(__func__, 100));
}

jobjectArray JNICALL Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionKeys(
    JNIEnv* env, jclass) {
  return GuardJni([&] { return KeysOf(env, &AppPackage::CopyUserJvmOptions); },
                  LogUnlessJniFailure(__func__, 106));
}

jstring JNICALL Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1getUserJvmOptionValue(
    JNIEnv* env, jclass, jstring key) {
  return GuardJni([&] { return ValueOf(env, key, &AppPackage::CopyUserJvmOptions); },
                  LogUnlessJniFailure(__func__, 112));
}

void JNICALL Java_jdk_packager_services_userjvmoptions_LauncherUserJvmOptions__1setUserJvmKeysAndValues(
    JNIEnv* env, jclass, jobjectArray keys, jobjectArray values) {
  GuardJni([&] { SetPairs(env, keys, values); },
           LogUnlessJniFailure(__func__, 118));
}

}  // extern "C"
