// The content type of web links, asked from their servers with HEAD requests.
//
// TICheckContentType is a queue of questions (TICheckItem, each wrapping an
// IFILEDATA link) served by probe threads, at most MaxThreads (1) at a time, so
// the questions of one pool are answered one after the other in queue order.
// Answers and failures reach the owner through the pool's events, raised in
// the probe thread.
//
// Ownership: the queue owns waiting items, the probe thread the item it asks,
// the answered array every answered item; a failed item is freed. A probe
// thread keeps itself alive (its worker holds a shared_ptr) and leaves the
// pool's thread array as the very last thing it does with the pool, so a pool
// whose WaitUntilDone saw no running thread may be freed at once.
//
// Lock: one mutex guards the queue, the answered array, the thread array and
// the counters. It is never held while an owner's event runs. A thread that
// finds the queue empty marks itself leaving under that lock, so a question
// queued at that moment starts a new thread instead of waiting for one that
// will not come back to the queue.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/util/qarrays.h"
#include "net/transfer_params.h"
#include "net/url_texts.h"

namespace zul::http {
class THttpCli;
}

namespace zul::net {

// One question: the link asked for and its answer.
class TICheckItem {
  public:
    // Refers to the entry; the caller keeps it alive until the item is freed.
    explicit TICheckItem(IFILEDATA* entry);
    // A new item with an owned entry that carries only the other's Name.
    TICheckItem(const TICheckItem& other);
    TICheckItem& operator=(const TICheckItem&) = delete;
    ~TICheckItem();

    IFILEDATA* Entry;
    bool OwnsEntry;
    std::string ContentType; // the Content-Type header's value; empty until answered or when none came
    std::string Headers;     // every header line of the answer
};

// Copies Name, Description, ContentType and Headers.
void CopyCheckItem(const TICheckItem& from, TICheckItem& to);

class TICheckContentTypeThread;

class TICheckContentType {
  public:
    TICheckContentType();
    virtual ~TICheckContentType();
    TICheckContentType(const TICheckContentType&) = delete;
    TICheckContentType& operator=(const TICheckContentType&) = delete;

    // The pool owns the item from now on.
    void AddUrlToQueue(TICheckItem* item);
    // The oldest waiting item, taken out of the queue (the caller owns it), or null.
    [[nodiscard]] TICheckItem* GetNextUrl();
    void ClearQueue();
    void SetOptions(const TICheckContentTypeThreadParams& options);
    // Hands the current options to every running thread.
    void ReInit();
    // Stops every running thread's question; with wait, until they have left.
    void Disconnect(bool wait);
    // Polls every 200 ms until no thread runs; returns LastError.
    int WaitUntilDone();
    // Ends every question: running ones are stopped, queued ones freed.
    void Abort();
    // Queues the item and waits until the pool is idle; returns LastError.
    int GetFileContentType(TICheckItem* item);
    virtual void SetLastError(int code);

    [[nodiscard]] int GetLastError() const { return lastError_.load(); }
    [[nodiscard]] int ItemsLeft();
    [[nodiscard]] int RunningThreads();
    [[nodiscard]] bool IsAnswered(const TICheckItem* item);
    [[nodiscard]] int AnsweredCount();

    int MaxThreads = 1;
    int TimeOut = 90000;

    // Events for the owner, raised in the probe thread (each only when set).
    std::function<void(TICheckContentType*, TICheckItem*)> OnItemContent;
    std::function<void(TICheckContentType*, IFILEDATA*, const std::string&, int)> OnError;
    std::function<void(TICheckContentType*, TICheckContentTypeThread*)> OnTransferDone;
    std::function<void(TICheckContentType*, int, const std::string&)> OnStatus;
    // url, user name, password, ok, kind (1 web site, 3 proxy)
    std::function<void(TICheckContentType*, const std::string&, std::string&, std::string&, bool&, int)>
        OnNeedAuthentication;

  protected:
    friend class TICheckContentTypeThread;
    // Called by the probe threads.
    virtual void OnTICheckContentTypeThreadNeedAuthentication(TICheckContentTypeThread* t,
                                                              const std::string& url, std::string& user,
                                                              std::string& password, bool& ok, int kind);
    virtual void OnTICheckContentTypeThreadTransferDone(TICheckContentTypeThread* t);
    virtual void OnTICheckContentTypeThreadError(TICheckContentTypeThread* t, IFILEDATA* entry, int code);
    // answered: the item goes to the answered array (else the caller frees it).
    virtual void OnTICheckContentTypeThreadItemContent(TICheckContentTypeThread* t, TICheckItem* item,
                                                       bool answered);

  private:
    // The next question for a thread; null, with the thread marked leaving,
    // when the queue is empty.
    TICheckItem* TakeNextFor(TICheckContentTypeThread* t);
    void DetachThread(TICheckContentTypeThread* t);
    void CountDone();

    std::mutex lock_;
    QuorArrays::TIPArray<TICheckItem> queue_;
    QuorArrays::TIPArray<TICheckItem> answered_;
    std::vector<std::shared_ptr<TICheckContentTypeThread>> threads_;
    int leaving_ = 0;
    int itemsLeft_ = 0;
    std::atomic<int> lastError_{0};
    TICheckContentTypeThreadParams options_;
};

class TICheckContentTypeThread : public std::enable_shared_from_this<TICheckContentTypeThread> {
  public:
    static std::shared_ptr<TICheckContentTypeThread> Start(TICheckContentType* pool,
                                                           const TICheckContentTypeThreadParams& options);
    ~TICheckContentTypeThread();

    void SetOptions(const TICheckContentTypeThreadParams& options);
    // Ends the current question and the thread.
    void CloseThread();
    // Aborts the current request only.
    void Disconnect();
    virtual void SetError(int code);

  private:
    friend class TICheckContentType;
    TICheckContentTypeThread() = default;
    void Run();
    void Execute();
    void Ask(TICheckItem* item);
    void HeaderEnd(TICheckItem* item);
    void CheckError(int code);

    TICheckContentType* pool_ = nullptr;
    std::mutex optionsLock_;
    TICheckContentTypeThreadParams options_;
    std::mutex clientLock_;
    zul::http::THttpCli* client_ = nullptr; // the running request's client, for Abort
    std::atomic<int> errorCode_{0};
    std::atomic<bool> done_{false}, stop_{false};
    bool leaving_ = false; // under the pool's lock
    bool retry_ = false;
    bool authAsked_ = false;
    // Credentials a handler gave, kept per server so they go to that server only.
    std::map<std::string, std::pair<std::string, std::string>> logins_;
    std::shared_ptr<TICheckContentTypeThread> self_;
};

// Asks one item with a pool of its own: a copy with the URL is asked, and its
// answer copied back when it came. Returns the pool's LastError.
int CheckItemContentType(TICheckItem& item, const TICheckContentTypeThreadParams& options);
// The Content-Type of a URL: empty when the server sent none or the question failed.
[[nodiscard]] std::string GetURLContentType(const std::string& url,
                                            const TICheckContentTypeThreadParams& options);

// The value of the first "Content-Type:" line of an answer head, empty when none.
[[nodiscard]] std::string ContentTypeOfHeaders(const std::vector<std::string>& lines);

} // namespace zul::net
