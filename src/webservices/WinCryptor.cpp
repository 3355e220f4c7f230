#include "webservices/WinCryptor.h"

#include <algorithm>

#include "stdutil/HostBuffers.h"

using namespace Tessaran::WebServices;
using namespace Tessaran::StdUtil;

namespace {

constexpr DWORD kThrowawayContext = CRYPT_VERIFYCONTEXT | CRYPT_SILENT | CRYPT_NEWKEYSET;
constexpr char kInvalidArgument[] = "Invalid input argument";
constexpr char kEncryptFailed[] = "CryptEncrypt failed: 0x";
constexpr char kDecryptFailed[] = "CryptDecrypt failed: 0x";
constexpr char kNoKeyToEncrypt[] = "Failed to encrypt using AES. Key handle is null. ";
constexpr char kNoKeyToDecrypt[] = "Failed to decrypt using AES. Key handle is null. ";
static_assert(sizeof kNoKeyToEncrypt == sizeof kNoKeyToDecrypt);

void BeginTransform(const BYTE* input, size_t inputLength, const BYTE* output, size_t outputSize,
                    size_t* outputLength) {
    Store(outputLength, 0);
    Require(input && output && outputLength && inputLength > 0 && inputLength <= MAXLONG && outputSize > 0,
            kInvalidArgument);
}

// The service takes and gives RSA blocks in little-endian order.
Bytes ReverseBytes(const BYTE* bytes, size_t length) {
    return Bytes(std::reverse_iterator(bytes + length), std::reverse_iterator(bytes));
}

}  // namespace

WinCryptor::WinCryptor(const std::string& privateKey, const std::string& publicKey, const std::string& aesKey,
                       const std::string& aesIv) {
    if (!privateKey.empty()) {
        Attempt([&] { privateKey_ = ImportRsaKey(privateKey, true); }, "Failed to import private key: ");
    }
    if (!publicKey.empty()) {
        Attempt([&] { publicKey_ = ImportRsaKey(publicKey, false); }, "Failed to import public key: ");
    }
    if (!aesKey.empty()) Attempt([&] { ImportEncryptedAesKey(aesKey, aesIv); }, "Failed to import AES key: ");
}

bool WinCryptor::Attempt(const std::function<void()>& operation, const std::string& context) {
    try {
        operation();
        return true;
    } catch (const CryptoFailure& failure) {
        lastErrorText_ = context + failure.what();
        return false;
    }
}

CryptoKey WinCryptor::ImportRsaKey(const std::string& pem, bool isPrivate) {
    const Bytes der = DecodeText(pem, CRYPT_STRING_BASE64HEADER, "Failed to parse key");
    if (!rsaProvider_) {
        rsaProvider_ = AcquireProvider(MS_ENHANCED_PROV_W, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT,
                                       "Failed to acquire context: 0x");
    }

    DWORD size = 0;
    const auto decodeInto = [&](BYTE* blob) {
        Check(CryptDecodeObjectEx(X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                  isPrivate ? PKCS_RSA_PRIVATE_KEY : RSA_CSP_PUBLICKEYBLOB, der.data(),
                                  static_cast<DWORD>(der.size()), 0, nullptr, blob, &size),
              "Failed to decode blob: 0x");
    };
    decodeInto(nullptr);
    Bytes blob(size);
    decodeInto(blob.data());

    auto key = CryptoKey::Make("Failed to import key: 0x", [&](auto* out) {
        return CryptImportKey(rsaProvider_, blob.data(), size, 0, 0, out);
    });
    DWORD bits = 0;
    size = sizeof bits;
    Check(CryptGetKeyParam(key, KP_KEYLEN, reinterpret_cast<BYTE*>(&bits), &size, 0),
          "Failed to get key length: 0x");
    if (isPrivate) keyBits_ = bits;
    return key;
}

Bytes WinCryptor::DecryptKeyMaterial(const std::string& text, size_t size) {
    const Bytes cipher = DecodeText(text, CRYPT_STRING_BASE64, "Failed to convert base64 key");
    Bytes plain(size);
    if (!RsaDecrypt(cipher.data(), cipher.size(), plain.data(), plain.size(), &size)) {
        throw CryptoFailure(lastErrorText_);
    }
    return plain;
}

