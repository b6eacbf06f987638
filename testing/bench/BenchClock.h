/* The clock of the floor measurement, for programs and libraries that run without
   a C runtime of their own: the performance counter, and the time since the
   measuring program created the process. tools/bench puts the counter's value just
   before CreateProcessW into QUENDRA_BENCH_CREATED; the performance counter is one
   clock for every process of the machine (under Wine the system's monotonic
   clock). */
#ifndef QUENDRA_TESTING_BENCH_BENCHCLOCK_H
#define QUENDRA_TESTING_BENCH_BENCHCLOCK_H

#include <windows.h>

static inline LONGLONG BenchCounterNow(void) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

/* The decimal number in an environment variable; -1 when it is not set or holds
   anything else. */
static inline LONGLONG BenchEnvironmentNumber(const wchar_t* name) {
  wchar_t text[32];
  DWORD length = GetEnvironmentVariableW(name, text, 32);
  if (length == 0 || length >= 32) return -1;
  LONGLONG number = 0;
  for (DWORD i = 0; i < length; ++i) {
    if (text[i] < L'0' || text[i] > L'9') return -1;
    number = number * 10 + (text[i] - L'0');
  }
  return number;
}

/* Microseconds from the counter value in the variable to `now`; -1 outside a
   measured run. */
static inline LONGLONG BenchMicrosecondsSince(const wchar_t* variable, LONGLONG now) {
  LONGLONG start = BenchEnvironmentNumber(variable);
  LARGE_INTEGER frequency;
  if (start < 0 || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) return -1;
  return (now - start) * 1000000 / frequency.QuadPart;
}

/* The process ends here with the microseconds since its creation as its exit code
   (0x7FFFFFFF when it was not started by the measurement). */
static inline void BenchEndWithTimeSinceCreation(LONGLONG now) {
  LONGLONG elapsed = BenchMicrosecondsSince(L"QUENDRA_BENCH_CREATED", now);
  ExitProcess(elapsed < 0 || elapsed > 0x7FFFFFFF ? 0x7FFFFFFFu : (UINT)elapsed);
}

#endif
