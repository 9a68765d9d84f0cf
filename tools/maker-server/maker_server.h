// A stand-in of the maker's servers for local runs and tests, on 127.0.0.1 only (cpp-httplib).
//
// It answers everything the app asks of the maker, on one port:
//   /cross/v2/ads_request/<package>/android    the promotion list (JSON), pictures under /units/
//   /cross/v2/ads_view/<id>/<package>/android  view report ("ok")
//   /cross/v2/ads_click/<id>/<package>/android click report, forwarded to the unit's store page /app/unit_<id>
//   /api/app_install, /api/app_open           the content server's reports ("ok")
//   /v1/feedback                              the feedback path (GET or POST, {"status":"ok"})
//   /brand/semba?lang=id|en                   the more-apps page
//   /<package>/android?lang=id|en             the store page of the app, with pages of its own under it
//   /app/<name>                               a store page of one app (where clicks and the rating go)
//   /_remember                                a page that reports, by going to /_remember/result, whether
//                                             the browser kept its cookie and localStorage from before
//   /_requests                                every request so far, as JSON lines (path and query)
// Pages and pictures come from the content directory (tools/maker-server/content, built into
// build/maker-server). Trouble modes make the list or the pictures misbehave the way a broken or
// hostile server would, so the client's limits can be tried. Slow answers end when the server stops.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class MakerServer {
public:
    enum class Trouble {
        None,
        Hang,            // never answers
        Drip,            // one byte every 2 s, without end
        ResetMidBody,    // announces a body and drops the connection halfway
        RedirectLoop,    // forwards to itself without end
        RedirectToFile,  // forwards to a file:// address
        DeepList,        // 1 MB of '[' (list only)
        HugePicture,     // a 100 MB body (pictures only)
        HostileNames,    // units named "../../settings", "a/b", "", ".", 300 characters, and one good one
        NotFound,        // 404
    };
    static std::optional<Trouble> troubleNamed(const std::string& name);
    static std::vector<std::string> troubleNames();

    struct Request {
        std::string method;
        std::string path;
        std::map<std::string, std::string> params;
    };

    // `contentDir` holds the pages (*.html) and units/ (the pictures).
    explicit MakerServer(std::string contentDir);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    // Listens on 127.0.0.1:port (0 = any free port) on a thread of its own; false when it cannot.
    bool start(int port = 0);
    // Stops listening and ends every slow answer; the port is free afterwards.
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& path = "") const;

    void setListTrouble(Trouble t);
    void setPictureTrouble(Trouble t);
    // Replaces the list's body; "{base}" in it becomes the server's address.
    void setList(std::string json);
    // A list of `count` units numbered from 1, each with the same shipped picture: how a long list is
    // tried (give it to setList).
    static std::string manyUnits(int count);
    // The list's body as served (before "{base}" is replaced).
    std::string list() const;

    std::vector<Request> requests() const;
    // Requests whose path starts with `prefix`.
    size_t count(const std::string& prefix) const;

private:
    void routes();
    std::string page(const std::string& file, const std::map<std::string, std::string>& values) const;
    // Waits up to `seconds`, or less when the server stops; false once it is stopping.
    bool pause(double seconds);

    std::string contentDir_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    Trouble listTrouble_ = Trouble::None;
    Trouble pictureTrouble_ = Trouble::None;
    std::string list_;
    std::vector<Request> requests_;
};
