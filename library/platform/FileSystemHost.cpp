/*
 * Implements the file-system services on POSIX, turning backslashes into slashes for every call:
 * stat answers existence, unlink deletes, an ifstream feeds the shared text decoder, and writes go
 * to a mkstemp temporary that rename moves over the target. CreateDirectoryPath builds on
 * IsExistingFolder and CreateSingleFolder defined here.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FilePath.h"
#include "platform/FileSystem.h"
#include "platform/PlatformString.h"
#include "platform/SingleFolder.h"
#include "platform/TextLines.h"

// The host stand-in: Windows paths with backslashes name the same POSIX paths with
// slashes; there are no wildcards and no read-only attribute.

namespace {

std::string ToNativePath(const std::wstring& path) {
  std::string native = PlatformString::WideStringToMultibyteString(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace

bool IsExistingFolder(const std::wstring& path) {
  struct stat info;
  return stat(ToNativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The 0777 mode is narrowed by the process umask.
bool CreateSingleFolder(const std::wstring& path) { return mkdir(ToNativePath(path).c_str(), 0777) == 0; }

bool FileExists(const std::wstring& path) {
  struct stat info;
  return !path.empty() && stat(ToNativePath(path).c_str(), &info) == 0;
}

bool DirectoryExists(const std::wstring& path) {
  return !path.empty() && IsExistingFolder(path);
}

bool DeleteFileForced(const std::wstring& path) {
  if (!FileExists(path)) return false;
  // unlink needs write access to the folder, not the file, so a file left with owner read only
  // still goes.
  return unlink(ToNativePath(path).c_str()) == 0;
}

std::vector<std::wstring> ReadTextLines(const std::wstring& path) {
  DecodedText text;
  if (!ReadTextFile(path, text)) return {};
  return text.LineStrings();
}

bool ReadTextFile(const std::wstring& path, DecodedText& text) {
  if (!FileExists(path)) return false;
  std::ifstream file(ToNativePath(path), std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  text = ReadTextFileText(path, content.str());
  return true;
}

// A write that ends short without an error from the system (a full disk) still has
// a code to show.
FileWriteResult WriteTextLines(const std::wstring& path, const std::vector<std::wstring>& lines, bool) {
  std::wstring directory = ExtractDirectory(path);
  // The result of creating the folder is not checked here; mkstemp then fails and reports its
  // errno.
  if (!directory.empty() && !DirectoryExists(directory)) CreateDirectoryPath(directory);
  std::string target = ToNativePath(path);
  // mkstemp replaces the six X's and creates the file, keeping the temporary on the target's file
  // system so rename can swap it in.
  std::string temporary = target + ".XXXXXX";
  std::string content = JoinTextLines(lines);
  int descriptor = mkstemp(&temporary[0]);
  if (descriptor < 0) return FileWriteResult{false, static_cast<unsigned long>(errno)};
  // Cleared so that a short write which sets no error can be told apart and reported as ENOSPC.
  errno = 0;
  bool written = write(descriptor, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
                 fsync(descriptor) == 0;
  int error = written ? 0 : (errno != 0 ? errno : ENOSPC);
  if (close(descriptor) != 0 && error == 0) error = errno;
  // rename runs only after a full write, fsync and close, and replaces the target in one step.
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return FileWriteResult{false, static_cast<unsigned long>(error)};
  }
  return FileWriteResult{true, 0};
}

std::wstring DescribeSystemError(unsigned long code) {
  return PlatformString::MultibyteStringToWideString(std::strerror(static_cast<int>(code)));
}
