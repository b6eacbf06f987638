/* A lumapack.dll for the floor measurement that ends the process as soon as
   quendra3.exe calls it: the time from the creation of the process to the call of
   start_launcher is the executable's own start and the load of a library that does
   nothing. No C runtime: the loader's call of the entry point returns at once. */
#include <windows.h>

#include "BenchClock.h"

BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}

__declspec(dllexport) unsigned char start_launcher(int count, wchar_t** arguments) {
  LONGLONG now = BenchCounterNow();
  (void)count;
  (void)arguments;
  BenchEndWithTimeSinceCreation(now);
  return 0;
}
