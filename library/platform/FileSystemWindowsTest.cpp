#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/WindowsHandles.h"
#include "support/ScratchFolder.h"

namespace {

// A write that cannot replace the file (here: another process holds it open without
// sharing) must leave the user's old content whole and no temporary behind.
TEST(FileSystemWindowsTest, FailedReplaceKeepsTheOldFile) {
  ScratchFolder folder;
  std::wstring file = folder / L"jvmuserargs.cfg";
  ASSERT_TRUE(WriteTextLines(file, {L"[JVMUserOverrideOptions]", L"-Xmx=2g"}, true));
  {
    UniqueFileHandle holder(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    EXPECT_FALSE(WriteTextLines(file, {L"[JVMUserOverrideOptions]"}, true));
  }
  std::vector<std::wstring> expected = {L"[JVMUserOverrideOptions]", L"-Xmx=2g"};
  EXPECT_EQ(expected, ReadTextLines(file));
  EXPECT_TRUE(DeleteFileW(file.c_str()));
  EXPECT_TRUE(RemoveDirectoryW(folder.path.c_str())) << "a temporary file was left behind";
}

// A folder past MAX_PATH, as long paths allow: the user's file is replaced whole
// there as anywhere, its temporary beside it, and none is left behind.
TEST(FileSystemWindowsTest, FileIsReplacedInAFolderPastMaxPath) {
  ScratchFolder scratch;
  std::wstring folder = scratch.path;
  while (folder.size() < 330) folder += L"\\" + std::wstring(60, L'd');
  std::wstring file = folder + L"\\jvmuserargs.cfg";
  const std::vector<std::vector<std::wstring>> kContents = {
      {L"[JVMUserOverrideOptions]", L"-Xmx=2g"},
      {L"[JVMUserOverrideOptions]", L"-Xmx=768m", L"-Dname=J\u0101nis"},
  };
  for (const std::vector<std::wstring>& lines : kContents) {
    SCOPED_TRACE(testing::Message() << lines.size() << " lines into a path of " << file.size() << " characters");
    EXPECT_TRUE(WriteTextLines(file, lines, true));
    EXPECT_EQ(lines, ReadTextLines(file));
  }
  EXPECT_TRUE(DeleteFileForced(file));
  EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "a temporary file was left behind";
}

TEST(FileSystemWindowsTest, ReadOnlyFileIsDeleted) {
  ScratchFolder folder;
  std::wstring file = folder / L"app.jsa";
  ASSERT_TRUE(WriteTextLines(file, {L"x"}, false));
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(DeleteFileForced(file));
  EXPECT_FALSE(FileExists(file));
}

TEST(FileSystemWindowsTest, CreateDirectoryPathBelowADriveRoot) {
  wchar_t buffer[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, buffer);
  std::wstring drive = std::wstring(buffer).substr(0, 2);
  std::wstring top = drive + L"\\quendra-fsw-root-" + std::to_wstring(GetCurrentProcessId());
  EXPECT_TRUE(CreateDirectoryPath(top + L"\\a"));
  EXPECT_TRUE(DirectoryExists(top + L"\\a"));
  RemoveDirectoryW((top + L"\\a").c_str());
  RemoveDirectoryW(top.c_str());
}

}  // namespace
