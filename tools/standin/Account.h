#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <json/value.h>

#include "EventHub.h"

namespace StandIn {

/// The one made-up user, and the settings that hosts give. Thread-safe.
class Account {
public:
    explicit Account(EventHub& events);

    /// The body of the reply; nothing when the request is unknown or cannot be carried out.
    std::optional<Json::Value> Handle(const std::string& name, const Json::Value& parameters,
                                      std::uint64_t host);

private:
    void SetLoggedIn(bool loggedIn);
    void Publish(const std::string& name, std::uint64_t exceptHost = 0);
    std::optional<Json::Value> Compute(const std::string& name, const Json::Value& parameters);
    bool Change(const std::string& name, const Json::Value& parameters, std::uint64_t host);

    EventHub& events_;
    std::mutex mutex_;  // Guards all below.
    /// The reply bodies of the requests that only ask, by their names.
    Json::Value answers_;
    std::map<std::string, Json::Value> urlOverrides_;
    std::map<std::string, Json::Value> proxies_;
    std::map<int, bool> caches_;
};

}  // namespace StandIn
