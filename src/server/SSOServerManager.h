#pragma once

#include <memory>

#include <Tessaran/ISSOServerManager.h>

namespace Tessaran::SSO {

std::shared_ptr<SSOServices::ISSOServerManager> CreateSSOServerManager();

}  // namespace Tessaran::SSO
