/* A jvm.dll of the other bitness: what a package holds when its runtime folder is a
   64-bit Java runtime under the 32-bit launcher (or a 32-bit one under the 64-bit
   build). It exports the JVM's entry like a real one, and no launcher of this tree
   can load it. */
__declspec(dllexport) int JNI_CreateJavaVM(void* vm, void* env, void* args) {
  (void)vm;
  (void)env;
  (void)args;
  return -1;
}
