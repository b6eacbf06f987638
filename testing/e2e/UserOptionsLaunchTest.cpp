// The user's JVM options across whole launches under Wine: two instances of the
// application saving at the same time, values the user file cannot carry, and the
// user's own heap beside the package's app.memory.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "PackageRun.h"
#include "StubRun.h"
#include "platform/WindowsHandles.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

const char kUserDefaults[] = "[JVMUserOptions]\n-Xmx=256m\n-Dmode\\==a\n";

// A package that starts the demo class with the user options above, under the
// application identifier `identifier`, so that packages of one test share one user
// file as two starts of one installation do.
std::string Config(const std::string& identifier, const std::string& application = "") {
  return "[Application]\n"
         "app.mainjar=demo.jar\n"
         "app.mainclass=lv.demo.Main\n"
         "app.runtime=$APPDIR\\runtime\n"
         "app.identifier=" + identifier + "\n" + application + "\n" + kUserDefaults;
}

std::wstring UserFile(const PackageRun& run) { return run.UserDirectory() + L"\\packager\\jvmuserargs.cfg"; }

std::string ReadBytes(const std::wstring& path) {
  UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return bytes;
}

void WriteUserFile(const PackageRun& run, const std::string& content) {
  ::SHCreateDirectoryExW(nullptr, (run.UserDirectory() + L"\\packager").c_str(), nullptr);
  stubrun::WriteUtf8File(UserFile(run), content);
}

// The user options of a start: the options after the four system properties.
std::vector<std::string> OptionsAfterProperties(const PackageRun& run) {
  std::vector<std::string> options = run.Lines("option ");
  return options.size() < 4 ? options : std::vector<std::string>(options.begin() + 4, options.end());
}

std::string Step(const char* kind, const std::wstring& file) { return "bridge=" + std::string(kind) + " " + stubrun::Utf8(file) + "\n"; }

bool WaitForFile(const std::wstring& path) {
  for (int i = 0; i < 6000; ++i) {
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    ::Sleep(10);
  }
  return false;
}

// Two instances, started together: each has read the user file before either
// saves; then `one` saves the keys and values `first`, then `two` saves `second`
// and asks for the effective options.
void RunTwoInstances(PackageRun& one, PackageRun& two, const std::string& first, const std::string& second) {
  std::wstring turns = one.Directory();
  std::wstring oneLoaded = turns + L"\\one-loaded", twoLoaded = turns + L"\\two-loaded", saved = turns + L"\\saved";
  one.InstallStub("classes=lv/demo/Main\n" + Step("signal", oneLoaded) + Step("await", twoLoaded) +
                  "bridge=setUserJvmKeysAndValues " + first + "\n" + Step("signal", saved) +
                  "bridge=getUserJvmOptionValue -Xmx\n");
  two.InstallStub("classes=lv/demo/Main\n" + Step("signal", twoLoaded) + Step("await", oneLoaded) +
                  Step("await", saved) + "bridge=setUserJvmKeysAndValues " + second + "\n" +
                  "bridge=getUserJvmOptionKeys\nbridge=getUserJvmOptionValue -Xmx\nbridge=getUserJvmOptionValue -Dmode=\n");
  unsigned long exitOne = ~0ul;
  std::thread other([&] { exitOne = one.Launch(L"").exitCode; });
  unsigned long exitTwo = two.Launch(L"").exitCode;
  other.join();
  EXPECT_EQ(0u, exitOne);
  EXPECT_EQ(0u, exitTwo);
  EXPECT_THAT(one.Lines("step "), ElementsAre("signal " + stubrun::Utf8(oneLoaded), "await " + stubrun::Utf8(twoLoaded),
                                              "signal " + stubrun::Utf8(saved)));
  EXPECT_THAT(two.Lines("step "), ElementsAre("signal " + stubrun::Utf8(twoLoaded), "await " + stubrun::Utf8(oneLoaded),
                                              "await " + stubrun::Utf8(saved)));
}

