// Whole launches under Wine that go wrong the ways a shipping team's package goes
// wrong: for each, what the user sees, and that the diagnostic log names the cause
// in lines a support person can read without the source.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackageRun.h"
#include "StubRun.h"
#include "platform/WindowsHandles.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace {

const char kMainOnly[] = "classes=lv/demo/Main\n";
const std::string kLaunchFailed = "Failed to launch JVM\n";

std::string Native(const std::wstring& path) { return stubrun::Utf8(path); }

// A log message of this process tree's kind: "<function>() [<n>] pid <id>: <text>".
testing::Matcher<std::string> Says(const std::string& function, const std::string& text) {
  return AllOf(StartsWith(function + "() ["), HasSubstr("] pid "), EndsWith(": " + text));
}

// The text as Windows' "Unicode" (UTF-16 little endian with its mark) saves it.
std::string Utf16LittleEndian(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t unit : stubrun::Wide(utf8)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>((unit >> 8) & 0xFF);
  }
  return bytes;
}

std::string CdsConfig(const PackageRun& run, const std::string& extra) {
  return run.MinimalConfig() + "app.appcds.cache=auto\n" + extra +
         "\n[JVMOptions]\n-Dplain=yes\n"
         "\n[AppCDSJVMOptions]\n-Xshare:auto\n-XX:SharedArchiveFile=$CACHEDIR\\app.jsa\n"
         "\n[AppCDSGenerateCacheJVMOptions]\n-Xshare:dump\n-XX:SharedArchiveFile=$CACHEDIR\\app.jsa\n";
}

// A healthy start: every step of it in the log, in order, each line naming the
// process, and the JVM's options exactly as the stand-in received them.
TEST(DiagnosisTest, HealthyStartTellsItsWholeStory) {
  PackageRun run(L"diagnosis-healthy");
  run.WriteConfig(run.MinimalConfig() + "\n[JVMOptions]\n-Dtext=R\xC4\xAB" "ga\n");
  run.InstallStub(kMainOnly);
  run.SwitchLogOn();
  PackageRun::Result result = run.Launch(L"-sign");
  EXPECT_EQ(0u, result.exitCode);
  std::vector<std::string> log = run.LogMessages();
  std::string app = Native(run.Directory()) + "\\app";
  std::string jvm = Native(run.RuntimeDirectory()) + "\\bin\\server\\jvm.dll";
  EXPECT_THAT(log, Contains(Says("start_launcher", "start of " + Native(run.Directory()) + "\\quendra3.exe, " +
                                                       std::to_string(sizeof(void*) * 8) + "-bit")));
  EXPECT_THAT(log, Contains(Says("LoadPackageConfiguration", "configuration " + app + "\\quendra3.cfg: sectioned format")));
  EXPECT_THAT(log, Contains(Says("SettleAppCDSMode", "class-data sharing off: no [AppCDSJVMOptions]")));
  EXPECT_THAT(log, Contains(Says("AppPackage::GetJVMLibraryFileName", "JVM library " + jvm)));
  EXPECT_THAT(log, Contains(Says("WindowsPlatform::OpenLibrary", "loaded " + jvm)));
  EXPECT_THAT(log, Contains(Says("JavaVirtualMachine::StartJVM", "main class lv.demo.Main, looked up as lv/demo/Main")));
  std::vector<std::string> options = run.Lines("option ");
  ASSERT_FALSE(options.empty());
  for (size_t i = 0; i < options.size(); ++i) {
    EXPECT_THAT(log, Contains(Says("JvmLibrary::CreateJavaVM", "JVM option " + std::to_string(i) + ": " + options[i])));
  }
  EXPECT_THAT(log, Contains(Says("JvmLibrary::CreateJavaVM", "JNI_CreateJavaVM answered 0 (JNI_OK: the JVM is created)")));
  EXPECT_THAT(log, Contains(HasSubstr("[439] appargs size: 1")));
  EXPECT_THAT(log.back(), Says("start_launcher", "end: main returned and the JVM was shut down (exit code 0)"));
  EXPECT_THAT(log, Not(Contains(HasSubstr("does not exist"))));
  EXPECT_THAT(log, Not(Contains(HasSubstr("message box"))));
}

