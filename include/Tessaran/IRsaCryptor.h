#pragma once

#include <cstddef>

namespace Tessaran::WebServices {

/// All the cryptography of the library. A host may put its own in place of the built-in one; it is
/// then called from any thread that sends a request, also from several at once.
///
/// Signatures and RSA ciphertexts are big-endian. All buffers stay the caller's. An operation that
/// fails gives false, an output length of 0 and a text for `GetLastErrorText`.
class IRsaCryptor {
public:
    virtual ~IRsaCryptor() = default;

    /// The length in bytes of every signature and RSA ciphertext.
    virtual std::size_t GetKeySize() = 0;

    /// PKCS#1 v1.5 over SHA-1: signs with the private key, verifies with the public one.
    virtual bool Sign(const unsigned char* data, std::size_t dataLength, unsigned char* signature,
                      std::size_t signatureSize, std::size_t* signatureLength) = 0;
    virtual bool Verify(const unsigned char* data, std::size_t dataLength, const unsigned char* signature,
                        std::size_t signatureLength) = 0;

    /// One PKCS#1 v1.5 block, of at most the key size less 11 bytes. Decrypting zero-fills `output` first.
    virtual bool RsaEncrypt(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                            std::size_t outputSize, std::size_t* outputLength) = 0;
    virtual bool RsaDecrypt(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                            std::size_t outputSize, std::size_t* outputLength) = 0;

    /// AES-256 in CBC mode with PKCS#7 padding, which adds up to 16 bytes. Both zero-fill `output` first.
    virtual bool AesEncrypt(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                            std::size_t outputSize, std::size_t* outputLength) = 0;
    virtual bool AesDecrypt(const unsigned char* input, std::size_t inputLength, unsigned char* output,
                            std::size_t outputSize, std::size_t* outputLength) = 0;

    /// Under the given key of at most 128 bytes; `output` takes 20 bytes. Leaves no error text.
    virtual bool HmacSha1(const void* key, std::size_t keyLength, const unsigned char* data,
                          unsigned int dataLength, unsigned char* output, std::size_t* outputLength) = 0;

    /// The last failure as UTF-8, and its length in bytes; a null buffer gives just that. Too small a
    /// buffer is emptied and gives 0.
    virtual int GetLastErrorText(char* buffer, std::size_t bufferSize) = 0;
};

}  // namespace Tessaran::WebServices
