/*
 * Checks the RSA, AES and HMAC operations of the default cryptor against stored vectors and
 * published digests, then its error texts, its locking and its replacement by a host's own. Tests
 * call operations through the fixture's Run, which folds success and failure into one string, so a
 * comparison that fails also shows the reason. A test that needs other keys points the fixture at
 * a new cryptor, which leaves the default one as it was for the tests after it.
 */
#include <thread>

#include <boost/algorithm/hex.hpp>

#include "BuildKeys.h"
#include "support/RecordingLogger.h"
#include "support/Sandbox.h"
#include "webservices/CryptorCalls.h"
#include "webservices/DefaultCryptor.h"
#include "webservices/SafeCryptor.h"
#include "webservices/WinCryptor.h"

namespace Testing {
namespace {

using namespace Tessaran::WebServices;
using testing::StartsWith;

// Made by openssl.
std::string Vector(const std::string& name) {
    return ReadFile(BinFolder() / "vectors" / name);
}

struct Cryptor : testing::Test {
    // Gives the output or, if there is none, the last error text of the same cryptor. A small
    // outputSize provokes the buffer checks.
    std::string Run(CryptorOperation operation, const std::string& input, size_t outputSize = 2000) {
        const auto output = Transform(*cryptor, operation, input, outputSize);
        return output ? *output : LastErrorOf(*cryptor, 512);
    }

    bool Verify(const std::string& data, const std::string& signature) {
        return cryptor->Verify(BytesOf(data), data.size(), BytesOf(signature), signature.size());
    }

