/*
 * Keeps feedback in an outbox, stored as JSON under one key, until the server has answered. Each
 * operation loads the whole outbox, changes it and saves it back, so no copy of it lives in memory
 * between calls. send() stores an entry first and lets the answer remove it by id. sendPending()
 * works the other way round: it empties the outbox first and then sends what it took out.
 */
#include "services/feedback_service.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>

#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/web_client.h"
#include "services/app_settings.h"
#include "services/host_bridge.h"

namespace {
constexpr const char* kTag = "Feedback";

struct Entry {
    long long id = 0;
    FeedbackService::Query query;
};

struct Outbox {
    long long nextId = 1;
    std::vector<Entry> entries;
};

// The kept feedbacks. A value that cannot be read (it cannot be sent as it is) is set aside under
// kDamagedKey with a log line, so that it is neither read at every start nor lost without a trace.
Outbox load() {
    Outbox box;
    auto& store = engine::KeyValueStore::get();
    const std::string text = store.getString(FeedbackService::kStoreKey, "");
    // Nothing stored yet gives an empty outbox whose first id is 1.
    if (text.empty()) return box;
    rapidjson::Document doc;
    std::string error;
    if (!engine::parseJson(text, doc, error) || !doc.IsObject() || !doc.HasMember("entries") ||
        !doc["entries"].IsArray()) {
        engine::log(kTag, "kept feedback is damaged (%s); it is set aside as %s",
                    error.empty() ? "not an outbox" : error.c_str(), FeedbackService::kDamagedKey);
        // The text is copied to the other key and the outbox key removed in one batch; the next
        // load then finds no outbox and starts afresh.
        engine::KeyValueStore::Batch batch(store);
        store.setString(FeedbackService::kDamagedKey, text);
        store.remove(FeedbackService::kStoreKey);
        return box;
    }
    if (doc.HasMember("next") && doc["next"].IsInt64()) box.nextId = doc["next"].GetInt64();
    for (const auto& e : doc["entries"].GetArray()) {
        // An entry of the wrong shape is skipped alone, so the others are still read.
        if (!e.IsObject() || !e.HasMember("id") || !e["id"].IsInt64() || !e.HasMember("query") || !e["query"].IsArray())
            continue;
        Entry entry{e["id"].GetInt64(), {}};
        bool whole = true;
        for (const auto& pair : e["query"].GetArray()) {
            // One bad pair rejects its whole entry, so a query is never sent with some of its
            // fields missing.
            if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString() || !pair[1].IsString()) {
                whole = false;
                break;
            }
            // Built from pointer and length, so a zero character inside a text does not cut it
            // short.
            entry.query.emplace_back(std::string(pair[0].GetString(), pair[0].GetStringLength()),
                                     std::string(pair[1].GetString(), pair[1].GetStringLength()));
        }
        if (whole) box.entries.push_back(std::move(entry));
    }
    return box;
}