// Every start of the application is an instance of its own; the user's choices of
// both survive, whichever saves first, and the second sees the first's at once.
TEST(UserOptionsLaunchTest, TwoInstancesSavingKeepBothChoices) {
  const std::string heap = "[-Xmx|-Dmode=] [1g|a]";
  const std::string mode = "[-Xmx|-Dmode=] [256m|b]";
  for (bool heapFirst : {true, false}) {
    SCOPED_TRACE(heapFirst ? "heap first" : "mode first");
    PackageRun one(L"instances-one");
    PackageRun two(L"instances-two");
    one.WriteConfig(Config(one.Identifier()));
    two.WriteConfig(Config(one.Identifier()));
    RunTwoInstances(one, two, heapFirst ? heap : mode, heapFirst ? mode : heap);
    EXPECT_THAT(two.Lines("bridge getUserJvmOption"),
                ElementsAre("Keys -> [-Xmx|-Dmode=]", "Value -Xmx -> \"1g\"", "Value -Dmode= -> \"b\""));
    EXPECT_THAT(ReadBytes(UserFile(one)), testing::AllOf(HasSubstr("\r\n-Xmx=1g\r\n"), HasSubstr("\r\n-Dmode\\==b\r\n")));

    one.ClearRecord();
    one.InstallStub("classes=lv/demo/Main\n");
    EXPECT_EQ(0u, one.Launch(L"").exitCode);
    EXPECT_THAT(OptionsAfterProperties(one), ElementsAre("-Xmx1g", "-Dmode=b"));
  }
}

TEST(UserOptionsLaunchTest, LastInstanceToSaveAKeyWins) {
  PackageRun one(L"instances-same-one");
  PackageRun two(L"instances-same-two");
  one.WriteConfig(Config(one.Identifier()));
  two.WriteConfig(Config(one.Identifier()));
  RunTwoInstances(one, two, "[-Xmx|-Dmode=] [1g|a]", "[-Xmx|-Dmode=] [2g|a]");
  EXPECT_THAT(one.Lines("bridge getUserJvmOptionValue "), ElementsAre("-Xmx -> \"1g\""));
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Xmx=2g\r\n\r\n", ReadBytes(UserFile(one)));
}

