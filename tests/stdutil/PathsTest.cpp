/*
 * Checks how paths are brought to one form, how variables in them are expanded, and how modules
 * and files are found, together with the reading of texts from the registry. The path tests
 * compare exact strings with forward slashes, the form in which the functions hand paths on. The
 * search test builds real folders in the scratch folder, and the registry test writes raw bytes
 * under the current user's key.
 */
#include "stdutil/Paths.h"

#include <boost/filesystem/operations.hpp>

#include "stdutil/Registry.h"
#include "support/Unix.h"

namespace Testing {
namespace {

using namespace Tessaran::StdUtil;
using testing::ElementsAre;

TEST(Paths, NormalFormKeepsOnlyTheSeparatorsThatMatter) {
    // A slash survives at the end of a drive's root and a double one at the start of a share. A
    // single leading slash is dropped, and ".." is kept, not resolved.
    for (const auto& [path, normal] : {std::pair{LR"(C:\Dir\\Sub\)", L"C:/Dir/Sub"},
                                       {LR"(C:\\)", L"C:/"},
                                       {L"C:", L"C:"},
                                       {L"/tmp/", L"tmp"},
                                       {L"a/../b", L"a/../b"},
                                       {L"//", L""},
                                       {L"", L""},
                                       {LR"(\\server\share\\x\)", L"//server/share/x"}}) {
        EXPECT_EQ(NormalizePath(path), normal);
    }
}

TEST(Paths, KnownVariablesAreExpandedAndOthersStay) {
    // In the last text the first two percent signs enclose no name and stay, and the third opens
    // the variable.
    std::vector<std::wstring> paths{L"%exepath%\\..", L"%Other%/50%", L"%%%AppPath%"};
    ExpandPathVariables(paths);
    const std::wstring bin = BinFolder().generic_wstring();
    EXPECT_THAT(paths, ElementsAre(bin + L"/..", L"%Other%/50%", L"%%" + bin));

    std::wstring text = L"%A%%B%";
    // Both variables get the value %B%. A count of 2 shows that inserted text is not expanded
    // again, which here would never end.
    EXPECT_EQ(ExpandVariables(text, [](auto&, auto& value) { return value = L"%B%", true; }), 2);
    EXPECT_EQ(text, L"%B%%B%");
    EXPECT_EQ(ResolvePathVariable(L"programfiles"), L"C:\\Program Files");
    EXPECT_TRUE(ResolvePathVariable(L"AppData").ends_with(L"Roaming"));
    EXPECT_TRUE(ResolvePathVariable(L"LocalAppData").ends_with(L"Local"));
}

TEST(Paths, ModulesAreFoundOnlyWhenLoaded) {
    EXPECT_EQ(GetExeBaseName(), L"unit_tests");
    EXPECT_EQ(GetModuleDirectory(L"libstdc++-6.dll"), BinFolder().generic_wstring());
    EXPECT_EQ(GetModuleDirectory(L"absent.dll"), L"");
}

TEST(Paths, SearchTakesTheFirstFolderAndPassesOverThoseItCannotExamine) {
    WriteFile(ScratchFolder() / "a/file", "");
    WriteFile(ScratchFolder() / "b/file", "");
    const std::wstring scratch = ScratchFolder().generic_wstring();
    fs::create_directory(ScratchFolder() / "loop");
    // A link to itself cannot be resolved, so examining it throws instead of saying that the file
    // is absent.
    MakeLink(ScratchFolder() / "loop/file", ScratchFolder() / "loop/file");
    ASSERT_THROW(boost::filesystem::exists(scratch + L"/loop/file"), boost::filesystem::filesystem_error);
    // The scratch folder occurs twice, hence one removal. "b" stands before "a", so the result
    // shows that the order of the list is kept.
    std::vector<std::wstring> folders{scratch + L"/loop", scratch, scratch + L"/b", scratch, scratch + L"/a"};
    EXPECT_EQ(RemoveDuplicates(folders), 1u);
    std::wstring found;
    EXPECT_TRUE(FindFileInDirectories(L"file", folders, found));
    EXPECT_EQ(found, scratch + L"/b/file");
    // A search in vain also clears the result of the one before.
    EXPECT_FALSE(FindFileInDirectories(L"other", folders, found));
    EXPECT_EQ(found, L"");
}

TEST(Registry, ReadsTextsWithOrWithoutTerminatorAndFallsBackToTheDefault) {
    const auto set = [](const wchar_t* name, const std::wstring& text) {
        // As REG_BINARY the value gets exactly these bytes, two for each character, and no
        // terminator is added.
        RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\RegistryTest", name, REG_BINARY, text.data(),
                        static_cast<DWORD>(text.size() * 2));
    };
    set(L"bare", L"abc");
    set(L"terminated", L"ab\0c"s);
    set(L"large", std::wstring(3000, L'x'));
    const std::wstring key = L"hkey_current_user/Software/RegistryTest";
    EXPECT_EQ(ReadRegistryString(key, L"bare", L"-"), L"abc");
    EXPECT_EQ(ReadRegistryString(key, L"terminated", L"-"), L"ab");
    // A text of 6000 bytes is too long and gives the default, not its beginning.
    EXPECT_EQ(ReadRegistryString(key, L"large", L"-"), L"-");
    EXPECT_EQ(ReadRegistryString(key, L"missing", L"-"), L"-");
    // The root key must be written out, though its case and the kind of slash do not matter.
    EXPECT_EQ(ReadRegistryString(L"HKCU\\Software\\RegistryTest", L"bare", L"-"), L"-");
}

}  // namespace
}  // namespace Testing
