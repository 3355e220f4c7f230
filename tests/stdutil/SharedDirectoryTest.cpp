#include "stdutil/SharedDirectory.h"

#include "stdutil/ScopeExit.h"
#include "support/Import.h"
#include "support/Sandbox.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;

// Wine can make no junction, but shows a Unix symbolic link as one.
void LinkFolder(const fs::path& link, const fs::path& target) {
    const auto unixName =
        Import<char*(const wchar_t*)>(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name");
    std::string command =
        "Z:\\bin\\ln -s \""s + unixName(target.c_str()) + "\" \"" + unixName(link.c_str()) + '"';
    STARTUPINFOA startup{};
    PROCESS_INFORMATION started{};
    CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    ASSERT_TRUE(Eventually([&] { return fs::exists(link); }));
}

TEST(SharedDirectory, IsNamedAfterTheUserInHexadecimal) {
    SetEnvironmentVariableW(L"WINEUSERNAME", L"b\u00E9b");
    std::string folder;
    CreateSharedDirectory(folder);
    EXPECT_EQ(folder, ScratchFolder().string() + "/Tessaran/TsSSO/62C3A962/interprocess/default");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(SharedDirectory, BootStampIsTheBytesOfTheRegistryValues) {
    // Only this process sees the substitute for the machine's registry.
    HKEY substitute = nullptr;
    const std::wstring name = L"Software\\" + ScratchFolder().filename().wstring();
    RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    &substitute, nullptr);
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, substitute), ERROR_SUCCESS);
    const ScopeExit restore([] { RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr); });
    const auto set = [&](const std::wstring& keyName, const wchar_t* value, const std::string& bytes) {
        HKEY key = nullptr;
        const std::wstring path = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\" + keyName;
        RegCreateKeyExW(substitute, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr);
        RegSetValueExW(key, value, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
    };

    EXPECT_EQ(ReadBootStamp(), "default");
    set(L"Memory Management\\PrefetchParameters", L"BootId", "\x2A\0\0\0"s);
    EXPECT_EQ(ReadBootStamp(), "2A000000");
    set(L"Power", L"HybridBootAnimationTime", "\x10\x27\0\0"s);
    EXPECT_EQ(ReadBootStamp(), "2A000000_10270000");
    set(L"Memory Management\\PrefetchParameters", L"BootId", "12345");
    EXPECT_EQ(ReadBootStamp(), "default");
}

TEST(SharedDirectory, ClearsEarlierBootsWithoutFollowingLinks) {
    const fs::path root = InterprocessFolder().parent_path();
    for (const char* file : {"default/kept", ".kept", "loose", "earlier/default/file"}) {
        WriteFile(root / file, "");
    }
    WriteFile(ScratchFolder() / "victim/file", "");
    LinkFolder(root / "link", ScratchFolder() / "victim");
    LinkFolder(root / "z", ScratchFolder() / "victim");

    SharedObjectPath("any");
    for (const char* file : {"default/kept", ".kept"}) EXPECT_TRUE(fs::exists(root / file)) << file;
    for (const char* file : {"loose", "earlier"}) EXPECT_FALSE(fs::exists(root / file)) << file;
    EXPECT_TRUE(fs::exists(ScratchFolder() / "victim/file"));
}

TEST(SharedDirectory, DoesNotClearARootThatIsItselfALink) {
    const fs::path root = InterprocessFolder().parent_path();
    fs::create_directories(root.parent_path());
    WriteFile(ScratchFolder() / "victim/file", "");
    LinkFolder(root, ScratchFolder() / "victim");
    SharedObjectPath("any");
    EXPECT_TRUE(fs::exists(ScratchFolder() / "victim/file"));
}

}  // namespace
}  // namespace Testing