// Another instance keeps the user file's lock (here: this test holds it, as a
// saving instance does): the save waits for a bounded time, is logged, leaves the
// old file whole and is made with the instance's next save.
TEST(UserOptionsLaunchTest, LockedUserFileIsWaitedForThenLoggedAndSavedLater) {
  PackageRun run(L"instances-locked");
  run.WriteConfig(Config(run.Identifier()));
  const std::string kOld = "[JVMUserOverrideOptions]\r\n-Dmode\\==z\r\n\r\n";
  WriteUserFile(run, kOld);
  std::wstring firstDone = run.Directory() + L"\\first-done", released = run.Directory() + L"\\released";
  run.InstallStub("classes=lv/demo/Main\n"
                  "bridge=setUserJvmKeysAndValues [-Xmx|-Dmode=] [1g|z]\n"
                  "bridge=getUserJvmOptionValue -Xmx\n" +
                  Step("signal", firstDone) + Step("await", released) +
                  "bridge=setUserJvmKeysAndValues [-Xmx|-Dmode=] [1g|y]\n");
  run.SwitchLogOn();
  UniqueFileHandle lock(::CreateFileW((UserFile(run) + L".lock").c_str(), GENERIC_READ | DELETE, 0, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  ASSERT_TRUE(lock.valid());
  unsigned long exitCode = ~0ul;
  std::thread instance([&] { exitCode = run.Launch(L"").exitCode; });
  EXPECT_TRUE(WaitForFile(firstDone));
  EXPECT_EQ(kOld, ReadBytes(UserFile(run)));
  lock.reset();
  stubrun::WriteUtf8File(released, "");
  instance.join();
  EXPECT_EQ(0u, exitCode);
  EXPECT_THAT(run.Lines("bridge getUserJvmOptionValue "), ElementsAre("-Xmx -> \"1g\""));
  EXPECT_EQ("[JVMUserOverrideOptions]\r\n-Xmx=1g\r\n-Dmode\\==y\r\n\r\n", ReadBytes(UserFile(run)));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((UserFile(run) + L".lock").c_str()));
  std::vector<std::string> logged;
  for (const std::string& line : run.LogLines()) {
    if (line.find("LockUserJvmOptionsFile()") != std::string::npos) logged.push_back(LogMessage(line));
  }
  ASSERT_EQ(1u, logged.size()) << testing::PrintToString(logged);
  EXPECT_THAT(logged[0], testing::StartsWith("LockUserJvmOptionsFile() [173] pid "));
  EXPECT_THAT(logged[0], testing::HasSubstr(": cannot lock " + stubrun::Utf8(UserFile(run)) +
                                            ".lock within 3000 ms: system error 32 "));
}

// A line break or NUL from Java reaches neither the file nor the next start; the
// call changes nothing and the log names the key.
TEST(UserOptionsLaunchTest, LineBreakOrNulFromJavaChangesNothing) {
  PackageRun run(L"user-line-break");
  run.WriteConfig(Config(run.Identifier()));
  const std::string kOld = "[JVMUserOverrideOptions]\r\n-Dlater\\==kept\r\n\r\n";
  WriteUserFile(run, kOld);
  run.InstallStub("classes=lv/demo/Main\n"
                  "bridge=setUserJvmKeysAndValues [-Xmx|-Dnote=] [1g|a%00b]\n"
                  "bridge=setUserJvmKeysAndValues [-Xmx|-Dnote=|-Dlater=] [1g%0A-Dinjected|a%0A[x]|kept]\n"
                  "bridge=getUserJvmOptionKeys\n"
                  "bridge=getUserJvmOptionValue -Xmx\n");
  run.SwitchLogOn();
  EXPECT_EQ(0u, run.Launch(L"").exitCode);
  EXPECT_THAT(run.Lines("bridge getUserJvmOption"), ElementsAre("Keys -> [-Xmx|-Dmode=|-Dlater=]", "Value -Xmx -> \"256m\""));
  EXPECT_EQ(kOld, ReadBytes(UserFile(run)));
  std::vector<std::string> logged;
  for (const std::string& line : run.LogLines()) {
    if (line.find("refused") != std::string::npos) logged.push_back(LogMessage(line));
  }
  EXPECT_THAT(logged, ElementsAre(HasSubstr("refused -Dnote=: "), HasSubstr("refused -Xmx: ")));

  run.ClearRecord();
  run.InstallStub("classes=lv/demo/Main\n");
  EXPECT_EQ(0u, run.Launch(L"").exitCode);
  EXPECT_THAT(OptionsAfterProperties(run), ElementsAre("-Xmx256m", "-Dmode=a", "-Dlater=kept"));
}

// The user's -Xmx stands beside app.memory, and the initial heap never exceeds it;
// the package's own default for -Xmx among the user options counts as the user's.
// Without app.memory the user's options come alone, as before.
TEST(UserOptionsLaunchTest, UserHeapStandsBesideAppMemory) {
  struct Case {
    const char* memory;
    const char* userHeap;  // null: no user file
    std::vector<std::string> options;
  };
  const Case kCases[] = {
      {"app.memory=50%\n", "1024m", {"-Xmx1024m", "-Dmode=a", "-Xms256m"}},
      {"app.memory=50%\n", "128m", {"-Xmx128m", "-Dmode=a", "-Xms128m"}},
      {"app.memory=50%\n", nullptr, {"-Xmx256m", "-Dmode=a", "-Xms256m"}},
      {"", "128m", {"-Xmx128m", "-Dmode=a"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.memory << (c.userHeap ? c.userHeap : "no user file"));
    PackageRun run(L"user-heap");
    run.WriteConfig(Config(run.Identifier(), c.memory));
    if (c.userHeap != nullptr) WriteUserFile(run, "[JVMUserOverrideOptions]\n-Xmx=" + std::string(c.userHeap) + "\n");
    run.InstallStub("classes=lv/demo/Main\n");
    EXPECT_EQ(0u, run.Launch(L"").exitCode);
    EXPECT_EQ(c.options, OptionsAfterProperties(run));
  }
}

}  // namespace
