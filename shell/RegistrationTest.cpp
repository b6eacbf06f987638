// regsvr32 against the built DLL, read back key by key.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include "ComReference.h"
#include "Identifiers.h"
#include "fixtures/ShellHost.h"
#include "fixtures/TestSupport.h"

namespace {

using Scope = RegistrationScope::Scope;

// Every key below is relative to the classes root; InClasses puts RegistrationScope::kClasses in
// front, so one table serves the machine's hive and the user's hive alike.
const std::wstring kAppIdKey = std::wstring(L"AppID\\") + kAppIdText;
const std::wstring kClassKey = std::wstring(L"CLSID\\") + kClsidQuendra3menuText;
const std::wstring kCommandKey = std::wstring(L"CLSID\\") + kClsidQuendra3commandText;
const std::wstring kFileHandlerKey = L"*\\ShellEx\\ContextMenuHandlers\\quendra3";
const std::wstring kFolderHandlerKey = L"Folder\\ShellEx\\ContextMenuHandlers\\quendra3";

struct ExpectedValue {
  std::wstring key;
  const wchar_t* name;  // nullptr for the default value
  std::wstring data;
};

// Built on each call because ShellDllPath() supplies the InprocServer32 data; both classes point
// at the same DLL with the Apartment model.
std::vector<ExpectedValue> ExpectedValues() {
  return {
      {kAppIdKey, nullptr, L"quendra3shell"},
      {L"AppID\\quendra3shell.DLL", L"AppID", kAppIdText},
      {kClassKey, nullptr, L"quendra3"},
      {kClassKey + L"\\InprocServer32", nullptr, ShellDllPath()},
      {kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {kCommandKey, nullptr, L"quendra3 command"},
      {kCommandKey + L"\\InprocServer32", nullptr, ShellDllPath()},
      {kCommandKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
      {kFileHandlerKey, nullptr, kClsidQuendra3menuText},
      {kFolderHandlerKey, nullptr, kClsidQuendra3menuText},
  };
}

// Parent keys that other registrations share; unregistration must leave each of them in place
// after removing every key of the table.
const wchar_t* const kKeptKeys[] = {
    L"AppID", L"CLSID", L"*", L"*\\ShellEx", L"*\\ShellEx\\ContextMenuHandlers",
    L"Folder", L"Folder\\ShellEx", L"Folder\\ShellEx\\ContextMenuHandlers",
};

std::wstring InClasses(const std::wstring& key) { return RegistrationScope::kClasses + key; }

// LoadRegTypeLib finds the library through its registration for version 1.0 and locale 0x0409, so
// success means some registration is visible; no hive is named.
bool TypeLibraryRegistered() {
  ComReference<ITypeLib> library;
  return SUCCEEDED(::LoadRegTypeLib(kLibidQuendra3shellLib, 1, 0, 0x0409, library.receive()));
}

void ExpectRegisteredIn(HKEY hive) {
  for (const ExpectedValue& value : ExpectedValues()) {
    SCOPED_TRACE(testing::Message() << value.key.c_str() << " " << (value.name ? value.name : L"@"));
    EXPECT_EQ(value.data, ReadString(hive, InClasses(value.key), value.name).value_or(L"<none>"));
  }
  EXPECT_TRUE(TypeLibraryRegistered());
}

void ExpectUnregisteredFrom(HKEY hive) {
  for (const ExpectedValue& value : ExpectedValues()) {
    // The whole table key must be gone, not just its value.
    EXPECT_FALSE(KeyExists(hive, InClasses(value.key))) << value.key.c_str();
  }
  for (const wchar_t* key : kKeptKeys) EXPECT_TRUE(KeyExists(hive, InClasses(key))) << key;
  EXPECT_FALSE(TypeLibraryRegistered());
}

class RegistrationTest : public testing::Test {
 protected:
  // Each test gets its own single-threaded apartment for the type-library calls, left again in
  // TearDown.
  void SetUp() override { ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
  void TearDown() override { ::CoUninitialize(); }
};

TEST_F(RegistrationTest, MachineRegistrationWritesTheTableAndUnregistrationKeepsSharedKeys) {
  // The machine hive must start without the class key, or the checks below could pass on what an
  // earlier run left behind.
  ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, InClasses(kClassKey)));
  RegistrationScope registration(Scope::Machine);
  ASSERT_EQ(0u, registration.RegisterExitCode());
  ExpectRegisteredIn(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, InClasses(kClassKey)));
  ASSERT_EQ(0u, registration.Unregister());
  ExpectUnregisteredFrom(HKEY_LOCAL_MACHINE);
}

TEST_F(RegistrationTest, UserRegistrationGoesBelowTheUsersClasses) {
  RegistrationScope registration(Scope::User);
  ASSERT_EQ(0u, registration.RegisterExitCode());
  ExpectRegisteredIn(HKEY_CURRENT_USER);
  // A user registration writes nothing to the machine hive, neither the class key nor the file
  // handler key.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, InClasses(kClassKey)));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, InClasses(kFileHandlerKey)));
  ASSERT_EQ(0u, registration.Unregister());
  ExpectUnregisteredFrom(HKEY_CURRENT_USER);
}

// Replaced keys lose whatever was in them before; a normal key is only added to.
TEST_F(RegistrationTest, ReplacedKeysAreClearedBeforeTheyAreWritten) {
  HKEY hive = HKEY_LOCAL_MACHINE;
  // Seeds three leftovers: a subkey under the class key, a named value under the file handler key
  // and an extra value under the AppID key.
  WriteString(hive, InClasses(kClassKey + L"\\Stale"), nullptr, L"old");
  WriteString(hive, InClasses(kFileHandlerKey), L"Old", L"old");
  WriteString(hive, InClasses(kAppIdKey), L"Extra", L"kept");
  RegistrationScope registration(Scope::Machine);
  ASSERT_EQ(0u, registration.RegisterExitCode());
  // The class and handler keys are replaced as a whole, so the subkey and the value vanish; the
  // AppID key is only added to, so its extra value stays.
  EXPECT_FALSE(KeyExists(hive, InClasses(kClassKey + L"\\Stale")));
  EXPECT_FALSE(ReadString(hive, InClasses(kFileHandlerKey), L"Old").has_value());
  EXPECT_EQ(L"kept", ReadString(hive, InClasses(kAppIdKey), L"Extra").value_or(L"<none>"));
  ASSERT_EQ(0u, registration.Unregister());
  // Unregistration removes the AppID key even though it still holds the value seeded above.
  EXPECT_FALSE(KeyExists(hive, InClasses(kAppIdKey)));
}

// An uninstaller may unregister a module that was never registered, or twice; that
// leaves nothing to do and is no failure.
TEST_F(RegistrationTest, UnregisteringWhatIsNotRegisteredSucceeds) {
  for (Scope scope : {Scope::Machine, Scope::User}) {
    SCOPED_TRACE(scope == Scope::Machine ? "machine" : "user");
    HKEY hive = RegistrationScope::ClassesHive(scope);
    // This run comes before anything is registered, and the same command runs again after a full
    // register and unregister cycle; both must exit with 0.
    EXPECT_EQ(0u, RunProcess(RegistrationScope::Regsvr32(scope, true)));
    RegistrationScope registration(scope);
    ASSERT_EQ(0u, registration.RegisterExitCode());
    ASSERT_EQ(0u, registration.Unregister());
    EXPECT_EQ(0u, RunProcess(RegistrationScope::Regsvr32(scope, true)));
    ExpectUnregisteredFrom(hive);
  }
}

}  // namespace
