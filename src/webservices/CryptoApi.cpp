#include "webservices/CryptoApi.h"

#include <algorithm>

#include "stdutil/Format.h"
#include "stdutil/Handles.h"

namespace Tessaran::WebServices {
namespace {

std::wstring GetSystemErrorMessage(DWORD code) {
    wchar_t* message = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&message), 0,
                   nullptr);
    const StdUtil::Unique<wchar_t*, LocalFree> owner(message);
    if (message) return message;
    return code == ERROR_MOD_NOT_FOUND ? L"The specified module could not be found." : L"";
}

}  // namespace

void Require(bool condition, const char* failure) {
    if (!condition) throw CryptoFailure(failure);
}

void Check(BOOL succeeded, const char* prefix) {
    if (succeeded) return;
    const DWORD code = GetLastError();
    throw CryptoFailure(StdUtil::Format("%s%x: %s", prefix, code, GetSystemErrorMessage(code)));
}

CryptoProvider AcquireProvider(const wchar_t* name, DWORD type, DWORD flags, const char* failurePrefix) {
    return CryptoProvider::Make(
        failurePrefix, [&](auto* out) { return CryptAcquireContextW(out, nullptr, name, type, flags); });
}

CryptoKey ImportPlainKey(HCRYPTPROV provider, ALG_ID algorithm, std::span<const BYTE> key, DWORD flags,
                         const char* failurePrefix) {
    struct {
        BLOBHEADER header;
        DWORD length;
        BYTE bytes[128];
    } blob{{PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, algorithm}, static_cast<DWORD>(key.size()), {}};
    Require(key.size() <= sizeof blob.bytes, "Invalid input argument");
    std::ranges::copy(key, blob.bytes);
    const DWORD size = sizeof blob.header + sizeof blob.length + blob.length;
    return CryptoKey::Make(failurePrefix, [&](auto* out) {
        return CryptImportKey(provider, reinterpret_cast<const BYTE*>(&blob), size, 0, flags, out);
    });
}

Bytes DecodeText(const std::string& text, DWORD format, const char* failure) {
    // The text is always longer than the bytes that it stands for.
    Bytes bytes(text.size());
    auto size = static_cast<DWORD>(bytes.size());
    Require(
        size > 0 && CryptStringToBinaryA(text.c_str(), size, format, bytes.data(), &size, nullptr, nullptr),
        failure);
    bytes.resize(size);
    return bytes;
}

}  // namespace Tessaran::WebServices
