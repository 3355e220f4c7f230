#include "stdutil/FileEntries.h"

#include <winternl.h>

#include <vector>

#include "stdutil/Text.h"

namespace Tessaran::StdUtil {
namespace {

bool HasAttributes(HANDLE entry, DWORD wanted) {
    FILE_BASIC_INFO info{};
    return entry && GetFileInformationByHandleEx(entry, FileBasicInfo, &info, sizeof info) &&
           (info.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == wanted;
}

}  // namespace

DWORD OpenEntry(HANDLE folder, const std::wstring& name, const EntryRequest& request, UniqueHandle& entry) {
    UNICODE_STRING relative{};
    RtlInitUnicodeString(&relative, name.c_str());
    OBJECT_ATTRIBUTES attributes{};
    InitializeObjectAttributes(&attributes, &relative, OBJ_CASE_INSENSITIVE, folder, request.security);
    HANDLE opened = nullptr;
    IO_STATUS_BLOCK status{};
    const NTSTATUS outcome =
        NtCreateFile(&opened, request.access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &status,
                     nullptr, request.attributes, request.share, request.disposition,
                     request.options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (outcome < 0) return RtlNtStatusToDosError(outcome);
    entry.reset(opened);
    return 0;
}

std::wstring RealPathOf(HANDLE file) {
    std::wstring path(MAX_PATH, 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto size = static_cast<DWORD>(path.size());
        const DWORD length = GetFinalPathNameByHandleW(file, path.data(), size, VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < size) {
            path.resize(length);
            return path.ends_with(L'\\') ? path : path + L'\\';
        }
        path.resize(length + 1);
    }
    return {};
}

bool IsEntryOf(HANDLE entry, const std::wstring& folderRealPath, const std::wstring& name) {
    return !folderRealPath.empty() && EqualsIgnoringCase(RealPathOf(entry), folderRealPath + name + L'\\');
}

bool IsPlainFolder(HANDLE entry) {
    return HasAttributes(entry, FILE_ATTRIBUTE_DIRECTORY);
}

bool IsPlainFile(HANDLE entry) {
    return HasAttributes(entry, 0);
}

bool RenameWithin(HANDLE entry, HANDLE folder, const std::wstring& folderRealPath, const std::wstring& name,
                  bool replace) {
    const auto rename = [&](HANDLE root, const std::wstring& path) {
        std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t));
        auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
        info->ReplaceIfExists = replace;
        info->RootDirectory = root;
        info->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
        path.copy(info->FileName, path.size());
        return SetFileInformationByHandle(entry, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
    };
    if (rename(folder, name)) return true;
    // Wine knows no root folder here, and would take the bare name for one in the current folder.
    constexpr std::wstring_view kDosPrefix = L"\\\\?\\";
    return GetLastError() == ERROR_INVALID_PARAMETER && folderRealPath.starts_with(kDosPrefix) &&
           rename(nullptr, L"\\??\\" + folderRealPath.substr(kDosPrefix.size()) + name);
}

bool DeleteWhenClosed(HANDLE entry) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition);
}

std::optional<LONGLONG> FileIndexOf(HANDLE file) {
    FILE_INTERNAL_INFORMATION info{};
    IO_STATUS_BLOCK status{};
    if (NtQueryInformationFile(file, &status, &info, sizeof info, FileInternalInformation) < 0) {
        return std::nullopt;
    }
    return info.IndexNumber.QuadPart;
}

bool SetFileSize(HANDLE file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

}  // namespace Tessaran::StdUtil
