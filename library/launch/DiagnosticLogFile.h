#ifndef QUENDRA_LAUNCH_DIAGNOSTICLOGFILE_H
#define QUENDRA_LAUNCH_DIAGNOSTICLOGFILE_H

#include <ctime>
#include <string>

// The file access under the diagnostic log, per system.

// The value of "USERPROFILE"; empty when it is not set.
std::wstring UserProfileDirectory();
// Whether "USERPROFILE" still has this value; asked at every line, so it makes no
// copy of the variable.
bool UserProfileIs(const std::wstring& profile);
// Appends the bytes to the end of the file in one write, when the file exists;
// never creates it. False when the file could not be opened or written whole.
bool AppendToExistingFile(const std::wstring& path, const std::string& bytes);
// What ends a line: CR LF on Windows, as a text file there has it.
const char* LogLineEnd();
unsigned long CurrentProcessId();
void LocalTime(std::time_t time, std::tm& local);

#endif
