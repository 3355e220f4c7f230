#include "sso/CallerAuthentication.h"

#include <set>

#include "logging/SSOClientLogger.h"
#include "stdutil/Guarded.h"
#include "stdutil/HostBuffers.h"
#include "stdutil/Processes.h"
#include "stdutil/ScopeExit.h"
#include "webservices/CryptorCalls.h"
#include "webservices/DefaultCryptor.h"

namespace Tessaran::SSO {
namespace {

using namespace Log;
using namespace StdUtil;
using namespace WebServices;
using SSOServices::AuthenticatorFunction;

constexpr char kAuthenticatorFailed[] =
    "Failed to authenticate caller in %1%. Authenticator function failed.";

struct Authentications {
    std::string NextChallenge() {
        ChallengeCounter = ChallengeCounter % 255 + 1;
        const std::chrono::nanoseconds now = std::chrono::steady_clock::now().time_since_epoch();
        // Without the sign bit, so that the text is all digits however long the machine has been up.
        return std::to_string((static_cast<std::uint64_t>(now.count()) << 8 | ChallengeCounter) & INT64_MAX);
    }

    std::set<AuthenticatorFunction> AuthenticatedCallers;
    unsigned ChallengeCounter = 0;
};

bool PassesChallenge(AuthenticatorFunction authenticator, const std::string& challenge,
                     const char* operationName) {
    constexpr int kCapacity = 256;
    unsigned char signature[kCapacity] = {};
    wchar_t callerName[260] = {};
    CopyToBuffer(callerName, std::size(callerName), GetCallerName().c_str());
    const int length = authenticator(challenge.c_str(), static_cast<int>(challenge.size()), signature,
                                     kCapacity, callerName);
    if (length <= 0 || length > kCapacity) {
        LogError(kAuthenticatorFailed, operationName);
        return false;
    }

    const auto cryptor = GetDefaultCryptor();
    if (!cryptor->Verify(BytesOf(challenge), challenge.size(), signature, length)) {
        LogError("Failed to authenticate caller %1%. Signature verification failed: %2%", operationName,
                 LastErrorOf(*cryptor, 512));
        return false;
    }
    LogInfo("Caller authenticated successfully in %1%", operationName);
    return true;
}

}  // namespace

bool AuthenticateCaller(AuthenticatorFunction authenticator, const char* operationName) {
    if (!authenticator) {
        LogError("Failed to authenticate caller in %1%. Authenticator function is null.", operationName);
        return false;
    }
    if (IsProcessEnding()) return false;  // A stopped thread may hold the lock, and nothing will be sent.
    // An authenticator that pumps messages can be called back, and would wait for its own lock.
    thread_local bool authenticating = false;
    if (std::exchange(authenticating, true)) {
        LogError(kAuthenticatorFailed, operationName);
        return false;
    }
    const ScopeExit done([] { authenticating = false; });
    return ModuleWide<Guarded<Authentications>>().With([&](Authentications& state) {
        if (state.AuthenticatedCallers.contains(authenticator)) return true;
        if (!PassesChallenge(authenticator, state.NextChallenge(), operationName)) return false;
        state.AuthenticatedCallers.insert(authenticator);
        return true;
    });
}

std::wstring DecryptText(const std::string& cipher) {
    if (cipher.empty()) return {};
    const auto cryptor = GetDefaultCryptor();
    const auto text = Transform(*cryptor, &IRsaCryptor::RsaDecrypt, cipher, 256);
    if (!text) LogError("Failed to decrypt text. Error: %1%", LastErrorOf(*cryptor, 256));
    return Utf8ToWide(text.value_or(""));
}

}  // namespace Tessaran::SSO