void WinCryptor::ImportEncryptedAesKey(const std::string& keyText, const std::string& vectorText) {
    const Bytes keyBytes = DecryptKeyMaterial(keyText, 32);
    const Bytes vector = DecryptKeyMaterial(vectorText, 16);
    aesProvider_ = AcquireProvider(MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, kThrowawayContext, "0x");
    CryptoKey key = ImportPlainKey(aesProvider_, CALG_AES_256, keyBytes, 0, "0x");
    Check(CryptSetKeyParam(key, KP_IV, vector.data(), 0), "0x");
    aesKey_ = std::move(key);
}

CryptoHash WinCryptor::Sha1(const BYTE* data, size_t length) {
    auto hash = CryptoHash::Make("CryptCreateHash failed: 0x", [&](auto* out) {
        return CryptCreateHash(rsaProvider_, CALG_SHA1, 0, 0, out);
    });
    Check(CryptHashData(hash, data, static_cast<DWORD>(length), 0), "CryptHashData failed: 0x");
    return hash;
}

bool WinCryptor::Sign(const BYTE* data, size_t dataLength, BYTE* signature, size_t signatureSize,
                      size_t* signatureLength) {
    return Attempt([&] {
        Store(signatureLength, 0);
        Require(data && signature && signatureLength && signatureSize > 0, kInvalidArgument);
        Require(privateKey_, "Private key is null");
        const CryptoHash hash = Sha1(data, dataLength);
        DWORD length = 0;
        const auto signInto = [&](BYTE* buffer) {
            Check(CryptSignHashW(hash, AT_KEYEXCHANGE, nullptr, 0, buffer, &length),
                  "CryptSignHash failed: 0x");
        };
        signInto(nullptr);
        Require(signatureSize >= length, "Insufficient buffer size");
        signInto(signature);
        std::reverse(signature, signature + length);
        *signatureLength = length;
    });
}

bool WinCryptor::Verify(const BYTE* data, size_t dataLength, const BYTE* signature, size_t signatureLength) {
    return Attempt([&] {
        Require(data && signature && dataLength > 0 && signatureLength > 0, kInvalidArgument);
        Require(publicKey_, "Public key is null");
        const CryptoHash hash = Sha1(data, dataLength);
        const Bytes reversed = ReverseBytes(signature, signatureLength);
        Check(CryptVerifySignatureW(hash, reversed.data(), static_cast<DWORD>(reversed.size()), publicKey_,
                                    nullptr, 0),
              "CryptVerifySignature failed: 0x");
    });
}

bool WinCryptor::RsaEncrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                            size_t* outputLength) {
    return Attempt([&] {
        BeginTransform(input, inputLength, output, outputSize, outputLength);
        Require(publicKey_, "Public key is null");
        auto length = static_cast<DWORD>(inputLength);
        DWORD needed = length;
        Check(CryptEncrypt(publicKey_, 0, TRUE, 0, nullptr, &needed, 0), kEncryptFailed);
        Require(outputSize >= inputLength && outputSize >= needed, "Insufficient buffer size");

        Bytes block(input, input + inputLength);
        block.resize(std::max(length, needed));
        Check(CryptEncrypt(publicKey_, 0, TRUE, 0, block.data(), &length, needed), kEncryptFailed);
        std::reverse_copy(block.begin(), block.begin() + length, output);
        *outputLength = length;
    });
}

bool WinCryptor::RsaDecrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                            size_t* outputLength) {
    return Attempt([&] {
        BeginTransform(input, inputLength, output, outputSize, outputLength);
        Bytes block = ReverseBytes(input, inputLength);
        std::fill_n(output, outputSize, 0);
        Require(privateKey_, "Private key is null");

        // The service may touch a whole block, however short the input is.
        block.resize(std::max(inputLength, GetKeySize()));
        auto length = static_cast<DWORD>(inputLength);
        Check(CryptDecrypt(privateKey_, 0, TRUE, 0, block.data(), &length), kDecryptFailed);
        Require(length <= outputSize, "Insufficient buffer size");
        std::copy_n(block.begin(), length, output);
        *outputLength = length;
    });
}

