// Test fixture: a real HTTP server on 127.0.0.1 (cpp-httplib) at a free port, with a few routes the
// network tests need. Slow routes wait until the server is released, so tear-down never hangs.
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Deterministic bytes that are not all alike, so a shifted or truncated copy is caught.
inline std::string patternBytes(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 2463534242u;
    for (auto& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

class LoopbackServer {
public:
    static constexpr size_t kBigBytes = 8u << 20;
    static constexpr size_t kHugeBytes = 2u << 20;

    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_param_value("name") + "|" + req.get_param_value("say"), "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // Sends the client on to /hello.
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello?name=redirected");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            waitForRelease(std::chrono::seconds(5));
            res.set_content("late", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(patternBytes(kBigBytes), "application/octet-stream");
        });
        server_.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= kHugeBytes) {
                    sink.done();
                    return true;
                }
                std::string chunk(64 * 1024, 'h');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Trickles bytes without end until released: a transfer that is still running.
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                if (released()) {
                    sink.done();
                    return true;
                }
                std::string chunk(16 * 1024, 't');
                trickled += chunk.size();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // Any path under /record/ answers "ok" and is kept with its decoded query (reports).
        server_.Get(R"(/record/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            Recorded r{req.path.substr(7), {}, req.target};
            for (const auto& [name, value] : req.params) r.params.emplace_back(name, value);
            std::lock_guard lock(mutex_);
            recorded_.push_back(std::move(r));
            res.set_content("ok", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Connections wait in the listen backlog until the thread accepts them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    ~LoopbackServer() {
        release();
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

    std::atomic<size_t> trickled{0};

    struct Recorded {
        std::string path;  // without the "/record" in front
        std::vector<std::pair<std::string, std::string>> params;
        std::string target;  // the request target as it arrived: path and raw query
        std::string param(const std::string& name) const {
            for (const auto& [n, v] : params)
                if (n == name) return v;
            return {};
        }
    };
    std::vector<Recorded> recorded() {
        std::lock_guard lock(mutex_);
        return recorded_;
    }

private:
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    void waitForRelease(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, limit, [this] { return released_; });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::vector<Recorded> recorded_;
};

// An address where nothing listens: a port that was free a moment ago.
inline std::string refusedUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}

}  // namespace testing_support
