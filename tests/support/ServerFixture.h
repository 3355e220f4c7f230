#pragma once

#include <gmock/gmock.h>

#include "server/SSOServerProcess.h"
#include "server/ServerSettings.h"
#include "support/StandIn.h"

namespace Testing {

/// Points the server settings at the stand-in.
struct ServerFixture : testing::Test {
    ServerFixture() {
        using namespace Tessaran::SSO;
        SetPaths(ScratchFolder(), StandIn::Executable());
        SetProcessName("proc");
        SetServerName("srv");
        StoreCommandLineArguments({"--control", StandIn::ControlFolder().string()});
    }

    static StandIn StartServer(const std::vector<std::string>& arguments = {}) {
        std::uint64_t pid = 0;
        if (!Tessaran::SSO::SSOServerProcess::Start(arguments, 40'000, pid)) {
            throw std::runtime_error("no server");
        }
        return StandIn(pid);
    }

    /// A second server under the same names, which the library would never start by itself.
    static StandIn StartRival() {
        Tessaran::SSO::SetProcessName("rival");
        const StandIn rival = StartServer({"--process_name", "proc"});
        Tessaran::SSO::SetProcessName("proc");
        return rival;
    }
};

}  // namespace Testing
