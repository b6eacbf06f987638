#ifndef QUENDRA_TESTING_BENCH_REMOVETREE_H
#define QUENDRA_TESTING_BENCH_REMOVETREE_H

#include <windows.h>
#include <shellapi.h>

#include <string>

// A benchmark's scratch folder and all it holds, without asking; what cannot be
// removed stays behind.
inline void RemoveTree(const std::wstring& directory) {
  std::wstring from = directory + L'\0';
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NO_UI;
  ::SHFileOperationW(&operation);
}

#endif