// The main jar is missing: the JVM finds no main class, and the log says why.
TEST(DiagnosisTest, MissingMainJarIsNamed) {
  PackageRun run(L"diagnosis-jar");
  run.WriteConfig(run.MinimalConfig());
  run.InstallStub("classes=\n");
  ASSERT_TRUE(::DeleteFileW((run.Directory() + L"\\app\\demo.jar").c_str()));
  run.SwitchLogOn();
  PackageRun::Result result = run.Launch(L"");
  EXPECT_EQ(1u, result.exitCode);
  EXPECT_THAT(result.messages, ElementsAre("Class lv/demo/Main not found.", kLaunchFailed));
  std::vector<std::string> log = run.LogMessages();
  EXPECT_THAT(log, Contains(Says("AppPackage::Initialize", "main jar " + Native(run.Directory()) +
                                                               "\\app\\demo.jar does not exist")));
  EXPECT_THAT(log, Contains(Says("WindowsPlatform::ShowMessageBox",
                                 "message box \"quendra3.exe\": Class lv/demo/Main not found.")));
  EXPECT_THAT(log.back(), Says("start_launcher", "end: the launch failed (exit code 1)"));
}

// The runtime folder is missing: the three boxes of a JVM library that does not
// load, and a log that names the folder and the loader's reason.
TEST(DiagnosisTest, MissingRuntimeIsNamed) {
  PackageRun run(L"diagnosis-runtime");
  run.WriteConfig(run.MinimalConfig());
  run.SwitchLogOn();
  PackageRun::Result result = run.Launch(L"");
  EXPECT_EQ(1u, result.exitCode);
  std::string runtime = Native(run.RuntimeDirectory());
  std::string jvm = runtime + "\\bin\\server\\jvm.dll";
  EXPECT_THAT(result.messages, ElementsAre(jvm, "Failed to locate JNI_CreateJavaVM", kLaunchFailed));
  std::vector<std::string> log = run.LogMessages();
  EXPECT_THAT(log, Contains(Says("AppPackage::GetJVMLibraryFileName",
                                 "runtime folder " + runtime + " (app.runtime=$APPDIR\\runtime)")));
  EXPECT_THAT(log, Contains(Says("AppPackage::GetJVMLibraryFileName", "runtime folder " + runtime + " does not exist")));
  EXPECT_THAT(log, Contains(AllOf(HasSubstr("cannot load " + jvm + ": system error 126 "),
                                  StartsWith("WindowsPlatform::OpenLibrary() ["))));
}

// Misspelt keys and sections are ignored as before, and the log names each.
TEST(DiagnosisTest, TyposInTheConfigurationAreNamed) {
  PackageRun run(L"diagnosis-typo");
  run.WriteConfig(run.MinimalConfig() + "app.memroy=50%\napp.memory=512m\n\n[JVMOption]\n-Xss2m\n");
  run.InstallStub(kMainOnly);
  run.SwitchLogOn();
  PackageRun::Result result = run.Launch(L"");
  EXPECT_EQ(0u, result.exitCode);
  std::string file = Native(run.Directory()) + "\\app\\quendra3.cfg";
  std::vector<std::string> log = run.LogMessages();
  EXPECT_THAT(log, Contains(Says("AppPackage::Initialize", file + ": unknown key app.memroy in [Application], ignored")));
  EXPECT_THAT(log, Contains(Says("AppPackage::Initialize", file + ": unknown section [JVMOption], ignored")));
  EXPECT_THAT(log, Contains(Says("AppPackage::Initialize",
                                 "app.memory=512m is none of auto, N% and NN%: ignored, no heap options")));
  EXPECT_THAT(run.Lines("option "), Not(Contains("-Xss2m")));

  PackageRun flat(L"diagnosis-typo-flat");
  flat.WriteConfig("app.mainjar=demo.jar\napp.mainclass=lv.demo.Main\napp.runtime=$APPDIR\\runtime\n"
                   "app.identifier=" + flat.Identifier() + "\njvmarg.1=-Da=1\njvmarg.3=-Dc=3\napp.mainclas=x\n");
  flat.InstallStub(kMainOnly);
  flat.SwitchLogOn();
  EXPECT_EQ(0u, flat.Launch(L"").exitCode);
  std::string flatFile = Native(flat.Directory()) + "\\app\\quendra3.cfg";
  log = flat.LogMessages();
  EXPECT_THAT(log, Contains(Says("LoadPackageConfiguration", "configuration " + flatFile + ": flat format, converted")));
  EXPECT_THAT(log, Contains(Says("LoadPackageConfiguration", flatFile + ": unknown key app.mainclas, ignored")));
  EXPECT_THAT(log, Contains(Says("LoadPackageConfiguration",
                                 flatFile + ": jvmarg.3 ignored: its list stops after number 1; numbers go 1, 2, 3 "
                                            "without a gap")));
}

