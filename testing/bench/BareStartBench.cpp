// The executable's part of tools/bench: the bare start of each quendra3.exe named
// on the command line, beside a library that returns at once, taken in turn round
// after round so that every image sees the same machine. Prints one line per image
// and round, "bare start <label><TAB><microseconds>".
//
// Usage: bare-start-bench ROUNDS LABEL=PATH...
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LaunchMeasurement.h"
#include "RemoveTree.h"
#include "StubRun.h"

namespace {

struct Image {
  std::string label;
  std::wstring program;  // the copy in a folder of its own
};

// A folder of its own holding the image as quendra3.exe and the library that
// returns at once as lumapack.dll; empty when the copies failed.
std::wstring InstallBare(const std::wstring& label, const std::wstring& image) {
  std::wstring folder = stubrun::ScratchDirectory(L"bare-" + label);
  std::wstring program = folder + L"\\quendra3.exe";
  std::wstring library = stubrun::Wide(QUENDRA_IMAGE_DIRECTORY) + L"\\instant-lumapack.dll";
  bool copied = ::CopyFileW(image.c_str(), program.c_str(), FALSE) &&
                ::CopyFileW(library.c_str(), (folder + L"\\lumapack.dll").c_str(), FALSE);
  return copied ? program : std::wstring();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rounds = argc > 1 ? _wtoi(argv[1]) : 0;
  if (rounds < 1 || argc < 3) {
    std::fprintf(stderr, "usage: bare-start-bench ROUNDS LABEL=PATH...\n");
    return 2;
  }
  std::vector<Image> images;
  for (int index = 2; index < argc; ++index) {
    std::wstring argument = argv[index];
    size_t equals = argument.find(L'=');
    if (equals == std::wstring::npos) return 2;
    std::wstring label = argument.substr(0, equals);
    std::wstring program = InstallBare(label, argument.substr(equals + 1));
    if (program.empty()) {
      std::fprintf(stderr, "bare-start-bench: cannot install %ls\n", argument.c_str());
      return 1;
    }
    images.push_back({stubrun::Utf8(label), program});
  }
  // A first start of each that is not counted: it fills the file cache and Wine's own.
  for (const Image& image : images) TimeProcess(image.program);
  for (int round = 0; round < rounds; ++round) {
    for (const Image& image : images) {
      long long microseconds = TimeProcess(image.program);
      if (microseconds < 0) {
        std::fprintf(stderr, "bare-start-bench: %s did not start\n", image.label.c_str());
        return 1;
      }
      std::printf("bare start %s\t%lld\n", image.label.c_str(), microseconds);
    }
    std::fflush(stdout);
  }
  for (const Image& image : images) RemoveTree(image.program.substr(0, image.program.rfind(L'\\')));
  return 0;
}
