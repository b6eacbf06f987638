// The routes of a message to a Simple MAPI library, through the exported method.
#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/MailTestFixture.h"
#include "fixtures/StrictUtf8Conversion.h"
#include "platform/WindowsHandles.h"

namespace {

// Every send is expected with the same session, window, flags and reserved values after the entry
// name and module path.
std::string Call(const std::string& entry, const std::string& modulePath) {
  return entry + " " + modulePath + " session=0 window=0 flags=9 reserved=0";
}

// The prefix matches both MAPISendMail and MAPISendMailW lines. Cutting at " session=" leaves the
// entry and the module, so tests compare which library got the call.
std::vector<std::string> Calls(const FixtureRecord& record) {
  std::vector<std::string> calls = record.Lines("MAPISendMail");
  for (std::string& call : calls) call = call.substr(0, call.find(" session="));
  return calls;
}

// Module path in the form the record writes it.
std::string CallOf(const std::string& entry, const std::wstring& module) {
  return entry + " " + RecordedPath(module);
}

using Strings = std::vector<std::optional<std::u16string>>;

// The system library exports the Unicode entry, so it gets the message and the registered client
// is never called.
TEST_F(MailTest, UnicodeEntryOfTheSystemLibraryGetsTheMessageAsBuilt) {
  UseSystemMapi(UnicodeMapiFixture());
  // A registered client that would record its own call if it were ever used.
  const PlacedFile client(UnicodeMapiFixture(), folder / L"client.dll");
  RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", client.Path());
  JavaMail mail;
  mail.subject = u"L\u012Bgums";
  mail.text = u"Labdien!\nPielikum\u0101 divi faili.";
  mail.fileNames = Strings{u"a.edoc", u"b \u0101.pdf"};
  mail.filePaths = Strings{u"C:\\docs\\a.edoc", u"C:\\docs\\b \u0101.pdf"};
  EXPECT_EQ(0, Send(mail));
  const std::vector<std::string> expected = {
      Call("MAPISendMailW", SystemMapiPath()),
      "message reserved=0 subject=L\\u012bgums text=Labdien!\\u000aPielikum\\u0101 divi faili. "
      "type=(null) flags=0 originator=null recipients=0 files=2 fileArray=set",
      "file reserved=0 flags=0 position=4294967295 path=C:\\docs\\a.edoc name=a.edoc type=null",
      "file reserved=0 flags=0 position=4294967295 path=C:\\docs\\b \\u0101.pdf "
      "name=b \\u0101.pdf type=null",
  };
  EXPECT_EQ(expected, record.Lines());
  // The trace counts characters: "Līgums" is 6 and the text is 8 + 1 + 9 + 5 + 7 = 30. It counts 2
  // entries for each file list.
  const std::vector<std::wstring> expectedTrace = {
      L"sendMessage wSubject: 6", L"sendMessage wMessage: 30", L"sendMessage wFileName: 2",
      L"sendMessage wFilePath: 2", L"sendMessage result: 0"};
  EXPECT_EQ(expectedTrace, trace);
}

TEST_F(MailTest, WithoutASystemLibraryNothingIsSent) {
  UseSystemMapi(UnicodeMapiFixture());
  RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", L"C:\\nowhere\\client.dll");
  ScopedEnvironment refuse(L"PENNAROO_FIXTURE_REFUSE_LOAD", L"1");
  // Checks that the system library really cannot load, so the result cannot come from some other
  // mapi32.dll.
  const UniqueModule loaded(::LoadLibraryExW(L"mapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  ASSERT_FALSE(loaded) << "Wine fell back to its own mapi32.dll";
  // 2 is returned when no library can be loaded, and nothing is recorded.
  EXPECT_EQ(2, Send(JavaMail()));
  EXPECT_TRUE(record.Lines().empty());
  EXPECT_EQ(L"sendMessage result: 2", trace.back());
}

TEST_F(MailTest, ResultOfTheMailClientReachesJava) {
  UseSystemMapi(UnicodeMapiFixture());
  // The client's result comes back to Java unchanged and ends the trace.
  for (const wchar_t* code : {L"1", L"2", L"26"}) {
    SCOPED_TRACE(testing::Message() << code);
    ScopedEnvironment result(L"PENNAROO_FIXTURE_RESULT", code);
    EXPECT_EQ(std::wcstol(code, nullptr, 10), Send(JavaMail()));
    EXPECT_EQ(std::wstring(L"sendMessage result: ") + code, trace.back());
  }
}

TEST_F(MailTest, AttachmentsNeedTwoListsOfTheSameNonZeroLength) {
  UseSystemMapi(UnicodeMapiFixture());
  struct Case {
    std::optional<Strings> names;
    std::optional<Strings> paths;
    const wchar_t* nameCount;
  };
  // Lists of different lengths, two empty lists and a null list all send no attachments. The trace
  // still counts the names given, 2 in the first row.
  const Case kCases[] = {
      {Strings{u"a.pdf", u"b.pdf"}, Strings{u"C:\\a.pdf"}, L"2"},
      {Strings{}, Strings{}, L"0"},
      {std::nullopt, Strings{u"C:\\a.pdf"}, L"0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nameCount);
    FixtureRecord caseRecord;
    JavaMail mail;
    // A null subject and an empty text are both recorded as empty.
    mail.subject = std::nullopt;
    mail.text = u"";
    mail.fileNames = c.names;
    mail.filePaths = c.paths;
    EXPECT_EQ(0, Send(mail));
    EXPECT_EQ((std::vector<std::string>{
                  "message reserved=0 subject= text= type=(null) flags=0 originator=null "
                  "recipients=0 files=0 fileArray=null"}),
              caseRecord.Lines("message"));
    EXPECT_EQ(std::wstring(L"sendMessage wFileName: ") + c.nameCount, trace[2]);
  }
}

// Whatever stops one of the texts from being copied, nothing is sent without it:
// the call ends with the result line and 2 (the fixture would record a send).
TEST_F(MailTest, TextThatCannotBeCopiedSendsNothing) {
  UseSystemMapi(UnicodeMapiFixture());
  using Fault = FakeJniEnv::CopyFault;
  // Each of the four texts fails in turn, the last one being the second attachment's path.
  const std::u16string kFailingTexts[] = {u"Subject", u"Text", u"b.pdf", u"C:\\docs\\b.pdf"};
  for (Fault fault : {Fault::kOutOfMemory, Fault::kNullWithoutException, Fault::kThrowsBadAlloc,
                      Fault::kThrowsForeignException}) {
    for (const std::u16string& failing : kFailingTexts) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(fault) << " "
                                      << std::string(failing.begin(), failing.end()));
      FixtureRecord caseRecord;
      JavaMail mail;
      mail.fileNames = Strings{u"a.pdf", u"b.pdf"};
      mail.filePaths = Strings{u"C:\\docs\\a.pdf", u"C:\\docs\\b.pdf"};
      mail.failingCopy = std::make_pair(failing, fault);
      // The trace holds only the result line, so nothing is traced before all texts are copied.
      EXPECT_EQ(2, Send(mail));
      EXPECT_EQ(std::vector<std::string>(), caseRecord.Lines());
      EXPECT_EQ(std::vector<std::wstring>{L"sendMessage result: 2"}, trace);
    }
  }
}

// Each row registers a client in its own way; the client library must get the call.
TEST_F(MailTest, RegisteredClientLibraryGetsTheMessageWhenTheSystemHasNoUnicodeEntry) {
  // The system library has only the multi-byte entry, so a registered client with the Unicode
  // entry must be chosen.
  UseSystemMapi(AnsiMapiFixture());
  struct Case {
    const char* description;
    void (*registerClient)(const std::wstring& dllPath);
  };
  const Case kCases[] = {
      {"current user", [](const std::wstring& dllPath) {
         RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", dllPath);
       }},
      {"current user, expandable path", [](const std::wstring& dllPath) {
         const std::wstring folderPath = dllPath.substr(0, dllPath.find_last_of(L'\\'));
         ::SetEnvironmentVariableW(L"PENNAROO_CLIENT_FOLDER", folderPath.c_str());
         RegisterClient(HKEY_CURRENT_USER, L"Fixture Client",
                        L"%PENNAROO_CLIENT_FOLDER%\\client.dll", REG_EXPAND_SZ);
       }},
      {"current user's choice, registered for the machine", [](const std::wstring& dllPath) {
         SetString(HKEY_CURRENT_USER, kMailKey, nullptr, L"Machine Client");
         RegisterClient(HKEY_LOCAL_MACHINE, L"Machine Client", dllPath);
         SetString(HKEY_LOCAL_MACHINE, kMailKey, nullptr, L"Another Client");
       }},
      {"machine only", [](const std::wstring& dllPath) {
         RegisterClient(HKEY_LOCAL_MACHINE, L"Machine Client", dllPath);
       }},
      {"current user's client without a library", [](const std::wstring& dllPath) {
         SetString(HKEY_CURRENT_USER, std::wstring(kMailKey) + L"\\Broken", L"Other", L"x");
         SetString(HKEY_CURRENT_USER, kMailKey, nullptr, L"Broken");
         RegisterClient(HKEY_LOCAL_MACHINE, L"Machine Client", dllPath);
       }},
      {"client named for a loaded module", [](const std::wstring& dllPath) {
         SetString(HKEY_LOCAL_MACHINE, kMapiAppsKey, L"kernel32.dll", L"App Client");
         SetString(HKEY_CURRENT_USER, kMailKey, nullptr, L"Default Client");
         SetString(HKEY_CURRENT_USER, std::wstring(kMailKey) + L"\\Default Client", L"DLLPath",
                   L"C:\\nowhere\\default.dll");
         SetString(HKEY_CURRENT_USER, std::wstring(kMailKey) + L"\\App Client", L"DLLPath",
                   dllPath);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.description);
    ScratchRegistry caseRegistry;
    FixtureRecord caseRecord;
    const PlacedFile client(UnicodeMapiFixture(), folder / L"client.dll");
    c.registerClient(client.Path());
    ScopedEnvironment result(L"PENNAROO_FIXTURE_RESULT", L"1");
    EXPECT_EQ(1, Send(JavaMail()));
    EXPECT_EQ((std::vector<std::string>{CallOf("MAPISendMailW", client.Path())}),
              Calls(caseRecord));
  }
}

// In every row, the multi-byte entry of the system library is used because no Unicode entry can be
// found.
TEST_F(MailTest, MultiByteEntryIsTheLastResort) {
  UseSystemMapi(AnsiMapiFixture());
  // Present in the system folder, but without "mapisvc.inf" it is not to be used.
  const PlacedFile extended(UnicodeMapiFixture(), SystemFolder() + L"\\mapi32x.dll");
  struct Case {
    const char* description;
    void (*registerClient)(const std::wstring& folder);
  };
  const Case kCases[] = {
      {"nothing registered", [](const std::wstring&) {}},
      {"client library is the system's", [](const std::wstring&) {
         RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", L"MAPI32.DLL");
       }},
      {"client library has no Unicode entry", [](const std::wstring& folder) {
         RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", folder + L"\\ansi-client.dll");
       }},
      {"client library missing", [](const std::wstring& folder) {
         RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", folder + L"\\missing.dll");
       }},
  };
  const PlacedFile ansiClient(AnsiMapiFixture(), folder / L"ansi-client.dll");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.description);
    ScratchRegistry caseRegistry;
    FixtureRecord caseRecord;
    c.registerClient(folder.path);
    EXPECT_EQ(0, Send(JavaMail()));
    EXPECT_EQ((std::vector<std::string>{"MAPISendMail " + SystemMapiPath()}), Calls(caseRecord));
  }
}

// With mapisvc.inf in the system folder, mapi32x.dll's Unicode entry is used; only the file's
// presence matters, not what it holds.
TEST_F(MailTest, SystemFolderMapi32xServesWhenMapiServicesAreInstalled) {
  UseSystemMapi(AnsiMapiFixture());
  const PlacedFile extended(UnicodeMapiFixture(), SystemFolder() + L"\\mapi32x.dll");
  {
    const PlacedFile services(AnsiMapiFixture(), SystemFolder() + L"\\mapisvc.inf");
    FixtureRecord caseRecord;
    EXPECT_EQ(0, Send(JavaMail()));
    EXPECT_EQ((std::vector<std::string>{CallOf("MAPISendMailW", extended.Path())}),
              Calls(caseRecord));
  }
  {
    // A client name that has no registration leaves mapi32x.dll in use.
    SetString(HKEY_LOCAL_MACHINE, kMapiAppsKey, L"kernel32.dll", L"Unregistered Client");
    FixtureRecord caseRecord;
    EXPECT_EQ(0, Send(JavaMail()));
    EXPECT_EQ((std::vector<std::string>{CallOf("MAPISendMailW", extended.Path())}),
              Calls(caseRecord));
  }
}

// A bare "mapi32.dll" registration must resolve to the system folder, not to the copy beside the
// calling program.
TEST_F(MailTest, LibrariesBesideTheCallingProgramAreNeverLoaded) {
  UseSystemMapi(AnsiMapiFixture());
  const PlacedFile planted(UnicodeMapiFixture(), ProgramFolder() + L"\\mapi32.dll");
  RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", L"mapi32.dll");
  EXPECT_EQ(0, Send(JavaMail()));
  EXPECT_EQ((std::vector<std::string>{"MAPISendMail " + SystemMapiPath()}), Calls(record));
}

TEST_F(MailTest, MultiByteCopyIsInUtf8WhenTheClientSupportsIt) {
  UseSystemMapi(AnsiMapiFixture());
  char ansiSubject[64] = {};
  ::WideCharToMultiByte(CP_ACP, 0, L"M\u00FCller", -1, ansiSubject, sizeof(ansiSubject), nullptr,
                        nullptr);
  struct Case {
    std::optional<DWORD> supportUtf8;
    std::string expected;
  };
  // With UTF-8 support, ulReserved is 65001 and the texts are UTF-8 bytes; otherwise the subject
  // is in the ANSI code page.
  const Case kCases[] = {
      {1, "message reserved=65001 subject=M\\xc3\\xbcller text=\\xc4\\x81"},
      {0, "message reserved=0 subject=" + Escape(ansiSubject) + " text="},
      {std::nullopt, "message reserved=0 subject=" + Escape(ansiSubject) + " text="},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.supportUtf8.value_or(99));
    ScratchRegistry caseRegistry;
    FixtureRecord caseRecord;
    RegisterClient(HKEY_CURRENT_USER, L"Fixture Client", L"mapi32.dll");
    if (c.supportUtf8) {
      SetDword(HKEY_CURRENT_USER, std::wstring(kMailKey) + L"\\Fixture Client", L"SupportUTF8",
               *c.supportUtf8);
    }
    JavaMail mail;
    mail.subject = u"M\u00FCller";
    // "ā" is sent only in the UTF-8 row, so the ANSI rows do not depend on the code page holding
    // it.
    mail.text = c.supportUtf8 == 1 ? u"\u0101" : u"";
    EXPECT_EQ(0, Send(mail));
    const std::vector<std::string> message = caseRecord.Lines("message");
    ASSERT_EQ(1u, message.size());
    EXPECT_EQ(0u, message[0].find(c.expected)) << message[0];
  }
}

