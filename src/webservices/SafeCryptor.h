#pragma once

#include <memory>
#include <mutex>

#include <Tessaran/IRsaCryptor.h>

namespace Tessaran::WebServices {

/// Makes a cryptor thread-safe by letting one thread at a time use it.
class SafeCryptor final : public IRsaCryptor {
public:
    using Byte = unsigned char;

    explicit SafeCryptor(std::shared_ptr<IRsaCryptor> inner) : inner_(std::move(inner)) {}

    size_t GetKeySize() override { return Locked(&IRsaCryptor::GetKeySize); }

    bool Sign(const Byte* data, size_t length, Byte* out, size_t outSize, size_t* outLength) override {
        return Locked(&IRsaCryptor::Sign, data, length, out, outSize, outLength);
    }
    bool Verify(const Byte* data, size_t length, const Byte* signature, size_t signatureLength) override {
        return Locked(&IRsaCryptor::Verify, data, length, signature, signatureLength);
    }
    bool RsaEncrypt(const Byte* data, size_t length, Byte* out, size_t outSize, size_t* outLength) override {
        return Locked(&IRsaCryptor::RsaEncrypt, data, length, out, outSize, outLength);
    }
    bool RsaDecrypt(const Byte* data, size_t length, Byte* out, size_t outSize, size_t* outLength) override {
        return Locked(&IRsaCryptor::RsaDecrypt, data, length, out, outSize, outLength);
    }
    bool AesEncrypt(const Byte* data, size_t length, Byte* out, size_t outSize, size_t* outLength) override {
        return Locked(&IRsaCryptor::AesEncrypt, data, length, out, outSize, outLength);
    }
    bool AesDecrypt(const Byte* data, size_t length, Byte* out, size_t outSize, size_t* outLength) override {
        return Locked(&IRsaCryptor::AesDecrypt, data, length, out, outSize, outLength);
    }
    bool HmacSha1(const void* key, size_t keyLength, const Byte* data, unsigned length, Byte* out,
                  size_t* outLength) override {
        return Locked(&IRsaCryptor::HmacSha1, key, keyLength, data, length, out, outLength);
    }
    int GetLastErrorText(char* buffer, size_t size) override {
        return Locked(&IRsaCryptor::GetLastErrorText, buffer, size);
    }

private:
    template <class Result, class... Arguments>
    Result Locked(Result (IRsaCryptor::*operation)(Arguments...), Arguments... arguments) {
        const std::lock_guard lock(lock_);
        return (*inner_.*operation)(arguments...);
    }

    const std::shared_ptr<IRsaCryptor> inner_;  // Used under lock_.
    std::recursive_mutex lock_;
};

}  // namespace Tessaran::WebServices
