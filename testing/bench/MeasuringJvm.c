/* The jvm.dll of the floor measurement: the launch ends where the launcher asks it
   for the VM. It writes one line to the file named in QUENDRA_BENCH_RESULT and ends
   the process:
     <since creation> <launcher work> <library load> <options>
   the microseconds from the creation of the process (QUENDRA_BENCH_CREATED), from
   the call of start_launcher (QUENDRA_TIMING_START, set by the timing launcher) and
   the load of lumapack.dll as the timing launcher measured it, each -1 when the run
   did not give it, and the number of options received, or -1 when it is not the
   number in QUENDRA_BENCH_OPTIONS or an option has no text. No C runtime, like the
   other measuring images, so that its own start adds nothing but its load. */
#include <windows.h>

#include <jni.h>

#include "BenchClock.h"

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}

/* Appends the decimal text of the number and a blank. */
static char* AppendNumber(char* end, LONGLONG number) {
  char digits[24];
  int count = 0;
  if (number < 0) {
    *end++ = '-';
    number = -number;
  }
  do {
    digits[count++] = (char)('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) *end++ = digits[--count];
  *end++ = ' ';
  return end;
}

static LONGLONG CheckedOptionCount(const JavaVMInitArgs* init) {
  if (init == NULL || init->nOptions != BenchEnvironmentNumber(L"QUENDRA_BENCH_OPTIONS")) return -1;
  for (jint i = 0; i < init->nOptions; ++i) {
    if (init->options[i].optionString == NULL || init->options[i].optionString[0] == '\0') return -1;
  }
  return init->nOptions;
}

static void WriteResult(const char* line, DWORD length) {
  wchar_t path[MAX_PATH * 2];
  DWORD size = GetEnvironmentVariableW(L"QUENDRA_BENCH_RESULT", path, MAX_PATH * 2);
  if (size == 0 || size >= MAX_PATH * 2) return;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, length, &written, NULL);
  CloseHandle(file);
}

JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** vm, void** env, void* args) {
  LONGLONG now = BenchCounterNow();
  char line[128];
  char* end = line;
  (void)vm;
  (void)env;
  end = AppendNumber(end, BenchMicrosecondsSince(L"QUENDRA_BENCH_CREATED", now));
  end = AppendNumber(end, BenchMicrosecondsSince(L"QUENDRA_TIMING_START", now));
  end = AppendNumber(end, BenchEnvironmentNumber(L"QUENDRA_TIMING_LOAD_MICROSECONDS"));
  end = AppendNumber(end, CheckedOptionCount((const JavaVMInitArgs*)args));
  end[-1] = '\n';
  WriteResult(line, (DWORD)(end - line));
  ExitProcess(0);
  return JNI_ERR;
}
