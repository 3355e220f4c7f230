#include "sso/LoginState.h"

#include <algorithm>

#include <boost/interprocess/exceptions.hpp>

#include "logging/LogSetup.h"
#include "logging/SSOClientLogger.h"
#include "stdutil/NamedLock.h"
#include "stdutil/Paths.h"
#include "webservices/WebServicesTypes.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;

constexpr char kSSOLoginStateFileLock[] = "TsSSOLoginStateFileLock";
constexpr Milliseconds kLockTimeout{1000};

struct LoginStateLock : NamedLock {
    LoginStateLock() : NamedLock(kSSOLoginStateFileLock, Access::Default) {}
};

bool TakeOrTakeOver(NamedLock& lock) {
    LogInfo("Acquiring login state file lock in client");
    LogInfo("The Lock of LoginStateFile, use the timed mutex, the timeout duration is: %1%ms",
            kLockTimeout.count());
    const UtcTime deadline = UtcTimeAfter(kLockTimeout);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (HeldLock held = lock.TryLockUntil(deadline)) {
            held.Detach();
            LogInfo("Acquired login state file lock in client");
            return true;
        }
        lock.ForceUnlock();
    }
    LogError("Acquired login state file lock in client Failed!!");
    return false;
}

std::wstring GetLoginStateCacheDirectory(WebServices::Server server, bool local) {
    const std::wstring folder =
        AppendPath(GetWebServicesDataPath(), L"LoginStateCache/" + WebServices::ServerToString(server));
    return local ? AppendPath(folder, L"-Local") : folder;
}

// Windows drops the blanks and dots at the end of a name, so ".. " may climb as well as "..".
bool Climbs(const std::wstring& element) {
    return element.starts_with(L"..") && element.find_first_not_of(L". ") == element.npos;
}

}  // namespace

std::wstring GetLoginStateFilePath() {
    return AppendPath(GetWebServicesDataPath(), L"LoginState.xml");
}

std::wstring GetLoginStateCacheFilePath(const std::wstring& userName, WebServices::Server server,
                                        bool local) {
    const std::wstring name = L"LoginState-" + userName + L".xml";
    if (name.find(L'\0') != name.npos || std::ranges::any_of(Split(name, L"/\\"), Climbs)) return {};
    return AppendPath(GetLoginStateCacheDirectory(server, local), name);
}

bool LockLoginStateFile() {
    NamedLock& lock = ModuleWide<LoginStateLock>();
    const char* failure = "Failed to open or create named_mutex %1%. Error: %2%: %3%";
    try {
        lock.Open(UtcTimeAfter(kLockTimeout));
        failure = "Failed to lock LockLoginStateFile named_mutex %1%. Error: %2%: %3%";
        return TakeOrTakeOver(lock);
    } catch (const boost::interprocess::interprocess_exception& error) {
        LogError(failure, kSSOLoginStateFileLock, error.get_native_error(), error.what());
        return false;
    }
}

void UnlockLoginStateFile() {
    if (ModuleWide<LoginStateLock>().ForceUnlock()) LogInfo("Released login state file lock in client");
}

}  // namespace Tessaran::SSO
