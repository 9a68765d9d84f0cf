// The feedback service: delivers a parent's feedback (name, e-mail address, suggestion, stars and
// device details) to the maker's feedback service as one GET request to "/v1/feedback" under the
// feedback_server_url setting, the query in the order given, every value percent-encoded.
//
// Nothing waits for the answer. Each feedback is written to the key-value store before it goes out and
// taken out again when a 2xx answer arrives, so one that fails (no connection, an error answer, a
// time-out, the app closed before the answer) is not lost: sendPending(), called once at start-up,
// sends every kept feedback once more and then forgets it, whatever that second try gives, so an entry
// is sent again at most once and the store cannot grow without end (at most kMaxKept are kept; the
// oldest goes first). Without a network connection sendPending keeps them for a later start.
//
// The texts travel only over TLS: an address that is not https is refused (kept, not sent), except plain
// http to this machine's loopback address, where nothing leaves the device; redirects are not
// followed, so the query is never sent on elsewhere. Log lines name no text of the feedback.
// Main thread; answers arrive there through the web client.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class FeedbackService {
public:
    using Query = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* kPath = "/v1/feedback";
    static constexpr const char* kStoreKey = "FEEDBACK_OUTBOX";
    // Where a kept outbox that cannot be read is set aside.
    static constexpr const char* kDamagedKey = "FEEDBACK_OUTBOX_DAMAGED";
    static constexpr size_t kMaxKept = 20;

    // Keeps the feedback in the store and sends it.
    static void send(const Query& query);
    // Sends every kept feedback once more and forgets it (start-up).
    static void sendPending();
    // How many feedbacks are kept for a later start.
    static size_t pendingCount();
    // Whether an address may carry the feedback: https, or http to 127.0.0.1, localhost or [::1].
    static bool isSecureAddress(const std::string& url);
};
