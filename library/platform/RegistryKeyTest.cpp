/*
 * Tests RegistryKey against scratch keys that are created under HKEY_CURRENT_USER and named after
 * the process. It also tests WindowsPlatform's lookup of a registered Java home, with
 * HKEY_LOCAL_MACHINE redirected to such a key. ScratchKey creates its key in the constructor and
 * deletes the key's whole tree in the destructor, so each case starts from a known layout. The
 * cases cover missing keys and values, values of other types or without a terminator, long value
 * names, and switching or closing keys.
 */
#include "platform/RegistryKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/WindowsHandles.h"
#include "platform/WindowsPlatform.h"
#include "support/ScratchFolder.h"

namespace {

// A key that the test creates below a root of the test prefix and removes, with
// everything below it, afterwards.
class ScratchKey {
 public:
  ScratchKey(HKEY root, std::wstring path) : root(root), path(std::move(path)) {
    // Creates the key, or opens it when it already exists, along with any parents of the path that
    // are not there yet.
    RegCreateKeyExW(root, this->path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.receive(), nullptr);
  }
  ~ScratchKey() {
    key.reset();
    RegDeleteTreeW(root, path.c_str());
  }
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  void SetString(const std::wstring& name, const std::wstring& value, DWORD type = REG_SZ) {
    // The byte count includes the terminating zero: "1" is stored as two units, four bytes.
    RegSetValueExW(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  void SetSubkeyString(const std::wstring& subkey, const std::wstring& name, const std::wstring& value) {
    UniqueRegistryKey child;
    RegCreateKeyExW(key.get(), subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, child.receive(), nullptr);
    RegSetValueExW(child.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  // Stores exactly these bytes with no terminator added, for data that does not form a terminated
  // string.
  void SetBytes(const std::wstring& name, const std::string& bytes, DWORD type) {
    RegSetValueExW(key.get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
  }

  HKEY root;
  std::wstring path;
  UniqueRegistryKey key;
};

// The process ID in the name keeps runs that happen at the same time apart.
std::wstring ScratchPath() { return L"Software\\quendra-registry-test-" + std::to_wstring(GetCurrentProcessId()); }

TEST(RegistryKeyTest, OpenFailsForAMissingKeyAndReadsNothing) {
  RegistryKey key(HKEY_CURRENT_USER);
  // A failed Open leaves no key, so the reads give empty results instead of failing.
  EXPECT_FALSE(key.Open(ScratchPath() + L"\\missing"));
  EXPECT_EQ(L"", key.ReadString(L"anything"));
  EXPECT_TRUE(key.GetValueNames().empty());
}

TEST(RegistryKeyTest, ReadStringGivesTextUpToTheFirstZero) {
  ScratchKey scratch(HKEY_CURRENT_USER, ScratchPath());
  scratch.SetString(L"", L"the default");
  scratch.SetString(L"plain", L"C:\\Program Files\\Java");
  scratch.SetString(L"expand", L"%APPDATA%\\x", REG_EXPAND_SZ);
  scratch.SetString(L"empty", L"");
  // No terminator, odd length: the text still ends inside the buffer.
  scratch.SetBytes(L"unterminated", std::string("a\0b\0c", 5), REG_SZ);
  // The four bytes read as wide text give the units 0x0041 and 0, so ReadString stops after "A"
  // whatever the value's type.
  scratch.SetBytes(L"number", std::string("\x41\0\0\0", 4), REG_DWORD);
  struct Case {
    const wchar_t* name;
    const wchar_t* text;
  };
  // For "unterminated", the five bytes land in a zeroed six-unit buffer: units 'a' and 'b', then
  // 'c' with a zero high byte, then zeros, so the text is "abc". A missing value gives empty text.
  const Case kCases[] = {{L"", L"the default"},     {L"plain", L"C:\\Program Files\\Java"},
                         {L"expand", L"%APPDATA%\\x"}, {L"empty", L""},
                         {L"unterminated", L"abc"},  {L"number", L"A"},
                         {L"missing", L""}};
  RegistryKey key(HKEY_CURRENT_USER);
  ASSERT_TRUE(key.Open(ScratchPath()));
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.name);
    EXPECT_EQ(c.text, key.ReadString(c.name));
  }
}

TEST(RegistryKeyTest, ValueNamesIncludeTheDefaultAndLongNamesWhole) {
  ScratchKey scratch(HKEY_CURRENT_USER, ScratchPath());
  // Both names are longer than the initial 255-character buffer, so ReadValueName has to grow it
  // (to 510, then 1020) to return them whole.
  std::wstring longName(300, L'n');
  std::wstring longerName(1000, L'm');
  scratch.SetString(L"first", L"1");
  scratch.SetString(longName, L"2");
  scratch.SetString(L"", L"default");
  scratch.SetString(longerName, L"3");
  scratch.SetString(L"last", L"4");
  RegistryKey key(HKEY_CURRENT_USER);
  ASSERT_TRUE(key.Open(ScratchPath()));
  std::vector<std::wstring> names = key.GetValueNames();
  // Both lists are sorted, so the check does not depend on the order in which the values are
  // enumerated.
  std::sort(names.begin(), names.end());
  std::vector<std::wstring> expected = {L"", L"first", L"last", longerName, longName};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, names);
  EXPECT_EQ(L"2", key.ReadString(longName));
}

TEST(RegistryKeyTest, OpenAgainSwitchesKeysAndCloseForgets) {
  ScratchKey first(HKEY_CURRENT_USER, ScratchPath() + L"\\first");
  ScratchKey second(HKEY_CURRENT_USER, ScratchPath() + L"\\second");
  first.SetString(L"v", L"one");
  second.SetString(L"v", L"two");
  RegistryKey key(HKEY_CURRENT_USER);
  ASSERT_TRUE(key.Open(first.path));
  EXPECT_EQ(L"one", key.ReadString(L"v"));
  ASSERT_TRUE(key.Open(second.path));
  EXPECT_EQ(L"two", key.ReadString(L"v"));
  // Open closes the key it holds before trying, so after a failed Open the earlier key is gone too
  // and reads are empty.
  EXPECT_FALSE(key.Open(ScratchPath() + L"\\third"));
  EXPECT_EQ(L"", key.ReadString(L"v"));
  ASSERT_TRUE(key.Open(first.path));
  key.Close();
  EXPECT_EQ(L"", key.ReadString(L"v"));
  // The parent of both scratch keys was created by their constructors, but neither ScratchKey
  // deletes it, so it is removed here.
  RegDeleteTreeW(HKEY_CURRENT_USER, ScratchPath().c_str());
}

// The registered runtime below HKEY_LOCAL_MACHINE, made for each case. The
// process's HKEY_LOCAL_MACHINE is a scratch key of the current user meanwhile, so
// that other tests of the prefix that register a runtime are not disturbed.
class SystemJavaHomeTest : public testing::Test {
 protected:
  // Redirects this process's HKEY_LOCAL_MACHINE to the scratch key, so the platform's lookup reads
  // the values the test wrote.
  SystemJavaHomeTest() { RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine.key.get()); }
  // The destructor body runs before the members are destroyed, so the override is undone before
  // the scratch keys are deleted.
  ~SystemJavaHomeTest() override { RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr); }