    std::shared_ptr<IRsaCryptor> cryptor = GetDefaultCryptor();
};

TEST_F(Cryptor, RsaAgreesWithOpenssl) {
    // 128 bytes are a 1024-bit key; a signature or RSA cipher text is just as long.
    EXPECT_EQ(cryptor->GetKeySize(), 128u);
    // Signing the same data gives the same bytes each time, so the result can be compared with a
    // file. Encryption pads with random bytes, so below only decryption and the round trip are
    // compared.
    EXPECT_EQ(Run(&IRsaCryptor::Sign, Vector("short")), Vector("short.signature"));
    EXPECT_TRUE(Verify(Vector("short"), Vector("short.signature")));
    EXPECT_FALSE(Verify(Vector("short") + "!", Vector("short.signature")));
    // 0x80090006 is NTE_BAD_SIGNATURE: the signature was read, but does not match the data.
    EXPECT_THAT(LastErrorOf(*cryptor, 512), StartsWith("CryptVerifySignature failed: 0x80090006: "));

    EXPECT_EQ(Run(&IRsaCryptor::RsaDecrypt, Vector("short.rsa")), Vector("short"));
    EXPECT_EQ(Run(&IRsaCryptor::RsaDecrypt, Run(&IRsaCryptor::RsaEncrypt, "abc", 128)), "abc");
}

TEST_F(Cryptor, AesAgreesWithOpensslAlsoAfterACallThatFailedHalfWay) {
    for (const std::string name : {"plain1", "plain16", "plain512", "plain1000", "plain1024"}) {
        // Running out of room midway must not leave chaining state behind in the key, or the next,
        // complete call would differ from the stored vector. The same is done for decryption
        // below.
        EXPECT_EQ(Run(&IRsaCryptor::AesEncrypt, Vector("plain1024"), 100), "Insufficient buffer");
        EXPECT_EQ(Run(&IRsaCryptor::AesEncrypt, Vector(name)), Vector(name + ".aes")) << name;
        EXPECT_EQ(Run(&IRsaCryptor::AesDecrypt, Vector("plain1024.aes"), 100), "Insufficient buffer");
        EXPECT_EQ(Run(&IRsaCryptor::AesDecrypt, Vector(name + ".aes")), Vector(name)) << name;
    }
}

TEST_F(Cryptor, HmacMatchesRfc2202) {
    const auto hmac = [&](const std::string& key, const std::string& data) {
        // 20 bytes is the length of a SHA-1 digest. A call that is refused leaves nothing to
        // print, as length is then 0.
        std::string digest(20, 0);
        size_t length = 0;
        cryptor->HmacSha1(key.data(), key.size(), BytesOf(data), static_cast<unsigned>(data.size()),
                          reinterpret_cast<BYTE*>(digest.data()), &length);
        return boost::algorithm::hex_lower(digest.substr(0, length));
    };
    EXPECT_EQ(hmac(std::string(20, 0x0b), "Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(hmac("Jefe", "what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(hmac(std::string(20, '\xaa'), std::string(50, '\xdd')),
              "125d7342b9ac11cd91a39af48aa17b4f63f175d3");
    // This key of 80 bytes is longer than SHA-1's block of 64, so HMAC hashes it first.
    EXPECT_EQ(hmac(std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "aa4ae5e15272d00e95705637ce8a3b55ed402112");
    EXPECT_EQ(hmac("", ""), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
    // A key of 129 bytes is refused rather than hashed.
    EXPECT_EQ(hmac(std::string(129, 'k'), "data"), "");
}

TEST_F(Cryptor, RefusesBadArgumentsWithTheirTexts) {
    // 127 is one byte less than the key size, and the check comes before any cryptography.
    EXPECT_EQ(Run(&IRsaCryptor::Sign, "data", 127), "Insufficient buffer size");
    EXPECT_EQ(Run(&IRsaCryptor::RsaEncrypt, "data", 127), "Insufficient buffer size");
    EXPECT_EQ(Run(&IRsaCryptor::RsaDecrypt, Vector("short.rsa"), 15), "Insufficient buffer size");
    // The padding takes at least 11 of the 128 bytes, so 117 is the longest input. 118 gets past
    // the argument checks and is refused by Windows itself.
    EXPECT_THAT(Run(&IRsaCryptor::RsaEncrypt, std::string(118, 'x')), StartsWith("CryptEncrypt failed: 0x"));
    EXPECT_THAT(Run(&IRsaCryptor::RsaDecrypt, "short"), StartsWith("CryptDecrypt failed: 0x"));
    EXPECT_EQ(Run(&IRsaCryptor::AesEncrypt, ""), "Invalid input argument");
    for (const auto operation : {&IRsaCryptor::Sign, &IRsaCryptor::RsaEncrypt, &IRsaCryptor::RsaDecrypt,
                                 &IRsaCryptor::AesEncrypt, &IRsaCryptor::AesDecrypt}) {
        // Null for input, output and length alike must be refused before any of them is touched.
        EXPECT_FALSE((*cryptor.*operation)(nullptr, 1, nullptr, 1, nullptr));
    }
    // The text is now "Invalid input argument", 22 characters without the terminator. A buffer of
    // 22 therefore lacks one and gets an empty text, not a cut one.
    EXPECT_EQ(cryptor->GetLastErrorText(nullptr, 0), 22);
    EXPECT_EQ(LastErrorOf(*cryptor, 22), "");
}

TEST_F(Cryptor, AKeyThatCannotBeImportedFailsOnlyWhatNeedsIt) {
    // Construction does not throw; it leaves the reason as the last error. "AAAA" decodes to three
    // zero bytes, which are no key.
    cryptor = std::make_shared<WinCryptor>("", "-----BEGIN X-----AAAA-----END X-----", "", "");
    EXPECT_THAT(LastErrorOf(*cryptor, 512),
                StartsWith("Failed to import public key: Failed to decode blob: 0x"));
    EXPECT_EQ(Run(&IRsaCryptor::RsaEncrypt, "data"), "Public key is null");

    // The AES key is itself encrypted and needs the private key to be opened, so AES fails along
    // with signing. Verifying needs only the public key and still works.
    cryptor = std::make_shared<WinCryptor>("no key", kPublicKey, kEncryptedAesKey, kEncryptedAesIv);
    const std::string reason =
        " using AES. Key handle is null. Failed to import AES key: Private key is null";
    // The second round shows that the whole chain of reasons is given again, neither lost nor
    // grown.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Run(&IRsaCryptor::AesEncrypt, "data"), "Failed to encrypt" + reason);
        EXPECT_EQ(Run(&IRsaCryptor::AesDecrypt, "data"), "Failed to decrypt" + reason);
    }
    EXPECT_EQ(Run(&IRsaCryptor::Sign, "data"), "Private key is null");
    EXPECT_TRUE(Verify(Vector("short"), Vector("short.signature")));
}

// Does nothing, slowly, and fails the test when two threads are in it at once.
struct OneAtATime : IRsaCryptor {
    // The first thread counts itself in and sees 1. Another one that enters during its sleep would
    // see 2 and fail the test.
    bool Use() {
        EXPECT_EQ(++inside, 1);
        Sleep(1);
        return --inside == 0;
    }

    size_t GetKeySize() override { return Use(); }
    bool Sign(const BYTE*, size_t, BYTE*, size_t, size_t*) override { return Use(); }
    bool Verify(const BYTE*, size_t, const BYTE*, size_t) override { return Use(); }
    bool RsaEncrypt(const BYTE*, size_t, BYTE*, size_t, size_t*) override { return Use(); }
    bool RsaDecrypt(const BYTE*, size_t, BYTE*, size_t, size_t*) override { return Use(); }
    bool AesEncrypt(const BYTE*, size_t, BYTE*, size_t, size_t*) override { return Use(); }
    bool AesDecrypt(const BYTE*, size_t, BYTE*, size_t, size_t*) override { return Use(); }
    bool HmacSha1(const void*, size_t, const BYTE*, unsigned, BYTE*, size_t*) override { return Use(); }
    int GetLastErrorText(char*, size_t) override { return Use(); }

    // Atomic, so that the count holds even if the lock under test does not.
    std::atomic<int> inside = 0;
};

TEST_F(Cryptor, ServesSeveralThreads) {
    EXPECT_NE(dynamic_cast<SafeCryptor*>(cryptor.get()), nullptr);
    SafeCryptor watched(std::make_shared<OneAtATime>());
    const std::string plain = Vector("plain1000");
    // Declared last, so the threads are joined before the cryptor and the text that they use are
    // destroyed.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int turn = 0; turn < 200; ++turn) {
                ASSERT_TRUE(watched.Sign(nullptr, 0, nullptr, 0, nullptr) &&
                            watched.GetLastErrorText(nullptr, 0));
                // Fails on purpose, with its result ignored: an error in one thread must not
                // disturb the round trip of another.
                Transform(*cryptor, &IRsaCryptor::RsaDecrypt, "fails and replaces the error text", 128);
                ASSERT_EQ(Run(&IRsaCryptor::AesDecrypt, Run(&IRsaCryptor::AesEncrypt, plain)), plain);
            }
        });
    }
}

TEST_F(Cryptor, AHostsOwnReplacesTheBuiltInOneUntilItIsCleared) {
    const auto logger = std::make_shared<RecordingLogger>();
    SetCryptorLogger(logger);
    const auto own = CreateDefaultCryptor();
    EXPECT_EQ(GetRsaCryptor(), nullptr);
    SetRsaCryptor(own);
    // The same object again, through a pointer that owns nothing and has a count of its own. Had
    // it replaced the first, own's count would fall to 1; it stays 2, and the log below has one
    // "valid" line.
    SetRsaCryptor({own.get(), [](IRsaCryptor*) {}});
    EXPECT_EQ(own.use_count(), 2);
    EXPECT_EQ(GetDefaultCryptor(), own);
    SetRsaCryptor(nullptr);
    // Clearing brings back the very instance that the fixture got at its start, not a new one.
    EXPECT_EQ(GetDefaultCryptor(), cryptor);
    EXPECT_EQ(logger->Text(),
              "8 Cryptor set to valid cryptor using SetRsaCryptor\n8 Cryptor set to null cryptor using "
              "SetRsaCryptor\n");
}

}  // namespace
}  // namespace Testing
