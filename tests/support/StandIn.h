// Steers a stand-in server from a test, with nothing of the library's own code.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/Json.h"
#include "support/Sandbox.h"

namespace Testing {

std::string Base64(const std::string& bytes);

class StandIn : public Process {
public:
    /// A copy under a name of this test's own, since the library looks for servers by file name.
    static fs::path Executable();
    static fs::path ControlFolder() { return ScratchFolder() / "control"; }

    /// Commands that every server started from now on obeys first.
    static void AtStartup(const std::string& commands);

    /// The ids of all servers that this test has had.
    static std::vector<DWORD> Launched();

    /// What a server, running or not, has noted: requests, "(start)" and each "(poll)" connection.
    static std::vector<Json::Value> JournalOf(DWORD pid);

    /// Attaches to a running server.
    explicit StandIn(std::uint64_t pid);

    void Command(const Json::Value& command) const;
    void Script(const std::string& messageId, Json::Value step) const;
    void Reply(const std::string& messageId, const std::string& payload) const;
    void Hold(const std::string& messageId, int times = 1) const;
    void Release() const { Command(Parse("{'StandIn': 'Release'}")); }
    void Publish(const std::string& payload) const;

    /// The journal's entries of that name; of all requests when it is empty.
    std::vector<Json::Value> Received(const std::string& messageId = "") const;
    std::vector<std::string> ReceivedNames() const;
    bool Await(const std::string& messageId, size_t count = 1) const;

    /// Kills the server at a moment when it holds no registry lock.
    void Crash() const;

private:
    std::shared_ptr<const UINT_PTR> socket_;
};

}  // namespace Testing
