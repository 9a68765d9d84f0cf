/*
 * Drives engine::WebClient against loopback servers and checks what its callbacks report. A
 * request runs on a worker thread and its answer waits in the main-thread queue, so a callback
 * fires when the test drains that queue, which drainUntil does while it waits. The tests that need
 * one answer per request go through fetch, which turns the callback into a return value. The
 * network switch and the handed-on count belong to the process rather than to a client, so tests
 * put the first back and compare the second with an earlier reading.
 */
#include "engine/platform/web_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "tests/unit/loopback_server.h"
#include "tests/unit/test_support.h"

namespace {
using engine::HttpResponse;
using engine::WebClient;
using testing_support::drainUntil;
using testing_support::LoopbackServer;

// Answers nullopt when no callback came within drainUntil's ten seconds. That failure is an EXPECT
// and doesn't stop the test, so callers assert on the optional before reading it.
std::optional<HttpResponse> fetch(WebClient& client, const std::string& url, const WebClient::Query& query = {}) {
    std::optional<HttpResponse> answer;
    client.get(url, query, [&](const HttpResponse& r) { answer = r; });
    EXPECT_TRUE(drainUntil([&] { return answer.has_value(); })) << url;
    return answer;
}

TEST(WebClient, QueriesArePercentEncodedNamesAndValuesAlike) {
    EXPECT_EQ(WebClient::percentEncode("aZ09-._~"), "aZ09-._~");
    // Encoding goes byte by byte: é is two bytes in UTF-8 and becomes %C3%A9. A space becomes %20,
    // not a plus sign.
    EXPECT_EQ(WebClient::percentEncode("a b&c=d/?#%+é"), "a%20b%26c%3Dd%2F%3F%23%25%2B%C3%A9");
    EXPECT_EQ(WebClient::withQuery("http://h/p", {{"key", "0f"}, {"a b", "x&y"}}), "http://h/p?key=0f&a%20b=x%26y");
    // A URL that already has a question mark is continued with an ampersand.
    EXPECT_EQ(WebClient::withQuery("http://h/p?lang=id", {{"k", "v"}}), "http://h/p?lang=id&k=v");
    EXPECT_EQ(WebClient::withQuery("http://h/p", {}), "http://h/p");
}

TEST(WebClient, AnswersArriveOnTheMainThreadWithStatusAndBody) {
    LoopbackServer server;
    WebClient client;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    std::optional<HttpResponse> answer;
    client.get(server.url("/hello"), {{"name", "Budi & Ani"}, {"say", "50% =ok?"}}, [&](const HttpResponse& r) {
        calledOn = std::this_thread::get_id();
        answer = r;
    });
    ASSERT_TRUE(drainUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_TRUE(answer->succeeded);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "hello Budi & Ani|50% =ok?");

    auto missing = fetch(client, server.url("/missing"));
    ASSERT_TRUE(missing);
    // succeeded tells that the exchange completed, not that the status was a good one: a 404 keeps
    // its body and counts as succeeded.
    EXPECT_TRUE(missing->succeeded);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "not here");
}

TEST(WebClient, RedirectsAreFollowedUnlessSwitchedOff) {
    LoopbackServer server;
    WebClient following;
    auto followed = fetch(following, server.url("/redirect"), {{"name", "Ani"}});
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->status, 200);
    // The name comes from the redirect's target, not from the query sent with the first request,
    // which said Ani.
    EXPECT_EQ(followed->body, "hello redirected|");
    WebClient::Options options;
    options.followRedirects = false;
    WebClient staying(options);
    auto kept = fetch(staying, server.url("/redirect"), {{"name", "Ani"}});
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->succeeded);
    EXPECT_EQ(kept->status, 302);
}

