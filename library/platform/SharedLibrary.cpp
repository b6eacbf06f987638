/*
 * Loads one library through the platform, after first loading each pending dependency as a
 * SharedLibrary of its own. The object owns those dependencies until Unload or destruction
 * releases them after the library. Failures are reported with the caption provider, which is
 * called only then.
 */
#include "platform/SharedLibrary.h"

SharedLibrary::SharedLibrary(Platform& platform, CaptionProvider notFoundCaption)
    : platform(platform), notFoundCaption(notFoundCaption) {}

SharedLibrary::~SharedLibrary() { Unload(); }

void SharedLibrary::AddDependencies(const std::vector<std::wstring>& paths) {
  if (paths.empty()) return;
  if (!dependencyNames) dependencyNames = std::make_unique<std::vector<std::wstring>>();
  if (!dependencies) dependencies = std::make_unique<std::vector<std::unique_ptr<SharedLibrary>>>();
  dependencyNames->insert(dependencyNames->end(), paths.begin(), paths.end());
}

bool SharedLibrary::Load(const std::wstring& path) {
  // An already loaded library returns at once: the new path is ignored, and dependencies added
  // since then stay pending.
  if (handle != nullptr) return true;
  LoadDependencies();
  handle = platform.OpenLibrary(path);
  if (handle != nullptr) return true;
  ReportLoadFailure(path);
  return false;
}

void SharedLibrary::ReportLoadFailure(const std::wstring& path) { platform.ShowErrorTitled(notFoundCaption(), path); }

bool SharedLibrary::Unload() {
  if (handle == nullptr) return false;
  platform.CloseLibrary(handle);
  handle = nullptr;
  // Each dependency is unloaded and destroyed, then the list is dropped, so a later Load has
  // nothing left to release.
  if (dependencies) {
    for (std::unique_ptr<SharedLibrary>& dependency : *dependencies) {
      dependency->Unload();
      dependency.reset();
    }
    dependencies.reset();
  }
  return true;
}

void* SharedLibrary::GetSymbol(const std::string& name) { return platform.FindLibrarySymbol(handle, name); }

void SharedLibrary::LoadDependencies() {
  // Both lists exist only after a non-empty AddDependencies. The names are dropped after one pass,
  // so a failed dependency is not retried.
  if (!dependencyNames || !dependencies) return;
  for (const std::wstring& name : *dependencyNames) {
    auto dependency = std::make_unique<SharedLibrary>(platform, notFoundCaption);
    if (dependency->Load(name)) dependencies->push_back(std::move(dependency));
  }
  dependencyNames.reset();
}
