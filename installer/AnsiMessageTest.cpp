/*
 * Checks ConvertMessageToAnsi, which turns a wide Simple MAPI message into a multi-byte copy that
 * an AnsiMessage owns and hands out through Get(). WideMessage builds one message with one
 * recipient and one attachment, and every string field points into its own members. Each test
 * edits a member, re-points the matching field, converts and then inspects the copy. The tests pin
 * which texts go to UTF-8 and which to the ANSI code page. They also check that the recipient
 * entry ID is copied while the file type pointer is passed through. An attachment path the code
 * page cannot hold takes its short path, and the whole copy fails when the file has none.
 */
#include "AnsiMessage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/StrictUtf8Conversion.h"
#include "fixtures/TestSupport.h"

namespace {

// Gives the expected ANSI form through the same system conversion and the process's ANSI code
// page; the texts used here are short enough for the 256-byte buffer.
std::string InAnsiCodePage(const wchar_t* text) {
  char converted[256] = {};
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, converted, sizeof(converted), nullptr, nullptr);
  return converted;
}

// Owns every string and array the message points into, so the object must outlive the conversion.
// A test that assigns a new path must also re-point files[0].lpszPathName, because assigning may
// move the string's buffer.
struct WideMessage {
  std::wstring subject = L"M\u00FCller \u0101";
  std::wstring text = L"Teksts";
  std::wstring path = L"C:\\docs\\a.edoc";
  std::wstring name = L"a.edoc";
  std::wstring recipientName = L"Anna";
  std::wstring recipientAddress = L"SMTP:anna@example.lv";
  // Three bytes, matching the ulEIDSize of 3 given to the recipient below.
  BYTE entryId[3] = {1, 2, 3};
  int fileType = 0;
  MapiRecipDescW recipients[1] = {};
  MapiFileDescW files[1] = {};
  MapiMessageW message = {};

  WideMessage() {
    // &name[0] gives MAPI a writable pointer into each std::wstring, which stays valid while these
    // members are not reassigned.
    recipients[0] = {0, MAPI_TO, &recipientName[0], &recipientAddress[0], 3, entryId};
    // lpFileType points at the fileType member, so the test can check that the copy keeps that
    // very address.
    files[0] = {0, 0, kNoPosition, &path[0], &name[0], &fileType};
    message.ulReserved = 0;
    message.lpszSubject = &subject[0];
    message.lpszNoteText = &text[0];
    message.flFlags = MAPI_RECEIPT_REQUESTED;
    message.nRecipCount = 1;
    message.lpRecips = recipients;
    message.nFileCount = 1;
    message.lpFiles = files;
  }
};

TEST(AnsiMessageTest, TextsGoToUtf8WhenTheClientSupportsItAndEverythingElseToAnsi) {
  // The same message is converted once for a UTF-8 client and once for an ANSI one; only the
  // subject's non-ASCII letters and ulReserved differ between the two runs.
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    WideMessage wide;
    std::unique_ptr<AnsiMessage> copy;
    ASSERT_EQ(S_OK, ConvertMessageToAnsi(wide.message, utf8, copy));
    const MapiMessage& message = *copy->Get();
    EXPECT_EQ(utf8 ? "M\xC3\xBCller \xC4\x81" : InAnsiCodePage(L"M\u00FCller \u0101"),
              message.lpszSubject);
    EXPECT_STREQ("Teksts", message.lpszNoteText);
    // ulReserved carries 65001 to mark the texts as UTF-8 and 0 for the ANSI code page.
    EXPECT_EQ(utf8 ? 65001u : 0u, message.ulReserved);
    EXPECT_EQ(nullptr, message.lpszMessageType);
    EXPECT_EQ(nullptr, message.lpOriginator);
    EXPECT_EQ(static_cast<ULONG>(MAPI_RECEIPT_REQUESTED), message.flFlags);
    ASSERT_EQ(1u, message.nRecipCount);
    EXPECT_STREQ("Anna", message.lpRecips[0].lpszName);
    EXPECT_STREQ("SMTP:anna@example.lv", message.lpRecips[0].lpszAddress);
    EXPECT_EQ(static_cast<ULONG>(MAPI_TO), message.lpRecips[0].ulRecipClass);
    ASSERT_EQ(3u, message.lpRecips[0].ulEIDSize);
    // The entry ID bytes must be equal but sit in a new buffer, so the copy does not point back
    // into the wide message.
    EXPECT_EQ(0, memcmp(wide.entryId, message.lpRecips[0].lpEntryID, 3));
    EXPECT_NE(static_cast<void*>(wide.entryId), message.lpRecips[0].lpEntryID);
    ASSERT_EQ(1u, message.nFileCount);
    EXPECT_STREQ("C:\\docs\\a.edoc", message.lpFiles[0].lpszPathName);
    EXPECT_STREQ("a.edoc", message.lpFiles[0].lpszFileName);
    EXPECT_EQ(kNoPosition, message.lpFiles[0].nPosition);
    // Unlike the entry ID, the file type pointer is expected to be the same address.
    EXPECT_EQ(&wide.fileType, message.lpFiles[0].lpFileType);
  }
}

