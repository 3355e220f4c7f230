#include "stdutil/SharedObjectFile.h"

#include <atomic>

#include <boost/interprocess/exceptions.hpp>

#include "stdutil/FileEntries.h"
#include "stdutil/Format.h"
#include "stdutil/SharedDirectory.h"

namespace Tessaran::StdUtil {
namespace {

namespace ipc = boost::interprocess;

// Between a look and a creation, another process may have made the file, and a link that leads
// nowhere looks the same. Twice the same is taken for the link.
constexpr int kAttempts = 3;

[[noreturn]] void Throw(DWORD error) {
    throw ipc::interprocess_exception(ipc::error_info(static_cast<int>(error)));
}

// Unique in the folder, so that it is never another's.
std::wstring NameAside(const std::string& name, const char* purpose) {
    static std::atomic<unsigned> count = 0;
    return Utf8ToWide(
        Format("%1%.%2%-%3%-%4%.%5%", name, GetCurrentProcessId(), GetTickCount64(), ++count, purpose));
}

bool IsFileOf(const SharedFolder& folder, const std::wstring& name, const UniqueHandle& file) {
    return IsPlainFile(file.get()) && IsEntryOf(file.get(), folder.RealPath(), name);
}

// Renaming a new file onto the name replaces a link itself, never what it leads to. The system
// refuses where the name is a folder, or a link that it cannot tell from one.
SharedObjectFile ReplaceWithNewFile(const SharedFolder& folder, const std::string& name,
                                    EntryRequest create) {
    const ACCESS_MASK access = create.access;
    create.access |= DELETE;
    UniqueHandle made;
    if (OpenEntry(folder.Handle(), NameAside(name, "new"), create, made) != 0) return {};
    const std::wstring wide = Utf8ToWide(name);
    if (!RenameWithin(made.get(), folder.Handle(), folder.RealPath(), wide, true) ||
        !IsFileOf(folder, wide, made)) {
        DeleteWhenClosed(made.get());
        return {};
    }
    // Whoever opens the file must otherwise share its deletion with us.
    return {.handle = ReopenFile(made.get(), access), .created = true};
}

// A deleted file keeps its name for as long as someone has it open; a renamed one does not.
bool RemoveEntry(const SharedFolder& folder, HANDLE entry, const std::string& name) {
    if (!RenameWithin(entry, folder.Handle(), folder.RealPath(), NameAside(name, "removed"), false)) {
        return false;
    }
    // Unlike a deletion of the file, this is not refused while somebody has it mapped.
    ReopenFile(entry, DELETE, FILE_FLAG_DELETE_ON_CLOSE);
    return true;
}

}  // namespace

SharedObjectFile OpenSharedObject(const std::string& name, ACCESS_MASK access, Creation creation,
                                  const ipc::permissions& permissions) {
    const SharedFolder folder;
    const std::wstring wide = Utf8ToWide(name);
    const auto* attributes = static_cast<const SECURITY_ATTRIBUTES*>(permissions.get_permissions());
    const EntryRequest open{.access = access, .options = FILE_NON_DIRECTORY_FILE};
    EntryRequest create = open;
    create.disposition = FILE_CREATE;
    create.attributes = FILE_ATTRIBUTE_TEMPORARY;
    create.security = attributes ? attributes->lpSecurityDescriptor : nullptr;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        SharedObjectFile file;
        DWORD error = OpenEntry(folder.Handle(), wide, open, file.handle);
        if (error == 0 && IsFileOf(folder, wide, file.handle)) return file;
        if (error == 0) break;
        if (error != ERROR_FILE_NOT_FOUND || creation == Creation::OpenExisting) Throw(error);
        error = OpenEntry(folder.Handle(), wide, create, file.handle);
        if (error == 0) {
            file.created = true;
            return file;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) Throw(error);
    }
    if (creation == Creation::OpenOrCreate) {
        if (SharedObjectFile file = ReplaceWithNewFile(folder, name, create); file.handle) return file;
    }
    throw ipc::interprocess_exception(
        ipc::error_info(ipc::path_error),
        Format("%1%/%2% is a link, or no file of the folder: it is left as it is", folder.Path(), name)
            .c_str());
}

bool RemoveSharedObject(const std::string& name) {
    try {
        const SharedFolder folder;
        const std::wstring wide = Utf8ToWide(name);
        UniqueHandle entry;
        // Where the name is a link, Wine opens what it leads to, and that must stay.
        return OpenEntry(folder.Handle(), wide, {.access = DELETE}, entry) == 0 &&
               IsEntryOf(entry.get(), folder.RealPath(), wide) && RemoveEntry(folder, entry.get(), name);
    } catch (const ipc::interprocess_exception&) {
        return false;
    }
}

bool RemoveSharedObject(HANDLE file, const std::string& name) {
    try {
        const SharedFolder folder;
        const UniqueHandle deletable = ReopenFile(file, DELETE);
        return deletable && RemoveEntry(folder, deletable.get(), name);
    } catch (const ipc::interprocess_exception&) {
        return false;
    }
}

}  // namespace Tessaran::StdUtil
