/*
 * Plays the maker's servers over HTTP and can be told to answer badly. The constructor registers
 * the routes, start() binds the port and listens on a separate thread, and stop() wakes waiting
 * answers and joins that thread. A request is first logged by the pre-routing handler, then
 * answered by its route from the unit list, a page template, a picture file or a fixed text. The
 * list and picture routes look up their trouble mode first. Handlers run on httplib's worker
 * threads, so the list, modes, log and stop flag are guarded by one mutex.
 */
#include "tools/maker-server/maker_server.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "config/settings.h"

namespace {
struct TroubleName {
    MakerServer::Trouble trouble;
    const char* name;
};
// The one table behind both troubleNamed() and troubleNames(). A new Trouble value needs a row
// here before it can be chosen by name.
constexpr TroubleName kTroubles[] = {
    {MakerServer::Trouble::None, "none"},
    {MakerServer::Trouble::Hang, "hang"},
    {MakerServer::Trouble::Drip, "drip"},
    {MakerServer::Trouble::ResetMidBody, "reset"},
    {MakerServer::Trouble::RedirectLoop, "redirect-loop"},
    {MakerServer::Trouble::RedirectToFile, "redirect-file"},
    {MakerServer::Trouble::DeepList, "deep-list"},
    {MakerServer::Trouble::HugePicture, "huge-picture"},
    {MakerServer::Trouble::HostileNames, "hostile-names"},
    {MakerServer::Trouble::NotFound, "not-found"},
};

// Unit 104 has no url_image, so the usual list also covers a unit without a picture. "{base}"
// stays in the text until a request is answered.
constexpr const char* kDefaultList = R"({"ads": [
  {"id_unit": 101, "name_unit": "exit_ads_id", "url_image": "{base}/units/exit_ads_id.png"},
  {"id_unit": 102, "name_unit": "exit_ads_en", "url_image": "{base}/units/exit_ads_en.png"},
  {"id_unit": 103, "name_unit": "farm_puzzle", "url_image": "{base}/units/farm_puzzle.png"},
  {"id_unit": 104, "name_unit": "animal_sounds"}
]})";

// The search goes on after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, because an empty string is found at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Links are built from the Host header, so they lead back to the host and port by which the client
// reached the server.
std::string baseOf(const httplib::Request& req) { return "http://" + req.get_header_value("Host"); }

// Unit names and page names the server itself accepts in a path: letters, digits, '-', '_' and '.'.
bool plainName(const std::string& name) {
    // ".." is refused anywhere, even in "a..b". As the loop below refuses slashes, a name cannot
    // lead out of the directory it is appended to.
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}
}  // namespace

// The match is exact and case-sensitive; an unknown name gives nullopt, not Trouble::None.
std::optional<MakerServer::Trouble> MakerServer::troubleNamed(const std::string& name) {
    for (const auto& t : kTroubles)
        if (name == t.name) return t.trouble;
    return std::nullopt;
}

std::vector<std::string> MakerServer::troubleNames() {
    std::vector<std::string> names;
    for (const auto& t : kTroubles) names.emplace_back(t.name);
    return names;
}

// Routes are registered once, before listening can begin. Their handlers keep `this`, so the
// object must stay at its address while the server runs.
MakerServer::MakerServer(std::string contentDir)
    : contentDir_(std::move(contentDir)), server_(std::make_unique<httplib::Server>()), list_(kDefaultList) {
    routes();
}

MakerServer::~MakerServer() { stop(); }