// The missing file has no short path, so nothing is sent and 2 is returned. The existing one goes
// out under its short path.
TEST_F(MailTest, AttachmentPathOutsideTheAnsiCodePageWithoutShortNameSendsNothing) {
  UseSystemMapi(AnsiMapiFixture());
  const std::wstring existing = folder / L"\u6587\u4EF6 long name.pdf";
  std::ofstream(existing.c_str()) << "content";
  const std::wstring missing = folder / L"\u6587\u4EF6 missing.pdf";
  auto attach = [](const std::wstring& path) {
    JavaMail mail;
    mail.fileNames = Strings{u"file.pdf"};
    mail.filePaths = Strings{std::u16string(path.begin(), path.end())};
    return mail;
  };
  EXPECT_EQ(2, Send(attach(missing)));
  EXPECT_TRUE(record.Lines().empty());
  EXPECT_EQ(L"sendMessage result: 2", trace.back());

  EXPECT_EQ(0, Send(attach(existing)));
  const std::vector<std::string> files = record.Lines("file");
  ASSERT_EQ(1u, files.size());
  // The record escapes characters outside printable ASCII as \x, so no escape means the path is
  // plain ASCII.
  EXPECT_EQ(std::string::npos, files[0].find("\\x")) << files[0];
}

// Runs in a process whose ANSI code page is UTF-8; its test entry starts it so.
class Utf8AnsiCodePageMailTest : public MailTest {
 protected:
  // Every test of this class assumes the ANSI code page is UTF-8 and stops at once if it is not.
  void SetUp() override {
    MailTest::SetUp();
    ASSERT_EQ(static_cast<UINT>(CP_UTF8), ::GetACP())
        << "run with LC_ALL=hi_IN.UTF-8: Wine then gives the process UTF-8 as its ANSI code page";
  }
};

