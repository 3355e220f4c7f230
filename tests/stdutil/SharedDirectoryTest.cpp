/*
 * Checks where the folder of the shared objects lies, how its name follows from user and boot, and
 * what is cleared from earlier boots. Asking for the path of any shared object triggers the
 * clearing, so the tests lay out a tree, call SharedObjectPath and look at what is left. Many of
 * them put links in the tree, because neither clearing nor locking may reach what a link leads to.
 * Links are made and removed by Unix commands, beside the Windows calls under test.
 */
#include "stdutil/SharedDirectory.h"

#include <future>

#include <boost/interprocess/exceptions.hpp>

#include "stdutil/ScopeExit.h"
#include "stdutil/SharedMemorySegment.h"
#include "support/Unix.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;
using testing::HasSubstr;

TEST(SharedDirectory, IsNamedAfterTheUserInHexadecimal) {
    SetEnvironmentVariableW(L"WINEUSERNAME", L"b\u00E9b");
    std::string folder;
    CreateSharedDirectory(folder);
    // The name is the user's in UTF-8, two digits for each byte: b is 62, the accented letter
    // C3A9, and b again 62.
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
    // Runs even when an assertion ends the test early. Otherwise later tests in this process would
    // still see the substitute.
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
    // The bytes are written in the order in which they are stored, so the number 42 gives 2A000000
    // and not 0000002A.
    EXPECT_EQ(ReadBootStamp(), "2A000000");
    set(L"Power", L"HybridBootAnimationTime", "\x10\x27\0\0"s);
    EXPECT_EQ(ReadBootStamp(), "2A000000_10270000");
    set(L"Memory Management\\PrefetchParameters", L"BootId", "12345");
    // Five bytes instead of four make this value unusable. The stamp then falls back as a whole,
    // although the other value is still good.
    EXPECT_EQ(ReadBootStamp(), "default");
}

TEST(SharedDirectory, ClearsEarlierBootsWhateverTheirNames) {
    const fs::path root = InterprocessFolder().parent_path();
    // The current stamp folder and the file ".kept" are spared just at the top level:
    // "earlier/default" goes although it has the same name.
    for (const wchar_t* file : {L"default/kept", L".kept", L"loose", L"earlier/default/file", L"earlier/.dot",
                                L"\u65E5\u672C/\u65E5"}) {
        WriteFile(root / file, "");
    }
    for (int i = 0; i < 100; ++i) WriteFile(root / "earlier" / std::to_string(i), "");
    // The narrow functions read these names as ways up to the scratch folder.
    WriteFile(ScratchFolder() / "victim/file", "");
    for (const std::wstring separator : {L"\uFF3C", L"\uFF0F", L"\u2216"}) {
        std::wstring name = L"a";
        // The first ".." cancels the "a", and the other four lead up through the four folders
        // between the scratch folder and the stamps. Read that way, the name means the victim.
        for (int i = 0; i < 5; ++i) name += separator + L"..";
        fs::create_directory(root / (name + separator + L"victim"));
    }

    SharedObjectPath("any");
    EXPECT_THAT(std::vector<fs::path>(fs::recursive_directory_iterator(root), {}),
                testing::UnorderedElementsAre(root / ".kept", root / "default", root / "default/kept"));
    EXPECT_TRUE(fs::exists(ScratchFolder() / "victim/file"));
}

TEST(SharedDirectory, ClearsNothingBehindALink) {
    const fs::path root = InterprocessFolder().parent_path();
    const fs::path victim = ScratchFolder() / "victim";
    // The name "z" sorts after those of the links, so its removal shows that a link does not stop
    // the clearing.
    for (const fs::path& file : {victim / "file", root / "earlier/file", root / "z/file"})
        WriteFile(file, "");
    fs::create_directory(victim / "empty");
    // The links lie both at the top and in a folder that is itself cleared.
    for (const fs::path& folder : {root, root / "earlier"}) {
        MakeLink(folder / "to-folder", victim);
        MakeLink(folder / "to-empty", victim / "empty");
        MakeLink(folder / "to-file", victim / "file");
    }

    SharedObjectPath("any");
    EXPECT_TRUE(fs::exists(victim / "file") && fs::exists(victim / "empty"));
    EXPECT_FALSE(fs::exists(root / "earlier/file") || fs::exists(root / "z"));
}

