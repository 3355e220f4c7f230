#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace StandIn {

/// The events that each host process has yet to fetch. Thread-safe.
class EventHub {
public:
    /// Events are kept for a host from now on, also while it is not polling.
    void Join(std::uint64_t host) {
        const std::lock_guard lock(mutex_);
        queues_[host];
    }

    void Leave(std::uint64_t host) {
        const std::lock_guard lock(mutex_);
        queues_.erase(host);
    }

    void Publish(const std::string& message, std::uint64_t exceptHost = 0) {
        const std::lock_guard lock(mutex_);
        for (auto& [host, queue] : queues_) {
            if (host != exceptHost) queue.push_back(message);
        }
        published_.notify_all();
    }

    /// Waits a moment for an event. One that has come stays queued when the poller `hasLeft`.
    std::optional<std::string> Take(std::uint64_t host, const std::function<bool()>& hasLeft) {
        std::unique_lock lock(mutex_);
        const auto pending = [&] { return queues_.contains(host) && !queues_[host].empty(); };
        if (!published_.wait_for(lock, std::chrono::milliseconds(250), pending) || hasLeft()) {
            return std::nullopt;
        }
        std::string message = std::move(queues_[host].front());
        queues_[host].pop_front();
        return message;
    }

private:
    std::mutex mutex_;
    std::condition_variable published_;
    std::map<std::uint64_t, std::deque<std::string>> queues_;  // Guarded by mutex_.
};

}  // namespace StandIn
