// The whole interface of TsSSOClient.dll. Start with `GetSSOClientFactory`.
//
// Rules that hold everywhere unless a declaration says otherwise:
//  - Narrow texts are UTF-8. A null text counts as empty, and a null output pointer is skipped.
//  - A getter with a `wchar_t* buffer` and its `size` in characters gives the length of the text
//    when the buffer is null. Otherwise it copies as much as fits, always terminated, and gives the
//    number of characters copied; a size below 1 gives 0.
//  - Failure is false, 0, null or the empty text.
#pragma once

#include <Tessaran/AuthenticatorFunction.h>
#include <Tessaran/Export.h>
#include <Tessaran/ILogger.h>
#include <Tessaran/IRsaCryptor.h>
#include <Tessaran/ISSOClient.h>
#include <Tessaran/ISSOClientFactory.h>
#include <Tessaran/ISSOClientModule.h>
#include <Tessaran/ISSOClientPrivate.h>
#include <Tessaran/ISSOClientUI.h>
#include <Tessaran/ISSOServerManager.h>
#include <Tessaran/IWebServicesMenuItem.h>
#include <Tessaran/IWebServicesRuntime.h>
#include <Tessaran/NetworkCookie.h>
#include <Tessaran/OAuth2Token.h>
#include <Tessaran/Observers.h>
#include <Tessaran/SSOServicesPrivate.h>
#include <Tessaran/WebServicesConfiguration.h>
#include <Tessaran/WebServicesTypes.h>
#include <Tessaran/WindowHandle.h>
