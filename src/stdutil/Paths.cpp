#include "stdutil/Paths.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <set>

#include <boost/filesystem/operations.hpp>

#include "stdutil/Handles.h"
#include "stdutil/Text.h"

namespace Tessaran::StdUtil {
namespace {

namespace fs = boost::filesystem;

std::wstring KnownFolder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY | KF_FLAG_NO_ALIAS, nullptr, &path);
    const Unique<wchar_t*, CoTaskMemFree> owner(path);
    return SUCCEEDED(result) ? TextOrEmpty(path) : std::wstring();
}

std::wstring ModulePath(HMODULE module) {
    // A result that fills the buffer was cut, and would name some other file.
    for (std::wstring path(MAX_PATH, 0);; path.resize(path.size() * 2)) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) return NormalizePath(path.substr(0, length));
    }
}

std::wstring FolderOf(const std::wstring& path) {
    return fs::path(path).parent_path().generic_wstring();
}

}  // namespace

std::wstring GenericPathString(std::wstring path) {
    std::ranges::replace(path, L'\\', L'/');
    return path;
}

std::wstring AppendPath(const std::wstring& folder, const std::wstring& name) {
    return (fs::path(folder) / name).generic_wstring();
}

std::wstring FileNameOf(const std::wstring& path) {
    return fs::path(path).filename().generic_wstring();
}

bool PathExists(const std::wstring& path) {
    boost::system::error_code error;
    return fs::exists(path, error);
}

std::wstring NormalizePath(const std::wstring& path) {
    const std::wstring generic = GenericPathString(path);
    std::wstring result = Join(Split(generic, L"/"), L"/");
    if (result.empty()) return result;
    if (generic.starts_with(L"//")) return L"//" + result;
    const bool isDriveRoot = result.size() == 2 && result.back() == L':' && generic.ends_with(L'/');
    return isDriveRoot ? result + L'/' : result;
}

std::wstring GetExePath() {
    return ModulePath(nullptr);
}

std::wstring GetExeDirectory() {
    return FolderOf(GetExePath());
}

std::wstring GetExeFileName() {
    return FileNameOf(GetExePath());
}

std::wstring GetExeBaseName() {
    return fs::path(GetExeFileName()).stem().wstring();
}

std::wstring GetModuleFilePath(const std::wstring& moduleName) {
    const HMODULE module = GetModuleHandleW(moduleName.c_str());
    return module ? ModulePath(module) : std::wstring();
}

std::wstring GetModuleDirectory(const std::wstring& moduleName) {
    return FolderOf(GetModuleFilePath(moduleName));
}

std::wstring GetLocalAppDataFolder() {
    return KnownFolder(FOLDERID_LocalAppData);
}

std::wstring GetKnownProgramDataFolder() {
    return KnownFolder(FOLDERID_ProgramData);
}

std::wstring ResolvePathVariable(const std::wstring& name) {
    const auto is = [&](const wchar_t* known) { return EqualsIgnoringCase(name, known); };
    if (is(L"ProgramFiles")) return KnownFolder(FOLDERID_ProgramFiles);
    if (is(L"ExePath") || is(L"AppPath")) return GetExeDirectory();
    if (is(L"AppData")) return KnownFolder(FOLDERID_RoamingAppData);
    if (is(L"LocalAppData")) return GetLocalAppDataFolder();
    return {};
}

int ExpandVariables(std::wstring& text, const VariableResolver& resolver) {
    int matches = 0;
    for (size_t open = text.find(L'%'); open != text.npos; ++matches) {
        const size_t close = text.find(L'%', open + 1);
        if (close == text.npos) break;
        size_t length = close + 1 - open;
        if (std::wstring value; resolver(text.substr(open + 1, length - 2), value)) {
            text.replace(open, length, value);
            length = value.size();
        }
        open = text.find(L'%', open + length);
    }
    return matches;
}

void ExpandPathVariables(std::vector<std::wstring>& paths) {
    for (std::wstring& path : paths) {
        ExpandVariables(path, [](const std::wstring& name, std::wstring& value) {
            value = ResolvePathVariable(name);
            return !value.empty();
        });
        path = NormalizePath(path);
    }
}

bool FindFileInDirectories(const std::wstring& fileName, const std::vector<std::wstring>& folders,
                           std::wstring& found) {
    for (const std::wstring& folder : folders) {
        found = AppendPath(folder, fileName);
        if (PathExists(found)) return true;
    }
    found.clear();
    return false;
}

size_t RemoveDuplicates(std::vector<std::wstring>& list) {
    std::set<std::wstring> seen;
    return std::erase_if(list, [&](const std::wstring& entry) { return !seen.insert(entry).second; });
}

std::string GetBuildConfiguration() {
    return "x64-Release";
}

}  // namespace Tessaran::StdUtil
