#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace StandIn {

/// The events that each poll connection has yet to fetch. Thread-safe.
///
/// A poll carries no sign of its host, and finding the owner of a connection takes seconds under Wine
/// while many processes run. So an event reaches the connections that are open when it is published,
/// and one that a host raised for the others asks whose a connection is only when it comes up there. A
/// host that has yet to poll gets the events since its handshake only from a server that finds the
/// owner of each connection anyway.
class EventHub {
    struct Event {
        std::string message;
        std::uint64_t exceptHost;
    };
    struct Queue {
        std::deque<Event> events;
        std::uint64_t host;  // 0 when not known.
    };

public:
    /// The queue of one poll connection, from its construction to its destruction.
    class Subscription {
    public:
        /// A known `host` gets the events that have been kept for it.
        explicit Subscription(EventHub& hub, std::uint64_t host = 0) : hub_(hub) {
            const std::lock_guard lock(hub_.mutex_);
            queue_ = hub_.queues_.insert(hub_.queues_.end(), {{}, host});
            if (const auto kept = hub_.kept_.find(host); kept != hub_.kept_.end()) {
                queue_->events = std::move(kept->second);
                hub_.kept_.erase(kept);
            }
        }

        ~Subscription() {
            const std::lock_guard lock(hub_.mutex_);
            hub_.queues_.erase(queue_);
        }

        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        /// Waits a moment for an event. `pollerPid` gives the process at the other end, and is called,
        /// without the lock, only for an event that some host raised.
        std::optional<std::string> Take(const std::function<std::uint64_t()>& pollerPid) {
            std::unique_lock lock(hub_.mutex_);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            while (hub_.published_.wait_until(lock, deadline, [&] { return !queue_->events.empty(); })) {
                Event event = std::move(queue_->events.front());
                queue_->events.pop_front();
                if (event.exceptHost == 0) return std::move(event.message);
                lock.unlock();
                const bool isTheRaiser = pollerPid() == event.exceptHost;
                lock.lock();
                if (!isTheRaiser) return std::move(event.message);
            }
            return std::nullopt;
        }

    private:
        EventHub& hub_;
        std::list<Queue>::iterator queue_;
    };

    /// Keeps the events for `host`, unless one of its connections is open, until one is.
    void Keep(std::uint64_t host) {
        const std::lock_guard lock(mutex_);
        if (std::ranges::none_of(queues_, [&](const Queue& queue) { return queue.host == host; })) {
            kept_[host];
        }
    }

    void Forget(std::uint64_t host) {
        const std::lock_guard lock(mutex_);
        kept_.erase(host);
    }

    /// Queues the event for every open poll connection and every kept host, but those of `exceptHost`.
    void Publish(const std::string& message, std::uint64_t exceptHost = 0) {
        const std::lock_guard lock(mutex_);
        for (Queue& queue : queues_) queue.events.push_back({message, exceptHost});
        for (auto& [host, events] : kept_) {
            if (host != exceptHost) events.push_back({message, 0});
        }
        published_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable published_;
    std::list<Queue> queues_;                          // Guarded by mutex_.
    std::map<std::uint64_t, std::deque<Event>> kept_;  // Guarded by mutex_.
};

}  // namespace StandIn
