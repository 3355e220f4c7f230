#pragma once

#include <memory>

#include <Tessaran/Export.h>
#include <Tessaran/WebServicesTypes.h>

namespace Tessaran::WebServices {

struct WebServicesConfigurationImp;

/// Who a host is, and which environment it works against. Values are stored as given; the getters
/// follow the buffer rule of <Tessaran/TsSSOClient.h>. One object serves one thread at a time.
class TSSSO_API WebServicesConfiguration {
public:
    /// Production, with every text empty.
    WebServicesConfiguration();
    WebServicesConfiguration(const WebServicesConfiguration& other);
    virtual ~WebServicesConfiguration();
    WebServicesConfiguration& operator=(const WebServicesConfiguration& other);

    Server GetServer() const;
    void SetServer(Server server);

    /// The credentials for signing requests, each as Base64 of its RSA ciphertext.
    int GetConsumerKey(wchar_t* buffer, int size) const;
    void SetConsumerKey(const wchar_t* text);
    int GetConsumerSecret(wchar_t* buffer, int size) const;
    void SetConsumerSecret(const wchar_t* text);

    /// The product and the feature that use the service.
    int GetSerialNumber(wchar_t* buffer, int size) const;
    void SetSerialNumber(const wchar_t* text);
    int GetProductLineCode(wchar_t* buffer, int size) const;
    void SetProductLineCode(const wchar_t* text);
    int GetKPVRelease(wchar_t* buffer, int size) const;
    void SetKPVRelease(const wchar_t* text);
    int GetKPVMaster(wchar_t* buffer, int size) const;
    void SetKPVMaster(const wchar_t* text);
    int GetKPVBuild(wchar_t* buffer, int size) const;
    void SetKPVBuild(const wchar_t* text);
    int GetFeatureName(wchar_t* buffer, int size) const;
    void SetFeatureName(const wchar_t* text);
    int GetFeatureVersion(wchar_t* buffer, int size) const;
    void SetFeatureVersion(const wchar_t* text);

    /// The credentials for OAuth2, encrypted like those above, and the scope of the token wanted.
    int GetOAuth2ConsumerKey(wchar_t* buffer, int size) const;
    void SetOAuth2ConsumerKey(const wchar_t* text);
    int GetOAuth2ConsumerSecret(wchar_t* buffer, int size) const;
    void SetOAuth2ConsumerSecret(const wchar_t* text);
    int GetOAuth2AccessTokenScope(wchar_t* buffer, int size) const;
    void SetOAuth2AccessTokenScope(const wchar_t* text);

    /// Kept for older hosts: nothing is stored, and the text is always empty.
    int GetQVRUserId(wchar_t* buffer, int size) const;
    void SetQVRUserId(const wchar_t* text);

private:
    friend struct WebServicesConfigurationImp;
    std::unique_ptr<WebServicesConfigurationImp> imp_;
};

}  // namespace Tessaran::WebServices
