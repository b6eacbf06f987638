#ifndef QUENDRA_LAUNCH_DIAGNOSTICLOGFILE_H
#define QUENDRA_LAUNCH_DIAGNOSTICLOGFILE_H

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/UniqueHandle.h"

// The file access under the diagnostic log, per system.

// A file of the C runtime, as OpenLogFile gives it.
struct LogFileTraits {
  using Handle = std::FILE*;
  static Handle Null() { return nullptr; }
  static void Close(Handle file) { std::fclose(file); }
};
using LogFile = UniqueHandle<LogFileTraits>;

// The value of "USERPROFILE"; empty when it is not set.
std::wstring UserProfileDirectory();
// Opens the log file (its path in UTF-8) in text mode; null when that fails.
std::FILE* OpenLogFile(const std::string& path, const char* mode);
void LocalTime(std::time_t time, std::tm& local);

#endif
