// Which containers of the library are empty, asked off the tree's thread.
//
// Filling a folder node of the library tree shows each container (a folder or
// a list) that has no icon of its own with the folder picture or, when it has
// no entry, the empty one. Telling which means opening every container's list
// file: for a folder of thousands of lists that is most of the fill. The tree
// adds its nodes with the folder picture and hands the containers here; one
// worker opens them in the order they came and reports the empty ones in
// chunks, which the tree applies to its nodes on its own thread.
//
// Opening a file costs a round trip to the system for each (under Wine about
// 0.2 ms, and opens from several threads do not overlap), while one listing of
// a folder gives every file's size at once. ListingProbe answers the list
// files whose size decides from the listing of their folder, made once per
// batch, and hands every other container to the full probe.
//
// Who owns what: the queue and the stop flag are guarded by the mutex; the
// probe, the batch's preparation and the report run on the worker without it
// (the worker owns the batch it took). Reports are made only by the worker,
// never after the destructor.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zul::library {

class EmptyContainerChecks {
  public:
    // A container to look at: the caller's handle for it and its library path.
    struct Item {
        std::uintptr_t id = 0;
        std::string path;
    };
    // True when the container at the path has no entry (runs on the worker).
    using Probe = std::function<bool(const std::string& path)>;
    // The empty containers of a batch found so far, with the batch's token
    // (runs on the worker; a batch without empty containers reports nothing).
    using Report = std::function<void(std::uint64_t token, std::vector<Item> empty)>;
    // Runs on the worker before the probes of a batch (may be empty).
    using Prepare = std::function<void(const std::vector<Item>& batch)>;

    // chunk: how many containers are looked at between two reports at most.
    EmptyContainerChecks(Probe probe, Report report, std::size_t chunk = 200, Prepare prepare = {});
    // Drops the batches not begun, stops the one under way before its next
    // container, and waits for the worker.
    ~EmptyContainerChecks();
    EmptyContainerChecks(const EmptyContainerChecks&) = delete;
    EmptyContainerChecks& operator=(const EmptyContainerChecks&) = delete;

    void Add(std::uint64_t token, std::vector<Item> items);
    // True once every batch added so far has been looked at and reported.
    [[nodiscard]] bool Idle();

  private:
    struct Batch {
        std::uint64_t token;
        std::vector<Item> items;
    };
    void Run();

    Probe probe_;
    Report report_;
    Prepare prepare_;
    std::size_t chunk_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Batch> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

// The probe of a tree's checks: Prepare lists each folder that a batch's
// containers are in, once; a container that the listing shows as a file whose
// size decides (plist::ListEntriesBySize) is answered from it. A folder, a
// reparse point, a size that cannot decide, a name the listing lacks (a short
// name, a name with a trailing dot; on Windows another letter case is found),
// one that two entries differing in case match and a path with a "." or ".." part
// (which the model refuses) go to the full probe, as does everything when no
// batch was prepared.
class ListingProbe {
  public:
    explicit ListingProbe(EmptyContainerChecks::Probe full) : full_(std::move(full)) {}
    void Prepare(const std::vector<EmptyContainerChecks::Item>& batch);
    bool operator()(const std::string& path);

  private:
    struct File {
        std::uint64_t size = 0;
        bool decides = false; // a plain file, its name matched by one entry only
    };
    EmptyContainerChecks::Probe full_;
    // Folder path -> its entries by name (ASCII letters upper-cased on Windows).
    std::unordered_map<std::string, std::unordered_map<std::string, File>> folders_;
};

} // namespace zul::library
