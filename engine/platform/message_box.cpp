/*
 * Logs each message, then sends it down the first path that applies: the headless recorder, the
 * installed handler, or a detached thread running SDL's box. The recorder is one static object, so
 * the handler, the headless switch and the records are shared process-wide.
 */
#include "engine/platform/message_box.h"

#include <SDL.h>

#include <thread>

#include "engine/base/log.h"
#include "engine/platform/headless_recorder.h"

namespace engine {
namespace {
HeadlessRecorder<MessageBox::Message, MessageBox::Handler>& recorder() {
    static HeadlessRecorder<MessageBox::Message, MessageBox::Handler> r;
    return r;
}
}  // namespace

void MessageBox::setHandler(Handler handler) { recorder().setHandler(std::move(handler)); }

void MessageBox::show(std::string_view title, std::string_view text) {
    Message message{std::string(title), std::string(text)};
    log("MessageBox", "%s: %s", message.title.c_str(), message.text.c_str());
    if (recorder().recordIfHeadless(message)) return;
    if (Handler handler = recorder().handler()) {
        handler(message);
        return;
    }
    // SDL's call blocks until the box is closed, hence the thread. The message is moved into the
    // closure because the thread can outlive show() and its locals.
    std::thread([message = std::move(message)] {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, message.title.c_str(), message.text.c_str(),
                                     nullptr) != 0)
            log("MessageBox", "cannot show a message box: %s", SDL_GetError());
    }).detach();
}

void MessageBox::setHeadless(bool headless) { recorder().setHeadless(headless); }
bool MessageBox::headless() { return recorder().headless(); }
std::vector<MessageBox::Message> MessageBox::shown() { return recorder().records(); }
void MessageBox::clearShown() { recorder().clear(); }

}  // namespace engine
