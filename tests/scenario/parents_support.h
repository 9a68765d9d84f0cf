// Shared set-up of the parents' screens tests: the settings screen on a wide device, a restart that
// keeps the store, the way to the feedback form, and reading the shown message.
#pragma once

#include <string>

#include "engine/platform/link_opener.h"
#include "engine/scene/label.h"
#include "grown_up_check_support.h"
#include "screen_test_support.h"
#include "ui/screen_table.h"

namespace screen_test {

class ParentsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (IsSkipped()) return;
        GlobalVar::relativeSize = {100, 0};
        GlobalVar::winSize = {1224, 768};
        engine::LinkOpener::clearOpened();
    }

    void open(const char* screen = "settings") {
        driver->runScene(ScreenTable::create(screen));
        driver->runFor(0.3);
    }
    // A new run of the app on the same store: statics back to their start, the stored language loaded
    // as the splash screen does on a later start.
    void restart() {
        const std::string store = engine::KeyValueStore::get().path();
        driver.reset();
        engine::KeyValueStore::reset(store);
        freshAudio.renew();
        LumoGUI::resetState();
        PlayState::current().language = LANG_IN;
        GlobalVar::getLanguage();
        driver = std::make_unique<engine::Driver>();
    }
    std::string text(const std::string& path) const {
        auto* label = dynamic_cast<engine::Label*>(driver->find(path));
        return label ? label->string() : "<no label " + path + ">";
    }
    // The message of the shown overlay ("" when none is shown).
    static std::string message() {
        if (!LumoGUI::_messageOverLay) return "";
        std::string longest;
        for (const auto& child : LumoGUI::_messageOverLay->children())
            if (auto* label = dynamic_cast<engine::Label*>(child.get()))
                if (label->string().size() > longest.size()) longest = label->string();
        return longest;
    }
    // From the settings screen: the rating dialog, `stars` stars, and (for 1 to 3) the feedback form
    // once it is ready for typing.
    void rate(int stars) {
        ASSERT_TRUE(driver->tapNode("feedback"));
        driver->runFor(0.3);
        ASSERT_EQ(LumoGUI::CURR_DIALOG, LumoGUI::DIALOG_RATING);
        ASSERT_TRUE(driver->tapNode("star" + std::to_string(stars - 1)));
        driver->runFor(1.0);
        if (stars <= 3) {
            ASSERT_EQ(LumoGUI::CURR_DIALOG, LumoGUI::DIALOG_FEEDBACK);
            driver->runFor(0.3);
        }
    }
    // Taps a field of the form and types into it.
    void typeInto(const std::string& field, const std::string& utf8) {
        ASSERT_TRUE(driver->tapNode(field));
        driver->typeText(utf8);
    }
};

}  // namespace screen_test
