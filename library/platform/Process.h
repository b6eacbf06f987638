#ifndef QUENDRA_PLATFORM_PROCESS_H
#define QUENDRA_PLATFORM_PROCESS_H

#include <cstdint>
#include <string>
#include <vector>

// The failure of a child that cannot be created; "%s" is the program's path.
inline constexpr wchar_t kProcessNotCreatedText[] = L"Error: Unable to create process %s";

// The boxes shown when the job that ties the children to the launcher cannot be
// made or limited, and their caption.
inline constexpr wchar_t kChildJobNotCreatedText[] = L"Could not create job object";
inline constexpr wchar_t kChildJobNotLimitedText[] = L"Could not SetInformationJobObject";
inline constexpr wchar_t kChildJobAlertCaption[] = L"TEST";

// A child process of the launcher; one object starts one child.
class Process {
 public:
  virtual ~Process() = default;
  virtual bool IsRunning() = 0;
  virtual bool Detach() = 0;
  // Starts `application` with the arguments; with `wait`, returns when it has ended.
  // Throws Exception with kProcessNotCreatedText when the process cannot be created.
  virtual bool Execute(const std::wstring& application, const std::vector<std::wstring>& arguments,
                       bool wait) = 0;
  virtual bool Wait() = 0;
  virtual uint32_t GetProcessID() = 0;
  // Waits at most that long for a child started without waiting; true when it has
  // ended (or was never started).
  virtual bool WaitFor(uint32_t milliseconds) = 0;
  // Ends the child, and whatever it started, with the exit code. False when it
  // could not be ended.
  virtual bool Terminate(uint32_t exitCode) = 0;
  // The ended child's exit code; false while it runs or when there is none.
  virtual bool GetExitCode(uint32_t& exitCode) = 0;
};

#endif
