#include "engine/platform/message_box.h"

#include <SDL.h>

#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/link_opener.h"

namespace engine {
namespace {
struct State {
    std::mutex mutex;
    std::optional<bool> headless;
    std::vector<MessageBox::Message> shown;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void MessageBox::show(std::string_view title, std::string_view text) {
    Message message{std::string(title), std::string(text)};
    log("MessageBox", "%s: %s", message.title.c_str(), message.text.c_str());
    {
        std::lock_guard lock(state().mutex);
        if (state().headless.value_or(!hasDisplay())) {
            state().shown.push_back(std::move(message));
            return;
        }
    }
    std::thread([message = std::move(message)] {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, message.title.c_str(), message.text.c_str(),
                                     nullptr) != 0)
            log("MessageBox", "cannot show a message box: %s", SDL_GetError());
    }).detach();
}

void MessageBox::setHeadless(bool headless) {
    std::lock_guard lock(state().mutex);
    state().headless = headless;
}

bool MessageBox::headless() {
    std::lock_guard lock(state().mutex);
    return state().headless.value_or(!hasDisplay());
}

std::vector<MessageBox::Message> MessageBox::shown() {
    std::lock_guard lock(state().mutex);
    return state().shown;
}

void MessageBox::clearShown() {
    std::lock_guard lock(state().mutex);
    state().shown.clear();
}

}  // namespace engine
