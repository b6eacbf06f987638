/* The floor of tools/bench: a Windows GUI program that imports the same system
   libraries as quendra3.exe and does nothing. Its start is what any program of that
   kind costs; what quendra3.exe and lumapack.dll take beyond it is ours. It has no C
   runtime start-up: its entry is the first code of its own that runs, and it ends
   the process there with the time since its creation as the exit code.

   Built twice: as the floor, and with QUENDRA_FLOOR_KERNEL32_ONLY as a program that
   imports kernel32 alone, for scale. The imports the floor shares with quendra3.exe
   are held to those of quendra3.exe by a test of this tree. */
#include <windows.h>
#include <shellapi.h>

#include <stdlib.h>
#include <wchar.h>

#include "BenchClock.h"

#ifndef QUENDRA_FLOOR_KERNEL32_ONLY
/* Never true; read at run time, so that the calls below stay in the program and give
   its import table the libraries without ever being made. */
static volatile int importsOnly = 0;

static void ImportTheSystemLibraries(void) {
  int count = 0;
  LocalFree(CommandLineToArgvW(GetCommandLineW(), &count));
  AllowSetForegroundWindow(ASFW_ANY);
  MessageBoxW(NULL, GetCommandLineW(), NULL, MB_ICONERROR);
  ExitProcess((UINT)wcslen(GetCommandLineW()));
}
#endif

void WinMainCRTStartup(void) {
  LONGLONG now = BenchCounterNow();
#ifndef QUENDRA_FLOOR_KERNEL32_ONLY
  if (importsOnly) ImportTheSystemLibraries();
#endif
  BenchEndWithTimeSinceCreation(now);
}
