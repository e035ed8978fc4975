// Node icons that lie with other users, fetched off the tree's thread.
//
// A network node's icon is a file in another user's shared folders: bringing
// it takes a connection to that user's server, which may be slow or gone. The
// tree asks here for each such icon once and shows the node as "icon not
// loaded yet" meanwhile; one worker fetches the icons in the order they were
// asked for and reports each outcome, which the tree applies on its own
// thread. An icon whose fetch failed is remembered and never asked for again,
// so a server that went away costs one attempt per icon, not one per redraw.
//
// Who owns what: the queue, the sets of names and the stop flag are guarded
// by the mutex; the fetch and the report run on the worker without it. Reports
// are made only by the worker, never after the destructor.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

namespace zul::library {

class IconFetches {
  public:
    // A fetched icon: a local file that holds it (empty: the fetch failed) and
    // what keeps that file (it may go when the last holder lets go).
    struct Fetched {
        std::string file;
        std::shared_ptr<void> keep;
    };
    // Brings the icon of that name. Runs on the worker.
    using Fetch = std::function<Fetched(const std::string& name)>;
    // The outcome of one fetch. Runs on the worker.
    using Report = std::function<void(const std::string& name, Fetched fetched)>;
    // Makes the fetch under way give up soon (called by the destructor from
    // the owner's thread while the worker may be inside Fetch).
    using Cancel = std::function<void()>;

    IconFetches(Fetch fetch, Report report, Cancel cancel = nullptr);
    // Drops what was not begun, cancels the fetch under way and waits for the worker.
    ~IconFetches();
    IconFetches(const IconFetches&) = delete;
    IconFetches& operator=(const IconFetches&) = delete;

    enum class State { kQueued, kFailed };
    // Asks for the icon unless it was asked for already or failed before:
    // kQueued while its fetch is to come, under way or reported, kFailed when
    // it failed.
    State Ask(const std::string& name);
    // The owner holds a fetched icon now: asked for again, it is fetched anew
    // (the owner asks again only when it let go of the icon).
    void Forget(const std::string& name);
    // A fetched icon that turned out unusable (not a picture): not asked for again.
    void MarkFailed(const std::string& name);
    // The icon's fetch failed before (it is not asked for again).
    [[nodiscard]] bool Failed(const std::string& name);
    // True once every icon asked for so far has been fetched and reported.
    [[nodiscard]] bool Idle();

  private:
    void Run();

    Fetch fetch_;
    Report report_;
    Cancel cancel_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    std::unordered_set<std::string> asked_;  // queued, under way or fetched
    std::unordered_set<std::string> failed_; // never asked for again
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace zul::library