// The encodings that editors on Windows save in: a UTF-16 or a marked UTF-8
// configuration starts like a plain one, and text in the ANSI code page arrives as
// its characters, never as replacement characters. The log says how each was read.
TEST(DiagnosisTest, ConfigurationInTheEncodingsOfWindowsEditors) {
  struct Case {
    const char* name;
    std::string (*encode)(const std::string&);
    const char* logged;  // what the log says of the file; null: nothing
  };
  const Case kCases[] = {
      {"UTF-16 LE", Utf16LittleEndian, "UTF-16 LE with a byte-order mark"},
      {"UTF-8 with a mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; },
       "UTF-8 with a byte-order mark"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PackageRun run(L"diagnosis-encoding");
    run.WriteConfig(c.encode(run.MinimalConfig() + "\n[JVMOptions]\n-Dcity=R\xC4\xAB" "ga\n\n[ArgOptions]\n-new\n"));
    run.InstallStub(kMainOnly);
    run.SwitchLogOn();
    PackageRun::Result result = run.Launch(L"");
    EXPECT_EQ(0u, result.exitCode);
    EXPECT_THAT(result.messages, IsEmpty());
    EXPECT_THAT(run.Lines("option "), Contains("-Dcity=R\xC4\xAB" "ga"));
    EXPECT_THAT(run.Lines("arg "), ElementsAre("-new"));
    std::string file = Native(run.Directory()) + "\\app\\quendra3.cfg";
    EXPECT_THAT(run.LogMessages(), Contains(Says("ReadTextLines", file + ": " + c.logged)));
  }

  // E4 is "ä" in the Western and the Baltic code pages alike.
  PackageRun ansi(L"diagnosis-ansi");
  ansi.WriteConfig(ansi.MinimalConfig() + "\n[JVMOptions]\n-Dname=J\xE4nis\n");
  ansi.InstallStub(kMainOnly);
  ansi.SwitchLogOn();
  EXPECT_EQ(0u, ansi.Launch(L"").exitCode);
  // The program runs in UTF-8 by its manifest; a line that is not UTF-8 is read in
  // the code page of the system's locale, which this test process runs in.
  DWORD codePage = 0;
  ASSERT_NE(0, ::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                reinterpret_cast<LPWSTR>(&codePage), sizeof(codePage) / sizeof(wchar_t)));
  EXPECT_EQ(::GetACP(), codePage);
  if (codePage == 1252 || codePage == 1257) {
    EXPECT_THAT(ansi.Lines("option "), Contains("-Dname=J\xC3\xA4nis"));
  }
  EXPECT_THAT(ansi.Lines("option "), Not(Contains(HasSubstr("\xEF\xBF\xBD"))));
  std::string file = Native(ansi.Directory()) + "\\app\\quendra3.cfg";
  EXPECT_THAT(ansi.LogMessages(), Contains(AllOf(StartsWith("ReadTextLines() [35] pid "),
                                                 HasSubstr(": " + file + ": 1 line(s) not in UTF-8, read in the ANSI "
                                                           "code page " + std::to_string(codePage) + "; the first is "
                                                           "line 8: -Dname=J"))));
}