TEST(SharedDirectory, ClearsNothingWhenOneOfItsLevelsIsALink) {
    const fs::path root = InterprocessFolder().parent_path();
    WriteFile(root / "file", "");
    // Goes up from the folder of the stamps, replacing one level at a time by a link to its own
    // contents. The file therefore stays reachable under its usual path, and would be deleted if
    // the link were followed.
    for (fs::path level = root; level != ScratchFolder(); level = level.parent_path()) {
        const fs::path elsewhere = level.string() + "-elsewhere";
        fs::rename(level, elsewhere);
        MakeLink(level, elsewhere);
        EXPECT_THAT([] { SharedObjectPath("any"); },
                    testing::ThrowsMessage<boost::interprocess::interprocess_exception>(
                        HasSubstr(level.generic_string() + " is a link")));
        EXPECT_TRUE(fs::exists(root / "file")) << level;
        // Removes the link itself, so the real folder can take its name back and the next turn has
        // a link at one level only.
        RunUnix("rm " + UnixName(level.parent_path()) + "/" + level.filename().string());
        fs::rename(elsewhere, level);
    }
}

TEST(SharedDirectory, MakesAndOpensNothingBelowALevelThatIsALink) {
    const fs::path stamp = InterprocessFolder();
    const fs::path elsewhere = ScratchFolder() / "elsewhere";
    // As a stamp folder, and as a user's folder.
    for (const char* file : {"TsSSOAppState-v2.lock", "interprocess/default/TsSSOAppState-v2.lock"}) {
        // Each path is where the segment's lock file would be found through one of the two links,
        // so following either would open a file of the user's.
        WriteFile(elsewhere / file, "the user's");
    }
    const auto before = FilesBelow(elsewhere);
    SharedObjectPath("any");
    for (const fs::path& level : {stamp, stamp.parent_path().parent_path()}) {
        fs::remove_all(level);
        MakeLink(level, elsewhere);
        SharedMemorySegment segment("TsSSOAppState-v2", 4096, nullptr, 10ms);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(segment.Lock());
        testing::internal::GetCapturedStdout();
        // Compares everything below the folder, so a file made there would show as well as a
        // changed one.
        EXPECT_EQ(FilesBelow(elsewhere), before) << level;
        RunUnix("rm " + UnixName(level.parent_path()) + "/" + level.filename().string());
    }
}

TEST(SharedDirectory, ClearsNothingBehindALinkThatTakesAFoldersPlaceMeanwhile) {
    const fs::path root = InterprocessFolder().parent_path();
    WriteFile(ScratchFolder() / "victim/file", "");
    // The first folder keeps the clearing busy, with the second one listed but not yet opened.
    for (int i = 0; i < 500; ++i) WriteFile(root / "a" / std::to_string(i), "");
    fs::create_directory(root / "b");
    auto swap = std::async(std::launch::async, [&] {
        // The loop spins until the first file of "a" is gone, a sign that the clearing is under
        // way, and the limit on its turns ends it if that never happens. The link is made even if
        // the clearing has already removed "b".
        RunUnix("cd " + UnixName(root) + "; touch ../ready; " +
                "while [ -e a/0 ] && [ $((turns += 1)) -lt 5000000 ]; do :; done; " + "rmdir b; ln -s " +
                UnixName(ScratchFolder() / "victim") + " b");
    });
    // Clearing must not start before the shell is watching. The sign lies above the folder that is
    // cleared.
    ASSERT_TRUE(Eventually([&] { return fs::exists(root.parent_path() / "ready"); }));
    SharedObjectPath("any");
    swap.get();
    // This has to hold whichever side wins the race.
    EXPECT_TRUE(fs::exists(ScratchFolder() / "victim/file"));
}

}  // namespace
}  // namespace Testing
