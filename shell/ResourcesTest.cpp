// The resources of the built DLL: version, strings, picture, manifest, scripts and type library.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ComReference.h"
#include "Identifiers.h"
#include "SelectedObject.h"
#include "fixtures/TestSupport.h"
#include "platform/WindowsHandles.h"

namespace {

class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Loading as a data file maps the image for its resources only, without running its entry
    // point.
    module.reset(::LoadLibraryExW(ShellDllPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(module);
  }
  // Returns the raw bytes of the resource with the given type and numeric id, or an empty string
  // when the module has none.
  std::string Resource(const wchar_t* type, int id) {
    HRSRC found = ::FindResourceW(module.get(), MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return std::string();
    auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module.get(), found)));
    return std::string(bytes, ::SizeofResource(module.get(), found));
  }
  UniqueModule module;
};

TEST_F(ResourcesTest, VersionInformationNamesTheModule) {
  std::wstring path = ShellDllPath();
  // The size of the version block comes first; zero means the DLL carries no version resource.
  DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_NE(0u, size);
  std::string block(size, '\0');
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(MAKELONG(6, 1), fixed->dwFileVersionMS);
  EXPECT_EQ(MAKELONG(0, 5), fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } kStrings[] = {
      {L"FileDescription", L"quendra3shell"}, {L"ProductName", L"quendra3shell"},
      {L"InternalName", L"quendra3shell"},    {L"OriginalFilename", L"quendra3shell.dll"},
      {L"FileVersion", L"1.6.5.0"},           {L"ProductVersion", L"1.6.5.0"},
  };
  for (const auto& s : kStrings) {
    // Each string is read from the table for language 0409 and code page 04B0; a string the table
    // lacks fails the ASSERT, which names it.
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + s.name;
    wchar_t* value = nullptr;
    ASSERT_TRUE(::VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value),
                                 &length))
        << s.name;
    EXPECT_EQ(std::wstring(s.value), value);
  }
}

// A DLL runs in its host's process at the host's level: an execution level in its
// manifest is never read, so the module carries none.
BOOL CALLBACK CollectManifest(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR found) {
  // Appends every manifest resource, whatever its name, so the search in the test covers all of
  // them; returning TRUE keeps the enumeration going.
  HRSRC resource = ::FindResourceW(module, name, RT_MANIFEST);
  auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, resource)));
  reinterpret_cast<std::string*>(found)->append(bytes, ::SizeofResource(module, resource));
  return TRUE;
}

TEST_F(ResourcesTest, StringsScriptsAndNoExecutionLevel) {
  wchar_t text[64] = {};
  // LoadStringW returns the number of characters copied, so a result above zero proves the string
  // exists.
  ASSERT_GT(::LoadStringW(module.get(), 100, text, 64), 0);
  EXPECT_EQ(std::wstring(L"quendra3shell"), text);
  std::string manifests;
  ::EnumResourceNamesW(module.get(), RT_MANIFEST, CollectManifest,
                       reinterpret_cast<LONG_PTR>(&manifests));
  EXPECT_EQ(std::string::npos, manifests.find("requestedExecutionLevel")) << manifests;
  // Only presence is checked: each REGISTRY resource must be non-empty.
  EXPECT_FALSE(Resource(L"REGISTRY", 101).empty());
  EXPECT_FALSE(Resource(L"REGISTRY", 102).empty());
}

TEST_F(ResourcesTest, PictureIsSixteenSquare24BitWithWhiteTopLeft) {
  std::string picture = Resource(RT_BITMAP, 201);
  // The header plus 16 rows of 16 three-byte pixels; a row is 48 bytes, already a multiple of
  // four, so the rows carry no padding.
  ASSERT_GE(picture.size(), sizeof(BITMAPINFOHEADER) + 16 * 16 * 3);
  BITMAPINFOHEADER header;
  std::memcpy(&header, picture.data(), sizeof(header));
  EXPECT_EQ(16, header.biWidth);
  EXPECT_EQ(16, header.biHeight);  // bottom-up: the top row is stored last
  EXPECT_EQ(24, header.biBitCount);
  EXPECT_EQ(static_cast<DWORD>(BI_RGB), header.biCompression);
  // Row 15 is the top row of a bottom-up bitmap: with a 40-byte header that is 40 + 15 * 48 = 760,
  // where white reads as three 0xFF bytes.
  std::size_t topLeft = header.biSize + 15 * 16 * 3;
  EXPECT_EQ(std::string(3, '\xFF'), picture.substr(topLeft, 3));
}

