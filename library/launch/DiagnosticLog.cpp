#include "launch/DiagnosticLog.h"

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cwchar>

#include "launch/DiagnosticLogFile.h"
#include "platform/PlatformStringConversion.h"

namespace {

// Whether the log is on for one value of USERPROFILE, and its file; the decision
// it replaced, if any.
struct LogSwitch {
  std::wstring profile;
  std::wstring file;
  bool on = false;
  const LogSwitch* earlier = nullptr;
};

std::wstring LogFileIn(const std::wstring& profile) {
  return profile.empty() ? std::wstring() : profile + L"\\.tarsel\\quendra3\\packager.log";
}

// The C runtime's locale, which quendra3.exe shares with this library through the
// one msvcrt.dll of the process, is asked for here, once, before the log's first
// line: the log is what would read it, and asking costs a start a fraction of a
// millisecond (the runtime looks through the system's locales for the name; where
// msvcrt.dll refuses a UTF-8 one, as Wine's does, the locale stays "C"). A start
// without the log never pays for it.
void UseLogLocale() {
#ifdef _WIN32
  static const bool asked = (std::setlocale(LC_ALL, "en_US.utf8"), true);
  static_cast<void>(asked);
#endif
}

// Asked once: appending nothing opens the file exactly as a line would, without
// changing it, and fails the same way when it is not there.
LogSwitch* Decide(const std::wstring& profile, const LogSwitch* earlier) {
  auto decision = new LogSwitch{profile, LogFileIn(profile), false, earlier};
  decision->on = AppendToExistingFile(decision->file, std::string());
  if (decision->on) UseLogLocale();
  return decision;
}

// The decision for the process's USERPROFILE. Only tests change that variable
// while a process runs; each value then gets a decision of its own. Every decision
// lives as long as the process, chained to the one it replaced, since a line on
// another thread may still be using that one: a real process makes exactly one.
const LogSwitch& CurrentSwitch() {
  static std::atomic<LogSwitch*> current{nullptr};
  LogSwitch* decision = current.load(std::memory_order_acquire);
  if (decision == nullptr || !UserProfileIs(decision->profile)) {
    LogSwitch* made = Decide(UserProfileDirectory(), decision);
    // Two threads deciding at once keep both decisions in the chain.
    while (!current.compare_exchange_weak(decision, made, std::memory_order_acq_rel)) made->earlier = decision;
    decision = made;
  }
  return *decision;
}

// The log converts with the functions under PlatformString, never with PlatformString
// itself: that class logs a failed conversion, and the line would convert again.
std::string Utf8(const std::wstring& text) {
  std::string utf8;
  if (!ConvertWideToUtf8(text, utf8)) return "(text not convertible to UTF-8)";
  return utf8;
}

// The conversions that the library's log lines use: %u, %i, %d, %s, %S (a wide
// string, written as UTF-8 so that names such as Jānis stay readable) and %%.
std::string FormatMessage(const char* format, va_list arguments) {
  std::string text;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%' || p[1] == '\0') {
      text += *p;
      continue;
    }
    switch (*++p) {
      case 'u': text += std::to_string(va_arg(arguments, unsigned int)); break;
      case 'i':
      case 'd': text += std::to_string(va_arg(arguments, int)); break;
      case 's': {
        const char* narrow = va_arg(arguments, const char*);
        text += narrow != nullptr ? narrow : "(null)";
        break;
      }
      case 'S': {
        const wchar_t* wide = va_arg(arguments, const wchar_t*);
        text += Utf8(wide != nullptr ? wide : L"(null)");
        break;
      }
      case '%': text += '%'; break;
      default: text += '%'; text += *p; break;
    }
  }
  return text;
}

std::string FormatTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  LocalTime(now, local);
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%i-%.2i-%.2i %.2i:%.2i:%.2i ", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return stamp;
}

std::string WithVisibleLineBreaks(const std::string& message) {
  std::string shown;
  for (char c : message) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string ProcessPrefix() {
  static const std::string prefix = "pid " + std::to_string(CurrentProcessId()) + ": ";
  return prefix;
}

// The whole line goes to the file in one write.
void Append(const LogSwitch& log, const char* function, int line, const std::string& message) {
  std::string text = FormatTimeStamp();
  text += function;
  text += "() [" + std::to_string(line) + "] ";
  text += message;
  text += LogLineEnd();
  AppendToExistingFile(log.file, text);
}

}  // namespace

void DiagnosticLog::WriteLog(const char* function, int line, const char* format, ...) {
  const LogSwitch& log = CurrentSwitch();
  if (!log.on) return;
  va_list arguments;
  va_start(arguments, format);
  std::string message = FormatMessage(format, arguments);
  va_end(arguments);
  Append(log, function, line, message);
}

void DiagnosticLog::WriteProcessLog(const char* function, int line, const char* format, ...) {
  const LogSwitch& log = CurrentSwitch();
  if (!log.on) return;
  va_list arguments;
  va_start(arguments, format);
  std::string message = FormatMessage(format, arguments);
  va_end(arguments);
  Append(log, function, line, ProcessPrefix() + WithVisibleLineBreaks(message));
}

bool DiagnosticLog::IsOn() { return CurrentSwitch().on; }

std::string DiagnosticLog::GetLogFileName() {
  std::string path;
  if (!ConvertWideToUtf8(LogFileIn(UserProfileDirectory()), path)) return {};
  return path;
}
