#pragma once

#include <functional>
#include <string>

#include <Tessaran/IRsaCryptor.h>

#include "webservices/CryptoApi.h"

/// The cryptor over the Windows cryptographic service. It serves one thread at a time.
class WinCryptor final : public Tessaran::WebServices::IRsaCryptor {
public:
    /// The RSA keys are PKCS#1 PEM texts; the AES key and vector are Base64 of RSA ciphertexts for the
    /// private key. A key that is empty or cannot be imported only fails the operations that need it.
    WinCryptor(const std::string& privateKey, const std::string& publicKey, const std::string& aesKey,
               const std::string& aesIv);

    size_t GetKeySize() override { return keyBits_ / 8; }
    bool Sign(const BYTE* data, size_t dataLength, BYTE* signature, size_t signatureSize,
              size_t* signatureLength) override;
    bool Verify(const BYTE* data, size_t dataLength, const BYTE* signature, size_t signatureLength) override;
    bool RsaEncrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                    size_t* outputLength) override;
    bool RsaDecrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                    size_t* outputLength) override;
    bool AesEncrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                    size_t* outputLength) override;
    bool AesDecrypt(const BYTE* input, size_t inputLength, BYTE* output, size_t outputSize,
                    size_t* outputLength) override;
    bool HmacSha1(const void* key, size_t keyLength, const BYTE* data, unsigned int dataLength, BYTE* output,
                  size_t* outputLength) override;
    int GetLastErrorText(char* buffer, size_t bufferSize) override;

private:
    using Bytes = Tessaran::WebServices::Bytes;
    using CryptoKey = Tessaran::WebServices::CryptoKey;
    using CryptoProvider = Tessaran::WebServices::CryptoProvider;
    enum class Direction { Encrypt, Decrypt };

    /// Runs `operation`; its failure, after `context`, becomes the last error text.
    bool Attempt(const std::function<void()>& operation, const std::string& context = "");

    CryptoKey ImportRsaKey(const std::string& pem, bool isPrivate);
    void ImportEncryptedAesKey(const std::string& keyText, const std::string& vectorText);
    Bytes DecryptKeyMaterial(const std::string& text, size_t size);
    Tessaran::WebServices::CryptoHash Sha1(const BYTE* data, size_t length);
    size_t Aes(Direction direction, std::span<const BYTE> input, std::span<BYTE> output);

    // Each provider stands before its keys, and so outlives them.
    CryptoProvider rsaProvider_;
    CryptoKey publicKey_;
    CryptoKey privateKey_;
    size_t keyBits_ = 1024;
    CryptoProvider aesProvider_;
    CryptoKey aesKey_;
    std::string lastErrorText_;
};
