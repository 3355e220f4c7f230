#include "stdutil/SharedObjectFile.h"

#include <atomic>

#include <boost/interprocess/exceptions.hpp>

#include "stdutil/FileEntries.h"
#include "stdutil/FolderClearing.h"
#include "stdutil/Format.h"
#include "stdutil/Guarded.h"

namespace Tessaran::StdUtil {
namespace {

namespace ipc = boost::interprocess;

// Between a look and a creation, another process may have made the file, and a link that leads
// nowhere looks the same. Twice the same is taken for the link.
constexpr int kAttempts = 3;

constexpr char kRemoved[] = "removed";

struct InterprocessLogger : Guarded<std::shared_ptr<Log::ILogger>> {};

template <class... Arguments>
void Warn(const char* format, const Arguments&... arguments) {
    LogTo(ModuleWide<InterprocessLogger>().Get(), Log::Warn, format, arguments...);
}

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

// Another handle to `file`, the entry `name` of `folder`. Under Wine a reopen goes by the path that
// `file` was opened with, and that may lead elsewhere by now: a handle that is not the very same file,
// still with that name, is closed untouched.
UniqueHandle Reopen(const SharedFolder& folder, HANDLE file, const std::string& name, ACCESS_MASK access) {
    UniqueHandle reopened{NullIfInvalid(ReOpenFile(file, access, kShareAll, 0))};
    if (!reopened) return {};
    const auto index = FileIndexOf(file);
    if (index && FileIndexOf(reopened.get()) == index &&
        IsEntryOf(reopened.get(), folder.RealPath(), Utf8ToWide(name))) {
        return reopened;
    }
    Warn("%1%/%2% is no longer the file that was opened: it is left as it is", folder.Path(), name);
    return {};
}

// Renaming a new file onto the name replaces a link itself, never what it leads to. The system
// refuses where the name is a folder, a link that it cannot tell from one, or a file that is open.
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
    return {.handle = Reopen(folder, made.get(), name, access), .created = true};
}

// A deleted file keeps its name for as long as someone has it open; a renamed one does not. One that
// is mapped cannot be deleted yet, and waits aside for the last to let it go.
bool RemoveEntry(const SharedFolder& folder, HANDLE entry, const std::string& name) {
    const std::wstring aside = NameAside(name, kRemoved);
    if (!RenameWithin(entry, folder.Handle(), folder.RealPath(), aside, false)) return false;
    // Wine renames whatever has the name by then, which may be a link put in the file's place.
    if (!IsEntryOf(entry, folder.RealPath(), aside)) {
        Warn("%1%/%2% was replaced while it was being removed: it is left as it is", folder.Path(), name);
        return false;
    }
    DeleteWhenClosed(entry);
    return true;
}

bool RemoveNamed(const std::string& name, bool filesToo) {
    try {
        const SharedFolder folder;
        const std::wstring wide = Utf8ToWide(name);
        UniqueHandle entry;
        // Where the name is a link, Wine opens what it leads to, and that must stay.
        return OpenEntry(folder.Handle(), wide, {.access = DELETE}, entry) == 0 &&
               IsEntryOf(entry.get(), folder.RealPath(), wide) && (filesToo || !IsPlainFile(entry.get())) &&
               RemoveEntry(folder, entry.get(), name);
    } catch (const ipc::interprocess_exception&) {
        return false;
    }
}

}  // namespace

SharedObjectFile OpenSharedObject(const SharedFolder& folder, const std::string& name, ACCESS_MASK access,
                                  Creation creation, const ipc::permissions& permissions) {
    const std::wstring wide = Utf8ToWide(name);
    const auto* attributes = static_cast<const SECURITY_ATTRIBUTES*>(permissions.get_permissions());
    const EntryRequest open{.access = access, .options = FILE_NON_DIRECTORY_FILE};
    EntryRequest create = open;
    create.disposition = FILE_CREATE;
    create.attributes = FILE_ATTRIBUTE_TEMPORARY;
    create.security = attributes ? attributes->lpSecurityDescriptor : nullptr;
    const auto openAsItIs = [&] {
        SharedObjectFile file;
        const DWORD error = OpenEntry(folder.Handle(), wide, open, file.handle);
        if (error == 0 && !IsFileOf(folder, wide, file.handle)) file.handle.reset();
        return std::pair{error, std::move(file)};
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        auto [error, file] = openAsItIs();
        if (file.handle) return std::move(file);
        if (error == 0) break;
        if (error != ERROR_FILE_NOT_FOUND || creation == Creation::OpenExisting) Throw(error);
        error = OpenEntry(folder.Handle(), wide, create, file.handle);
        if (error == 0) {
            file.created = true;
            return std::move(file);
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) Throw(error);
    }
    if (creation == Creation::OpenOrCreate) {
        if (SharedObjectFile file = ReplaceWithNewFile(folder, name, create); file.handle) return file;
        // Of processes that replace the same link, only the first succeeds; the others use its file.
        if (auto [error, file] = openAsItIs(); file.handle) return std::move(file);
    }
    throw ipc::interprocess_exception(
        ipc::error_info(ipc::path_error),
        Format("%1%/%2% is a link, or no file of the folder: it is left as it is", folder.Path(), name)
            .c_str());
}

SharedObjectFile OpenSharedObject(const std::string& name, ACCESS_MASK access, Creation creation,
                                  const ipc::permissions& permissions) {
    return OpenSharedObject(SharedFolder(), name, access, creation, permissions);
}

bool RemoveSharedObject(const std::string& name) {
    return RemoveNamed(name, true);
}

bool RemoveObstruction(const std::string& name) {
    return RemoveNamed(name, false);
}

bool RemoveSharedObject(const SharedFolder& folder, HANDLE file, const std::string& name) {
    const UniqueHandle deletable = Reopen(folder, file, name, DELETE);
    return deletable && RemoveEntry(folder, deletable.get(), name);
}

void DeleteRemovedObjects(const SharedFolder& folder) noexcept {
    try {
        DeleteFilesEndingWith(folder.Handle(), Utf8ToWide(std::string(".") + kRemoved));
    } catch (const std::exception&) {
        // They wait for the next one.
    }
}

void SetInterprocessLogger(std::shared_ptr<Log::ILogger> logger) {
    ModuleWide<InterprocessLogger>().Exchange(std::move(logger));
}

}  // namespace Tessaran::StdUtil
