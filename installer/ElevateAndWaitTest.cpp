/*
 * Calls the exported JNI entry that starts a program, waits for it and returns its exit code,
 * using a fake JNI environment. FakeJniEnv builds the jstrings, and the started program writes its
 * arguments and working folder to a FixtureRecord. TraceCapture collects the trace lines the call
 * writes. The tests require that null texts become empty ones and that a start failure returns the
 * Windows error code. A text that cannot be copied must start nothing, and every pinned character
 * must be released by the end.
 */
#include <jni.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "fixtures/FakeJniEnv.h"
#include "fixtures/TestSupport.h"

// Declared here so the test can call the exported entry directly; the tests pass null for the
// jobject.
extern "C" jint JNICALL Java_lv_tarsel_pennaroo_installer_WindowsLauncher_jniElevateAndWait(
    JNIEnv* env, jobject, jstring command, jstring parameters, jstring workingDirectory);

namespace {

// Copies each UTF-16 code unit unchanged; wchar_t and char16_t both hold 16-bit units on Windows.
std::u16string ToJava(const std::wstring& text) {
  return std::u16string(text.begin(), text.end());
}

// The exit program is expected in the same folder as the test program.
std::wstring ExitFixture() { return ProgramFolder() + L"\\pennaroo_exit_fixture.exe"; }

std::wstring CurrentFolder() {
  wchar_t folder[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, folder);
  return folder;
}

// The record writes characters outside printable ASCII as escapes; these paths have none.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(ElevateAndWaitTest, ReturnsTheExitCodeOfTheProgramStartedWithItsParametersAndFolder) {
  struct Case {
    const wchar_t* parameters;
    jint expected;
  };
  // The started program exits with its first argument, so 3, 0 and -2 come back as the result. The
  // quoted "two words" must arrive as one argument, and -2 checks that a negative exit code
  // survives as a signed jint.
  const Case kCases[] = {
      {L"3 \"two words\"", 3},
      {L"0", 0},
      {L"-2", -2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.expected);
    FakeJniEnv jni;
    FixtureRecord record;
    ScratchFolder workingFolder;
    TraceCapture trace;
    const jint result = Java_lv_tarsel_pennaroo_installer_WindowsLauncher_jniElevateAndWait(
        jni.Env(), nullptr, jni.NewString(ToJava(ExitFixture())),
        jni.NewString(ToJava(c.parameters)), jni.NewString(ToJava(workingFolder.path)));
    EXPECT_EQ(c.expected, result);
    const std::vector<std::wstring> expectedTrace = {
        L"elevateAndWait wCommand: " + ExitFixture(),
        std::wstring(L"elevateAndWait wParameters: ") + c.parameters,
        L"elevateAndWait wWorkingDir: " + workingFolder.path,
        L"elevateAndWait result: " + std::to_wstring(c.expected),
    };
    EXPECT_EQ(expectedTrace, trace.Lines());
    // The record lists each argument in brackets, so the first row expects two arguments and the
    // others one.
    const std::string arguments = c.expected == 3 ? "arguments [3] [two words]"
                                                  : "arguments [" + std::to_string(c.expected) + "]";
    EXPECT_EQ((std::vector<std::string>{arguments, "folder " + Narrow(workingFolder.path)}),
              record.Lines());
    // Every GetStringChars must have been matched by a release, whatever the case.
    EXPECT_EQ(0, jni.PinnedCharacters());
  }
}

TEST(ElevateAndWaitTest, NullParametersAndFolderArePassedAsEmptyTexts) {
  FakeJniEnv jni;
  FixtureRecord record;
  TraceCapture trace;
  const jint result = Java_lv_tarsel_pennaroo_installer_WindowsLauncher_jniElevateAndWait(
      jni.Env(), nullptr, jni.NewString(ToJava(ExitFixture())), nullptr, nullptr);
  EXPECT_EQ(0, result);
  const std::vector<std::wstring> expectedTrace = {
      L"elevateAndWait wCommand: " + ExitFixture(),
      L"elevateAndWait wParameters: ",
      L"elevateAndWait wWorkingDir: ",
      L"elevateAndWait result: 0",
  };
  EXPECT_EQ(expectedTrace, trace.Lines());
  // An empty folder starts the program in the caller's current folder.
  EXPECT_EQ((std::vector<std::string>{"arguments", "folder " + Narrow(CurrentFolder())}),
            record.Lines());
}

