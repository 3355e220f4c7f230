#include "Server.h"

#include <atomic>

#include <json/reader.h>
#include <json/writer.h>
#include <boost/algorithm/hex.hpp>

#include "ipc/RequestMessage.h"
#include "stdutil/Encodings.h"
#include "stdutil/JsonText.h"
#include "webservices/CryptorCalls.h"
#include "webservices/DefaultCryptor.h"

namespace StandIn {
namespace {

using namespace Tessaran::Ipc;
using namespace Tessaran::StdUtil;
using namespace Tessaran::WebServices;

bool HasValidSignature(const Json::Value& envelope) {
    if (!envelope["Authorization"].isMember("Signature")) return false;
    const std::string text = JsonToText(envelope["Payload"]);
    const std::string signature = Base64Decode(envelope["Authorization"]["Signature"].asString());
    return GetDefaultCryptor()->Verify(BytesOf(text), text.size(), BytesOf(signature), signature.size());
}

std::string InHex(const HeaderBytes& header) {
    return boost::algorithm::hex(std::string(header.begin(), header.end()));
}

}  // namespace

Server::Server(Announcement& announcement, const std::filesystem::path& controlFolder,
               const Json::Value& arguments)
    : announcement_(announcement), steered_(!controlFolder.empty()) {
    const std::uint16_t requestPort = Listen([this](Peer& peer) { ServeRequests(peer); });
    const std::uint16_t eventPort = Listen([this](Peer& peer) { ServeEvents(peer); });
    if (steered_) {
        const std::string pid = std::to_string(GetCurrentProcessId());
        journal_.Exchange(std::ofstream(controlFolder / (pid + ".journal"), std::ios::binary));
        Record(JsonObject({{"MessageId", "(start)"}, {"Body", arguments}}));
        Json::Value commands;
        if (std::ifstream startup(controlFolder / "startup.json"); startup) startup >> commands;
        for (const Json::Value& command : commands) Obey(command);
        std::ofstream(controlFolder / (pid + ".port")) << requestPort;
    }
    announcement_.SetPorts(requestPort, eventPort);
}

void Server::ServeRequests(Peer& peer) {
    for (bool open = true; open;) {
        const Frame frame = peer.ReadFrame();
        Json::Value message;
        if (!TextToJson(frame.payload, message) || !message.isObject()) message = Json::Value();
        if (steered_ && message.isMember("StandIn")) {
            Obey(message);
            peer.WriteFrame(0, "");
        } else {
            open = Respond(peer, frame, message);
        }
    }
}

bool Server::Respond(Peer& peer, const Frame& frame, const Json::Value& envelope) {
    const Json::Value& payload = envelope["Payload"];
    const std::string name = payload["MessageId"].asString();
    const std::uint64_t host =
        name == "Handshake" ? payload["Body"]["Pid"].asUInt64() : sessions_.With([&](auto& sessions) {
            const auto session = sessions.find(payload["SessionId"].asString());
            return session == sessions.end() ? 0 : session->second;
        });
    const bool isSigned = HasValidSignature(envelope);
    // A host also pings a server that has not answered its handshake.
    const bool accepted = (host != 0 || name == "PingSSOServer") && (isSigned || !IsSignedMessageId(name));

    const Json::Value step = script_.Next(name);
    Record(JsonObject({{"MessageId", name},
                       {"Body", payload["Body"]},
                       {"Host", host},
                       {"Signed", isSigned},
                       {"Accepted", accepted},
                       {"Connection", peer.Number()},
                       {"Header", InHex(frame.header)}}));
    script_.WaitForRelease(step);
    if (step.isMember("DelayMs")) Pause(Milliseconds(step["DelayMs"].asInt()));

    if (step.isMember("Raw") || step.isMember("HangUp")) {
        peer.WriteRaw(Base64Decode(step["Raw"].asString()));
    } else if (step.isMember("Reply")) {
        peer.WriteFrame(0, Base64Decode(step["Reply"].asString()));
    } else {
        const auto body = accepted ? CarryOut(payload, host) : std::nullopt;
        announcement_.NoteRequest();
        peer.WriteFrame(0, JsonToText(JsonObject(
                               {{"Result", body.has_value()}, {"Body", body.value_or(Json::objectValue)}})));
    }
    return !step.isMember("HangUp");
}

std::optional<Json::Value> Server::CarryOut(const Json::Value& payload, std::uint64_t host) {
    const std::string name = payload["MessageId"].asString();
    if (name == "Handshake") {
        static std::atomic<int> handshakes = 0;
        const std::string session = Format("made-up-session-%1%-%2%", GetCurrentProcessId(), ++handshakes);
        sessions_.With([&](auto& sessions) { sessions[session] = host; });
        if (!steered_) events_.Keep(host);
        return JsonObject({{"SessionId", session}, {"ServerVersion", "stand-in"}});
    }
    if (name == "Goodbye") {
        sessions_.With([&](auto& sessions) { sessions.erase(payload["SessionId"].asString()); });
        events_.Forget(host);
    } else if (name == "FreezeSSOServerProcess") {
        script_.Freeze();
    } else if (name != "PingSSOServer") {
        return account_.Handle(name, payload["Body"], host);
    }
    return payload["Body"];
}

void Server::ServeEvents(Peer& peer) {
    // A test publishes once the journal shows the poll, which is written after the subscription. Other
    // hosts cannot know when that is, so they get what has come since their handshake, and for that we
    // have to find the owner at once.
    EventHub::Subscription events(events_, steered_ ? 0 : peer.Pid());
    const Frame first = peer.ReadFrame();
    Record(JsonObject(
        {{"MessageId", "(poll)"}, {"Connection", peer.Number()}, {"Header", InHex(first.header)}}));
    script_.WaitForRelease(script_.Next("(poll)"));
    for (;; peer.ReadFrame()) {
        const auto event = events.Take([&] { return peer.Pid(); });
        peer.WriteFrame(event ? 0u : NoEvent, event.value_or(""));
    }
}

void Server::Obey(const Json::Value& command) {
    const std::string name = command["StandIn"].asString();
    if (name == "Script") script_.Add(command);
    if (name == "Release") script_.Release();
    if (name == "Freeze") script_.Freeze();
    if (name == "Publish") events_.Publish(Base64Decode(command["Event"].asString()));
    if (name == "SetState") announcement_.SetState(static_cast<AppState>(command["State"].asInt()));
    if (name == "SetLastRequestTime") announcement_.FixLastRequestTime(command["Time"].asInt64());
}

void Server::Record(const Json::Value& entry) {
    if (!steered_) return;
    const std::string line = Json::FastWriter().write(entry);
    journal_.With([&](std::ofstream& journal) { journal << line << std::flush; });
}

}  // namespace StandIn
