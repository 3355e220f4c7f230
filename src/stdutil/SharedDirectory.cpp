#include "stdutil/SharedDirectory.h"

#include <windows.h>

#include <atomic>

#include <boost/algorithm/hex.hpp>
#include <boost/interprocess/detail/intermodule_singleton.hpp>
#include <boost/interprocess/detail/shared_dir_helpers.hpp>
#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/permissions.hpp>

#include "stdutil/Environment.h"
#include "stdutil/FolderClearing.h"
#include "stdutil/Format.h"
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

// Gives 0 when the folder exists afterwards, else the system's error.
DWORD CreateOpenFolder(const std::string& path) {
    ipc::permissions everyone;
    everyone.set_unrestricted();
    if (CreateDirectoryA(path.c_str(), static_cast<SECURITY_ATTRIBUTES*>(everyone.get_permissions()))) {
        return 0;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? 0 : error;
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

void CreateSharedDirectory(std::string& folder) {
    const std::string vendor = GetProgramDataFolder();
    const std::string product = vendor + "/TsSSO";
    const std::string userName = UserNameInHex();
    const std::string user = product + "/" + userName;
    const std::string stampRoot = user + "/interprocess";
    const std::string current = stampRoot + "/" + BootStamp();

    // Nearly always every level is there already, which the last one proves.
    if (CreateOpenFolder(current) != 0) {
        for (const std::string& level : {vendor, product, user, stampRoot, current}) {
            if (const DWORD error = CreateOpenFolder(level)) {
                throw ipc::interprocess_exception(ipc::error_info(error));
            }
        }
    }
    ClearFolder(vendor.substr(0, vendor.rfind('/')), {"Tessaran", "TsSSO", userName, "interprocess"},
                BootStamp());
    folder = current;
}

std::string SharedObjectPath(const std::string& name) {
    std::string folder;
    CreateSharedDirectory(folder);
    return folder + "/" + name;
}

bool RemoveSharedObject(const std::string& name) {
    static std::atomic<unsigned> removals = 0;
    try {
        // A deleted file keeps its name for as long as someone has it open; a renamed one does not.
        const std::string path = SharedObjectPath(name);
        const std::string aside =
            Format("%1%.%2%-%3%-%4%.removed", path, GetCurrentProcessId(), GetTickCount64(), ++removals);
        if (!MoveFileA(path.c_str(), aside.c_str())) return false;
        // Unlike DeleteFile, this is not refused while somebody has the file mapped.
        const UniqueHandle deletedOnClose{
            NullIfInvalid(CreateFileA(aside.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))};
        return true;
    } catch (const ipc::interprocess_exception&) {
        return false;
    }
}

}  // namespace Tessaran::StdUtil
