#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Account.h"
#include "Announcement.h"
#include "Peer.h"
#include "Script.h"

namespace StandIn {

/// Answers hosts on the request and event endpoints, for the rest of the process.
class Server {
public:
    /// `controlFolder` is empty unless a test steers the server.
    Server(Announcement& announcement, const std::filesystem::path& controlFolder,
           const Json::Value& arguments);

private:
    void ServeRequests(Peer& peer);
    void ServeEvents(Peer& peer);
    /// False when the connection is to be closed.
    bool Respond(Peer& peer, const Frame& frame, const Json::Value& envelope);
    std::optional<Json::Value> CarryOut(const Json::Value& payload, std::uint64_t host);
    void Obey(const Json::Value& command);
    void Record(const Json::Value& entry);

    Announcement& announcement_;
    const bool steered_;
    EventHub events_;
    Account account_{events_};
    Script script_;
    /// The process id of each session's host.
    Tessaran::StdUtil::Guarded<std::map<std::string, std::uint64_t>> sessions_;
    Tessaran::StdUtil::Guarded<std::ofstream> journal_;
};

}  // namespace StandIn
