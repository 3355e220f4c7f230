// Boost's `remove_all` would not do: it follows links under Wine, and recurses as deep as a tree goes.
#include "stdutil/FolderClearing.h"

#include <vector>

#include "stdutil/FileEntries.h"
#include "stdutil/Text.h"

namespace Tessaran::StdUtil {
namespace {

// Ours are flat; a tree that somebody has planted must not use up the host's stack.
constexpr int kMaxDepth = 32;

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

void RemoveEntry(HANDLE folder, const std::wstring& name, int depth) {
    UniqueHandle entry;
    if (OpenEntry(folder, name, {.access = DELETE | FILE_LIST_DIRECTORY, .share = kPinned}, entry) != 0 ||
        !IsEntryOf(entry.get(), RealPathOf(folder), name)) {
        return;
    }
    if (depth < kMaxDepth && IsPlainFolder(entry.get())) {
        for (const std::wstring& inner : NamesIn(entry.get())) RemoveEntry(entry.get(), inner, depth + 1);
    }
    DeleteWhenClosed(entry.get());
}

}  // namespace

void DeleteFilesEndingWith(HANDLE folder, std::wstring_view suffix) {
    const std::wstring folderRealPath = RealPathOf(folder);
    for (const std::wstring& name : NamesIn(folder)) {
        UniqueHandle entry;
        if (name.ends_with(suffix) &&
            OpenEntry(folder, name, {.access = DELETE, .options = FILE_NON_DIRECTORY_FILE}, entry) == 0 &&
            IsPlainFile(entry.get()) && IsEntryOf(entry.get(), folderRealPath, name)) {
            DeleteWhenClosed(entry.get());
        }
    }
}

void ClearFolder(HANDLE folder, const std::string& keep) {
    std::vector<std::wstring> names = NamesIn(folder);
    std::erase_if(names, [kept = Utf8ToWide(keep)](const std::wstring& name) {
        return name.starts_with(L'.') || name == kept;
    });
    for (const std::wstring& name : names) RemoveEntry(folder, name, 0);
}

}  // namespace Tessaran::StdUtil
