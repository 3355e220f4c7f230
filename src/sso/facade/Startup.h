// The counted start-up and shut-down of the client, which is where engine and facades are wired
// together. Hosts start and stop on one thread; any thread may ask for the objects meanwhile.
#pragma once

#include <memory>

#include <Tessaran/ISSOClientFactory.h>

namespace Tessaran::SSO {

void InitializeClient(bool enableOAuth2, const char* oauth2TokenSpecJson);
void UninitializeClient();
bool IsClientInitialized();
std::shared_ptr<SSOServices::ISSOClient> GetClientInstance();

/// All UI initialisations together hold one initialisation of the client.
void InitializeClientUI(bool enableOAuth2, const char* oauth2TokenSpecJson);
void UninitializeClientUI();
bool IsClientUIInitialized();
std::shared_ptr<SSOServices::ISSOClientUI> GetClientUIInstance();

}  // namespace Tessaran::SSO
