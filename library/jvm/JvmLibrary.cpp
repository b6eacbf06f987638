/*
 * Loads the Java runtime's JVM library, explains a failed load caused by a library built for
 * another processor, and starts the VM through JNI_CreateJavaVM with diagnostic logging. When
 * SharedLibrary fails to load the library, it calls the overridden ReportLoadFailure, which reads
 * the library's machine type and picks a message key. If that message is shown, wrongMachineShown
 * is set, and CreateJavaVM later returns false without showing a second message. The entry point
 * is looked up on first use and kept once found.
 */
#include "jvm/JvmLibrary.h"

#include <cstdio>
#include <string>

#include "launch/DiagnosticLog.h"
#include "launch/MessageCatalog.h"
#include "platform/PeImports.h"
#include "platform/Platform.h"
#include "platform/PlatformString.h"

namespace {

using CreateJavaVMFunction = jint(JNICALL*)(JavaVM**, void**, void*);

std::wstring LibraryNotFoundCaption() { return MessageCatalog::GetInstance().GetMessage(L"library.not.found"); }

// What the invocation API's answers mean, for the log.
const char* DescribeCreateResult(jint result) {
  // Codes not listed here are judged by sign, the same test CreateJavaVM applies to the result.
  switch (result) {
    case JNI_OK: return "JNI_OK: the JVM is created";
    case JNI_ERR: return "JNI_ERR: the JVM refused to start, for instance an option it does not accept";
    case JNI_EDETACHED: return "JNI_EDETACHED";
    case JNI_EVERSION: return "JNI_EVERSION: the runtime does not offer JNI version 10, it is older than Java 10";
    case JNI_ENOMEM: return "JNI_ENOMEM: not enough memory, for instance for the heap";
    case JNI_EEXIST: return "JNI_EEXIST: a JVM exists already in this process";
    case JNI_EINVAL: return "JNI_EINVAL: an option has a value the JVM does not accept";
    default: break;
  }
  return result < 0 ? "an error" : "a success";
}

std::string Hex(unsigned long value, int digits) {
  char text[24];
  // Zero-padded, uppercase digits: Hex(0x1F, 4) gives "0x001F". The buffer holds "0x", sixteen
  // digits and the NUL.
  std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
  return text;
}

// For the log: the processors a Windows image may be built for.
std::string DescribeMachine(uint16_t machine) {
  if (machine == kMachineX86) return "32-bit (x86)";
  if (machine == kMachineX64) return "64-bit (x64)";
  if (machine == 0xAA64) return "ARM64";
  return "machine type " + Hex(machine, 4);
}

void LogCreation(const JavaVMInitArgs* args) {
  // Returns early, so no option is formatted while the log is off.
  if (!DiagnosticLog::IsOn()) return;
  DiagnosticLog::WriteProcessLog("JvmLibrary::CreateJavaVM", 40, "creating the JVM: JNI version %s, %u option(s)",
                                 Hex(static_cast<unsigned long>(args->version), 5).c_str(),
                                 static_cast<unsigned>(args->nOptions));
  // As the JVM gets them: macros expanded, UTF-8.
  for (jint i = 0; i < args->nOptions; ++i) {
    const char* option = args->options[i].optionString;
    // A null option string is logged as empty text rather than passed to the formatter.
    DiagnosticLog::WriteProcessLog("JvmLibrary::CreateJavaVM", 42, "JVM option %u: %s", static_cast<unsigned>(i),
                                   option != nullptr ? option : "");
  }
}

}  // namespace

JvmLibrary::JvmLibrary() : SharedLibrary(Platform::GetInstance(), LibraryNotFoundCaption) {}

std::wstring WrongMachineMessageKey(uint16_t libraryMachine, uint16_t ownMachine) {
  // An unknown machine (0) gives no key, so the generic load report runs. A 64-bit library under a
  // 32-bit process gives "jvm.library.64.bit"; any other mismatch, such as ARM64, gives
  // "jvm.library.other.machine".
  if (libraryMachine == 0 || libraryMachine == ownMachine) return {};
  if (libraryMachine == kMachineX64 && ownMachine == kMachineX86) return L"jvm.library.64.bit";
  if (libraryMachine == kMachineX86 && ownMachine == kMachineX64) return L"jvm.library.32.bit";
  return L"jvm.library.other.machine";
}

void JvmLibrary::ReportLoadFailure(const std::wstring& path) {
  uint16_t machine = ReadLibraryMachine(path);
  std::wstring key = WrongMachineMessageKey(machine, OwnImageMachine());
  if (key.empty()) {
    SharedLibrary::ReportLoadFailure(path);
    return;
  }
  DiagnosticLog::WriteProcessLog("JvmLibrary::Load", 60, "%S is a %s library, and this process is %s", path.c_str(),
                                 DescribeMachine(machine).c_str(), DescribeMachine(OwnImageMachine()).c_str());
  // Set before the message is shown, so that the later CreateJavaVM, finding no entry, stays
  // silent.
  wrongMachineShown = true;
  GetPlatform().ShowError(PlatformString::Format(MessageCatalog::GetInstance().GetMessage(key), path));
}

bool JvmLibrary::CreateJavaVM(JavaVM** vm, JNIEnv** env, JavaVMInitArgs* args) {
  Platform& platform = Platform::GetInstance();
  // Only a found entry is kept; a failed lookup is tried again on the next call.
  if (entryPoint == nullptr) entryPoint = GetSymbol("JNI_CreateJavaVM");
  if (entryPoint == nullptr && wrongMachineShown) return false;
  if (entryPoint == nullptr) {
    DiagnosticLog::WriteProcessLog("JvmLibrary::CreateJavaVM", 38, "no JNI_CreateJavaVM: the JVM library did not load, or is no JVM");
    platform.ShowError(MessageCatalog::GetInstance().GetMessage(L"failed.locating.jvm.entry.point"));
    return false;
  }
  LogCreation(args);
  auto create = reinterpret_cast<CreateJavaVMFunction>(entryPoint);
  jint result = create(vm, reinterpret_cast<void**>(env), args);
  DiagnosticLog::WriteProcessLog("JvmLibrary::CreateJavaVM", 44, "JNI_CreateJavaVM answered %d (%s)", static_cast<int>(result),
                                 DescribeCreateResult(result));
  // Only a negative answer fails; a positive code other than JNI_OK counts as success.
  if (result < 0) {
    platform.ShowError(MessageCatalog::GetInstance().GetMessage(L"failed.creating.jvm"));
    return false;
  }
  return true;
}
