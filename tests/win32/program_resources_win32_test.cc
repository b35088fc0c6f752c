// What korvalen.exe tells Windows about itself: its version resource, as
// Explorer's Properties show it, and its manifest.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/state/version.h"

namespace {

// The program of this build, as wine names the POSIX path it was built at.
std::wstring program_path() {
  std::string path = std::string("Z:") + KORVALEN_BINARY;
  return std::wstring(path.begin(), path.end());
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

TEST(ProgramResources, TheVersionResourceNamesTheProgramAndItsVersion) {
  DWORD unused = 0;
  DWORD size = GetFileVersionInfoSizeW(program_path().c_str(), &unused);
  ASSERT_GT(size, 0u) << "no version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(program_path().c_str(), 0, size, info.data()));
  auto value = [&info](const wchar_t* name) -> std::wstring {
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), key.c_str(), &text, &length) || length == 0) return L"(none)";
    return static_cast<const wchar_t*>(text);
  };
  EXPECT_EQ(value(L"ProductName"), L"Korvalen");
  EXPECT_EQ(value(L"ProductVersion"), wide(program_version));
  EXPECT_EQ(value(L"FileVersion"), wide(program_version));
  EXPECT_EQ(value(L"OriginalFilename"), L"korvalen.exe");
  EXPECT_EQ(value(L"LegalCopyright"), wide(std::string("Copyright ") + maker_notice));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const std::string version = program_version;
  const DWORD major = std::stoul(version), minor = std::stoul(version.substr(version.find('.') + 1));
  EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
  EXPECT_EQ(fixed->dwProductVersionMS, major << 16 | minor);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(ProgramResources, TheManifestAsksForLongPathsAndUtf8) {
  HMODULE program =
      LoadLibraryExW(program_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest";
  const char* text = static_cast<const char*>(LockResource(LoadResource(program, found)));
  std::string manifest(text, SizeofResource(program, found));
  FreeLibrary(program);
  for (const char* part :
       {"<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        "SMI/2016/WindowsSettings\">true</longPathAware>", "SMI/2019/WindowsSettings\">UTF-8</activeCodePage>",
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

}  // namespace
