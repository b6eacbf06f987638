/*
 * Tests how JavaVirtualMachine turns package settings and user entries into JVM option texts,
 * reading each result back through JvmOptionList::BuildOptionArray. PrepareUserOptions joins user
 * entries, and AddPackageOptions appends options in a fixed order: the package's paths and id, its
 * own options, the user's, then the heap sizes. Most cases check how the package's memory size and
 * a user's -Xmx decide the -Xmx and -Xms that come last.
 */
#include "jvm/JavaVirtualMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "jvm/JvmOptionList.h"
#include "launch/PackageSettings.h"

namespace {

// Copies each option text at once, because the array and its strings belong to the list and are
// rebuilt on the next build.
std::vector<std::string> Texts(JvmOptionList& list) {
  JavaVMOption* options = list.BuildOptionArray();
  std::vector<std::string> texts;
  for (size_t i = 0; i < list.GetCount(); ++i) texts.push_back(options[i].optionString);
  return texts;
}

// These settings give the four path and id options that always lead the list; the library path
// joins the app directory and the launcher directory with ';'.
PackageSettings SmallPackage() {
  PackageSettings settings;
  settings.classPath = L"C:\\p\\app\\main.jar";
  settings.appFilesDirectory = L"C:\\p\\app";
  settings.launcherDirectory = L"C:\\p";
  settings.appId = L"lv/app";
  return settings;
}

TEST(JavaVirtualMachineTest, UserEntriesAreJoinedByTheirEqualsSigns) {
  OrderedTable user;
  user.Append(L"-Xmx", L"512m");
  user.Append(L"-Dkey=", L"v");
  user.Append(L"-Dkey", L"=v");
  user.Append(L"-Dkey", L"v");
  user.Append(L"-Dempty=", L"");
  user.Append(L"=", L"x");
  JvmOptionList list;
  list.AddOptions(JavaVirtualMachine::PrepareUserOptions(user));
  // Only one '=' ever joins key and value: a key ending in '=' or a value starting with one
  // supplies it, and none is added otherwise ("-Dkey" with "v" gives "-Dkeyv"). A key ending in
  // '=' with an empty value loses the '='.
  EXPECT_EQ((std::vector<std::string>{"-Xmx512m", "-Dkey=v", "-Dkey=v", "-Dkeyv", "-Dempty", "=x"}), Texts(list));
}

TEST(JavaVirtualMachineTest, OptionsComeInTheirFixedOrder) {
  PackageSettings settings = SmallPackage();
  settings.jvmOptions.Append(L"-Dpkg", L"1");
  settings.jvmOptions.Append(L"-Dpkg", L"2");
  settings.hasMemorySize = 1;
  settings.memorySize = 1024;
  OrderedTable user;
  user.Append(L"-Xss", L"4m");
  JvmOptionList list;
  JavaVirtualMachine::AddPackageOptions(settings, user, list);
  // With 1024 MB the initial heap is capped at 256m, while the maximum takes the whole size.
  EXPECT_EQ((std::vector<std::string>{"-Djava.class.path=C:\\p\\app\\main.jar", "-Djava.library.path=C:\\p\\app;C:\\p",
                                      "-Djava.launcher.path=C:\\p", "-Dapp.preferences.id=lv/app", "-Dpkg=1", "-Dpkg=2",
                                      "-Xss4m", "-Xmx1024m", "-Xms256m"}),
            Texts(list));
}

TEST(JavaVirtualMachineTest, HeapOptionsFollowTheMemorySize) {
  struct Case {
    int32_t has;
    uint64_t megabytes;
    std::vector<std::string> heap;
  };
  // -Xms is the smaller of the size and 256m: 200 gives 200m, 257 gives 256m. A size of 0, or no
  // size at all, gives no heap options.
  const Case kCases[] = {
      {1, 200, {"-Xmx200m", "-Xms200m"}},
      {1, 256, {"-Xmx256m", "-Xms256m"}},
      {1, 257, {"-Xmx257m", "-Xms256m"}},
      {1, 0, {}},
      {0, 512, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.has << " " << c.megabytes);
    PackageSettings settings = SmallPackage();
    settings.hasMemorySize = c.has;
    settings.memorySize = c.megabytes;
    JvmOptionList list;
    JavaVirtualMachine::AddPackageOptions(settings, OrderedTable(), list);
    std::vector<std::string> texts = Texts(list);
    // Skips the four path and id options, leaving only the heap options.
    EXPECT_EQ(c.heap, std::vector<std::string>(texts.begin() + 4, texts.end()));
  }
}

// The user's own maximum heap stands whatever the package's app.memory gives, and
// the initial heap never exceeds it; without one, the package's figures hold.
TEST(JavaVirtualMachineTest, UserMaximumHeapStandsAndTheInitialHeapFollowsIt) {
  struct Case {
    int32_t has;
    uint64_t megabytes;
    std::vector<std::pair<std::wstring, std::wstring>> user;
    std::vector<std::string> tail;  // the options after the package's
  };
  // The initial heap compares sizes across units: 200000k is below 256m (262144k), so it is kept.
  // 268435456 bytes is exactly 256m and is kept, while one byte more falls back to -Xms256m. A
  // user -Xms alone is no maximum, so the package's pair still follows. With no package size, the
  // user's -Xmx gets no -Xms.
  const Case kCases[] = {
      {1, 1023, {{L"-Xmx", L"1024m"}}, {"-Xmx1024m", "-Xms256m"}},
      {1, 1023, {{L"-Xmx", L"128m"}}, {"-Xmx128m", "-Xms128m"}},
      {1, 204, {{L"-Xmx", L"1g"}}, {"-Xmx1g", "-Xms256m"}},
      {1, 1023, {{L"-Xmx", L"200000k"}}, {"-Xmx200000k", "-Xms200000k"}},
      {1, 1023, {{L"-Xmx", L"268435456"}}, {"-Xmx268435456", "-Xms268435456"}},
      {1, 1023, {{L"-Xmx", L"268435457"}}, {"-Xmx268435457", "-Xms256m"}},
      {1, 1023, {{L"-Xmx", L"2G"}, {L"-Dmode", L"=a"}}, {"-Xmx2G", "-Dmode=a", "-Xms256m"}},
      // The JVM takes the last -Xmx.
      {1, 1023, {{L"-Xmx", L"2g"}, {L"-Xmx64m", L""}}, {"-Xmx2g", "-Xmx64m", "-Xms64m"}},
      // A size the JVM will not read is the JVM's to refuse; no initial heap beside it.
      {1, 1023, {{L"-Xmx", L""}}, {"-Xmx"}},
      {1, 1023, {{L"-Xmx", L"1.5g"}}, {"-Xmx1.5g"}},
      {1, 1023, {{L"-Xmx=", L"1g"}}, {"-Xmx=1g"}},
      {1, 1023, {{L"-Xmx", L"99999999999999999999"}}, {"-Xmx99999999999999999999"}},
      {1, 1023, {{L"-Xms", L"64m"}}, {"-Xms64m", "-Xmx1023m", "-Xms256m"}},
      {1, 1023, {{L"-Dxmx", L"=1g"}}, {"-Dxmx=1g", "-Xmx1023m", "-Xms256m"}},
      {0, 0, {{L"-Xmx", L"128m"}}, {"-Xmx128m"}},
      {1, 0, {{L"-Xmx", L"128m"}}, {"-Xmx128m"}},
  };
  for (const Case& c : kCases) {
    // Cases share their size fields, so the index identifies the failing one.
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    PackageSettings settings = SmallPackage();
    settings.hasMemorySize = c.has;
    settings.memorySize = c.megabytes;
    OrderedTable user;
    for (const auto& entry : c.user) user.Append(entry.first, entry.second);
    JvmOptionList list;
    JavaVirtualMachine::AddPackageOptions(settings, user, list);
    std::vector<std::string> texts = Texts(list);
    EXPECT_EQ(c.tail, std::vector<std::string>(texts.begin() + 4, texts.end()));
  }
}

}  // namespace
