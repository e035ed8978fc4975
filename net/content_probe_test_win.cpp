#include "net/content_probe_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/test_servers_win.h"
#include "platform/http/http_client_win.h"

using namespace zul::net;
using namespace std::chrono_literals;

namespace {

const std::string kWeb = zul::net::testing::WebClientUrl("http", "web");
const std::string kProbe = zul::net::testing::WebClientUrl("http", "probe");

// What a pool told its owner, in order.
struct Recorder {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> names, types, errors;
    std::vector<int> itemsLeft, errorCodes;
    std::vector<std::thread::id> threads;
    int transferDone = 0;

    void Attach(TICheckContentType& pool) {
        pool.OnItemContent = [this](TICheckContentType* p, TICheckItem* item) {
            std::lock_guard<std::mutex> g(m);
            names.push_back(item->Entry->Name);
            types.push_back(item->ContentType);
            itemsLeft.push_back(p->ItemsLeft());
            threads.push_back(std::this_thread::get_id());
            cv.notify_all();
        };
        pool.OnError = [this](TICheckContentType* p, IFILEDATA* entry, const std::string& text, int code) {
            std::lock_guard<std::mutex> g(m);
            names.push_back(entry->Name);
            errors.push_back(text);
            errorCodes.push_back(code);
            itemsLeft.push_back(p->ItemsLeft());
            threads.push_back(std::this_thread::get_id());
            cv.notify_all();
        };
        pool.OnTransferDone = [this](TICheckContentType*, TICheckContentTypeThread*) {
            std::lock_guard<std::mutex> g(m);
            ++transferDone;
            cv.notify_all();
        };
    }
};

void Release(const std::string& key) {
    zul::http::THttpCli http;
    http.URL = kProbe + "/release?" + key;
    http.Get();
}

std::string AccessLog() {
    return zul::net::testing::WebClientAccessLog();
}

// The entries outlive the pool's items that refer to them.
struct Entries {
    std::vector<std::unique_ptr<IFILEDATA>> list;
    TICheckItem* Item(const std::string& url) {
        list.push_back(std::make_unique<IFILEDATA>());
        list.back()->Name = url;
        return new TICheckItem(list.back().get());
    }
};

} // namespace

TEST(ContentProbe, QueuedLinksAnsweredInOrderByOneThread) {
    Entries entries;
    Recorder rec;
    {
        TICheckContentType pool;
        rec.Attach(pool);
        pool.AddUrlToQueue(entries.Item(kProbe + "/hold?order"));
        pool.AddUrlToQueue(entries.Item(kWeb + "/site/song1.mp3"));
        pool.AddUrlToQueue(entries.Item(kWeb + "/site/song two.mp3"));
        // The first question is held by the server: nothing is answered yet.
        EXPECT_EQ(pool.ItemsLeft(), 3);
        EXPECT_EQ(pool.RunningThreads(), 1);
        Release("order");
        EXPECT_EQ(pool.WaitUntilDone(), 0);
        EXPECT_EQ(pool.ItemsLeft(), 0);
        EXPECT_EQ(pool.AnsweredCount(), 3);
    }
    EXPECT_EQ(rec.names, (std::vector<std::string>{kProbe + "/hold?order", kWeb + "/site/song1.mp3",
                                                   kWeb + "/site/song two.mp3"}));
    EXPECT_EQ(rec.types, (std::vector<std::string>{"audio/x-held", "audio/mpeg", "audio/mpeg"}));
    EXPECT_EQ(rec.itemsLeft, (std::vector<int>{2, 1, 0}));
    ASSERT_EQ(rec.threads.size(), 3u);
    EXPECT_EQ(rec.threads[0], rec.threads[1]);
    EXPECT_EQ(rec.threads[1], rec.threads[2]);
    EXPECT_EQ(rec.transferDone, 1);
    // The space went out as "%20".
    EXPECT_NE(AccessLog().find("HEAD /site/song%20two.mp3 200"), std::string::npos) << AccessLog();
}

