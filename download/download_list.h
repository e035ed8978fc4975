// The download list: the sessions of download.inf and their items, as the
// download workers and the downloader window share them, with what the
// workers learn while they fetch (sizes, positions, failures, the stream
// being written, whether an item runs).
//
// Owner: the list holds all of it behind one lock, keyed by node id. Workers
// and the window change it through these calls and read copies; nobody keeps
// a pointer into it. A wait for the lock is bounded (kLockWait); one that runs
// out skips the operation, as every other lock of the download manager does.
// Nothing is called while the lock is held: the listener hears of each change
// after it, on the thread that made it (the window's tree is a view that
// follows the list through it).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/guarded.h"
#include "core/util/timed_mutex.h"
#include "download/download_lines.h"

namespace zul::net {
class TIMapedMemStream;
}

namespace zul::download {

// A node of the list: a session or an item of one. Ids are never reused in
// the life of a list, so a stale id finds nothing rather than another node.
using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = 0;

// The tree's pictures of a node.
enum NodePicture : int {
    kPictureIdle = 0,
    kPictureSessionState = 10, // a session that started or stopped
    kPictureFailed = 12,       // an item that failed too often, and its session
};

// One node's record.
struct TProcessInfo {
    NodeId id = kNoNode;
    NodeId session = kNoNode; // an item's session; none for a session
    std::uint8_t running = 0;
    std::int32_t totalSize = -1; // -1 not known, -2 known but not announced
    std::int32_t bytesAtStart = 0;
    std::int32_t position = 0;
    std::int32_t runFlag = 1; // 1 to run, 0 paused
    std::int32_t failures = 0;
    int picture = kPictureIdle;
    void* libraryNode = nullptr; // the library element shown for the item, if any
    // Session records.
    std::string sessionNumber, sessionName, sessionBase;
    // Item records: the five fields of the item line.
    std::string target, source, listFile, elementName, property;
    // The stream the item is written into while it runs.
    std::shared_ptr<zul::net::TIMapedMemStream> stream;

    [[nodiscard]] bool IsItem() const { return session != kNoNode; }
    // The node's text in the tree: the session's name, the item's file name.
    [[nodiscard]] std::string Caption() const;
};

// An item that runs, for the window's speed figures.
struct TCurDownloadTasks {
    NodeId node;
    std::int32_t statistics; // 1
    std::uint32_t startTick;
    std::int32_t elapsed;
    std::int32_t frame;
};

class DownloadList {
  public:
    static constexpr std::chrono::milliseconds kLockWait{15000};

    // A change: the node that changed (a removed one no longer exists) and
    // the list's change count after it.
    struct Change {
        NodeId node;
        std::uint64_t serial;
    };
    using Listener = std::function<void(const Change&)>;

    DownloadList() = default;
    DownloadList(const DownloadList&) = delete;
    DownloadList& operator=(const DownloadList&) = delete;

    // The one listener (none clears it); it may be called on any thread.
    void SetListener(Listener listener);

    NodeId AddSession(const std::string& number, const std::string& name, const std::string& base,
                      bool runFlag);
    // The item joins the end of its session; none when the session is gone.
    NodeId AddItem(NodeId session, const ItemFields& fields);
    // Removes a node (a session with its items); false when it is gone.
    bool Remove(NodeId node);

    [[nodiscard]] std::optional<TProcessInfo> Get(NodeId node) const;
    [[nodiscard]] bool Exists(NodeId node) const { return Get(node).has_value(); }
    [[nodiscard]] std::vector<NodeId> Sessions() const;
    [[nodiscard]] std::vector<NodeId> Items(NodeId session) const;
    [[nodiscard]] NodeId FirstItem(NodeId session) const;
    // The item's session; none for a session or a node that is gone.
    [[nodiscard]] NodeId SessionOf(NodeId node) const;
    // The item's place among its session's items (from 0); -1 when gone.
    [[nodiscard]] int PlaceOf(NodeId item) const;
    [[nodiscard]] int ItemCount(NodeId session) const;
    [[nodiscard]] bool Empty() const { return Sessions().empty(); }

    // Moves an item to place `to` among its session's items (last when `to`
    // is negative or past the end); false when it is gone.
    bool MoveItem(NodeId item, int to);
    // Changes a record under the lock (its id and session stay); false when
    // the node is gone.
    bool Update(NodeId node, const std::function<void(TProcessInfo&)>& change);
    // Marks a node running (its run flag too) or not; an item that starts to
    // run gets an entry in the running table, one that stops loses it.
    bool SetRunning(NodeId node, bool running, std::uint32_t tick);
    // Takes the item out of the running table (it keeps its flags).
    void DropRunningEntry(NodeId item);
    [[nodiscard]] std::vector<TCurDownloadTasks> RunningTasks() const;
    // mode 1 counts a failure of the node; mode 0 clears its count (and its
    // items' counts for a session).
    bool CountFailure(NodeId node, int mode);

    // True with the stream when a running item's stream writes exactly path;
    // false when none does; true with none when the lock was not free.
    [[nodiscard]] bool FindStreamByFileName(const std::string& path,
                                            std::shared_ptr<zul::net::TIMapedMemStream>& out) const;

    // The whole list in order, for views.
    struct SessionView {
        TProcessInfo session;
        std::vector<TProcessInfo> items;
    };
    [[nodiscard]] std::vector<SessionView> Snapshot() const;
    // Counts the changes; a view that saw this count has seen them all.
    [[nodiscard]] std::uint64_t Serial() const;

  private:
    struct Node {
        TProcessInfo record;
        std::vector<NodeId> items; // a session's items in order
    };
    struct State {
        std::vector<NodeId> sessions;
        std::map<NodeId, Node> nodes;
        std::vector<TCurDownloadTasks> running;
        NodeId nextId = 1;
        std::uint64_t serial = 0;
        [[nodiscard]] Node* Find(NodeId id);
        [[nodiscard]] const Node* Find(NodeId id) const;
    };

    // Runs change(state, changed) under the lock; when it names a changed
    // node, the change count moves on and, after the lock, the listener hears
    // of it. The result of change, or fallback when the lock was not taken.
    template <class R, class F> R Mutate(R fallback, F&& change);
    // Runs read(state) under the lock; fallback when it was not taken.
    template <class R, class F> R Read(R fallback, F&& read) const;

    Guarded<State, TimedMutex> state_;
    Guarded<Listener> listener_;
};

} // namespace zul::download
