/*
 * Tests SharedLibrary with fixture libraries from the test program's folder, which append their
 * names to a log when unloaded, so the log shows the order of releases. The shown error boxes are
 * compared as platform.boxes. It also tests how C runtime libraries are chosen from a runtime
 * folder, both directly and through WindowsPlatform's runtime directory provider.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include "platform/RuntimeDependencies.h"
#include "platform/fixtures/RecordingPlatform.h"
#include "platform/fixtures/WindowsTestSupport.h"
#include "support/ScratchFolder.h"

namespace {

using Paths = std::vector<std::wstring>;

std::wstring Fixture(const wchar_t* name) { return ExecutableFolder() + L"\\" + name; }

bool IsLoaded(const wchar_t* name) { return GetModuleHandleW(name) != nullptr; }

std::wstring NotFoundCaption() { return L"Failed to find library."; }

// The fixture libraries append their names to this log when they are unloaded.
class SharedLibraryTest : public testing::Test {
 protected:
  // The variable names the log file the fixtures write to, and it is cleared when the case ends so
  // it does not outlive the scratch folder.
  SharedLibraryTest() { SetEnvironmentVariableW(L"QUENDRA_DETACH_LOG", detachLog.c_str()); }
  ~SharedLibraryTest() override { SetEnvironmentVariableW(L"QUENDRA_DETACH_LOG", nullptr); }

  std::vector<std::wstring> Detached() { return ReadRawLines(detachLog); }

  ScratchFolder folder;
  std::wstring detachLog = folder / L"detached.txt";
  RecordingPlatform platform;
};

TEST_F(SharedLibraryTest, DependenciesLoadFirstAndAreReleasedAfterTheLibrary) {
  {
    SharedLibrary library(platform, NotFoundCaption);
    library.AddDependencies({Fixture(L"fixture_dep.dll")});
    ASSERT_TRUE(library.Load(Fixture(L"fixture_main.dll")));
    EXPECT_TRUE(IsLoaded(L"fixture_dep.dll"));
    // The main fixture's export returns 42 and fixture_dep's returns 7, so this shows the symbol
    // is looked up in the main library's own handle.
    auto answer = reinterpret_cast<int (*)()>(library.GetSymbol("FixtureAnswer"));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(42, answer());
    EXPECT_EQ(nullptr, library.GetSymbol("NoSuchExport"));
    EXPECT_TRUE(library.Unload());
    EXPECT_FALSE(IsLoaded(L"fixture_main.dll"));
    EXPECT_FALSE(IsLoaded(L"fixture_dep.dll"));
    EXPECT_FALSE(library.Unload());
    // The dependencies were used up by the first load.
    ASSERT_TRUE(library.Load(Fixture(L"fixture_main.dll")));
    // fixture_dep is not loaded again, because the first Load used up the pending names.
    EXPECT_FALSE(IsLoaded(L"fixture_dep.dll"));
  }
  EXPECT_FALSE(IsLoaded(L"fixture_main.dll")) << "destruction unloads";
  // The explicit Unload releases fixture_main and then fixture_dep. The second load, made without
  // dependencies, is released by destruction and logs fixture_main once more.
  EXPECT_EQ((std::vector<std::wstring>{L"fixture_main", L"fixture_dep", L"fixture_main"}), Detached());
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SharedLibraryTest, SecondLoadDoesNothing) {
  SharedLibrary library(platform, NotFoundCaption);
  ASSERT_TRUE(library.Load(Fixture(L"fixture_main.dll")));
  library.AddDependencies({Fixture(L"fixture_dep.dll")});
  // True because the handle is already set: missing.dll is never tried and shows no box, and the
  // dependency added after the first load stays pending.
  EXPECT_TRUE(library.Load(Fixture(L"missing.dll")));
  EXPECT_FALSE(IsLoaded(L"fixture_dep.dll"));
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SharedLibraryTest, MissingLibrariesShowTheirPathAndDoNotStopTheLoad) {
  std::wstring missingDependency = folder / L"msvcr100.dll";
  std::wstring missingLibrary = folder / L"jvm.dll";
  {
    SharedLibrary library(platform, NotFoundCaption);
    library.AddDependencies({missingDependency});
    // An empty list is ignored, so the missing dependency and fixture_dep stay in their order and
    // load before the main library.
    library.AddDependencies({});
    library.AddDependencies({Fixture(L"fixture_dep.dll")});
    EXPECT_TRUE(library.Load(Fixture(L"fixture_main.dll")));
    EXPECT_TRUE(IsLoaded(L"fixture_dep.dll"));
  }
  {
    SharedLibrary library(platform, NotFoundCaption);
    library.AddDependencies({Fixture(L"fixture_dep.dll")});
    EXPECT_FALSE(library.Load(missingLibrary));
    EXPECT_TRUE(IsLoaded(L"fixture_dep.dll")) << "a failed load keeps what it preloaded";
    // Unload sees no handle and returns false without touching the preloaded dependency.
    // Destroying the dependency list at the end of the scope releases it.
    EXPECT_FALSE(library.Unload());
  }
  EXPECT_FALSE(IsLoaded(L"fixture_dep.dll")) << "destruction releases the preloaded library";
  // There is one box per failed load, in the order the loads were tried, each with the provider's
  // caption and the missing path as its text.
  std::vector<ShownBox> expected = {
      {missingDependency, L"Failed to find library.", MB_ICONERROR},
      {missingLibrary, L"Failed to find library.", MB_ICONERROR},
  };
  EXPECT_EQ(expected, platform.boxes);
}

TEST_F(SharedLibraryTest, PlatformLibraryOperations) {
  // The platform's library calls are used directly, without a SharedLibrary.
  ModuleHandle module = platform.OpenLibrary(Fixture(L"fixture_dep.dll"));
  ASSERT_NE(nullptr, module);
  auto answer = reinterpret_cast<int (*)()>(platform.FindLibrarySymbol(module, "FixtureAnswer"));
  ASSERT_NE(nullptr, answer);
  EXPECT_EQ(7, answer());
  // Symbol names must match exactly, so a name that differs only in case finds nothing.
  EXPECT_EQ(nullptr, platform.FindLibrarySymbol(module, "fixtureanswer"));
  EXPECT_TRUE(platform.CloseLibrary(module));
  EXPECT_EQ(nullptr, platform.OpenLibrary(folder / L"missing.dll"));
  // Closing a null handle reports failure.
  EXPECT_FALSE(platform.CloseLibrary(nullptr));
}

TEST(RuntimeDependenciesTest, FirstCRuntimeFoundInJreBinThenBin) {
  ScratchFolder runtime;
  runtime.Write(L"bin\\msvcr100.dll", "MZ");
  runtime.Write(L"bin\\MSVCR.DLL", "MZ");
  runtime.Write(L"bin\\msvcrt.dll", "MZ");
  runtime.Write(L"jre\\bin\\msvcr120.dll", "MZ");
  runtime.Write(L"bin\\msvcr120.dll", "MZ");
  runtime.Write(L"bin\\MSVCP140.dll", "MZ");
  runtime.Write(L"bin\\VCRUNTIME140.dll", "MZ");
  struct Case {
    Paths names;
    Paths result;
  };
  // Only the first listed name that is a C runtime found under the folder is chosen, and jre\bin
  // comes before bin. For example, msvcr90 is absent, so msvcr100 in bin is chosen before msvcr120
  // is reached. MSVCP140 and VCRUNTIME140 are never chosen.
  const Case kCases[] = {
      {{L"msvcr100.dll", L"KERNEL32.dll"}, {runtime / L"bin\\msvcr100.dll"}},
      {{L"KERNEL32.dll", L"MSVCR.DLL"}, {runtime / L"bin\\MSVCR.DLL"}},
      {{L"msvcrt.dll"}, {runtime / L"bin\\msvcrt.dll"}},
      {{L"MSVCP140.dll", L"VCRUNTIME140.dll"}, {}},
      {{L"msvcr90.dll", L"msvcr100.dll", L"msvcr120.dll"}, {runtime / L"bin\\msvcr100.dll"}},
      {{L"msvcr120.dll"}, {runtime / L"jre\\bin\\msvcr120.dll"}},
      {{L"MSVCR71.DLL"}, {}},
      {{}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.names.empty() ? L"(none)" : c.names.back()));
    EXPECT_EQ(c.result, SelectRuntimeDependenciesIn(runtime.path, c.names));
    // A trailing separator on the folder must give the same paths.
    EXPECT_EQ(c.result, SelectRuntimeDependenciesIn(runtime.path + L"\\", c.names));
  }
}

// An empty runtime folder yields a path relative to the current directory, so the test switches
// into a scratch folder and then restores the directory.
TEST(RuntimeDependenciesTest, EmptyRuntimeLooksBelowTheCurrentDirectory) {
  ScratchFolder current;
  current.Write(L"bin\\msvcr100.dll", "MZ");
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  SetCurrentDirectoryW(current.path.c_str());
  EXPECT_EQ(Paths{L"bin\\msvcr100.dll"}, SelectRuntimeDependenciesIn(L"", {L"msvcr100.dll"}));
  SetCurrentDirectoryW(before);
}

TEST(RuntimeDependenciesTest, PlatformAsksItsProviderForTheRuntime) {
  ScratchFolder runtime;
  runtime.Write(L"jre\\bin\\msvcr100.dll", "MZ");
  WindowsPlatform platform;
  // The provider gives the runtime folder, and KERNEL32.dll in the list is passed over.
  platform.SetRuntimeDirectoryProvider([&] { return runtime.path; });
  EXPECT_EQ(Paths{runtime / L"jre\\bin\\msvcr100.dll"},
            platform.SelectRuntimeDependencies({L"KERNEL32.dll", L"msvcr100.dll"}));
}

}  // namespace