// The user JVM options file: one saved by an editor as UTF-16 gives its values, a
// damaged one gives none, and the log says which file was read and what it gave.
TEST(DiagnosisTest, UserOptionsFileIsNamedWithWhatItGave) {
  struct Case {
    const char* name;
    std::string content;
    const char* logged;
    bool taken;
  };
  const std::string valid = "[JVMUserOverrideOptions]\n-Xmx=1g\n";
  const char garbage[] = "\x00\x13garbage\xFF\n[JVMUserOverrideOptions]\n-Xmx=1g\n";
  const Case kCases[] = {
      {"UTF-16", Utf16LittleEndian(valid), "user JVM options from <file>: 1 entries", true},
      {"damaged", std::string(garbage, sizeof garbage - 1),
       "user JVM options file <file> is empty, unreadable or not in the sectioned format: no user options taken",
       false},
      {"other section", "[JVMUserOverrideOption]\n-Xmx=1g\n",
       "user JVM options file <file> has no [JVMUserOverrideOptions]: no user options taken", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PackageRun run(L"diagnosis-user");
    run.WriteConfig(run.MinimalConfig() + "\n[JVMUserOptions]\n-Xmx=512m\n");
    run.InstallStub(kMainOnly);
    std::wstring folder = run.UserDirectory() + L"\\packager";
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    ASSERT_TRUE(stubrun::WriteBytesFile(folder + L"\\jvmuserargs.cfg", c.content));
    run.SwitchLogOn();
    EXPECT_EQ(0u, run.Launch(L"").exitCode);
    EXPECT_THAT(run.Lines("option "), Contains(c.taken ? "-Xmx1g" : "-Xmx512m"));
    std::string text = c.logged;
    text.replace(text.find("<file>"), 6, Native(folder) + "\\jvmuserargs.cfg");
    EXPECT_THAT(run.LogMessages(), Contains(Says("ReadUserJvmOptionOverrides", text)));
  }
}

// A runtime of the other bitness: one box that names the library and says what
// it is and what is needed, then the end of a failed load.
TEST(DiagnosisTest, RuntimeOfTheOtherBitnessIsNamed) {
  PackageRun run(L"diagnosis-bitness");
  run.WriteConfig(run.MinimalConfig());
  run.InstallStub(kMainOnly);
  std::wstring jvm = run.RuntimeDirectory() + L"\\bin\\server\\jvm.dll";
  ASSERT_TRUE(::CopyFileW(stubrun::Wide(QUENDRA_OTHER_MACHINE_JVM_DLL).c_str(), jvm.c_str(), FALSE));
  run.SwitchLogOn();
  PackageRun::Result result = run.Launch(L"");
  EXPECT_EQ(1u, result.exitCode);
  std::string message = sizeof(void*) == 4
                            ? "The Java runtime is a 64-bit one:\n" + Native(jvm) +
                                  "\nThis program is 32-bit and needs a 32-bit (x86) Java runtime."
                            : "The Java runtime is a 32-bit one:\n" + Native(jvm) +
                                  "\nThis program is 64-bit and needs a 64-bit (x64) Java runtime.";
  EXPECT_THAT(result.messages, ElementsAre(message, kLaunchFailed));
  EXPECT_THAT(result.captions, ElementsAre("quendra3.exe", "quendra3.exe"));
  std::string kinds = sizeof(void*) == 4 ? "a 64-bit (x64) library, and this process is 32-bit (x86)"
                                         : "a 32-bit (x86) library, and this process is 64-bit (x64)";
  std::vector<std::string> log = run.LogMessages();
  EXPECT_THAT(log, Contains(Says("JvmLibrary::Load", Native(jvm) + " is " + kinds)));
  EXPECT_THAT(log, Contains(AllOf(StartsWith("WindowsPlatform::OpenLibrary() ["),
                                  HasSubstr("cannot load " + Native(jvm) + ": system error "))));
}

// A Java 8 runtime does not offer the JNI version the launcher asks for.
TEST(DiagnosisTest, RuntimeOlderThanJava10IsNamed) {
  PackageRun run(L"diagnosis-version");
  run.WriteConfig(run.MinimalConfig());
  run.InstallStub("classes=lv/demo/Main\ncreate.result=-3\n");
  run.SwitchLogOn();
  PackageRun::Result result = run.Launch(L"");
  EXPECT_EQ(1u, result.exitCode);
  EXPECT_THAT(result.messages, ElementsAre("Failed to create JVM", kLaunchFailed));
  EXPECT_THAT(run.LogMessages(),
              Contains(Says("JvmLibrary::CreateJavaVM", "JNI_CreateJavaVM answered -3 (JNI_EVERSION: the runtime does "
                                                        "not offer JNI version 10, it is older than Java 10)")));
}

// Whether a process of that id still runs.
bool Running(unsigned long id) {
  UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
  return process.valid() && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// The id in "child <id> started: ..."; 0 when there is no such line.
unsigned long ChildId(const std::vector<std::string>& log) {
  for (const std::string& line : log) {
    size_t at = line.find(": child ");
    if (at != std::string::npos && line.find(" started: ") != std::string::npos) {
      return std::stoul(line.substr(at + 8));
    }
  }
  return 0;
}

// A cache-generating child that never ends is ended when its time is up, and the
// launch goes on without class-data sharing; one that ends without a cache is
// remembered. Either way the next start runs no child, until the runtime changes
// or the marker is deleted.
TEST(DiagnosisTest, FailedCacheGenerationIsBoundedAndRemembered) {
  struct Case {
    const char* name;
    const char* archive;
    std::string reason;
  };
  const Case kCases[] = {
      {"never ends", "hang", "the child did not end within 2 seconds"},
      {"writes nothing", "none", "the child ended with exit code 0 and wrote no cache"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PackageRun run(L"diagnosis-cds");
    run.WriteConfig(CdsConfig(run, "app.appcds.timeout=2\n"));
    run.InstallStub(std::string(kMainOnly) + "archive=" + c.archive + "\n");
    run.SwitchLogOn();
    PackageRun::Result result = run.Launch(L"-sign", 30000);
    EXPECT_EQ(0u, result.exitCode);
    EXPECT_THAT(result.messages, IsEmpty());
    EXPECT_EQ(2u, run.Lines("process ").size());
    EXPECT_THAT(run.Lines("option "), Contains("-Dplain=yes"));
    EXPECT_THAT(run.Lines("arg "), ElementsAre("-sign"));
    std::string cache = Native(run.UserDirectory()) + "\\cache\\app.jsa";
    std::vector<std::string> log = run.LogMessages();
    unsigned long child = ChildId(log);
    ASSERT_NE(0u, child);
    EXPECT_FALSE(Running(child)) << "the child outlived the wait";
    if (std::string(c.archive) == "hang") {
      EXPECT_THAT(log, Contains(Says("GenerateMissingCache", "child " + std::to_string(child) +
                                                                 " did not end within 2 s: ended through its job object")));
    } else {
      EXPECT_THAT(log, Contains(AllOf(StartsWith("GenerateMissingCache() [114] pid "),
                                      HasSubstr(": child " + std::to_string(child) + " ended with exit code 0 after "))));
    }
    EXPECT_THAT(log, Contains(Says("GenerateMissingCache",
                                   "cache " + cache + " not made (" + c.reason + "); " + cache +
                                       ".failed keeps the next starts from trying again until the package or the "
                                       "runtime changes or it is deleted")));

    // The second start remembers the failure.
    run.ClearRecord();
    EXPECT_EQ(0u, run.Launch(L"", 30000).exitCode);
    EXPECT_EQ(1u, run.Lines("process ").size()) << "a child ran again";
    EXPECT_THAT(run.LogMessages(), Contains(Says("GenerateMissingCache",
                                                 "making the cache failed before for this package and runtime (" +
                                                     cache + ".failed): no child")));

    // A changed runtime tries again.
    run.ClearRecord();
    std::wstring jvm = run.RuntimeDirectory() + L"\\bin\\server\\jvm.dll";
    UniqueFileHandle library(::CreateFileW(jvm.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(library.valid());
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ASSERT_TRUE(::SetFileTime(library.get(), nullptr, nullptr, &now));
    library.reset();
    EXPECT_EQ(0u, run.Launch(L"", 30000).exitCode);
    EXPECT_EQ(2u, run.Lines("process ").size()) << "no child for the new runtime";
  }
}

// The child that makes the cache writes to the same log; its lines carry its own
// process id, and come between the parent's start and end of the wait.
TEST(DiagnosisTest, ChildLinesNameTheChild) {
  PackageRun run(L"diagnosis-child");
  run.WriteConfig(CdsConfig(run, ""));
  run.InstallStub(kMainOnly);
  run.SwitchLogOn();
  EXPECT_EQ(0u, run.Launch(L"").exitCode);
  std::vector<std::string> log = run.LogMessages();
  unsigned long child = ChildId(log);
  ASSERT_NE(0u, child);
  std::string childPid = "pid " + std::to_string(child) + ": ";
  EXPECT_THAT(log, Contains(AllOf(StartsWith("start_launcher() [90] " + childPid), HasSubstr("quendra3.exe"))));
  EXPECT_THAT(log, Contains(StartsWith("PrepareAppCDSCacheGeneration() [90] " + childPid + "this process makes the cache")));
  EXPECT_THAT(log, Contains(AllOf(StartsWith("GenerateMissingCache() [118] pid "), Not(HasSubstr(childPid)),
                                  EndsWith("\\cache\\app.jsa made"))));
}

}  // namespace
