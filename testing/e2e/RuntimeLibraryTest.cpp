// Whole launches under Wine that look at the runtime's JVM library itself: where
// the DLLs it imports are found, and what the user sees when the launch fails in a
// way the launcher did not foresee.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/CraftedPeImage.h"
#include "PackageRun.h"
#include "StubRun.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

const char kMainOnly[] = "classes=lv/demo/Main\n";

// The runtime folder as a packager may write it: a full path with slashes.
std::string WithSlashes(const std::wstring& folder) {
  std::string text = stubrun::Utf8(folder);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::wstring Built(const char* path) {
  return stubrun::Wide(path);
}

bool Copy(const std::wstring& from, const std::wstring& folder, const wchar_t* name) {
  ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  return ::CopyFileW(from.c_str(), (folder + L"\\" + name).c_str(), FALSE) != FALSE;
}

// A DLL of this process's system folder replaced for the life of the object, and put
// back afterwards. A 32-bit process sees the 32-bit system folder there (SysWOW64),
// which is also where its loader looks.
class SystemFolderCopy {
 public:
  SystemFolderCopy(const std::wstring& from, const wchar_t* name) : path(SystemFolder() + name), saved(path + L".saved") {
    // An earlier run that ended early left the original saved: keep that one.
    ::MoveFileExW(path.c_str(), saved.c_str(), 0);
    copied = ::CopyFileW(from.c_str(), path.c_str(), FALSE) != FALSE;
  }
  ~SystemFolderCopy() {
    ::DeleteFileW(path.c_str());
    ::MoveFileExW(saved.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  SystemFolderCopy(const SystemFolderCopy&) = delete;
  SystemFolderCopy& operator=(const SystemFolderCopy&) = delete;

  bool Copied() const { return copied; }

 private:
  static std::wstring SystemFolder() {
    wchar_t buffer[MAX_PATH] = {};
    UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
    return std::wstring(buffer, length < MAX_PATH ? length : 0) + L"\\";
  }

  std::wstring path;
  std::wstring saved;
  bool copied = false;
};

// The runtime's jvm.dll imports vcruntime140.dll, which the runtime ships in the
// folder above the JVM library's own. Wine would take its built-in of that name;
// these runs ask for native DLLs only (the build sets WINEDLLOVERRIDES for them,
// since Wine reads it from the environment it was started with), so the launch
// succeeds only when a copy is found, and the record says which. Copies beside the
// program, in the app folder (the current directory while the JVM library loads)
// and in the system folder must never be taken.
TEST(RuntimeLibraryTest, JvmLibraryFindsItsDependenciesInItsRuntime) {
  struct Layout {
    const wchar_t* jvmFolder;
    const wchar_t* binFolder;
    bool planted;  // copies beside the program, in the app folder and in the system folder
    bool slashes;  // the runtime configured as a full path written with slashes
  };
  const Layout kLayouts[] = {
      {L"bin\\server", L"bin", false, false},
      {L"bin\\server", L"bin", true, false},
      {L"jre\\bin\\client", L"jre\\bin", true, false},
      {L"bin\\server", L"bin", false, true},
  };
  const std::wstring fixture = Built(QUENDRA_RUNTIME_FIXTURE_DLL);
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(stubrun::Utf8(layout.jvmFolder) + (layout.planted ? " with planted copies" : "") +
                 (layout.slashes ? " with slashes" : ""));
    PackageRun run(L"runtime-dependency");
    run.WriteConfig(layout.slashes ? run.MinimalConfig(WithSlashes(run.RuntimeDirectory())) : run.MinimalConfig());
    std::wstring jvmFolder = run.RuntimeDirectory() + L"\\" + layout.jvmFolder;
    std::wstring binFolder = run.RuntimeDirectory() + L"\\" + layout.binFolder;
    stubrun::InstallStub(jvmFolder, kMainOnly);
    ASSERT_TRUE(Copy(Built(QUENDRA_DEPENDENT_STUB_DLL), jvmFolder, L"jvm.dll"));
    ASSERT_TRUE(Copy(fixture, binFolder, L"vcruntime140.dll"));
    std::unique_ptr<SystemFolderCopy> system;
    if (layout.planted) {
      ASSERT_TRUE(Copy(fixture, run.Directory(), L"vcruntime140.dll"));
      ASSERT_TRUE(Copy(fixture, run.Directory() + L"\\app", L"vcruntime140.dll"));
      system = std::make_unique<SystemFolderCopy>(fixture, L"vcruntime140.dll");
      ASSERT_TRUE(system->Copied());
    }
    PackageRun::Result result = run.Launch(L"");
    EXPECT_EQ(0u, result.exitCode);
    EXPECT_THAT(result.messages, IsEmpty());
    std::vector<std::string> record = stubrun::ReadRecord(jvmFolder);
    EXPECT_THAT(stubrun::Lines(record, "dependency "), ElementsAre(stubrun::Utf8(binFolder + L"\\vcruntime140.dll")));
    EXPECT_THAT(stubrun::Lines(record, "main "), ElementsAre("lv/demo/Main argc=0", "returns"));
  }
}

// A failure that is none of the launcher's own still ends the launch with the generic
// launch message and exit code 1, and the log says what was caught. In a 32-bit
// process it is the real thing: a damaged runtime whose jvm.dll has an import table
// of 96 MB naming one DLL over and over makes the import scan ask for more than the
// 2 GB address space. A 64-bit process has the room, so there memory runs out while
// main runs, as the stand-in reports it (a C++ exception cannot cross from the
// stand-in into the launcher in a 32-bit process: each DLL has its own unwinder).
TEST(RuntimeLibraryTest, UnforeseenFailureIsShownAndLogged) {
  PackageRun run(L"unforeseen");
  run.WriteConfig(run.MinimalConfig());
  run.InstallStub("classes=lv/demo/Main\nmain.fail=bad_alloc\n");
  if (sizeof(void*) == 4) {
    ASSERT_TRUE(stubrun::WriteBytesFile(run.RuntimeDirectory() + L"\\bin\\server\\jvm.dll",
                                        craftedpe::RepeatedLongestName(96u << 20)));
  }
  run.SwitchLogOn();
  // Filling 2 GB takes its time on a slow machine.
  PackageRun::Result result = run.Launch(L"", 240000);
  EXPECT_EQ(1u, result.exitCode);
  EXPECT_THAT(result.messages, ElementsAre("Failed to launch JVM\n"));
  if (sizeof(void*) == 8) {
    EXPECT_THAT(run.Lines("main "), ElementsAre("lv/demo/Main argc=0", "fails with std::bad_alloc"));
  }
  std::vector<std::string> messages;
  for (const std::string& line : run.LogLines()) messages.push_back(LogMessage(line));
  EXPECT_THAT(messages, testing::Contains("start_launcher() [134] failed: std::bad_alloc"));
}

}  // namespace