// Explorer's own menu shows the picture as an icon: the same drawing at 16, 32 and 48
// pixels, its background transparent instead of white.
TEST_F(ResourcesTest, IconIsThePictureWithATransparentBackground) {
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    // LoadImageW is asked for the icon at each size in turn, and the colour bitmap's dimensions
    // then confirm the size it produced.
    HICON icon = static_cast<HICON>(
        ::LoadImageW(module.get(), MAKEINTRESOURCEW(202), IMAGE_ICON, size, size, 0));
    ASSERT_NE(nullptr, icon);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    // GetIconInfo hands over both bitmaps for the caller to delete, so they are owned here.
    UniqueBitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAP shape{};
    ASSERT_NE(0, ::GetObjectW(colour.get(), sizeof(shape), &shape));
    EXPECT_EQ(size, shape.bmWidth);
    EXPECT_EQ(size, shape.bmHeight);
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    {
      // In the AND mask a white pixel lets the background show through and a black one keeps the
      // drawing, so the corner and the centre must differ.
      SelectedObject selected(dc.get(), mask.get());
      ASSERT_TRUE(selected.Succeeded());
      EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(dc.get(), 0, 0));  // transparent
      EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc.get(), size / 2, size / 2));  // drawn
    }
    ::DestroyIcon(icon);
  }
}

TEST_F(ResourcesTest, TypeLibraryDescribesTheCoclassAndItsDualInterface) {
  ComReference<ITypeLib> library;
  // REGKIND_NONE reads the library out of the DLL without registering it, so this test leaves the
  // registry untouched.
  ASSERT_HRESULT_SUCCEEDED(::LoadTypeLibEx(ShellDllPath().c_str(), REGKIND_NONE, library.receive()));
  TLIBATTR* attributes = nullptr;
  ASSERT_HRESULT_SUCCEEDED(library->GetLibAttr(&attributes));
  EXPECT_TRUE(IsEqualGUID(kLibidQuendra3shellLib, attributes->guid));
  EXPECT_EQ(1, attributes->wMajorVerNum);
  EXPECT_EQ(0, attributes->wMinorVerNum);
  EXPECT_EQ(0x0409u, attributes->lcid);
  // The build under test is expected to be 64-bit.
  EXPECT_EQ(SYS_WIN64, attributes->syskind);
  library->ReleaseTLibAttr(attributes);

  UniqueBstr name, help;
  // Index -1 asks for the documentation of the library itself rather than of one of its types.
  ASSERT_HRESULT_SUCCEEDED(library->GetDocumentation(-1, name.receive(), help.receive(), nullptr, nullptr));
  EXPECT_EQ(std::wstring(L"quendra3shellLib"), name.get());
  EXPECT_EQ(std::wstring(L"quendra3shell 1.0 Type Library"), help.get());

  ComReference<ITypeInfo> coclass;
  ASSERT_HRESULT_SUCCEEDED(library->GetTypeInfoOfGuid(kClsidQuendra3menu, coclass.receive()));
  ASSERT_HRESULT_SUCCEEDED(coclass->GetDocumentation(MEMBERID_NIL, name.receive(), help.receive(), nullptr, nullptr));
  EXPECT_EQ(std::wstring(L"quendra3menu"), name.get());
  EXPECT_EQ(std::wstring(L"quendra3menu Class"), help.get());
  INT flags = 0;
  // Implemented type 0 is the coclass's first interface, and it must be the default one.
  ASSERT_HRESULT_SUCCEEDED(coclass->GetImplTypeFlags(0, &flags));
  EXPECT_TRUE(flags & IMPLTYPEFLAG_FDEFAULT);
  HREFTYPE reference = 0;
  ASSERT_HRESULT_SUCCEEDED(coclass->GetRefTypeOfImplType(0, &reference));
  ComReference<ITypeInfo> interfaceInfo;
  // The reference taken from the coclass leads to the interface's own type information.
  ASSERT_HRESULT_SUCCEEDED(coclass->GetRefTypeInfo(reference, interfaceInfo.receive()));
  TYPEATTR* type = nullptr;
  ASSERT_HRESULT_SUCCEEDED(interfaceInfo->GetTypeAttr(&type));
  EXPECT_TRUE(IsEqualGUID(kIidIquendra3menu, type->guid));
  EXPECT_TRUE(type->wTypeFlags & TYPEFLAG_FDUAL);
  // A dual interface reached through the coclass is described as a dispatch interface.
  EXPECT_EQ(TKIND_DISPATCH, type->typekind);
  EXPECT_EQ(7, type->cFuncs);  // the methods of IDispatch, none of its own
  interfaceInfo->ReleaseTypeAttr(type);
  ASSERT_HRESULT_SUCCEEDED(
      interfaceInfo->GetDocumentation(MEMBERID_NIL, name.receive(), help.receive(), nullptr, nullptr));
  EXPECT_EQ(std::wstring(L"Iquendra3menu"), name.get());
  EXPECT_EQ(std::wstring(L"Iquendra3menu Interface"), help.get());
}

}  // namespace