// With a UTF-8 ANSI code page, both scripts convert as they are, so neither path takes its short
// form.
TEST_F(Utf8AnsiCodePageMailTest, AttachmentsReachTheMultiByteEntryAsUtf8) {
  UseSystemMapi(AnsiMapiFixture());
  StrictUtf8Conversion strict;
  JavaMail mail;
  mail.fileNames = Strings{u"R\u012Bga.edoc", u"\u041C\u043E\u0441\u043A\u0432\u0430.pdf"};
  mail.filePaths =
      Strings{u"C:\\docs\\R\u012Bga.edoc", u"C:\\docs\\\u041C\u043E\u0441\u043A\u0432\u0430.pdf"};
  EXPECT_EQ(0, Send(mail));
  const std::vector<std::string> expected = {
      "file reserved=0 flags=0 position=4294967295 path=C:\\docs\\R\\xc4\\xabga.edoc "
      "name=R\\xc4\\xabga.edoc type=null",
      "file reserved=0 flags=0 position=4294967295 "
      "path=C:\\docs\\\\xd0\\x9c\\xd0\\xbe\\xd1\\x81\\xd0\\xba\\xd0\\xb2\\xd0\\xb0.pdf "
      "name=\\xd0\\x9c\\xd0\\xbe\\xd1\\x81\\xd0\\xba\\xd0\\xb2\\xd0\\xb0.pdf type=null",
  };
  EXPECT_EQ(expected, record.Lines("file"));
  EXPECT_EQ((std::vector<std::string>{"MAPISendMail " + SystemMapiPath()}), Calls(record));
  EXPECT_EQ(0, strict.RefusedCalls());
}

}  // namespace
