#include "download/download_list.h"

#include <algorithm>
#include <utility>

#include "net/sparse_stream.h"

namespace zul::download {

std::string TProcessInfo::Caption() const {
    if (!IsItem()) return sessionName;
    const std::size_t slash = target.find_last_of("\\/");
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

DownloadList::Node* DownloadList::State::Find(NodeId id) {
    const auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
}

const DownloadList::Node* DownloadList::State::Find(NodeId id) const {
    const auto it = nodes.find(id);
    return it == nodes.end() ? nullptr : &it->second;
}

template <class R, class F> R DownloadList::Mutate(R fallback, F&& change) {
    NodeId changed = kNoNode;
    std::uint64_t serial = 0;
    R result = fallback;
    {
        auto s = state_.TryLockFor(kLockWait);
        if (!s) return fallback;
        result = change(*s, changed);
        if (changed != kNoNode) serial = ++s->serial;
    }
    if (changed == kNoNode) return result;
    // Called outside the lock: a listener may read the list again.
    const Listener listener = listener_.Get();
    if (listener) listener({changed, serial});
    return result;
}

template <class R, class F> R DownloadList::Read(R fallback, F&& read) const {
    auto s = state_.TryLockFor(kLockWait);
    if (!s) return fallback;
    return read(*s);
}

void DownloadList::SetListener(Listener listener) {
    listener_.Set(std::move(listener));
}

NodeId DownloadList::AddSession(const std::string& number, const std::string& name, const std::string& base,
                                bool runFlag) {
    return Mutate(kNoNode, [&](State& s, NodeId& changed) {
        const NodeId id = s.nextId++;
        Node n;
        n.record.id = id;
        n.record.sessionNumber = number;
        n.record.sessionName = name;
        n.record.sessionBase = base;
        n.record.runFlag = runFlag ? 1 : 0;
        s.nodes.emplace(id, std::move(n));
        s.sessions.push_back(id);
        return changed = id;
    });
}

NodeId DownloadList::AddItem(NodeId session, const ItemFields& fields) {
    return Mutate(kNoNode, [&](State& s, NodeId& changed) {
        Node* parent = s.Find(session);
        if (!parent || parent->record.IsItem()) return kNoNode;
        const NodeId id = s.nextId++;
        Node n;
        n.record.id = id;
        n.record.session = session;
        n.record.target = fields.target;
        n.record.source = fields.source;
        n.record.listFile = fields.listFile;
        n.record.elementName = fields.element;
        n.record.property = fields.property;
        s.nodes.emplace(id, std::move(n)); // map nodes stay put: parent is still good
        parent->items.push_back(id);
        return changed = id;
    });
}

bool DownloadList::Remove(NodeId node) {
    return Mutate(false, [&](State& s, NodeId& changed) {
        Node* n = s.Find(node);
        if (!n) return false;
        std::vector<NodeId> gone = n->items;
        gone.push_back(node);
        if (n->record.IsItem()) {
            if (Node* parent = s.Find(n->record.session)) std::erase(parent->items, node);
        } else {
            std::erase(s.sessions, node);
        }
        for (NodeId id : gone) {
            std::erase_if(s.running, [id](const TCurDownloadTasks& t) { return t.node == id; });
            s.nodes.erase(id);
        }
        changed = node;
        return true;
    });
}

std::optional<TProcessInfo> DownloadList::Get(NodeId node) const {
    return Read(std::optional<TProcessInfo>(), [&](const State& s) -> std::optional<TProcessInfo> {
        const Node* n = s.Find(node);
        if (!n) return std::nullopt;
        return n->record;
    });
}

std::vector<NodeId> DownloadList::Sessions() const {
    return Read(std::vector<NodeId>(), [](const State& s) { return s.sessions; });
}

std::vector<NodeId> DownloadList::Items(NodeId session) const {
    return Read(std::vector<NodeId>(), [&](const State& s) {
        const Node* n = s.Find(session);
        return n ? n->items : std::vector<NodeId>();
    });
}

NodeId DownloadList::FirstItem(NodeId session) const {
    return Read(kNoNode, [&](const State& s) {
        const Node* n = s.Find(session);
        return n && !n->items.empty() ? n->items.front() : kNoNode;
    });
}

NodeId DownloadList::SessionOf(NodeId node) const {
    return Read(kNoNode, [&](const State& s) {
        const Node* n = s.Find(node);
        return n ? n->record.session : kNoNode;
    });
}

int DownloadList::PlaceOf(NodeId item) const {
    return Read(-1, [&](const State& s) {
        const Node* n = s.Find(item);
        const Node* parent = n ? s.Find(n->record.session) : nullptr;
        if (!parent) return -1;
        const auto it = std::find(parent->items.begin(), parent->items.end(), item);
        return it == parent->items.end() ? -1 : static_cast<int>(it - parent->items.begin());
    });
}

int DownloadList::ItemCount(NodeId session) const {
    return Read(0, [&](const State& s) {
        const Node* n = s.Find(session);
        return n ? static_cast<int>(n->items.size()) : 0;
    });
}

bool DownloadList::MoveItem(NodeId item, int to) {
    return Mutate(false, [&](State& s, NodeId& changed) {
        Node* n = s.Find(item);
        Node* parent = n ? s.Find(n->record.session) : nullptr;
        if (!parent) return false;
        std::vector<NodeId>& items = parent->items;
        std::erase(items, item);
        const std::size_t place = to < 0 || static_cast<std::size_t>(to) > items.size()
                                      ? items.size()
                                      : static_cast<std::size_t>(to);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), item);
        changed = item;
        return true;
    });
}

