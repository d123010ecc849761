// PeerRecorder.h - a pl_PeerEvents that records what a session reports, with waits that give up
// after a few seconds (the sessions run on real loopback ENet).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dplay/PeerSession.h"

namespace peertest
{
// Turns the callbacks of a pl_PeerSession into a list of events that a test can wait on, count or
// copy. The On... overrides pack their arguments into an Event and hand it to Add, which appends
// it and wakes the waiters. Nothing clears the list, so counts run from the Recorder's
// construction, across reconnects too.
struct Event
{
    enum Kind
    {
        kCreated,
        kDestroyed,
        kReceived,
        kMigrated,
        kTerminated,
    } kind;
    // The player concerned, the sender of received bytes or the new host; 0 for kTerminated.
    uint32_t id = 0;
    std::string text;  // the name, or the received bytes
    bool flag = false; // local, or kicked
};

class Recorder : public pl_PeerEvents
{
public:
    void OnPlayerCreated(uint32_t id, const std::string& name, bool local) override
    {
        Add({Event::kCreated, id, name, local});
    }
    void OnPlayerDestroyed(uint32_t id, const std::string& name, bool local) override
    {
        Add({Event::kDestroyed, id, name, local});
    }
    void OnReceive(uint32_t sender, const uint8_t* data, size_t size) override
    {
        // Built from pointer and size, so zero bytes inside the data survive.
        Add({Event::kReceived, sender, std::string(reinterpret_cast<const char*>(data), size), false});
    }
    void OnHostMigrated(uint32_t host, bool local) override { Add({Event::kMigrated, host, "", local}); }
    void OnSessionTerminated(bool kicked) override { Add({Event::kTerminated, 0, "", kicked}); }

    // Waits until the predicate holds over the events (true) or the time is up (false).
    bool WaitFor(const std::function<bool(const std::vector<Event>&)>& ok, int milliseconds = 8000)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate runs with mutex_ held, so it must not call Count or Events, which lock it
        // again.
        return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return ok(events_); });
    }
    // The text counts only when anyText is false; Count(kind, text) alone ignores it.
    int Count(Event::Kind kind, const std::string& text = std::string(), bool anyText = true)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const Event& e : events_)
            n += e.kind == kind && (anyText || e.text == text);
        return n;
    }
    // Satisfied by n or more events, including those recorded before the call.
    bool WaitCount(Event::Kind kind, int n, int milliseconds = 8000)
    {
        return WaitFor(
            [&](const std::vector<Event>& events)
            {
                int c = 0;
                for (const Event& e : events)
                    c += e.kind == kind;
                return c >= n;
            },
            milliseconds);
    }
    bool WaitReceived(const std::string& text, int milliseconds = 8000)
    {
        return WaitFor(
            [&](const std::vector<Event>& events)
            {
                for (const Event& e : events)
                    if (e.kind == Event::kReceived && e.text == text) return true;
                return false;
            },
            milliseconds);
    }
    // Returns a copy, so a test can loop over it while callbacks go on adding events.
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }

private:
    void Add(Event e)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(e));
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

// Returning a reference to the array keeps its length of 16 in the type.
inline const uint8_t (&TestApplication())[16]
{
    static const uint8_t id[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return id;
}
} // namespace peertest
