/*
 * Creates a directory and its missing ancestors, highest first, on top of each platform's
 * IsExistingFolder and CreateSingleFolder.
 */
#include "platform/FileSystem.h"

#include <string>
#include <vector>

#include "platform/FilePath.h"
#include "platform/SingleFolder.h"

bool CreateDirectoryPath(const std::wstring& path) {
  std::vector<std::wstring> pending;
  for (std::wstring current = path; !current.empty() && !IsExistingFolder(current);
       current = ExtractDirectory(current)) {
    pending.insert(pending.begin(), current);
  }
  // Nothing missing, an empty path included, gives false.
  if (pending.empty()) return false;
  for (const std::wstring& directory : pending) {
    if (!CreateSingleFolder(directory)) return false;
  }
  return true;
}
