// Owners for the handles of the Windows cryptographic service, and its failures as exceptions.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tessaran::WebServices {

using Bytes = std::vector<BYTE>;

/// Carries the text for `GetLastErrorText`; it never leaves `WinCryptor`.
struct CryptoFailure : std::runtime_error {
    using runtime_error::runtime_error;
};

void Require(bool condition, const char* failure);

/// Unless `succeeded`, throws `prefix` followed by the thread's last error in hexadecimal and in words.
void Check(BOOL succeeded, const char* prefix);

template <auto Release>
class CryptoHandle {
public:
    CryptoHandle() = default;
    CryptoHandle(CryptoHandle&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    CryptoHandle& operator=(CryptoHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~CryptoHandle() {
        if (handle_) Release(handle_);
    }

    operator ULONG_PTR() const { return handle_; }

    /// Owns the handle that `create(&handle)` makes; a failure goes to `Check`.
    template <class Create>
    static CryptoHandle Make(const char* failurePrefix, Create create) {
        ULONG_PTR handle = 0;
        Check(create(&handle), failurePrefix);
        CryptoHandle made;
        made.handle_ = handle;
        return made;
    }

private:
    ULONG_PTR handle_ = 0;
};

inline void ReleaseProvider(HCRYPTPROV provider) {
    CryptReleaseContext(provider, 0);
}

using CryptoProvider = CryptoHandle<ReleaseProvider>;
using CryptoKey = CryptoHandle<CryptDestroyKey>;
using CryptoHash = CryptoHandle<CryptDestroyHash>;

CryptoProvider AcquireProvider(const wchar_t* name, DWORD type, DWORD flags, const char* failurePrefix);

/// Imports the bytes of a symmetric key.
CryptoKey ImportPlainKey(HCRYPTPROV provider, ALG_ID algorithm, std::span<const BYTE> key, DWORD flags,
                         const char* failurePrefix);

/// The bytes of a Base64 or PEM text, by `format`.
Bytes DecodeText(const std::string& text, DWORD format, const char* failure);

}  // namespace Tessaran::WebServices
