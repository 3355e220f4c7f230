#pragma once

#include <cstdint>
#include <memory>

#include <Tessaran/Export.h>

namespace Tessaran::WebServices {

struct NetworkCookieImp;
struct NetworkCookieJarImp;

/// One browser cookie. One object serves one thread at a time.
class TSSSO_API NetworkCookie {
public:
    NetworkCookie();
    NetworkCookie(const NetworkCookie& other);
    ~NetworkCookie();
    NetworkCookie& operator=(const NetworkCookie& other);

    /// Name and value are raw bytes. A null buffer gives their count; otherwise the getters copy up
    /// to `size` bytes, add a terminator only when room is left, and give the number copied.
    /// Bytes that are not UTF-8 do not survive the JSON forms, in which cookies travel to the server.
    int GetName(char* buffer, int size) const;
    void SetName(const char* text);
    int GetValue(char* buffer, int size) const;
    void SetValue(const char* text);

    /// These getters follow the buffer rule of <Tessaran/TsSSOClient.h>.
    int GetDomain(wchar_t* buffer, int size) const;
    void SetDomain(const wchar_t* text);
    int GetPath(wchar_t* buffer, int size) const;
    void SetPath(const wchar_t* text);

    bool IsSecure() const;
    void SetSecure(bool secure);
    bool IsHttpOnly() const;
    void SetHttpOnly(bool httpOnly);

    /// Passed on unchanged; the unit is the server's.
    std::int64_t GetExpiryDate() const;
    void SetExpiryDate(std::int64_t expiryDate);

private:
    friend struct NetworkCookieImp;
    std::unique_ptr<NetworkCookieImp> imp_;
};

/// Cookies in the order in which they were added. One object serves one thread at a time.
class TSSSO_API NetworkCookieJar {
public:
    NetworkCookieJar();
    NetworkCookieJar(const NetworkCookieJar&) = delete;
    ~NetworkCookieJar();
    NetworkCookieJar& operator=(const NetworkCookieJar&) = delete;

    /// Appends a copy. Always true.
    bool AddCookie(const NetworkCookie& cookie);
    int GetCookieCount() const;
    /// A copy; an empty cookie when there is none at `index`.
    NetworkCookie GetCookie(int index) const;
    void DeleteAll();

private:
    friend struct NetworkCookieJarImp;
    std::unique_ptr<NetworkCookieJarImp> imp_;
};

}  // namespace Tessaran::WebServices