bool MakerServer::start(int port) {
    {
        // Clears the flag a previous stop() left behind. With it still set, pause() would return
        // false at once and the slow answers would end immediately.
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else {
        // bind_to_port only reports success or failure, so the port number is filled in here, with
        // -1 for failure to fit the check below.
        port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that has begun listening.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void MakerServer::stop() {
    {
        // Waiting handlers must be woken before the join, because the listening thread does not
        // finish until its workers do. The lock is released first, since a woken handler needs the
        // mutex to see the flag.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        stopped_.notify_all();
    }
    server_->stop();
    // The check lets stop() be called twice, as when the destructor follows an explicit stop(), or
    // after a start() that failed.
    if (thread_.joinable()) thread_.join();
}

// The port is known only after start() has succeeded. `path` is appended as it is, so it needs its
// leading slash.
std::string MakerServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Takes effect from the next list request; a handler already running keeps the mode it read at its
// beginning.
void MakerServer::setListTrouble(Trouble t) {
    std::lock_guard lock(mutex_);
    listTrouble_ = t;
}

void MakerServer::setPictureTrouble(Trouble t) {
    std::lock_guard lock(mutex_);
    pictureTrouble_ = t;
}

void MakerServer::setList(std::string json) {
    std::lock_guard lock(mutex_);
    list_ = std::move(json);
}

// Ids count from 1 but names from 0: a count of 2 gives ids 1 and 2 named u0 and u1. A count of 0
// gives an empty "ads" array.
std::string MakerServer::manyUnits(int count) {
    std::string list = R"({"ads": [)";
    for (int i = 0; i < count; ++i)
        list += std::string(i ? "," : "") + R"({"id_unit": )" + std::to_string(i + 1) + R"(, "name_unit": "u)" +
                std::to_string(i) + R"(", "url_image": "{base}/units/exit_ads_id.png"})";
    return list + "]}";
}

std::string MakerServer::list() const {
    std::lock_guard lock(mutex_);
    return list_;
}

// Returns a copy, so callers can walk through it while handlers go on adding requests.
std::vector<MakerServer::Request> MakerServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t MakerServer::count(const std::string& prefix) const {
    size_t n = 0;
    for (const Request& r : requests())
        if (r.path.rfind(prefix, 0) == 0) ++n;
    return n;
}

bool MakerServer::pause(double seconds) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting and after each wake-up, so a stop that came earlier
    // is not missed and a spurious wake-up does not cut the wait short.
    stopped_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
    return !stopping_;
}

// Files are read again for each request, so edited pages show without a restart. A missing page
// becomes a short HTML note with the ordinary status. The style sheet goes in last, so
// placeholders from `values` are not replaced inside it.
std::string MakerServer::page(const std::string& file, const std::map<std::string, std::string>& values) const {
    std::string text =
        readFile(contentDir_ + "/" + file).value_or("<html><body>missing page " + file + "</body></html>");
    for (const auto& [key, value] : values) text = replaceAll(text, "{" + key + "}", value);
    // Every page shares one style sheet.
    return replaceAll(text, "{style}", readFile(contentDir_ + "/style.css").value_or(""));
}

