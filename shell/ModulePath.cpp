#include "ModulePath.h"

namespace {

constexpr std::size_t kLongestPath = 32767;

}  // namespace

// The system cuts a path that does not fit and says so only by filling the buffer,
// so the buffer grows until the path fits with room to spare.
std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() > kLongestPath) {
      ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return std::wstring();
    }
    path.resize(path.size() * 2);
  }
}
