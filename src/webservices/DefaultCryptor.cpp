#include "webservices/DefaultCryptor.h"

#include "BuildKeys.h"
#include "stdutil/Format.h"
#include "stdutil/Guarded.h"
#include "webservices/SafeCryptor.h"
#include "webservices/WinCryptor.h"

namespace Tessaran::WebServices {
namespace {

using namespace StdUtil;

struct ModuleCryptor {
    Guarded<std::shared_ptr<IRsaCryptor>> set;
    Guarded<std::shared_ptr<Log::ILogger>> logger;
};

struct BuiltInCryptor {
    const std::shared_ptr<IRsaCryptor> cryptor = CreateDefaultCryptor();
};

std::string BuildDefaultPrivateKey() {
    std::string key;
    for (const char* piece : kPrivateKeyPieces) key += piece;
    return key;
}

}  // namespace

std::shared_ptr<IRsaCryptor> GetDefaultCryptor() {
    if (auto set = GetRsaCryptor()) return set;
    return ModuleWide<BuiltInCryptor>().cryptor;
}

std::shared_ptr<IRsaCryptor> GetRsaCryptor() {
    return ModuleWide<ModuleCryptor>().set.Get();
}

void SetRsaCryptor(std::shared_ptr<IRsaCryptor> cryptor) {
    auto& module = ModuleWide<ModuleCryptor>();
    // The same object keeps its owner: the newcomer may be a pointer that owns nothing.
    const auto previous =
        module.set.With([&](auto& set) { return set == cryptor ? set : std::exchange(set, cryptor); });
    if (previous == cryptor) return;
    LogTo(module.logger.Get(), Log::Info, "Cryptor set to %1% cryptor using SetRsaCryptor",
          cryptor ? "valid" : "null");
}

void SetCryptorLogger(std::shared_ptr<Log::ILogger> logger) {
    ModuleWide<ModuleCryptor>().logger.Exchange(std::move(logger));
}

std::wstring GetCallerName() {
    return {};
}

std::shared_ptr<IRsaCryptor> CreateDefaultCryptor() {
    return std::make_shared<SafeCryptor>(std::make_shared<WinCryptor>(BuildDefaultPrivateKey(), kPublicKey,
                                                                      kEncryptedAesKey, kEncryptedAesIv));
}

}  // namespace Tessaran::WebServices
