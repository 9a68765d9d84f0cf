// A test's own audio manager: fresh for every test, current while it lives; renew() throws it away and
// starts another, as a new run of the app would.
#pragma once

#include <optional>

#include "audio/lumo_audio.h"

namespace testing_support {

class FreshAudio {
public:
    FreshAudio() { renew(); }
    void renew() {
        owned_.reset();
        owned_.emplace();
    }

private:
    struct Owned {
        LumoAudio audio;
        LumoAudio::Use use{audio};
    };
    std::optional<Owned> owned_;
};

}  // namespace testing_support