TEST(AnsiMessageTest, BrokenUtf16FailsTheWholeCopyOnlyWhenSentAsUtf8) {
  WideMessage wide;
  // A lone high surrogate between two letters has no UTF-8 form.
  wide.subject = L"x\xD800y";
  wide.message.lpszSubject = &wide.subject[0];
  std::unique_ptr<AnsiMessage> copy;
  // The UTF-8 route rejects the subject and leaves copy null rather than holding a partial
  // message; the ANSI route accepts the same subject.
  EXPECT_TRUE(FAILED(ConvertMessageToAnsi(wide.message, true, copy)));
  EXPECT_EQ(nullptr, copy);
  EXPECT_EQ(S_OK, ConvertMessageToAnsi(wide.message, false, copy));
}

TEST(AnsiMessageTest, AttachmentPathOutsideTheAnsiCodePageTakesItsShortPath) {
  ScratchFolder folder;
  // The two leading characters need the short path whenever the ANSI code page of the test run
  // cannot hold them.
  const std::wstring existing = folder / L"\u6587\u4EF6 long name.pdf";
  // The file must exist, because Windows gives short paths only for files that exist.
  std::ofstream(existing.c_str()) << "content";
  struct Case {
    std::wstring path;
    bool converts;
  };
  const Case kCases[] = {{existing, true}, {folder / L"\u6587\u4EF6 missing.pdf", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.converts);
    WideMessage wide;
    wide.path = c.path;
    wide.files[0].lpszPathName = &wide.path[0];
    std::unique_ptr<AnsiMessage> copy;
    const HRESULT result = ConvertMessageToAnsi(wide.message, false, copy);
    if (!c.converts) {
      // With no file there is no short path, so the whole conversion fails with the file-not-found
      // code instead of sending a path full of replacement characters.
      EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), result);
      EXPECT_EQ(nullptr, copy);
      continue;
    }
    ASSERT_EQ(S_OK, result);
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetShortPathNameW(c.path.c_str(), shortPath, MAX_PATH));
    EXPECT_EQ(InAnsiCodePage(shortPath), copy->Get()->lpFiles[0].lpszPathName);
    // No '?' replacement character may reach the copied path.
    EXPECT_EQ(std::string::npos, std::string(copy->Get()->lpFiles[0].lpszPathName).find('?'));
  }
}

// Short paths and scratch folders are plain ASCII.
std::string Narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

// Held to the rules of Windows for UTF-8, an ANSI code page of 65001 converts
// every path as it is; Latvian and Russian code pages convert their own letters
// and take the short path for the others'.
TEST(AnsiMessageTest, AttachmentPathsConvertInTheAnsiCodePageInForceUtf8Included) {
  // RefusedCalls is required to be zero at the end for conversions made while this object is in
  // scope.
  StrictUtf8Conversion strict;
  ScratchFolder folder;
  const std::wstring latvian = L"R\u012Bga.edoc";
  const std::wstring russian = L"\u041C\u043E\u0441\u043A\u0432\u0430.pdf";
  for (const std::wstring& name : {latvian, russian}) {
    std::ofstream((folder / name).c_str()) << "content";
  }
  struct Case {
    UINT codePage;
    std::wstring name;
    const char* convertedName;  // null when the short path is to be taken
  };
  // For example, 1257 with the Russian name has a null convertedName, so the expected path is the
  // short path; both 65001 rows expect the UTF-8 bytes of the whole name.
  const Case kCases[] = {
      {65001, latvian, "R\xC4\xABga.edoc"},
      {65001, russian, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0.pdf"},
      {1257, latvian, "R\xEEga.edoc"},
      {1257, russian, nullptr},
      {1251, latvian, nullptr},
      {1251, russian, "\xCC\xEE\xF1\xEA\xE2\xE0.pdf"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << (c.name == latvian ? "lv" : "ru"));
    WideMessage wide;
    wide.path = folder / c.name;
    wide.files[0].lpszPathName = &wide.path[0];
    std::unique_ptr<AnsiMessage> copy;
    // The fourth argument sets the code page, so one process can check three of them.
    ASSERT_EQ(S_OK, ConvertMessageToAnsi(wide.message, false, copy, c.codePage));
    std::string expected;
    if (c.convertedName != nullptr) {
      // Only the file name has non-ASCII letters, so the expected path is the ASCII folder, a
      // backslash and the converted name.
      expected = Narrow(folder.path) + "\\" + c.convertedName;
    } else {
      wchar_t shortPath[MAX_PATH] = {};
      ASSERT_NE(0u, ::GetShortPathNameW(wide.path.c_str(), shortPath, MAX_PATH));
      expected = Narrow(shortPath);
    }
    EXPECT_EQ(expected, copy->Get()->lpFiles[0].lpszPathName);
  }
  EXPECT_EQ(0, strict.RefusedCalls());
}

// A lone surrogate has no UTF-8 form: like any character the code page cannot
// hold, it sends the path to its short form instead of to a replacement character.
TEST(AnsiMessageTest, PathWithALoneSurrogateHasNoUtf8Form) {
  StrictUtf8Conversion strict;
  ScratchFolder folder;
  WideMessage wide;
  // The file is never created, so there is no short path to fall back to and the conversion must
  // fail.
  wide.path = folder / L"x\xD800y.pdf";
  wide.files[0].lpszPathName = &wide.path[0];
  std::unique_ptr<AnsiMessage> copy;
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
            ConvertMessageToAnsi(wide.message, false, copy, CP_UTF8));
  EXPECT_EQ(nullptr, copy);
  EXPECT_EQ(0, strict.RefusedCalls());
}

}  // namespace