// ERROR_FILE_NOT_FOUND, which is 2, becomes the result, and the trace ends with an error line
// instead of a result line.
TEST(ElevateAndWaitTest, ProgramThatCannotStartGivesTheWindowsErrorAndTheErrorLine) {
  FakeJniEnv jni;
  ScratchFolder folder;
  const std::wstring missing = folder / L"missing.exe";
  TraceCapture trace;
  const jint result = Java_lv_tarsel_pennaroo_installer_WindowsLauncher_jniElevateAndWait(
      jni.Env(), nullptr, jni.NewString(ToJava(missing)), jni.NewString(u"/quiet"), nullptr);
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, result);
  const std::vector<std::wstring> expectedTrace = {
      L"elevateAndWait wCommand: " + missing,
      L"elevateAndWait wParameters: /quiet",
      L"elevateAndWait wWorkingDir: ",
      L"elevateAndWait error: 2",
  };
  EXPECT_EQ(expectedTrace, trace.Lines());
}

// Whatever stops one of the texts from being copied, the program is not started
// without it: the call ends with the error line, a failure code and no JNI call
// that a pending exception forbids.
TEST(ElevateAndWaitTest, ArgumentThatCannotBeCopiedStartsNothing) {
  using Fault = FakeJniEnv::CopyFault;
  struct FaultCase {
    Fault fault;
    jint expected;
  };
  // Memory faults of all three kinds map to ERROR_NOT_ENOUGH_MEMORY, and a foreign exception maps
  // to ERROR_INTERNAL_ERROR.
  const FaultCase kFaults[] = {
      {Fault::kOutOfMemory, ERROR_NOT_ENOUGH_MEMORY},
      {Fault::kNullWithoutException, ERROR_NOT_ENOUGH_MEMORY},
      {Fault::kThrowsBadAlloc, ERROR_NOT_ENOUGH_MEMORY},
      {Fault::kThrowsForeignException, ERROR_INTERNAL_ERROR},
  };
  ScratchFolder workingFolder;
  const std::u16string arguments[] = {ToJava(ExitFixture()), u"/quiet INSTALLDIR=C:\\x",
                                      ToJava(workingFolder.path)};
  for (const FaultCase& f : kFaults) {
    // Each of the three texts fails in turn, so a fault in the last one, the folder, must still
    // stop the start after the first two were copied.
    for (const std::u16string& failing : arguments) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(f.fault) << " "
                                      << std::string(failing.begin(), failing.end()));
      FakeJniEnv jni;
      jni.FailCopiesOf(failing, f.fault);
      FixtureRecord record;
      TraceCapture trace;
      const jint result = Java_lv_tarsel_pennaroo_installer_WindowsLauncher_jniElevateAndWait(
          jni.Env(), nullptr, jni.NewString(arguments[0]), jni.NewString(arguments[1]),
          jni.NewString(arguments[2]));
      EXPECT_EQ(f.expected, result);
      // Even the lines for the texts that did copy are absent, so the input lines are written only
      // after all three copies succeed.
      EXPECT_EQ(std::vector<std::wstring>{L"elevateAndWait error: " + std::to_wstring(f.expected)},
                trace.Lines());
      EXPECT_EQ(std::vector<std::string>(), record.Lines());
      // After a fault, no JNI call that a pending exception forbids may follow.
      EXPECT_EQ(std::vector<std::string>(), jni.ForbiddenCalls());
      EXPECT_EQ(0, jni.PinnedCharacters());
    }
  }
}

}  // namespace