size_t WinCryptor::Aes(Direction direction, std::span<const BYTE> input, std::span<BYTE> output) {
    const bool encrypt = direction == Direction::Encrypt;
    if (!aesKey_) {
        const std::string missing = encrypt ? kNoKeyToEncrypt : kNoKeyToDecrypt;
        // Every further failure would add such words again.
        const bool again =
            lastErrorText_.starts_with(kNoKeyToEncrypt) || lastErrorText_.starts_with(kNoKeyToDecrypt);
        throw CryptoFailure(missing + lastErrorText_.substr(again ? missing.size() : 0));
    }
    std::ranges::fill(output, 0);

    // A key carries the chaining state, which a call that fails half-way would leave to the next.
    const char* failed = encrypt ? kEncryptFailed : kDecryptFailed;
    const auto key =
        CryptoKey::Make(failed, [&](auto* out) { return CryptDuplicateKey(aesKey_, nullptr, 0, out); });
    size_t total = 0;
    while (!input.empty()) {
        constexpr size_t kChunkSize = 512;
        BYTE work[2 * kChunkSize] = {};
        auto length = static_cast<DWORD>(std::min(input.size(), kChunkSize));
        std::copy_n(input.begin(), length, work);
        input = input.subspan(length);
        Check(encrypt ? CryptEncrypt(key, 0, input.empty(), 0, work, &length, sizeof work)
                      : CryptDecrypt(key, 0, input.empty(), 0, work, &length),
              failed);
        Require(total + length <= output.size(), "Insufficient buffer");
        std::copy_n(work, length, output.data() + total);
        total += length;
    }
    return total;
}

bool WinCryptor::AesEncrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                            size_t* outputLength) {
    return Attempt([&] {
        BeginTransform(input, inputLength, output, outputSize, outputLength);
        *outputLength = Aes(Direction::Encrypt, {input, inputLength}, {output, outputSize});
    });
}

bool WinCryptor::AesDecrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                            size_t* outputLength) {
    return Attempt([&] {
        BeginTransform(input, inputLength, output, outputSize, outputLength);
        *outputLength = Aes(Direction::Decrypt, {input, inputLength}, {output, outputSize});
    });
}

bool WinCryptor::HmacSha1(const void* key, size_t keyLength, const BYTE* data, unsigned int dataLength,
                          BYTE* output, size_t* outputLength) {
    if (!output || keyLength > 128 || (!key && keyLength > 0) || (!data && dataLength > 0)) return false;
    // The service mishandles the shortest keys; to HMAC, trailing zeros make no difference.
    Bytes keyBytes(std::max<size_t>(keyLength, 16));
    std::copy_n(static_cast<const BYTE*>(key), keyLength, keyBytes.begin());
    try {
        const auto provider = AcquireProvider(nullptr, PROV_RSA_FULL, kThrowawayContext, "");
        const auto hmacKey = ImportPlainKey(provider, CALG_RC2, keyBytes, CRYPT_IPSEC_HMAC_KEY, "");
        const auto hash = CryptoHash::Make(
            "", [&](auto* out) { return CryptCreateHash(provider, CALG_HMAC, hmacKey, 0, out); });
        const HMAC_INFO info{CALG_SHA1, nullptr, 0, nullptr, 0};
        DWORD length = 20;
        const bool hashed = CryptSetHashParam(hash, HP_HMAC_INFO, reinterpret_cast<const BYTE*>(&info), 0) &&
                            CryptHashData(hash, data, dataLength, 0) &&
                            CryptGetHashParam(hash, HP_HASHVAL, output, &length, 0);
        if (hashed) Store(outputLength, length);
        return hashed;
    } catch (const CryptoFailure&) {
        return false;
    }
}

int WinCryptor::GetLastErrorText(char* buffer, size_t bufferSize) {
    return buffer ? CopyToBuffer(buffer, bufferSize, lastErrorText_.c_str())
                  : static_cast<int>(lastErrorText_.size());
}
