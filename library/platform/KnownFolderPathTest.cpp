#include "platform/KnownFolderPath.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/WindowsHandles.h"

namespace {

// The folder the stand-in query answers with, and how often it was asked.
std::wstring answer;
int calls = 0;

// Answers as SHGetFolderPathEx does: the path when it fits with its NUL, otherwise
// a buffer too small.
HRESULT WINAPI AnswerFolder(REFKNOWNFOLDERID, DWORD, HANDLE, LPWSTR path, UINT capacity) {
  ++calls;
  if (answer.size() + 1 > capacity) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  answer.copy(path, answer.size());
  path[answer.size()] = L'\0';
  return S_OK;
}

HRESULT WINAPI NoFolder(REFKNOWNFOLDERID, DWORD, HANDLE, LPWSTR, UINT) {
  ++calls;
  return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

// A roaming folder redirected deep into a share is returned whole, however long.
TEST(KnownFolderPathTest, FolderOfAnyLengthComesBackWhole) {
  const size_t kLengths[] = {30, 259, 260, 600, 32767};
  for (size_t length : kLengths) {
    SCOPED_TRACE(testing::Message() << length << " characters");
    answer = L"\\\\server\\profiles\\J\u0101nis\\";
    answer += std::wstring(length - answer.size(), L'r');
    EXPECT_EQ(answer, ReadKnownFolderPath(FOLDERID_RoamingAppData, AnswerFolder));
  }
}

TEST(KnownFolderPathTest, FolderTheSystemDoesNotGiveIsEmpty) {
  calls = 0;
  EXPECT_EQ(L"", ReadKnownFolderPath(FOLDERID_RoamingAppData, NoFolder));
  EXPECT_LT(0, calls);
}

TEST(KnownFolderPathTest, SystemsRoamingFolderIsTheKnownFolder) {
  EXPECT_TRUE(IsEqualGUID(FOLDERID_RoamingAppData, kRoamingAppDataFolder));
  UniqueCoTaskText known;
  ASSERT_EQ(S_OK, SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, known.receive()));
  EXPECT_EQ(std::wstring(known.get()), ReadKnownFolderPath(kRoamingAppDataFolder));
}

// The short way as SHGetFolderPathW answers: the path cut to its buffer of MAX_PATH
// characters with the NUL, or a failure when `shortAnswer` is empty.
std::wstring shortAnswer;
int shortCalls = 0;

HRESULT WINAPI AnswerShortFolder(HWND, int csidl, HANDLE, DWORD, LPWSTR path) {
  ++shortCalls;
  EXPECT_EQ(CSIDL_APPDATA, csidl);
  if (shortAnswer.empty()) return E_FAIL;
  size_t length = shortAnswer.size() < MAX_PATH ? shortAnswer.size() : MAX_PATH - 1;
  shortAnswer.copy(path, length);
  path[length] = L'\0';
  return S_OK;
}

// The short answer serves only when it surely is whole; otherwise the long way is
// asked and its answer is the folder.
TEST(KnownFolderPathTest, ShortWayServesOnlyAWholeAnswer) {
  struct Case {
    size_t shortLength;  // 0: the short way fails
    bool longWayAsked;
  };
  const Case kCases[] = {{30, false}, {258, false}, {259, true}, {600, true}, {0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.shortLength << " characters");
    answer = L"C:\\Users\\J\u0101nis\\AppData\\Roaming-long-way";
    shortAnswer = c.shortLength == 0 ? std::wstring() : std::wstring(c.shortLength, L'r');
    calls = 0;
    shortCalls = 0;
    std::wstring folder = ReadKnownFolderPath(kRoamingAppDataFolder, CSIDL_APPDATA, AnswerShortFolder, AnswerFolder);
    EXPECT_EQ(1, shortCalls);
    EXPECT_EQ(c.longWayAsked, calls > 0);
    EXPECT_EQ(c.longWayAsked ? answer : shortAnswer, folder);
  }
}

}  // namespace
