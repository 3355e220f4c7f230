// Boost's `remove_all` would not do: it follows links under Wine, and recurses as deep as a tree goes.
#include "stdutil/FolderClearing.h"

#include <windows.h>

#include <winternl.h>

#include "stdutil/Handles.h"
#include "stdutil/Text.h"

namespace Tessaran::StdUtil {
namespace {

// Ours are flat; a tree that somebody has planted must not use up the host's stack.
constexpr int kMaxDepth = 32;

// Without FILE_SHARE_DELETE, nobody can rename or replace what we have open.
constexpr DWORD kPinned = FILE_SHARE_READ | FILE_SHARE_WRITE;

UniqueHandle OpenFolder(const std::string& path) {
    return UniqueHandle{NullIfInvalid(CreateFileA(path.c_str(), FILE_LIST_DIRECTORY, kShareAll, nullptr,
                                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr))};
}

// Wide, because the narrow functions turn some characters into separators.
std::vector<std::wstring> NamesIn(HANDLE folder) {
    std::vector<std::wstring> names;
    alignas(FILE_ID_BOTH_DIR_INFO) char buffer[2048];
    while (GetFileInformationByHandleEx(folder, FileIdBothDirectoryInfo, buffer, sizeof buffer)) {
        for (const char* next = buffer; next;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(next);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") names.emplace_back(name);
            next = entry->NextEntryOffset != 0 ? next + entry->NextEntryOffset : nullptr;
        }
    }
    return names;
}

// Ends in a separator; empty when unknown.
std::wstring RealPathOf(HANDLE file) {
    std::wstring path(GetFinalPathNameByHandleW(file, nullptr, 0, VOLUME_NAME_NT) + 1, 0);
    const auto size = static_cast<DWORD>(path.size());
    const DWORD length = GetFinalPathNameByHandleW(file, path.data(), size, VOLUME_NAME_NT);
    if (length == 0 || length >= size) return {};
    path.resize(length);
    return path.ends_with(L'\\') ? path : path + L'\\';
}

// The entry itself, even if it is a link; never what that points to.
UniqueHandle OpenEntry(HANDLE folder, const std::wstring& name, ACCESS_MASK access) {
    UNICODE_STRING relative{};
    RtlInitUnicodeString(&relative, name.c_str());
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &relative, OBJ_CASE_INSENSITIVE, folder, nullptr);
    HANDLE opened = nullptr;
    IO_STATUS_BLOCK status{};
    if (NtOpenFile(&opened, access | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes,
                   &status, kPinned, FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT) < 0) {
        return nullptr;
    }
    UniqueHandle entry{opened};
    // Wine follows the links of its own file system, whatever it is told.
    if (!EqualsIgnoringCase(RealPathOf(opened), RealPathOf(folder) + name + L'\\')) entry.reset();
    return entry;
}

bool IsPlainFolder(HANDLE entry) {
    FILE_BASIC_INFO info{};
    return GetFileInformationByHandleEx(entry, FileBasicInfo, &info, sizeof info) &&
           (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void RemoveEntry(HANDLE folder, const std::wstring& name, int depth) {
    const UniqueHandle entry = OpenEntry(folder, name, DELETE);
    if (!entry) return;
    if (depth < kMaxDepth && IsPlainFolder(entry.get())) {
        for (const std::wstring& inner : NamesIn(entry.get())) RemoveEntry(entry.get(), inner, depth + 1);
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

void ClearFolder(const std::string& base, const std::vector<std::string>& levels, const std::string& keep) {
    const auto unwantedIn = [kept = Utf8ToWide(keep)](const UniqueHandle& folder) {
        std::vector<std::wstring> names = NamesIn(folder.get());
        std::erase_if(names,
                      [&](const std::wstring& name) { return name.starts_with(L'.') || name == kept; });
        return names;
    };
    // Nearly always there is nothing to do, and for only looking the path is good enough.
    if (unwantedIn(OpenFolder(base + "/" + Join(levels, "/"))).empty()) return;

    std::vector<UniqueHandle> pinned;
    pinned.push_back(OpenFolder(base));
    for (const std::string& level : levels) {
        if (level.empty()) continue;
        pinned.push_back(pinned.back() ? OpenEntry(pinned.back().get(), Utf8ToWide(level), 0) : nullptr);
        if (!IsPlainFolder(pinned.back().get())) return;
    }
    for (const std::wstring& name : unwantedIn(pinned.back())) RemoveEntry(pinned.back().get(), name, 0);
}

}  // namespace Tessaran::StdUtil
