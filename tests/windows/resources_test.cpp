// The resources Windows and its shell read from Gainscope.exe and
// Plenvox.dll, as they read them: the manifest the loader applies, the icon
// Explorer and the taskbar show, and the version Explorer's details and
// installers see. Both files stand beside this program.
#include "resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring besideThisProgram(const wchar_t *name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

// A file's resources, loaded as data: none of its code runs.
class Resources {
public:
    explicit Resources(const wchar_t *name)
        : m_module(LoadLibraryExW(besideThisProgram(name).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~Resources() { FreeLibrary(m_module); }
    Resources(const Resources &) = delete;
    Resources &operator=(const Resources &) = delete;

    HMODULE module() const { return m_module; }

    // The bytes of one resource, empty when there is none.
    std::string bytes(const wchar_t *type, int id) const
    {
        HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(id), type);
        if (!found)
            return {};
        const void *data = LockResource(LoadResource(m_module, found));
        return std::string(static_cast<const char *>(data), SizeofResource(m_module, found));
    }

private:
    HMODULE m_module;
};

TEST(GainscopeResources, ManifestDeclaresDpiAwarenessCommonControlsAndWindows10)
{
    Resources exe(L"Gainscope.exe");
    ASSERT_TRUE(exe.module());
    const std::string manifest = exe.bytes(RT_MANIFEST, 1);
    ASSERT_FALSE(manifest.empty()) << "no manifest of type 24, id 1";
    for (const char *part : {
             "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
         })
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    // The program's identity and its dependency both name the architecture
    // it is built for: the loader refuses common controls 6 of another.
#if defined(__x86_64__)
    const std::string own = "processorArchitecture=\"amd64\"";
#else
    const std::string own = "processorArchitecture=\"x86\"";
#endif
    const auto count = [&](const std::string &text) {
        size_t n = 0;
        for (size_t at = manifest.find(text); at != std::string::npos; at = manifest.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(own), 2u) << own;
    EXPECT_EQ(count("processorArchitecture="), 2u);
}

// The icon group holds every size the shell asks for, and the system picks
// an icon of exactly that size from it.
TEST(GainscopeResources, IconInEverySizeTheShellShows)
{
    Resources exe(L"Gainscope.exe");
    ASSERT_TRUE(exe.module());
    ASSERT_FALSE(exe.bytes(RT_GROUP_ICON, IDI_GAINSCOPE).empty());
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        SCOPED_TRACE(size);
        HICON icon = static_cast<HICON>(
            LoadImageW(exe.module(), MAKEINTRESOURCEW(IDI_GAINSCOPE), IMAGE_ICON, size, size, 0));
        ASSERT_TRUE(icon);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour = {};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// What Explorer's details show: the numbers and the texts, both the
// project's version.
TEST(VersionResources, BothFilesCarryTheProjectVersion)
{
    for (const wchar_t *name : {L"Gainscope.exe", L"Plenvox.dll"}) {
        SCOPED_TRACE(testing::Message() << (name[0] == L'G' ? "Gainscope.exe" : "Plenvox.dll"));
        const std::wstring path = besideThisProgram(name);
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
        ASSERT_GT(size, 0u);
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
        EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(PROJECT_VERSION_MINOR, PROJECT_VERSION_MAJOR));
        EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, PROJECT_VERSION_PATCH));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

        for (const wchar_t *field : {L"FileVersion", L"ProductVersion"}) {
            wchar_t *text = nullptr;
            const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + field;
            ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void **>(&text), &length));
            EXPECT_EQ(std::wstring(text), PROJECT_VERSION_TEXT);
        }
    }
}

} // namespace