  // Builds the layout the lookup follows: CurrentVersion names a subkey, and that subkey's
  // JavaHome value is the folder.
  void Register(const std::wstring& version, const std::wstring& home) {
    runtime.SetString(L"CurrentVersion", version);
    runtime.SetSubkeyString(version, L"JavaHome", home);
  }

  // Declared before runtime, which is created below machine's handle; members are destroyed in
  // reverse order, so runtime's tree is deleted first.
  ScratchKey machine{HKEY_CURRENT_USER, ScratchPath() + L"-machine"};
  ScratchKey runtime{machine.key.get(), L"SOFTWARE\\JavaSoft\\Java Runtime Environment"};
  ScratchFolder home;
  WindowsPlatform platform;
};

TEST_F(SystemJavaHomeTest, OnlyWithClassDataSharingOff) {
  Register(L"1.8", home.path);
  const AppCDSMode kModes[] = {AppCDSMode::Undetermined, AppCDSMode::On, AppCDSMode::Auto,
                               AppCDSMode::GenerateCache};
  for (AppCDSMode mode : kModes) {
    platform.SetAppCDSMode(mode);
    // Every mode but Off gives neither a home nor a library, even though a runtime is registered.
    EXPECT_EQ(L"", platform.FindSystemJavaHome()) << static_cast<int>(mode);
    EXPECT_EQ(L"", platform.FindSystemJvmLibrary()) << static_cast<int>(mode);
  }
  platform.SetAppCDSMode(AppCDSMode::Off);
  EXPECT_EQ(home.path, platform.FindSystemJavaHome());
  // The home was found before this file existed, so finding it does not need the library; the
  // library is looked for as bin\client\jvm.dll below the home.
  home.Write(L"bin\\client\\jvm.dll", "MZ");
  EXPECT_EQ(home / L"bin\\client\\jvm.dll", platform.FindSystemJvmLibrary());
}

TEST_F(SystemJavaHomeTest, EmptyWhenAnyStepIsMissing) {
  platform.SetAppCDSMode(AppCDSMode::Off);
  // Each step adds one more part of the layout. The result stays empty until the JavaHome folder
  // exists, which it never does here.
  EXPECT_EQ(L"", platform.FindSystemJavaHome()) << "no CurrentVersion";
  runtime.SetString(L"CurrentVersion", L"9");
  EXPECT_EQ(L"", platform.FindSystemJavaHome()) << "no key for the version";
  Register(L"9", home / L"missing");
  EXPECT_EQ(L"", platform.FindSystemJavaHome()) << "JavaHome folder missing";
  EXPECT_EQ(L"", platform.FindSystemJvmLibrary());
}

}  // namespace
