#include "stdutil/SharedDirectory.h"

#include <windows.h>

#include <boost/algorithm/hex.hpp>
#include <boost/interprocess/detail/intermodule_singleton.hpp>
#include <boost/interprocess/detail/shared_dir_helpers.hpp>
#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/permissions.hpp>

#include "stdutil/Environment.h"
#include "stdutil/FileEntries.h"
#include "stdutil/FolderClearing.h"
#include "stdutil/Format.h"
#include "stdutil/Guarded.h"
#include "stdutil/Handles.h"
#include "stdutil/Paths.h"
#include "stdutil/Registry.h"

namespace boost::interprocess::ipcdetail {

// The name of this type is its key in the map of singletons that all modules of a process share.
struct windows_bootstamp_tssso {
    std::string stamp = Tessaran::StdUtil::ReadBootStamp();
};

void get_shared_dir(std::string& shared_dir) {
    Tessaran::StdUtil::CreateSharedDirectory(shared_dir);
}

void get_shared_dir(std::wstring& shared_dir) {
    std::string folder;
    get_shared_dir(folder);
    shared_dir = Tessaran::StdUtil::Utf8ToWide(folder);
}

}  // namespace boost::interprocess::ipcdetail

namespace Tessaran::StdUtil {
namespace {

namespace ipc = boost::interprocess;

constexpr char kDefaultProgramData[] = "C:/ProgramData";

std::string CommonAppDataFromRegistry() {
    std::string folder;
    ipc::winapi::get_shared_documents_folder(folder);
    return folder;
}

std::string UserNameInHex() {
    wchar_t name[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH + 1;
    return GetUserNameW(name, &size) ? boost::algorithm::hex(WideToUtf8(name)) : std::string();
}

const std::string& BootStamp() {
    using ipc::ipcdetail::windows_bootstamp_tssso;
    static const auto& stamp =
        *new std::string(ipc::ipcdetail::intermodule_singleton<windows_bootstamp_tssso>::get().stamp);
    return stamp;
}

constexpr ACCESS_MASK kLevelAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE;

// Where the last walk through the levels found the stamp root, as the system reaches it.
struct VerifiedStampRoot : Guarded<std::wstring> {};

[[noreturn]] void Throw(DWORD error) {
    throw ipc::interprocess_exception(ipc::error_info(static_cast<int>(error)));
}

}  // namespace

std::string GetProgramDataFolder() {
    std::string folder;
    try {
        folder = WideToUtf8(GetKnownProgramDataFolder());
        if (folder.empty()) folder = WideToUtf8(ReadEnvironmentVariable(L"PROGRAMDATA", 1024));
        if (folder.empty()) folder = CommonAppDataFromRegistry();
    } catch (const std::exception&) {
        folder.clear();
    }
    return (folder.empty() ? kDefaultProgramData : folder) + "/Tessaran";
}

std::string ReadBootStamp() {
    const std::wstring sessionManager =
        L"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    const auto bootId =
        ReadRegistryBytes(sessionManager + L"\\Memory Management\\PrefetchParameters", L"BootId", 4);
    if (!bootId) return "default";
    // A fast start-up keeps the boot id, but changes this value.
    const auto hybrid =
        ReadRegistryBytes(sessionManager + L"\\Power", L"HybridBootAnimationTime", bootId->size());
    return boost::algorithm::hex(*bootId) + (hybrid ? "_" + boost::algorithm::hex(*hybrid) : "");
}

SharedFolder::SharedFolder() {
    const std::string vendor = GetProgramDataFolder();
    const std::string user = UserNameInHex();
    if (!OpenKnownStampRoot(vendor + "/TsSSO/" + user + "/interprocess")) {
        // The program-data folder is the machine's own; what lies below it is open to all.
        path_ = vendor.substr(0, vendor.rfind('/'));
        levels_.emplace_back(
            NullIfInvalid(CreateFileW(Utf8ToWide(path_).c_str(), kLevelAccess, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
        if (!levels_.back()) Throw(GetLastError());
        realPath_ = RealPathOf(Handle());
        for (const char* level : {"Tessaran", "TsSSO", user.c_str(), "interprocess"}) OpenLevel(level);
        ModuleWide<VerifiedStampRoot>().Exchange(realPath_);
    }
    const HANDLE stampRoot = Handle();
    OpenLevel(BootStamp());
    ClearFolder(stampRoot, BootStamp());
}

// Opening every level costs as much as a registry read, and nearly always the stamp root is where the
// last walk found it. Reached there again, it is that very folder, with no link on the way.
bool SharedFolder::OpenKnownStampRoot(const std::string& path) {
    const std::wstring known = ModuleWide<VerifiedStampRoot>().Get();
    if (known.empty()) return false;
    UniqueHandle root{
        NullIfInvalid(CreateFileW(Utf8ToWide(path).c_str(), kLevelAccess, kPinned, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))};
    if (!IsPlainFolder(root.get()) || !EqualsIgnoringCase(RealPathOf(root.get()), known)) return false;
    path_ = path;
    realPath_ = known;
    levels_.push_back(std::move(root));
    return true;
}

void SharedFolder::OpenLevel(const std::string& name) {
    path_ += "/" + name;
    // An unreadable user name leaves two separators in a row, which the system reads as one.
    if (name.empty()) return;
    const std::wstring wide = Utf8ToWide(name);
    UniqueHandle level;
    EntryRequest request{.access = kLevelAccess, .share = kPinned};
    DWORD error = OpenEntry(Handle(), wide, request, level);
    if (error == ERROR_FILE_NOT_FOUND) {
        ipc::permissions everyone;
        everyone.set_unrestricted();
        request.disposition = FILE_CREATE;
        request.options = FILE_DIRECTORY_FILE;
        request.security =
            static_cast<SECURITY_ATTRIBUTES*>(everyone.get_permissions())->lpSecurityDescriptor;
        error = OpenEntry(Handle(), wide, request, level);
        // Somebody else has just made it.
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            error = OpenEntry(Handle(), wide, {.access = kLevelAccess, .share = kPinned}, level);
        }
    }
    if (error != 0) Throw(error);
    std::wstring real = RealPathOf(level.get());
    // Wine opens what a link leads to, whatever it is told, and this is how that shows.
    if (!IsPlainFolder(level.get()) || real.empty() || !EqualsIgnoringCase(real, realPath_ + wide + L'\\')) {
        throw ipc::interprocess_exception(
            ipc::error_info(ipc::path_error),
            Format("%1% is a link, or no folder: nothing is made or opened below it", path_).c_str());
    }
    realPath_ = std::move(real);
    levels_.push_back(std::move(level));
}

void CreateSharedDirectory(std::string& folder) {
    folder = SharedFolder().Path();
}

std::string SharedObjectPath(const std::string& name) {
    std::string folder;
    CreateSharedDirectory(folder);
    return folder + "/" + name;
}

}  // namespace Tessaran::StdUtil
