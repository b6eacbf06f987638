#ifndef QUENDRA_TESTING_SUPPORT_SCRATCHFOLDER_H
#define QUENDRA_TESTING_SUPPORT_SCRATCHFOLDER_H

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// A fresh, empty folder under the system's temporary folder for one test, removed
// with everything in it afterwards. Paths are handed out with backslashes on every
// system, as the platform operations take them; names in them may be in any script.
class ScratchFolder {
 public:
  // `label` goes into the folder's name, so that a folder left behind says whose it is.
  explicit ScratchFolder(const std::wstring& label = L"test") : native(Create(label)), path(PlatformPath(native)) {}
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    if (!kept) Remove();
  }

  // The platform path of an entry of the folder; nothing is created. `relative`
  // uses backslashes.
  std::wstring operator/(const std::wstring& relative) const { return path + L"\\" + relative; }

  // The same entry as a path of the build machine, for std::filesystem.
  std::filesystem::path Native(const std::wstring& relative) const {
    std::filesystem::path entry = native;
    size_t start = 0;
    while (start <= relative.size()) {
      size_t end = relative.find(L'\\', start);
      if (end == std::wstring::npos) end = relative.size();
      if (end > start) entry /= Segment(relative.substr(start, end - start));
      start = end + 1;
    }
    return entry;
  }

  // Writes the bytes as they are, creating the folders on the way; answers the
  // platform path of the file, or an empty text when it could not be written whole.
  std::wstring Write(const std::wstring& relative, const std::string& bytes = {}) const {
    std::filesystem::path file = Native(relative);
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream stream(file, std::ios::binary);
    stream << bytes;
    stream.close();
    return stream ? *this / relative : std::wstring();
  }

  // The bytes of a file of the folder; empty when it cannot be read.
  std::string Read(const std::wstring& relative) const {
    std::ifstream stream(Native(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }

  // Creates a folder with its parents and answers its platform path.
  std::wstring Folder(const std::wstring& relative) const {
    std::error_code ignored;
    std::filesystem::create_directories(Native(relative), ignored);
    return *this / relative;
  }

  // Leaves the folder in place at the end, for runs whose files stay for a look.
  void Keep() { kept = true; }

  const std::filesystem::path native;
  // The folder itself, without a trailing backslash.
  const std::wstring path;

 private:
  // A name nobody holds yet: creating the folder is what claims it, so two tests
  // or two processes never share one, and a leftover of an earlier run is passed by.
  static std::filesystem::path Create(const std::wstring& label) {
    static std::atomic<unsigned> serial{0};
    // The clock keeps names of this run apart from those an earlier run left.
    static const auto run = std::chrono::system_clock::now().time_since_epoch().count() % 1000000000000;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
      std::wstring name = L"quendra-" + label + L"-" + std::to_wstring(run) + L"-" + std::to_wstring(serial++);
      std::filesystem::path candidate = temporary / Segment(name);
      std::error_code failed;
      // Only a name already taken is tried again; any other failure shows in the
      // test's first file.
      if (std::filesystem::create_directory(candidate, failed) || failed || attempt == 1000) return candidate;
    }
  }

  // One name of a path. Where wide texts are UTF-32, going through char32_t makes
  // the library write the name in UTF-8 whatever the locale; on Windows the wide
  // text is the native one already.
  static std::filesystem::path Segment(const std::wstring& name) {
    if constexpr (sizeof(wchar_t) == 4) {
      return std::filesystem::path(std::u32string(name.begin(), name.end()));
    } else {
      return std::filesystem::path(name);
    }
  }

  static std::wstring PlatformPath(const std::filesystem::path& folder) {
    std::wstring text = folder.wstring();
    for (wchar_t& c : text) {
      if (c == L'/') c = L'\\';
    }
    return text;
  }

  // A program just started in the folder may hold it for a moment after its end.
  // On Windows the folder is named in the long form, for entries past MAX_PATH.
  void Remove() const {
    std::filesystem::path target = native;
    if constexpr (std::filesystem::path::preferred_separator == L'\\') target = L"\\\\?\\" + path;
    for (int attempt = 0; attempt < 50; ++attempt) {
      std::error_code failed;
      std::filesystem::remove_all(target, failed);
      if (!failed) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  bool kept = false;
};

#endif
