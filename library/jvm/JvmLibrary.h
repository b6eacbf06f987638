#ifndef QUENDRA_JVM_JVMLIBRARY_H
#define QUENDRA_JVM_JVMLIBRARY_H

#include <jni.h>

#include "platform/SharedLibrary.h"

// The Java runtime's JVM library with its JNI_CreateJavaVM entry. It must stay
// loaded for as long as a VM made from it exists.
class JvmLibrary : public SharedLibrary {
 public:
  // Through the process's platform; a library that cannot be loaded is shown with
  // the "library.not.found" text as the caption.
  JvmLibrary();

  // Looks the entry up on first use and calls it with the arguments unchanged.
  // True: the VM exists, both pointers are set and this thread is attached.
  // False after showing "failed.locating.jvm.entry.point" (no entry, or the library
  // did not load) or "failed.creating.jvm" (the entry answered a negative value).
  // Also false, without a further message, after the library did not load because
  // it was built for another processor: that was shown when the load failed.
  bool CreateJavaVM(JavaVM** vm, JNIEnv** env, JavaVMInitArgs* args);

 protected:
  // A JVM library of another processor than this process's (a 64-bit runtime
  // under the 32-bit launcher) gets one message that says so, instead of the
  // caption box that names no cause.
  void ReportLoadFailure(const std::wstring& path) override;

 private:
  void* entryPoint = nullptr;
  bool wrongMachineShown = false;
};

// The catalog key of the message for a JVM library built for `libraryMachine` that
// a process built for `ownMachine` cannot load; empty when the machines are the
// same or the library's is unknown (0).
std::wstring WrongMachineMessageKey(uint16_t libraryMachine, uint16_t ownMachine);

#endif