bool DownloadList::Update(NodeId node, const std::function<void(TProcessInfo&)>& change) {
    return Mutate(false, [&](State& s, NodeId& changed) {
        Node* n = s.Find(node);
        if (!n) return false;
        TProcessInfo& r = n->record;
        const NodeId id = r.id, session = r.session;
        change(r);
        r.id = id;
        r.session = session;
        changed = node;
        return true;
    });
}

bool DownloadList::SetRunning(NodeId node, bool running, std::uint32_t tick) {
    return Mutate(false, [&](State& s, NodeId& changed) {
        Node* n = s.Find(node);
        if (!n) return false;
        n->record.running = running ? 1 : 0;
        n->record.runFlag = running ? 1 : 0;
        const bool listed = std::any_of(s.running.begin(), s.running.end(),
                                        [node](const TCurDownloadTasks& t) { return t.node == node; });
        if (!running)
            std::erase_if(s.running, [node](const TCurDownloadTasks& t) { return t.node == node; });
        else if (n->record.IsItem() && !listed)
            s.running.push_back({node, 1, tick, 0, 0});
        changed = node;
        return true;
    });
}

void DownloadList::DropRunningEntry(NodeId item) {
    (void)Mutate(false, [&](State& s, NodeId& changed) {
        std::erase_if(s.running, [item](const TCurDownloadTasks& t) { return t.node == item; });
        changed = item;
        return true;
    });
}

std::vector<TCurDownloadTasks> DownloadList::RunningTasks() const {
    return Read(std::vector<TCurDownloadTasks>(), [](const State& s) { return s.running; });
}

bool DownloadList::CountFailure(NodeId node, int mode) {
    return Mutate(false, [&](State& s, NodeId& changed) {
        Node* n = s.Find(node);
        if (!n) return false;
        changed = node;
        if (mode == 1) {
            ++n->record.failures;
            return true;
        }
        n->record.failures = 0;
        for (NodeId id : n->items)
            if (Node* item = s.Find(id)) item->record.failures = 0;
        return true;
    });
}

bool DownloadList::FindStreamByFileName(const std::string& path,
                                        std::shared_ptr<zul::net::TIMapedMemStream>& out) const {
    out.reset();
    std::vector<std::shared_ptr<zul::net::TIMapedMemStream>> streams;
    {
        auto s = state_.TryLockFor(kLockWait);
        if (!s) return true;
        for (const TCurDownloadTasks& t : s->running)
            if (const Node* n = s->Find(t.node); n && n->record.stream) streams.push_back(n->record.stream);
    }
    // The file names are asked outside the list's lock: a stream has a lock of its own.
    for (auto& stream : streams)
        if (stream->GetFileName() == path) {
            out = std::move(stream);
            return true;
        }
    return false;
}

std::vector<DownloadList::SessionView> DownloadList::Snapshot() const {
    return Read(std::vector<SessionView>(), [](const State& s) {
        std::vector<SessionView> out;
        for (NodeId id : s.sessions) {
            const Node* n = s.Find(id);
            if (!n) continue;
            SessionView v{n->record, {}};
            for (NodeId item : n->items)
                if (const Node* i = s.Find(item)) v.items.push_back(i->record);
            out.push_back(std::move(v));
        }
        return out;
    });
}

std::uint64_t DownloadList::Serial() const {
    return Read(std::uint64_t{0}, [](const State& s) { return s.serial; });
}

} // namespace zul::download