TEST(WebClient, TimeOutsRefusalsOverCapBodiesAndOtherProtocolsFail) {
    LoopbackServer server;
    struct Case {
        // The first letter is left off some of these parts so that the match doesn't depend on its
        // case.
        std::string url;
        std::string errorPart;
        // 0 when no response arrived; an over-cap body still reports 200, since the status came
        // before the body.
        long status;
        std::chrono::milliseconds totalTimeout;
    };
    // roomy is longer than fetch's own deadline, so the cases using it can't pass by timing out.
    const std::chrono::milliseconds roomy(30000), tight(300);
    for (const Case& c :
         {Case{server.url("/slow"), "imed out", 0, tight}, Case{testing_support::refusedUrl(), "onnect", 0, roomy},
          Case{server.url("/big"), "larger than", 200, roomy},
          Case{server.url("/huge-chunked"), "larger than", 200, roomy},
          Case{"file:///etc/passwd", "rotocol", 0, roomy}}) {
        WebClient::Options options;
        options.totalTimeout = c.totalTimeout;
        options.maxBodyBytes = 1u << 20;
        WebClient client(options);
        auto answer = fetch(client, c.url);
        ASSERT_TRUE(answer) << c.url;
        EXPECT_FALSE(answer->succeeded) << c.url;
        EXPECT_EQ(answer->status, c.status) << c.url;
        EXPECT_TRUE(answer->body.empty()) << c.url;
        EXPECT_NE(answer->error.find(c.errorPart), std::string::npos) << c.url << ": " << answer->error;
    }
}

TEST(WebClient, WithTheNetworkSwitchedOffEveryRequestFailsAtOnceUntilItIsBack) {
    LoopbackServer server;
    WebClient client;
    engine::http::setNetworkAvailable(false);
    auto off = fetch(client, server.url("/hello"));
    // Switched back on before the first ASSERT, which would leave the test early and keep the
    // network off for the tests after it.
    engine::http::setNetworkAvailable(true);
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->succeeded);
    EXPECT_EQ(off->error, "no network connection");
    auto on = fetch(client, server.url("/hello"));
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->succeeded);
}

TEST(WebClient, DestroyingTheClientReturnsAtOnceAndDropsTheirCallbacks) {
    LoopbackServer server;
    bool called = false;
    std::vector<std::unique_ptr<WebClient>> clients;
    for (int i = 0; i < 8; ++i) {
        auto& client = clients.emplace_back(std::make_unique<WebClient>());
        client->get(server.url("/slow"), [&](const HttpResponse&) { called = true; });
        client->get(server.url("/hello"), [&](const HttpResponse&) { called = true; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // /hello has answered, not yet drained
    const size_t handedBefore = engine::http::TransferThreads::handedOn();
    // Eight clients with two requests each make the 16 expected below.
    clients.clear();
    // Every request's thread, the hanging ones and the answered ones, is handed on, none waited for.
    EXPECT_EQ(engine::http::TransferThreads::handedOn() - handedBefore, 16u);
    server.release();  // the hanging requests are answered now, after their clients are gone
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Without this drain no queued callback could run, and the check below would prove nothing.
    engine::MainThreadQueue::get().drain();
    EXPECT_FALSE(called);
}

}  // namespace

namespace {

TEST(WebClient, AServerWithoutATrustedCertificateIsRefused) {
    testing_support::TempDir dir;
    // The certificate is self-signed, so no authority vouches for it; -nodes leaves the key
    // without a passphrase, so the server can load it unattended.
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                          (dir / "key.pem") + " -out " + (dir / "cert.pem") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/hello",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    // Binding before the thread starts makes the port known here for the URL.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    WebClient client;
    auto answer = fetch(client, "https://127.0.0.1:" + std::to_string(port) + "/hello");
    // Stopped and joined before any ASSERT can return: destroying a thread that is still joinable
    // ends the process.
    server.stop();
    thread.join();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->succeeded);
    EXPECT_TRUE(answer->body.empty());
    EXPECT_NE(answer->error.find("certificate"), std::string::npos) << answer->error;
}

}  // namespace