void MakerServer::routes() {
    httplib::Server& s = *server_;
    // Runs before a route is chosen, so requests that end in 404 are logged too. Returning
    // Unhandled lets routing go on.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        Request r{req.method, req.path, {}};
        // The log keeps one value per name: of a parameter sent twice, the last one stays.
        for (const auto& [name, value] : req.params) r.params[name] = value;
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(r));
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Misbehaves as `t` says; false when the answer is an ordinary one.
    auto misbehave = [this](Trouble t, const httplib::Request& req, httplib::Response& res) {
        // Covers the troubles that work alike for the list and the pictures. DeepList,
        // HostileNames and HugePicture fall to the default and are dealt with by the one route
        // they concern, so on the other route they change nothing.
        switch (t) {
            case Trouble::Hang:
                // Holds a worker thread until stop() wakes it; the 503 is set only then.
                while (pause(0.5)) {}
                res.status = 503;
                return true;
            case Trouble::Drip:
                // httplib calls the provider again and again after the handler has returned. Each
                // call waits 2 s and sends one byte, and false ends the answer once the server is
                // stopping.
                res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
                    if (!pause(2)) return false;
                    return sink.write("[", 1);
                });
                return true;
            case Trouble::ResetMidBody:
                // Announces 1 MiB and sends 64 KiB at a time. Eight chunks bring the offset to
                // 524288, half the body, where returning false breaks off the answer.
                res.set_content_provider(size_t{1} << 20, "application/octet-stream",
                                         [](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset >= (size_t{1} << 19)) return false;
                                             std::string chunk(64 * 1024, 'r');
                                             return sink.write(chunk.data(), chunk.size());
                                         });
                return true;
            case Trouble::RedirectLoop: {
                // The hop number makes each address new: ?hop=1, then ?hop=2 and so on. A client
                // that only looks for a repeated address will not notice the loop; it has to count
                // redirects. A missing hop counts as 0.
                int hop = req.has_param("hop") ? std::atoi(req.get_param_value("hop").c_str()) : 0;
                res.set_redirect(req.path + "?hop=" + std::to_string(hop + 1));
                return true;
            }
            case Trouble::RedirectToFile: res.set_redirect("file:///etc/passwd"); return true;
            case Trouble::NotFound:
                res.status = 404;
                res.set_content("not here", "text/plain");
                return true;
            default: return false;
        }
    };

    // `misbehave` is captured by copy because it is a local of routes(), which has returned by the
    // time requests arrive.
    s.Get(R"(/cross/v2/ads_request/([^/]+)/android)",
          [this, misbehave](const httplib::Request& req, httplib::Response& res) {
              Trouble t;
              {
                  // The lock ends with this block because list() below takes the same mutex, which
                  // is not recursive.
                  std::lock_guard lock(mutex_);
                  t = listTrouble_;
              }
              if (misbehave(t, req, res)) return;
              if (t == Trouble::DeepList) {
                  // About a million arrays opened and none closed: few bytes to download, but very
                  // deep nesting for a JSON parser.
                  res.set_content(std::string(1u << 20, '['), "application/json");
                  return;
              }
              std::string body = list();
              if (t == Trouble::HostileNames) {
                  // Takes the place of any list given to setList(). The last unit is ordinary,
                  // which shows whether a client drops just the bad entries or the whole list.
                  body = R"({"ads": [
  {"id_unit": 1, "name_unit": "../../settings", "url_image": "{base}/units/exit_ads_id.png"},
  {"id_unit": 2, "name_unit": "a/b", "url_image": "{base}/units/exit_ads_id.png"},
  {"id_unit": 3, "name_unit": "", "url_image": "{base}/units/exit_ads_id.png"},
  {"id_unit": 4, "name_unit": ".", "url_image": "{base}/units/exit_ads_id.png"},
  {"id_unit": 5, "name_unit": ")" +
                         std::string(300, 'n') +
                         R"(", "url_image": "{base}/units/exit_ads_id.png"},
  {"id_unit": 6, "name_unit": "exit_ads_id", "url_image": "{base}/units/exit_ads_id.png"}
]})";
              }
              res.set_content(replaceAll(body, "{base}", baseOf(req)), "application/json");
          });

    s.Get(R"(/units/([^/]+))", [this, misbehave](const httplib::Request& req, httplib::Response& res) {
        Trouble t;
        {
            std::lock_guard lock(mutex_);
            t = pictureTrouble_;
        }
        if (misbehave(t, req, res)) return;
        if (t == Trouble::HugePicture) {
            // The body is made as it is sent, not held in memory. Chunks of 256 KiB fill the
            // announced 100 MiB exactly after 400 calls, so the provider can ignore the offset.
            res.set_content_provider(size_t{100} << 20, "image/png", [](size_t, size_t, httplib::DataSink& sink) {
                std::string chunk(256 * 1024, 'p');
                return sink.write(chunk.data(), chunk.size());
            });
            return;
        }
        const std::string name = req.matches[1];
        // A refused name and a missing file both end in the same 404.
        auto bytes = plainName(name) ? readFile(contentDir_ + "/units/" + name) : std::nullopt;
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.set_content(*bytes, "image/png");
    });

    s.Get(R"(/cross/v2/ads_view/(-?\d+)/([^/]+)/android)",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    s.Get(R"(/cross/v2/ads_click/(-?\d+)/([^/]+)/android)", [](const httplib::Request& req, httplib::Response& res) {
        // Unit 101 goes to /app/unit_101. The id may be negative, which is why the /app pattern
        // below must accept '-'.
        res.set_redirect(baseOf(req) + "/app/unit_" + std::string(req.matches[1]));
    });
    for (const char* report : {"/api/app_install", "/api/app_open"})
        s.Get(report, [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    auto feedback = [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"status":"ok"})", "application/json");
    };
    s.Get("/v1/feedback", feedback);
    s.Post("/v1/feedback", feedback);

    s.Get("/brand/semba", [this](const httplib::Request& req, httplib::Response& res) {
        // Any language other than "id", or none at all, gets the English page.
        const bool english = req.get_param_value("lang") != "id";
        // The exit marker comes from the settings header, so the page follows that constant when
        // it changes.
        res.set_content(page(english ? "brand_en.html" : "brand_id.html",
                             {{"base", baseOf(req)}, {"exit", std::string(semba::settings::kPageExitMarker)}}),
                        "text/html; charset=utf-8");
    });
    s.Get(R"(/([A-Za-z0-9_.]+)/android(/item/(\d+))?)", [this](const httplib::Request& req, httplib::Response& res) {
        const bool english = req.get_param_value("lang") != "id";
        // Group 3 is empty when the path has no /item part. A path ending in /android/item/7 gives
        // "7" and so the store_item page, while one ending in /android gives the store page.
        const std::string item = req.matches[3];
        std::string file = item.empty() ? "store" : "store_item";
        res.set_content(page(file + (english ? "_en.html" : "_id.html"), {{"base", baseOf(req)},
                                                                          {"package", std::string(req.matches[1])},
                                                                          {"lang", english ? "en" : "id"},
                                                                          {"item", item}}),
                        "text/html; charset=utf-8");
    });
    s.Get(R"(/app/([A-Za-z0-9_.\-]+))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(page("app.html", {{"base", baseOf(req)}, {"name", std::string(req.matches[1])}}),
                        "text/html; charset=utf-8");
    });
    // Whether the browser kept anything from an earlier visit: a cookie (set here) and a localStorage
    // value (set by the page), both reported by the page's navigation to /_remember/result.
    s.Get("/_remember", [](const httplib::Request& req, httplib::Response& res) {
        // Judged from the request alone, before this answer sets the cookie, so a first visit
        // reports "fresh". The script likewise reads localStorage before writing it.
        const std::string cookie =
            req.has_header("Cookie") && req.get_header_value("Cookie").find("kept=1") != std::string::npos ? "seen"
                                                                                                           : "fresh";
        // Max-Age is 365 days in seconds. Without it this would be a session cookie, which a
        // browser may drop when it closes.
        res.set_header("Set-Cookie", "kept=1; Max-Age=31536000; Path=/");
        res.set_content(
            "<!doctype html><html><body><script>\n"
            "const storage = localStorage.getItem('kept') ? 'seen' : 'fresh';\n"
            "localStorage.setItem('kept', '1');\n"
            "location.href = '/_remember/result?storage=' + storage + '&cookie=" +
                cookie +
                "';\n"
                "</script></body></html>",
            "text/html; charset=utf-8");
    });
    // The handler ignores the outcome because the pre-routing handler has already logged the
    // storage and cookie parameters, where requests() and /_requests show them.
    s.Get("/_remember/result", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!doctype html><html><body>noted</body></html>", "text/html; charset=utf-8");
    });
    s.Get("/_requests", [this](const httplib::Request&, httplib::Response& res) {
        std::string out;
        // Writes one line of plain text per request, such as "GET
        // /_remember/result?cookie=seen&storage=seen". Parameters come in name order, not as sent,
        // and their values are not escaped again. The request for this page is itself in the log.
        for (const Request& r : requests()) {
            out += r.method + " " + r.path;
            char sep = '?';
            for (const auto& [name, value] : r.params) {
                out += sep + name + "=" + value;
                sep = '&';
            }
            out += "\n";
        }
        res.set_content(out, "text/plain");
    });
}
