#include <cstdio>
#include <vector>

#include "platform/PeImports.h"
#include "platform/PlatformString.h"

// The host reads a library's headers with the C runtime; its import list is read
// only on Windows.

uint16_t ReadLibraryMachine(const std::wstring& path) {
  std::string native = PlatformString::WideStringToMultibyteString(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (file == nullptr) return 0;
  std::vector<uint8_t> head(64 * 1024);
  size_t read = std::fread(head.data(), 1, head.size(), file);
  std::fclose(file);
  return ReadImageMachine(head.data(), read);
}
