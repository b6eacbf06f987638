// The whole program: load the launcher library beside the executable and hand it the
// command line. It uses the Windows API and the C library alone, never the C++
// library: every start maps this image, and a C++ runtime linked in statically would
// make it many times the size of its own code.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "ErrorBoxCaption.h"
#include "platform/ModuleFileName.h"
#include "platform/WindowsHandles.h"

namespace {

constexpr wchar_t kLibraryFileName[] = L"lumapack.dll";
constexpr wchar_t kLibraryNotFoundText[] = L"lumapack.dll not found.";
constexpr DWORD kLibraryFileNameLength = sizeof(kLibraryFileName) / sizeof(wchar_t) - 1;
constexpr DWORD kModulePathBufferLength = kCaptionPathLimit + 1;

// The entry answers with one byte; only the value 1 is success, so it is not read
// as a C++ bool, which could not hold any other value.
using StartLauncherEntry = unsigned char (*)(int, wchar_t**);
using StopLauncherEntry = void (*)();

struct CommandLine {
  int count = 0;
  UniqueArgumentVector vector;
};

// When the split fails the count is undefined and the vector null; the library is
// then still called, with no arguments at all.
CommandLine SplitCommandLine() {
  CommandLine line;
  int count = 0;
  line.vector.reset(CommandLineToArgvW(GetCommandLineW(), &count));
  if (line.vector) line.count = count;
  return line;
}

template <typename Entry>
Entry FindEntry(HMODULE library, const char* name) {
  FARPROC address = GetProcAddress(library, name);
  return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(address));
}

// The exit code that the library's answer gives.
int RunLauncher(HMODULE library, CommandLine& line) {
  auto start = FindEntry<StartLauncherEntry>(library, "start_launcher");
  auto stop = FindEntry<StopLauncherEntry>(library, "stop_launcher");
  if (start == nullptr) return 1;
  if (start(line.count, line.vector.get()) != 1) return 1;
  if (stop != nullptr) stop();
  return 0;
}

// The executable's folder with its final backslash, however long the install folder
// is, with room behind it for the library's file name; the text is empty when the
// path has no backslash.
class LauncherFolder {
 public:
  LauncherFolder() {
    DWORD length =
        ReadModuleFileName(nullptr, [this](DWORD capacity) { return Allocate(capacity) ? Text() : nullptr; });
    if (Text() != nullptr) CutAfterLastBackslash(length);
  }

  // Null when not even the first buffer could be had.
  const wchar_t* Folder() const { return Text(); }

  // The full path of the library beside the executable; null when the executable's
  // path has no folder.
  const wchar_t* LibraryPath() {
    if (Text() == nullptr || *Text() == L'\0') return nullptr;
    std::wmemcpy(Text() + std::wcslen(Text()), kLibraryFileName, kLibraryFileNameLength + 1);
    return Text();
  }

 private:
  // A buffer of `capacity` characters and the library's file name behind them.
  bool Allocate(DWORD capacity) {
    memory.reset(LocalAlloc(LMEM_ZEROINIT, (capacity + kLibraryFileNameLength + 1) * sizeof(wchar_t)));
    return memory.valid();
  }

  void CutAfterLastBackslash(DWORD length) {
    DWORD end = length;
    while (end > 0 && Text()[end - 1] != L'\\') --end;
    Text()[end] = L'\0';
  }

  wchar_t* Text() const { return static_cast<wchar_t*>(memory.get()); }

  UniqueLocalMemory memory;
};

// A named DLL directory takes the current directory out of the search for every
// later load by bare name: this program's, the launcher library's, the JVM's and the
// application's. Naming the executable's own folder, which is searched first anyway,
// adds no other place. An empty name would mean the same on Windows, but Wine keeps
// the current directory for it.
void KeepCurrentDirectoryOutOfLibrarySearch(const LauncherFolder& folder) {
  SetDllDirectoryW(folder.Folder() != nullptr ? folder.Folder() : L"");
}

// Only the copy beside the executable is ever loaded: a search by bare name would
// go on to other folders when that copy is missing or damaged, and run whatever
// lumapack.dll it finds there with the user's rights.
HMODULE LoadLauncherLibrary(LauncherFolder& folder) {
  const wchar_t* path = folder.LibraryPath();
  return path != nullptr ? LoadLibraryW(path) : nullptr;
}

void ShowLibraryNotFound() {
  wchar_t modulePath[kModulePathBufferLength] = {};
  GetModuleFileNameW(nullptr, modulePath, kCaptionPathLimit);
  modulePath[kCaptionPathLimit] = L'\0';
  // The caption runs to the end of the cut path, where the buffer holds a NUL.
  std::wstring_view caption = ErrorBoxCaption(modulePath);
  MessageBoxW(nullptr, kLibraryNotFoundText, caption.data(), MB_ICONERROR);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  LauncherFolder folder;
  KeepCurrentDirectoryOutOfLibrarySearch(folder);
  AllowSetForegroundWindow(ASFW_ANY);
  // The C runtime's locale is left to the library's diagnostic log, its one reader.
  CommandLine line = SplitCommandLine();
  int exitCode = 1;
  {
    UniqueModule library(LoadLauncherLibrary(folder));
    if (library) {
      exitCode = RunLauncher(library.get(), line);
    } else {
      ShowLibraryNotFound();
    }
  }
  // The library is unloaded here; the argument vector goes last, with `line`.
  return exitCode;
}
