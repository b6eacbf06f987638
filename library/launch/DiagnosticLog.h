#ifndef QUENDRA_LAUNCH_DIAGNOSTICLOG_H
#define QUENDRA_LAUNCH_DIAGNOSTICLOG_H

#include <string>

// The opt-in support log: a line goes to "%USERPROFILE%\.tarsel\quendra3\packager.log"
// only while that file exists. Whether it exists is asked once per process, at the
// first line; after that a process that found no file writes nothing and costs
// nothing, and one that found it opens the file, appends one line and closes it
// again for every line, so the file may be read or deleted while the process runs
// (a deleted file is not made again). Wide-string arguments are given with "%S".
class DiagnosticLog {
 public:
  // A line "<time stamp> <function>() [<line>] <message>"; the message is the
  // format with its arguments, exactly.
  static void WriteLog(const char* function, int line, const char* format, ...);
  // The same with this process's id in front of the message ("pid 4242: "), so
  // that the lines of two processes writing to the same file (a launcher and its
  // cache-generating child, two instances) can be told apart. A line break in the
  // message is written as "\n", so that a line of the log stays one line.
  static void WriteProcessLog(const char* function, int line, const char* format, ...);
  // Whether lines are written in this process; for callers that would otherwise
  // build a costly argument for nothing.
  static bool IsOn();
  // The log file's path; empty when "USERPROFILE" is not set (logging is then off).
  static std::string GetLogFileName();
};

#endif