TEST(ContentProbe, ErrorsAndAnswersWithoutType) {
    Entries entries;
    Recorder rec;
    TICheckContentType pool;
    rec.Attach(pool);
    pool.AddUrlToQueue(entries.Item(kWeb + "/site/missing.mp3"));
    pool.AddUrlToQueue(entries.Item(kProbe + "/notype"));
    pool.AddUrlToQueue(entries.Item(kWeb + "/site/song1.mp3"));
    pool.WaitUntilDone();
    // The 404 fails its question only; the answer without a type does not stall the queue.
    EXPECT_EQ(rec.errorCodes, std::vector<int>{404});
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0], GetErrorMessage(404));
    EXPECT_NE(rec.errors[0], "kuKu");
    EXPECT_EQ(rec.types, (std::vector<std::string>{"", "audio/mpeg"}));
    EXPECT_EQ(pool.ItemsLeft(), 0);
    EXPECT_EQ(pool.AnsweredCount(), 2);
    EXPECT_EQ(pool.RunningThreads(), 0);

    TICheckContentTypeThreadParams options;
    options.TimeOut = 20000;
    EXPECT_EQ(GetURLContentType(kProbe + "/notype", options), "");
    EXPECT_EQ(GetURLContentType(kWeb + "/site/late2.ra", options), "audio/x-pn-realaudio");
    // Nothing listens there: a socket error, and no type.
    IFILEDATA e;
    e.Name = "http://127.0.0.1:18599/x.mp3";
    TICheckItem item(&e);
    EXPECT_EQ(CheckItemContentType(item, options), 10061);
    EXPECT_EQ(item.ContentType, "");
}

TEST(ContentProbe, LoginAskedOnceAndSentAgain) {
    struct Case {
        bool handler;
        std::string password;
        bool answered;
    } cases[] = {{false, "", false}, {true, "secret", true}, {true, "wrong", false}};
    for (const auto& c : cases) {
        Entries entries;
        Recorder rec;
        int asks = 0;
        TICheckContentType pool;
        rec.Attach(pool);
        if (c.handler)
            pool.OnNeedAuthentication = [&](TICheckContentType*, const std::string& url, std::string& user,
                                            std::string& password, bool& ok, int kind) {
                ++asks;
                EXPECT_EQ(url, kWeb + "/private/secret.mp3");
                EXPECT_EQ(kind, 1);
                user = "zul";
                password = c.password;
                ok = true;
            };
        pool.AddUrlToQueue(entries.Item(kWeb + "/private/secret.mp3"));
        pool.WaitUntilDone();
        EXPECT_EQ(asks, c.handler ? 1 : 0) << c.password;
        if (c.answered) {
            EXPECT_EQ(rec.types, std::vector<std::string>{"audio/mpeg"});
            EXPECT_TRUE(rec.errorCodes.empty());
        } else {
            EXPECT_EQ(rec.errorCodes, std::vector<int>{401}) << c.password;
            EXPECT_TRUE(rec.types.empty());
        }
        EXPECT_EQ(pool.ItemsLeft(), 0);
    }
}

TEST(ContentProbe, AbortEndsTheQuestionAndEmptiesTheQueue) {
    Entries entries;
    Recorder rec;
    TICheckContentType pool;
    rec.Attach(pool);
    pool.AddUrlToQueue(entries.Item(kProbe + "/hold?abort"));
    pool.AddUrlToQueue(entries.Item(kWeb + "/site/song1.mp3"));
    pool.AddUrlToQueue(entries.Item(kWeb + "/site/early1.mp3"));
    EXPECT_EQ(pool.ItemsLeft(), 3);
    pool.Abort();
    EXPECT_EQ(pool.ItemsLeft(), 0);
    EXPECT_EQ(pool.RunningThreads(), 0);
    EXPECT_TRUE(rec.types.empty());
    EXPECT_EQ(rec.transferDone, 1);

    // The pool serves new questions afterwards.
    pool.AddUrlToQueue(entries.Item(kWeb + "/site/early1.mp3"));
    pool.WaitUntilDone();
    EXPECT_EQ(rec.types, std::vector<std::string>{"audio/mpeg"});
    Release("abort");
}

TEST(ContentProbe, QuestionQueuedWhileTheThreadLeavesIsAnswered) {
    // Questions queued one by one as each answer arrives race the thread's
    // leaving; every one of them must be answered.
    Entries entries;
    TICheckContentType pool;
    std::mutex m;
    std::condition_variable cv;
    int answered = 0;
    pool.OnItemContent = [&](TICheckContentType*, TICheckItem*) {
        std::lock_guard<std::mutex> g(m);
        ++answered;
        cv.notify_all();
    };
    for (int i = 0; i < 20; ++i) {
        pool.AddUrlToQueue(entries.Item(kWeb + "/site/song1.mp3"));
        std::unique_lock<std::mutex> g(m);
        ASSERT_TRUE(cv.wait_for(g, 30s, [&] { return answered == i + 1; }))
            << "question " << i << " not answered";
    }
    pool.WaitUntilDone();
    EXPECT_EQ(pool.ItemsLeft(), 0);
}
