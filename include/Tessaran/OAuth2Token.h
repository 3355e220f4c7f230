#pragma once

#include <cstdint>
#include <memory>

#include <Tessaran/Export.h>

namespace Tessaran::WebServices {

/// Other values pass through unchanged.
enum OAuth2TokenType : std::int32_t {
    Invalid = 0,
    RT = 1,
    JWT = 2,
};

struct OAuth2TokenSpecImp;
struct OAuth2TokenImp;

/// Which token a host wants. One object serves one thread at a time.
class TSSSO_API OAuth2TokenSpec {
public:
    /// Type RT with an empty scope.
    OAuth2TokenSpec();
    /// The scope is normalised as by `SetScope`.
    OAuth2TokenSpec(OAuth2TokenType type, const wchar_t* scope);
    OAuth2TokenSpec(const OAuth2TokenSpec& other);
    ~OAuth2TokenSpec();
    OAuth2TokenSpec& operator=(const OAuth2TokenSpec& other);

    /// Compares the type, the legacy flag of the JSON form, and the scope ignoring case.
    bool operator==(const OAuth2TokenSpec& other) const;
    bool operator!=(const OAuth2TokenSpec& other) const;

    OAuth2TokenType GetType() const;
    /// Always true.
    bool SetType(OAuth2TokenType type);

    /// Follows the buffer rule of <Tessaran/TsSSOClient.h>.
    int GetScope(wchar_t* buffer, int size) const;
    /// Stores the blank-separated words of `scope`, sorted, with single blanks between. Always true.
    bool SetScope(const wchar_t* scope) const;

private:
    friend struct OAuth2TokenSpecImp;
    std::unique_ptr<OAuth2TokenSpecImp> imp_;
};

/// A token with the specification it was issued for; `SSOServicesPrivate` fills it. One object serves
/// one thread at a time.
class TSSSO_API OAuth2Token {
public:
    OAuth2Token();
    OAuth2Token(const OAuth2Token& other);
    ~OAuth2Token();
    OAuth2Token& operator=(const OAuth2Token& other);

    /// Compares the texts exactly, and the specifications.
    bool operator==(const OAuth2Token& other) const;
    bool operator!=(const OAuth2Token& other) const;

    /// Whether the text is not empty.
    bool IsValid() const;
    /// The length of the text in characters.
    int GetTokenSize() const;
    /// The object's own text, valid until the object changes or goes.
    const wchar_t* GetToken() const;
    /// A null buffer gives the length. The text is never cut: too small a buffer is emptied and gives 0.
    int GetToken(wchar_t* buffer, int size) const;
    OAuth2TokenSpec GetSpec() const;

private:
    friend struct OAuth2TokenImp;
    std::unique_ptr<OAuth2TokenImp> imp_;
};

}  // namespace Tessaran::WebServices
