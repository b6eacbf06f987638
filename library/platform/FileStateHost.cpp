/*
 * Reports a file's size and modification time through stat, after turning backslashes into
 * slashes, as UTC with zero-padded fields.
 */
#include <sys/stat.h>

#include <ctime>

#include "platform/FileState.h"
#include "platform/PlatformString.h"

namespace {

std::wstring Padded(long value, size_t width) {
  std::wstring digits = std::to_wstring(value);
  return digits.size() < width ? std::wstring(width - digits.size(), L'0') + digits : digits;
}

}  // namespace

std::wstring DescribeFileState(const std::wstring& path) {
  std::string native = PlatformString::WideStringToMultibyteString(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  struct stat info;
  std::tm changed{};
  // Either a failed stat or a time gmtime_r cannot break down yields "missing".
  if (stat(native.c_str(), &info) != 0 || gmtime_r(&info.st_mtim.tv_sec, &changed) == nullptr) return L"missing";
  // tm_year counts from 1900 and tm_mon from 0; nanoseconds over 1000000 give milliseconds, so
  // 5000000 ns shows as ".005".
  return std::to_wstring(static_cast<unsigned long long>(info.st_size)) + L" bytes, changed " +
         Padded(changed.tm_year + 1900, 4) + L"-" + Padded(changed.tm_mon + 1, 2) + L"-" + Padded(changed.tm_mday, 2) +
         L" " + Padded(changed.tm_hour, 2) + L":" + Padded(changed.tm_min, 2) + L":" + Padded(changed.tm_sec, 2) +
         L"." + Padded(info.st_mtim.tv_nsec / 1000000, 3) + L" UTC";
}
