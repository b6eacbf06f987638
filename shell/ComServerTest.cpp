// The five exports and the class factory, reached by loading the DLL directly.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

#include <gtest/gtest.h>

#include "ComReference.h"
#include "Identifiers.h"
#include "fixtures/TestSupport.h"
#include "platform/WindowsHandles.h"

namespace {

using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using CanUnloadNowFunction = HRESULT(WINAPI*)();

// Each test gets its own apartment and its own load of the DLL. References and locks left by one
// test therefore cannot change the counts that DllCanUnloadNow reports in the next.
class ComServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The handler objects are apartment-threaded, so an STA is entered before any export is
    // called. TearDown undoes both steps in reverse order.
    ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    library.reset(::LoadLibraryW(ShellDllPath().c_str()));
    ASSERT_TRUE(library);
    getClassObject = Function<GetClassObjectFunction>("DllGetClassObject");
    canUnloadNow = Function<CanUnloadNowFunction>("DllCanUnloadNow");
    ASSERT_NE(nullptr, getClassObject);
    ASSERT_NE(nullptr, canUnloadNow);
  }
  void TearDown() override {
    // The test body's ComReference locals are destroyed before TearDown runs. The library is
    // therefore freed only after every reference into it has been released, and before the
    // apartment closes.
    library.reset();
    ::CoUninitialize();
  }
  // GetProcAddress returns a generic FARPROC, so the result is cast through void* to the typed
  // pointer. A missing export gives nullptr, which SetUp asserts against.
  template <typename F>
  F Function(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(library.get(), name)));
  }
  // Defaults to the menu class. On failure the EXPECT records the error and an empty reference
  // comes back, so callers ASSERT_TRUE on it before use.
  ComReference<IClassFactory> Factory(REFCLSID clsid = kClsidQuendra3menu) {
    ComReference<IClassFactory> factory;
    EXPECT_EQ(S_OK, getClassObject(clsid, IID_IClassFactory, factory.receiveVoid()));
    return factory;
  }

  UniqueModule library;
  GetClassObjectFunction getClassObject = nullptr;
  CanUnloadNowFunction canUnloadNow = nullptr;
};

TEST_F(ComServerTest, ClassObjectRequestsAreChecked) {
  // The output is preset to a non-null value, so the test proves the export writes nullptr on
  // failure rather than leaving the slot untouched.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_POINTER, getClassObject(kClsidQuendra3menu, IID_IClassFactory, nullptr));
  // A library id is not a class this server makes, so it is refused even with a valid output
  // pointer.
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(kLibidQuendra3shellLib, IID_IClassFactory,
                                                      &object));
  EXPECT_EQ(nullptr, object);
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, getClassObject(kClsidQuendra3menu, IID_IDispatch, &object));
  EXPECT_EQ(nullptr, object);
  ComReference<IUnknown> unknown;
  // IUnknown is accepted alongside IClassFactory for the class object.
  EXPECT_EQ(S_OK, getClassObject(kClsidQuendra3menu, IID_IUnknown, unknown.receiveVoid()));
}

TEST_F(ComServerTest, FactoryIsCreatedOnceAndKeptForEachClass) {
  // The temporary reference goes at the end of this statement. The second request still returns
  // the same pointer, so the server keeps each class's factory itself instead of making one per
  // request.
  IClassFactory* first = Factory().get();
  ComReference<IClassFactory> second = Factory();
  EXPECT_EQ(first, second.get());
  IClassFactory* command = Factory(kClsidQuendra3command).get();
  ComReference<IClassFactory> again = Factory(kClsidQuendra3command);
  EXPECT_EQ(command, again.get());
  // The two classes have separate factories.
  EXPECT_NE(first, command);
}

TEST_F(ComServerTest, FactoryRefusesAggregationAndUnknownInterfaces) {
  ComReference<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  ComReference<IUnknown> outer;
  // A real object serves as the outer unknown, so the refusal below comes from aggregation and not
  // from a null argument.
  ASSERT_HRESULT_SUCCEEDED(
      factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(outer.receive())));
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_IUnknown, &object));
  EXPECT_EQ(nullptr, object);
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, kIidIquendra3menu, &object));
  EXPECT_EQ(nullptr, object);
}

