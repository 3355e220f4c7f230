// The entries of folders that other accounts may change at any moment. Each is opened relative to a
// handle of its folder, as itself rather than what a link there leads to, and then used only through
// its own handle, since its name may lead elsewhere a moment later.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "stdutil/Handles.h"

namespace Tessaran::StdUtil {

/// Without FILE_SHARE_DELETE, nobody can rename or replace what we have open.
inline constexpr DWORD kPinned = FILE_SHARE_READ | FILE_SHARE_WRITE;

struct EntryRequest {
    ACCESS_MASK access = 0;
    DWORD share = kShareAll;
    /// FILE_OPEN, or FILE_CREATE, which never goes through a link.
    ULONG disposition = FILE_OPEN;
    /// Such as FILE_DIRECTORY_FILE or FILE_NON_DIRECTORY_FILE.
    ULONG options = 0;
    ULONG attributes = FILE_ATTRIBUTE_NORMAL;
    PSECURITY_DESCRIPTOR security = nullptr;
};

/// Opens or makes the entry `name` of `folder`: the entry itself on Windows, even if it is a link. Gives
/// 0, or the system's error code.
DWORD OpenEntry(HANDLE folder, const std::wstring& name, const EntryRequest& request, UniqueHandle& entry);

/// The path by which the system reaches `file` in the end, with a separator behind; empty when unknown.
/// It begins with "\\?\".
std::wstring RealPathOf(HANDLE file);

/// Whether `entry` is the entry `name` of the folder whose real path is `folderRealPath`. Wine opens
/// what a link leads to, whatever it is told, and this is how that shows.
bool IsEntryOf(HANDLE entry, const std::wstring& folderRealPath, const std::wstring& name);

/// Neither a link nor a file.
bool IsPlainFolder(HANDLE entry);
/// Neither a link nor a folder.
bool IsPlainFile(HANDLE entry);

/// Gives `entry` the name `name` in `folder`, whose real path is `folderRealPath`. Replacing a link
/// replaces the link, never what it leads to. Needs DELETE access.
bool RenameWithin(HANDLE entry, HANDLE folder, const std::wstring& folderRealPath, const std::wstring& name,
                  bool replace);

/// Has `entry` deleted once the last handle to it is closed. Needs DELETE access. The system refuses
/// while anybody maps the file.
bool DeleteWhenClosed(HANDLE entry);

/// The number that tells the files of one volume apart. The documented calls also look the volume up,
/// for which all processes queue under Wine.
std::optional<LONGLONG> FileIndexOf(HANDLE file);

/// Grows or cuts the file; new bytes are zeros.
bool SetFileSize(HANDLE file, std::uint64_t size);

}  // namespace Tessaran::StdUtil
