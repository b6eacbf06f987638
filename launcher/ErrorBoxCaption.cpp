#include "ErrorBoxCaption.h"

// Built into the executable, which links no C++ library: only the members of the
// view that cannot throw.
std::wstring_view ErrorBoxCaption(std::wstring_view modulePath) {
  std::size_t end = modulePath.size() < kCaptionPathLimit ? modulePath.size() : kCaptionPathLimit;
  std::size_t start = end;
  while (start > 0 && modulePath[start - 1] != L'\\') --start;
  return std::wstring_view(modulePath.data() + start, end - start);
}