TEST_F(ComServerTest, HandlerAnswersForTheShellInterfacesOnly) {
  ComReference<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  ComReference<IShellExtInit> init;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IShellExtInit, init.receiveVoid()));
  ComReference<IContextMenu> menu;
  EXPECT_EQ(S_OK, init->QueryInterface(IID_IContextMenu, menu.receiveVoid()));
  ComReference<IUnknown> fromMenu, fromInit;
  ASSERT_EQ(S_OK, menu->QueryInterface(IID_IUnknown, fromMenu.receiveVoid()));
  ASSERT_EQ(S_OK, init->QueryInterface(IID_IUnknown, fromInit.receiveVoid()));
  EXPECT_EQ(fromInit.get(), fromMenu.get());
  // Only IShellExtInit, IContextMenu and IUnknown are expected to succeed. Each of these other
  // requests must fail and null the output.
  for (REFIID iid : {IID_IDispatch, kIidIquendra3menu, IID_IContextMenu2, IID_IClassFactory}) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, init->QueryInterface(iid, &object));
    EXPECT_EQ(nullptr, object);
  }
}

TEST_F(ComServerTest, UnloadWaitsForLiveObjectsAndLocks) {
  ComReference<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  // Holding the factory alone does not keep the module; LockServer is how to.
  EXPECT_EQ(S_OK, canUnloadNow());
  ComReference<IContextMenu> first, second;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IContextMenu, first.receiveVoid()));
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IContextMenu, second.receiveVoid()));
  // Each CreateInstance makes a new object, and every live object keeps the module loaded on its
  // own.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(S_FALSE, canUnloadNow());
  first.reset();
  EXPECT_EQ(S_FALSE, canUnloadNow());
  second.reset();
  EXPECT_EQ(S_OK, canUnloadNow());
  // Locks are counted. Two LockServer(TRUE) calls need two LockServer(FALSE) calls before
  // unloading is allowed again.
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  EXPECT_EQ(S_FALSE, canUnloadNow());
  factory->LockServer(FALSE);
  EXPECT_EQ(S_FALSE, canUnloadNow());
  factory->LockServer(FALSE);
  EXPECT_EQ(S_OK, canUnloadNow());
}

TEST_F(ComServerTest, CommandAnswersForItsInterfacesOnlyAndRefusesAggregation) {
  ComReference<IClassFactory> factory = Factory(kClsidQuendra3command);
  ASSERT_TRUE(factory);
  ComReference<IUnknown> outer;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IUnknown, outer.receiveVoid()));
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.get(), IID_IUnknown, &object));
  EXPECT_EQ(nullptr, object);
  ComReference<IExplorerCommand> command;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IExplorerCommand, command.receiveVoid()));
  ComReference<IObjectWithSite> withSite;
  ASSERT_EQ(S_OK, command->QueryInterface(IID_IObjectWithSite, withSite.receiveVoid()));
  ComReference<IUnknown> fromCommand, fromSite;
  ASSERT_EQ(S_OK, command->QueryInterface(IID_IUnknown, fromCommand.receiveVoid()));
  ASSERT_EQ(S_OK, withSite->QueryInterface(IID_IUnknown, fromSite.receiveVoid()));
  EXPECT_EQ(fromCommand.get(), fromSite.get());
  for (REFIID iid : {IID_IContextMenu, IID_IShellExtInit, IID_IDispatch, IID_IClassFactory,
                     IID_IEnumExplorerCommand}) {
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, command->QueryInterface(iid, &object));
    EXPECT_EQ(nullptr, object);
  }
  // A null output pointer is rejected before any interface is looked up.
  EXPECT_EQ(E_POINTER, command->QueryInterface(IID_IUnknown, nullptr));
}

