/*
 * Tests for the PE import and machine readers, run against fixture DLLs stored next to the test
 * executable, scratch files, and images built here. GuardedCopy places the bytes so that they end
 * right before a no-access page, so any parser read past the data faults at once instead of
 * passing silently. Locate finds the file offsets of the import directory and of the first name,
 * so that corruption cases can overwrite exact fields. SmallImage builds a one-section image whose
 * descriptor table may run to the end of the data, for cuts that the fixtures cannot express.
 */
#include "platform/PeImports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/WindowsPlatform.h"
#include "platform/fixtures/WindowsTestSupport.h"
#include "support/ScratchFolder.h"

namespace {

using Names = std::vector<std::wstring>;

std::wstring PeFixture(const wchar_t* name) { return ExecutableFolder() + L"\\pe-fixtures\\" + name; }

uint32_t Read32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

void Write32(std::string& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, sizeof(value)); }

// The bytes at the very end of a readable page with an inaccessible page behind
// them: a read past the last byte faults at once instead of going unnoticed.
class GuardedCopy {
 public:
  explicit GuardedCopy(const std::string& bytes) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    size_t page = info.dwPageSize;
    // Rounds the size up to whole pages and adds one page, so a readable page exists even for
    // empty input. For example, with 4096-byte pages and 100 bytes, readable is 8192, the
    // allocation is 12288 and the guard page starts at 8192.
    size_t readable = (bytes.size() + page - 1) / page * page + page;
    base = static_cast<uint8_t*>(VirtualAlloc(nullptr, readable + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(base + readable, page, PAGE_NOACCESS, &old);
    // The copy ends exactly at the guard page, so reading its last byte is legal and the next one
    // faults; with 100 bytes, data starts at base + 8092.
    data = base + readable - bytes.size();
    std::memcpy(data, bytes.data(), bytes.size());
    size = bytes.size();
  }
  ~GuardedCopy() { VirtualFree(base, 0, MEM_RELEASE); }
  GuardedCopy(const GuardedCopy&) = delete;
  GuardedCopy& operator=(const GuardedCopy&) = delete;

  Names Read() const { return ReadImportedLibraryNames(data, size); }

 private:
  uint8_t* base = nullptr;
  uint8_t* data = nullptr;
  size_t size = 0;
};

TEST(PeImportsTest, FilesGiveTheirImportsInDescriptorOrder) {
  ScratchFolder folder;
  folder.Write(L"notes.txt", "MZ is how a program begins, but this is text.\r\n");
  struct Case {
    std::wstring path;
    Names names;
  };
  // A directory path, a missing file and a text file that begins with MZ must all give no names
  // rather than an error.
  const Case kCases[] = {
      {PeFixture(L"pe32_imports.dll"), {L"KERNEL32.dll", L"msvcr100.dll"}},
      {PeFixture(L"pe32_empty.dll"), {}},
      {PeFixture(L"pe32plus_imports.dll"), {}},  // PE32+: the import field reads LoaderFlags
      {folder / L"notes.txt", {}},
      {folder / L"missing.dll", {}},
      {folder.path, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.path);
    EXPECT_EQ(c.names, ListImportedLibraryNames(c.path));
  }
  // The platform's own ListLibraryImports must agree with the direct call for the fixture that has
  // imports.
  WindowsPlatform platform;
  EXPECT_EQ(kCases[0].names, platform.ListLibraryImports(kCases[0].path));
}

// The machine of an image is what tells a 64-bit Java runtime from the 32-bit one
// that the shipped launcher needs.
TEST(PeImportsTest, MachineOfAnImage) {
  ScratchFolder folder;
  folder.Write(L"notes.txt", "MZ is how a program begins, but this is text.\r\n");
  std::string image = ReadBytes(PeFixture(L"pe32_imports.dll"));
  ASSERT_GT(image.size(), 0x100u);
  // The file begins with the 4-byte signature at this offset, followed by the 2-byte machine
  // field; keeping peOffset + 5 bytes leaves only the first byte of that field.
  uint32_t peOffset = Read32(image, 0x3C);
  folder.Write(L"cut.dll", image.substr(0, peOffset + 5));
  struct Case {
    std::wstring path;
    uint16_t machine;
  };
  const Case kCases[] = {
      {PeFixture(L"pe32_imports.dll"), kMachineX86},
      {PeFixture(L"pe32plus_imports.dll"), kMachineX64},
      {folder / L"notes.txt", 0},
      {folder / L"cut.dll", 0},  // ends inside the machine field
      {folder / L"missing.dll", 0},
      {folder.path, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.path);
    EXPECT_EQ(c.machine, ReadLibraryMachine(c.path));
  }
  // The machine of the test's own image follows the pointer width of the build: x86 for 32-bit,
  // x64 for 64-bit.
  EXPECT_EQ(sizeof(void*) == 4 ? kMachineX86 : kMachineX64, OwnImageMachine());
}

TEST(PeImportsTest, EveryTruncationStaysInsideTheData) {
  std::string image = ReadBytes(PeFixture(L"pe32_imports.dll"));
  ASSERT_FALSE(image.empty());
  Names whole = GuardedCopy(image).Read();
  ASSERT_EQ((Names{L"KERNEL32.dll", L"msvcr100.dll"}), whole);
  // Every prefix length from 0 up to one byte short of the whole is tried. The names read must be
  // a leading part of the full list, and the guard page turns any over-read into a fault.
  for (size_t size = 0; size < image.size(); ++size) {
    Names names = GuardedCopy(image.substr(0, size)).Read();
    ASSERT_LE(names.size(), whole.size()) << size;
    EXPECT_TRUE(std::equal(names.begin(), names.end(), whole.begin())) << size;
  }
}

// The import directory of the fixture, found the way the loader finds it.
struct Layout {
  size_t pe;
  size_t importDirectory;  // file offset of the first descriptor
  size_t firstName;        // file offset of the first descriptor's name
};

Layout Locate(const std::string& image) {
  Layout layout{};
  layout.pe = Read32(image, 0x3C);
  // The PE32 import directory address is the field 0x80 bytes past the PE offset.
  uint32_t rva = Read32(image, layout.pe + 0x80);
  // The section table follows the 24 bytes of signature and file header plus SizeOfOptionalHeader.
  // Only the low 16 bits of the 32-bit read belong to that field, which is why the value is
  // truncated to uint16_t.
  size_t sections = layout.pe + 24 + static_cast<uint16_t>(Read32(image, layout.pe + 20));
  // NumberOfSections is read the same way: a 32-bit read at offset 6, keeping its low 16 bits.
  uint16_t count = static_cast<uint16_t>(Read32(image, layout.pe + 6));
  auto toFile = [&](uint32_t address) {
    for (size_t i = 0; i < count; ++i) {
      size_t header = sections + i * 40;
      uint32_t va = Read32(image, header + 12);
      // Maps an address to a file offset through the section that covers it, bounded by
      // VirtualSize at +8. For example, with a section at address 0x1000 and raw offset 0x400,
      // address 0x1234 maps to 0x634.
      if (va <= address && address < va + Read32(image, header + 8)) return address - va + Read32(image, header + 20);
    }
    // Zero marks an address in no section, which the test rejects with ASSERT_NE before corrupting
    // anything.
    return 0u;
  };
  layout.importDirectory = toFile(rva);
  layout.firstName = toFile(Read32(image, layout.importDirectory + 12));
  return layout;
}

TEST(PeImportsTest, CorruptedHeadersGiveTheNamesReadSoFar) {
  const std::string image = ReadBytes(PeFixture(L"pe32_imports.dll"));
  ASSERT_FALSE(image.empty());
  const Layout at = Locate(image);
  ASSERT_NE(0u, at.importDirectory);
  ASSERT_NE(0u, at.firstName);
  struct Case {
    const char* what;
    void (*corrupt)(std::string& bytes, const Layout& at);
    Names names;
  };
  const Case kCases[] = {
      {"no MZ", [](std::string& b, const Layout&) { b[0] = 'X'; }, {}},
      {"PE offset past the end", [](std::string& b, const Layout&) { Write32(b, 0x3C, 0xFFFFFFF0u); }, {}},
      {"PE offset at the last bytes",
       [](std::string& b, const Layout&) { Write32(b, 0x3C, static_cast<uint32_t>(b.size() - 2)); }, {}},
      {"no PE signature", [](std::string& b, const Layout& a) { b[a.pe] = 'Q'; }, {}},
      {"no import directory", [](std::string& b, const Layout& a) { Write32(b, a.pe + 0x80, 0); }, {}},
      {"import directory in no section",
       [](std::string& b, const Layout& a) { Write32(b, a.pe + 0x80, 0x7FFFFFF0u); }, {}},
      {"section table past the end",
       [](std::string& b, const Layout& a) { Write32(b, a.pe + 20, 0xFFF0u | (Read32(b, a.pe + 20) & 0xFFFF0000u)); },
       {}},
      {"raw data pointers past the end",
       [](std::string& b, const Layout& a) {
         size_t sections = a.pe + 24 + static_cast<uint16_t>(Read32(b, a.pe + 20));
         for (size_t i = 0; i < static_cast<uint16_t>(Read32(b, a.pe + 6)); ++i) {
           // Points every section's PointerToRawData far past the data, so no address can be
           // mapped to bytes inside the file.
           Write32(b, sections + i * 40 + 20, 0xFFFFF000u);
         }
       },
       {}},
      {"first name in no section",
       [](std::string& b, const Layout& a) { Write32(b, a.importDirectory + 12, 0x7FFFFFF0u); }, {L"msvcr100.dll"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each case corrupts a fresh copy, so the cases do not affect one another.
    std::string bytes = image;
    c.corrupt(bytes, at);
    EXPECT_EQ(c.names, GuardedCopy(bytes).Read());
  }
}

// A small PE32 image made here: one section at file offset 0x200 (address 0x1000)
// holding the names first and then the import descriptors, so that the descriptor
// table may run to the end of the data.
std::string SmallImage(const std::vector<std::string>& names, bool terminated) {
  const size_t kPe = 0x40, kRaw = 0x200;
  const uint32_t kAddress = 0x1000;
  std::string image(kRaw, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  Write32(image, 0x3C, kPe);
  Write32(image, kPe, 0x00004550);
  image[kPe + 6] = 1;        // NumberOfSections
  // 0xE0 is the PE32 optional header size, so the section header lands at 0x40 + 24 + 0xE0.
  image[kPe + 20] = '\xE0';  // SizeOfOptionalHeader
  size_t section = kPe + 24 + 0xE0;
  // VirtualSize is large enough that every byte appended after offset 0x200 stays inside the one
  // section.
  Write32(image, section + 8, 0x10000);  // VirtualSize
  Write32(image, section + 12, kAddress);
  Write32(image, section + 20, kRaw);
  std::vector<uint32_t> addresses;
  for (const std::string& name : names) {
    // Each name's address is its offset past 0x200 plus 0x1000. For example, with names {"a.dll"},
    // the name lies at 0x200 (address 0x1000) and the descriptors start at 0x206 (address 0x1006).
    addresses.push_back(static_cast<uint32_t>(kAddress + image.size() - kRaw));
    image += name + '\0';
  }
  Write32(image, kPe + 0x80, static_cast<uint32_t>(kAddress + image.size() - kRaw));
  for (uint32_t address : addresses) {
    std::string descriptor(20, '\0');
    Write32(descriptor, 12, address);
    image += descriptor;
  }
  // Without the 20 zero bytes, the descriptor table ends exactly where the data ends.
  if (terminated) image += std::string(20, '\0');
  return image;
}

TEST(PeImportsTest, DescriptorTableOrNameCutByTheEndOfTheData) {
  struct Case {
    const char* what;
    std::string image;
    Names names;
  };
  // The one descriptor names three bytes at the very end, with no NUL after them.
  std::string unterminatedName = SmallImage({"a.dll"}, true);
  // The only descriptor starts at 0x206, just after "a.dll" and its NUL; its name field at +12 is
  // pointed to the current end of the image, where "abc" is appended with no NUL.
  Write32(unterminatedName, 0x200 + 6 + 12, static_cast<uint32_t>(0x1000 + unterminatedName.size() - 0x200));
  unterminatedName += "abc";
  const Case kCases[] = {
      {"well formed", SmallImage({"msvcr100.dll", "KERNEL32.dll"}, true), {L"msvcr100.dll", L"KERNEL32.dll"}},
      {"no terminating descriptor", SmallImage({"msvcr100.dll", "KERNEL32.dll"}, false),
       {L"msvcr100.dll", L"KERNEL32.dll"}},
      {"last descriptor cut", SmallImage({"a.dll", "b.dll"}, false).substr(0, 0x200 + 12 + 20 + 15), {L"a.dll"}},
      {"name without its NUL at the end", unterminatedName, {}},
      {"high bytes kept as characters", SmallImage({"\xE9t\xE9.dll"}, true), {L"\u00E9t\u00E9.dll"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.names, GuardedCopy(c.image).Read());
  }
}

// Through the file mapping: the first name runs without its NUL to the end of a
// file that ends on a page boundary, so a read past the end would leave the view.
TEST(PeImportsTest, NameRunningToTheEndOfAMappedFileIsNotRead) {
  std::string image = ReadBytes(PeFixture(L"pe32_imports.dll"));
  // The fixture's size is a multiple of 4096, so the mapped view ends exactly where the file does,
  // with no rounding left to read into.
  ASSERT_EQ(0u, image.size() % 4096);
  const Layout at = Locate(image);
  // From the first name to the end of the file no NUL remains, so the name can only end past the
  // view.
  for (size_t offset = at.firstName; offset < image.size(); ++offset) image[offset] = 'a';
  ScratchFolder folder;
  folder.Write(L"unterminated.dll", image);
  EXPECT_EQ(Names{}, ListImportedLibraryNames(folder / L"unterminated.dll"));
}

}  // namespace
