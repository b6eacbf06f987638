/*
 * Reports a file's size and last write time through GetFileAttributesExW, converted by
 * FileTimeToSystemTime into UTC fields padded with zeros.
 */
#include <windows.h>

#include "platform/FileState.h"

namespace {

std::wstring Padded(unsigned value, size_t width) {
  std::wstring digits = std::to_wstring(value);
  return digits.size() < width ? std::wstring(width - digits.size(), L'0') + digits : digits;
}

}  // namespace

std::wstring DescribeFileState(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  SYSTEMTIME time{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToSystemTime(&data.ftLastWriteTime, &time)) {
    return L"missing";
  }
  // The size arrives as two 32-bit halves; shifting the high half up 32 joins them, so high 1 and
  // low 0 mean 4294967296 bytes.
  unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return std::to_wstring(size) + L" bytes, changed " + Padded(time.wYear, 4) + L"-" + Padded(time.wMonth, 2) + L"-" +
         Padded(time.wDay, 2) + L" " + Padded(time.wHour, 2) + L":" + Padded(time.wMinute, 2) + L":" +
         Padded(time.wSecond, 2) + L"." + Padded(time.wMilliseconds, 3) + L" UTC";
}