// Every part of the command tree Explorer holds keeps the module loaded: the root,
// the enumerator of its actions and each action, until the last one goes.
TEST_F(ComServerTest, CommandTreeHoldsTheModuleAndCountsItsReferences) {
  ComReference<IClassFactory> factory = Factory(kClsidQuendra3command);
  ASSERT_TRUE(factory);
  EXPECT_EQ(S_OK, canUnloadNow());
  ComReference<IExplorerCommand> root;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IExplorerCommand, root.receiveVoid()));
  // The new root holds exactly the one reference owned by `root`. AddRef reports 2 and Release
  // returns to 1, showing the factory kept no extra reference.
  EXPECT_EQ(2u, root->AddRef());
  EXPECT_EQ(1u, root->Release());
  ComReference<IEnumExplorerCommand> enumerator;
  ASSERT_EQ(S_OK, root->EnumSubCommands(enumerator.receive()));
  IExplorerCommand* fetched[6] = {};
  ULONG count = 0;
  // Asking for six when five exist returns all five with S_FALSE.
  EXPECT_EQ(S_FALSE, enumerator->Next(6, fetched, &count));
  ASSERT_EQ(5u, count);
  // The vector adopts the five references Next added, so resetting an entry releases that action.
  std::vector<ComReference<IExplorerCommand>> actions(fetched, fetched + count);
  EXPECT_EQ(S_FALSE, enumerator->Next(1, fetched, &count));
  EXPECT_EQ(0u, count);
  ComReference<IEnumExplorerCommand> copy;
  // The clone starts at the original's position, which is the end here. After Reset, Skip(4) fits
  // within the 5 actions. Skip(2) from position 4 has only one left, so it moves to the end and
  // returns S_FALSE.
  ASSERT_EQ(S_OK, enumerator->Clone(copy.receive()));
  EXPECT_EQ(S_OK, enumerator->Reset());
  EXPECT_EQ(S_OK, enumerator->Skip(4));
  EXPECT_EQ(S_FALSE, enumerator->Skip(2));

  root.reset();
  enumerator.reset();
  // The clone and the five actions are still alive, so the module stays loaded.
  EXPECT_EQ(S_FALSE, canUnloadNow());
  copy.reset();
  // Every action except the last is released, showing that a single remaining action still holds
  // the module.
  for (std::size_t i = 0; i + 1 < actions.size(); ++i) actions[i].reset();
  EXPECT_EQ(S_FALSE, canUnloadNow());
  actions.back().reset();
  EXPECT_EQ(S_OK, canUnloadNow());
}

// The icon names the module's own file, read in full also below a folder of more than
// 260 characters.
TEST(CommandModuleTest, IconNamesTheModuleWhereverItLies) {
  // This test has no fixture, so it enters its own apartment and loads its own copy of the DLL.
  ASSERT_HRESULT_SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  {
    ScratchDirectory scratch;
    // Two long segments, one with non-ASCII letters, push the copy's full path beyond 300
    // characters.
    std::wstring folder = scratch.Folder(L"Quendra 3 " + std::wstring(140, L'q') + L"\\Программы " +
                                         std::wstring(140, L'p'));
    std::wstring copy = folder + L"\\quendra3shell.dll";
    ASSERT_GT(copy.size(), 300u);
    ASSERT_TRUE(::CopyFileW(ShellDllPath().c_str(), copy.c_str(), FALSE));
    UniqueModule library(::LoadLibraryW(copy.c_str()));
    ASSERT_TRUE(library);
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
        reinterpret_cast<void*>(::GetProcAddress(library.get(), "DllGetClassObject")));
    ASSERT_NE(nullptr, getClassObject);
    ComReference<IClassFactory> factory;
    ASSERT_EQ(S_OK, getClassObject(kClsidQuendra3command, IID_IClassFactory, factory.receiveVoid()));
    ComReference<IExplorerCommand> command;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IExplorerCommand, command.receiveVoid()));
    UniqueCoTaskText icon;
    ASSERT_EQ(S_OK, command->GetIcon(nullptr, icon.receive()));
    // The icon is the full module path, then ",-" and the resource number, exactly as GetIcon
    // builds it.
    EXPECT_EQ(copy + L",-202", std::wstring(icon.get()));
    // References are dropped while the copy is still loaded, before the block ends and the library
    // is freed.
    command.reset();
    factory.reset();
  }
  ::CoUninitialize();
}

}  // namespace
