#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include <json/value.h>

namespace StandIn {

/// How a test wants the coming requests answered. Thread-safe.
class Script {
public:
    void Add(const Json::Value& step) {
        const std::lock_guard lock(mutex_);
        steps_[step["MessageId"].asString()].push_back(step);
    }

    void Freeze() {
        const std::lock_guard lock(mutex_);
        frozen_ = true;
    }

    void Release() {
        const std::lock_guard lock(mutex_);
        frozen_ = false;
        ++releases_;
        released_.notify_all();
    }

    /// The step for this request, or null. A step that holds it says for which release it waits.
    Json::Value Next(const std::string& messageId) {
        const std::lock_guard lock(mutex_);
        Json::Value step;
        if (auto& steps = steps_[messageId]; !steps.empty()) {
            step = steps.front();
            steps.front()["Times"] = step.get("Times", 1).asInt() - 1;
            if (steps.front()["Times"] == 0) steps.pop_front();
        }
        if (frozen_ || step.isMember("Hold")) step["Hold"] = releases_ + 1;
        return step;
    }

    void WaitForRelease(const Json::Value& step) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return releases_ >= step["Hold"].asInt(); });
    }

private:
    std::mutex mutex_;  // Guards all below.
    std::condition_variable released_;
    std::map<std::string, std::deque<Json::Value>> steps_;
    bool frozen_ = false;
    int releases_ = 0;
};

}  // namespace StandIn
