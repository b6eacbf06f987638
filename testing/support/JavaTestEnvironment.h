#ifndef QUENDRA_TESTING_SUPPORT_JAVATESTENVIRONMENT_H
#define QUENDRA_TESTING_SUPPORT_JAVATESTENVIRONMENT_H

#include <jni.h>

// The one real JVM of a host test executable (a process can create only one),
// made before the first test and destroyed after the last. Its class path holds
// the Java test classes compiled by the build. Linking the object library
// java_test_environment into a test executable registers it.
namespace javatest {

// The environment of the thread that runs the tests (the VM's creating thread).
JNIEnv* Env();
JavaVM* Vm();

}  // namespace javatest

#endif
