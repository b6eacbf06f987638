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

}  // namespace
