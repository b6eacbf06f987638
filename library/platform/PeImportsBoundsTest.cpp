// The import reader on images made to make it work hard: its time and its answer
// must stay in proportion to the image, however the fields point.
#include "platform/PeImports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/CraftedPeImage.h"

namespace {

using Names = std::vector<std::wstring>;

using craftedpe::Descriptor;
using craftedpe::Header;
using craftedpe::SetSection;
using craftedpe::Write32;
using craftedpe::kPe;

// One section whose address has no zero byte, filled with descriptors that have no
// zero byte either and whose names all point back into the descriptor table: each
// name runs on to the all-zero descriptor at the very end.
std::string OverlappingNames(size_t size) {
  const uint32_t kAddress = 0x41410000;
  std::string image = Header(1);
  size_t raw = image.size();
  size_t count = (size - raw) / 20 - 1;
  SetSection(image, 0, kAddress, static_cast<uint32_t>(size - raw), static_cast<uint32_t>(raw));
  Write32(image, kPe + 0x80, kAddress);
  for (size_t i = 0; i < count; ++i) image += Descriptor(0x41414141, kAddress + 0x0101);
  image += std::string(20, '\0');
  return image;
}

// `descriptors` descriptors, every one naming one short DLL in the last of `sections`
// sections: each name is looked up among all the sections.
std::string ManySections(size_t sections, size_t descriptors) {
  std::string image = Header(sections);
  const uint32_t kTable = 0x10000000;
  size_t raw = image.size();
  for (size_t i = 0; i + 1 < sections; ++i) SetSection(image, i, 0x1000 + static_cast<uint32_t>(i) * 0x1000, 0x1000, 0);
  SetSection(image, sections - 1, kTable, static_cast<uint32_t>((descriptors + 1) * 20 + 6),
             static_cast<uint32_t>(raw));
  Write32(image, kPe + 0x80, kTable);
  uint32_t name = kTable + static_cast<uint32_t>((descriptors + 1) * 20);
  for (size_t i = 0; i < descriptors; ++i) image += Descriptor(0, name);
  image += std::string(20, '\0');
  image += std::string("a.dll") + '\0';
  return image;
}

struct Answer {
  Names names;
  double milliseconds;
  size_t characters;
};

Answer TimedRead(const std::string& image) {
  auto start = std::chrono::steady_clock::now();
  Answer answer;
  answer.names = ReadImportedLibraryNames(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  answer.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  answer.characters = 0;
  for (const std::wstring& name : answer.names) answer.characters += name.size();
  std::printf("  %zu bytes: %zu names, %zu characters in %.1f ms\n", image.size(), answer.names.size(),
              answer.characters, answer.milliseconds);
  return answer;
}

// The sizes grow so that a reader whose answer grows with the square of the image
// fails on a small one, before it can exhaust the machine on the large one.
TEST(PeImportsBoundsTest, NamesPointingIntoTheDescriptorTableAreNoNames) {
  for (size_t size : {4u << 10, 16u << 10, 64u << 10, 256u << 10}) {
    SCOPED_TRACE(size);
    Answer answer = TimedRead(OverlappingNames(size));
    ASSERT_LE(answer.characters, size) << "the answer outgrows the image";
    EXPECT_EQ(Names{}, answer.names) << "the first name runs past any file name";
    EXPECT_LT(answer.milliseconds, 1000.0);
  }
}

// Nearly as many sections as an image can have (65,535), and as many descriptors
// each naming a DLL in the last section. Looked up by a binary search, the names come
// barely slower than from an image of one section; a reader that looked each name up
// section by section would compare two billion times more and take hundreds of times
// as long. The image of one section is the yardstick, so a slow build or a busy
// machine slows both sides alike, and the best of a few runs of each is judged.
TEST(PeImportsBoundsTest, ManySectionsAndDescriptorsAreReadInProportion) {
  const size_t kCount = 64000;
  auto best = [kCount](size_t sections) {
    double fastest = 1e9;
    for (int run = 0; run < 3; ++run) {
      Answer answer = TimedRead(ManySections(sections, kCount));
      EXPECT_EQ(kCount, answer.names.size());
      if (!answer.names.empty()) EXPECT_EQ(L"a.dll", answer.names.back());
      fastest = std::min(fastest, answer.milliseconds);
    }
    return fastest;
  };
  double one = best(1), many = best(kCount);
  std::printf("  one section %.1f ms, %zu sections %.1f ms: %.2f times\n", one, kCount, many, many / one);
  EXPECT_LT(many, 10 * one + 50.0);
}

// The worst a well-formed table can do: every descriptor names the same DLL with the
// longest name there may be. Each is read whole, so the answer is some thirteen
// characters per byte of the image, and no more.
TEST(PeImportsBoundsTest, LongestNamesRepeatedAreReadWholeAndInProportion) {
  const std::wstring kName = std::wstring(255, L'n') + L".dll";
  for (size_t size : {4u << 10, 64u << 10}) {
    SCOPED_TRACE(size);
    Answer answer = TimedRead(craftedpe::RepeatedLongestName(size));
    size_t count = (size - craftedpe::kSectionTable - 40 - 260) / craftedpe::kDescriptorSize - 1;
    ASSERT_EQ(count, answer.names.size());
    EXPECT_EQ(kName, answer.names.front());
    EXPECT_EQ(kName, answer.names.back());
    EXPECT_LE(answer.characters, 13 * size);
  }
}

}  // namespace