// The next id is kept even when nothing is, so an answer still on its way never meets a new entry
// under its own id.
void save(const Outbox& box) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("next");
    w.Int64(box.nextId);
    w.Key("entries");
    w.StartArray();
    for (const Entry& e : box.entries) {
        w.StartObject();
        w.Key("id");
        w.Int64(e.id);
        w.Key("query");
        w.StartArray();
        for (const auto& [name, value] : e.query) {
            w.StartArray();
            w.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
            w.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
            w.EndArray();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    engine::KeyValueStore::get().setString(FeedbackService::kStoreKey, {out.GetString(), out.GetSize()});
}

// Reads the outbox again because other feedbacks may have been added or dropped while the request
// was under way. An id that is already gone removes nothing.
void forget(long long id) {
    Outbox box = load();
    std::erase_if(box.entries, [id](const Entry& e) { return e.id == id; });
    save(box);
}

// One client serves every request and is built with its options at the first use. Connecting may
// take 10 seconds and the whole request 20.
engine::WebClient& client() {
    static engine::WebClient web([] {
        engine::WebClient::Options options;
        options.connectTimeout = std::chrono::seconds(10);
        options.totalTimeout = std::chrono::seconds(20);
        options.maxBodyBytes = 64 * 1024;  // the answer is not read
        options.followRedirects = false;
        return options;
    }());
    return web;
}

// The transfer must have worked and the status must be 2xx. As redirects are not followed, a 302
// counts as not delivered.
bool delivered(const engine::HttpResponse& r) { return r.succeeded && r.status >= 200 && r.status < 300; }

// The reason for the log: the status when an answer came, otherwise the client's error text. The
// query stays out of it.
std::string why(const engine::HttpResponse& r) { return r.succeeded ? "answer " + std::to_string(r.status) : r.error; }

// Sends one feedback; `done` gets whether it was delivered. False when the address is refused.
bool post(const FeedbackService::Query& query, std::function<void(const engine::HttpResponse&)> done) {
    // The address is checked at every post, since the setting can change at run time. On a refusal
    // `done` is not called.
    const std::string& base = AppSettings::get().feedbackServerUrl;
    if (!FeedbackService::isSecureAddress(base)) {
        engine::log(kTag, "the feedback service address is not https; feedback is kept, not sent");
        return false;
    }
    engine::http::initOnce();
    client().get(base + FeedbackService::kPath, query, std::move(done));
    return true;
}
}  // namespace

bool FeedbackService::isSecureAddress(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    constexpr std::string_view plain = "http://";
    if (url.rfind(plain, 0) != 0) return false;
    const std::string rest = url.substr(plain.size());
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    // The IPv6 address contains colons itself, so cutting at the first one would leave only "[".
    // After the bracket only a port may follow.
    if (host.rfind("[::1]", 0) == 0) {
        host = "[::1]";
        if (authority.size() > 5 && authority[5] != ':') return false;
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

void FeedbackService::send(const Query& query) {
    Outbox box = load();
    // With a stored next id of 5, this entry gets 5 and 6 is saved for the one after it.
    const long long id = box.nextId++;
    box.entries.push_back({id, query});
    // New entries join at the back, so the front one is the oldest. With a limit of 20, the 21st
    // entry pushes out the first.
    while (box.entries.size() > kMaxKept) {
        engine::log(kTag, "too many kept feedbacks; the oldest is dropped");
        box.entries.erase(box.entries.begin());
    }
    // Saving comes before posting: the entry is then in the store if the app closes, and also when
    // post() refuses the address. The answer finds it by id alone.
    save(box);
    post(query, [id](const engine::HttpResponse& r) {
        if (delivered(r)) {
            forget(id);
            return;
        }
        engine::log(kTag, "feedback not delivered (%s); kept for the next start", why(r).c_str());
    });
}

void FeedbackService::sendPending() {
    Outbox box = load();
    if (box.entries.empty()) return;
    // This check and the address check below must come before the outbox is emptied, because after
    // that a feedback that cannot go out would be gone.
    if (!HostBridge::get().hasInternetAccess()) {
        engine::log(kTag, "%zu kept feedback(s) wait for a connection", box.entries.size());
        return;
    }
    if (!isSecureAddress(AppSettings::get().feedbackServerUrl)) {
        engine::log(kTag, "the feedback service address is not https; kept feedback stays kept");
        return;
    }
    // The entries are taken out and the emptied outbox is saved before the first request. If the
    // app closes halfway, the next start does not send them a third time. The next id survives in
    // the saved box.
    std::vector<Entry> entries = std::move(box.entries);
    box.entries.clear();
    save(box);
    engine::log(kTag, "sending %zu kept feedback(s) once more", entries.size());
    for (const Entry& e : entries) {
        // No forget() is needed here, as the entry has already left the store; the answer only
        // decides whether a line is logged.
        post(e.query, [](const engine::HttpResponse& r) {
            if (!delivered(r))
                engine::log(kTag, "kept feedback not delivered again (%s); it is dropped", why(r).c_str());
        });
    }
}

size_t FeedbackService::pendingCount() { return load().entries.size(); }
