// Shared set-up of the navigation screen tests: the built asset tree (plain, or the shipped package
// with decryption on), a fresh store and writable directory, a recording host bridge, and the headless
// driver.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../unit/audio_support.h"
#include "../unit/test_support.h"
#include "audio/lumo_audio.h"
#include "config/settings.h"
#include "core/encrypt_manager.h"
#include "core/global_var.h"
#include "core/lumo_res.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "engine/render/compositor.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/testing/driver.h"
#include "games/common/fridge_pictures.h"
#include "services/app_settings.h"
#include "services/host_bridge.h"
#include "ui/lumo_gui.h"

namespace screen_test {

inline std::string builtAssets() { return testing_support::builtAssetDir(); }
inline std::string builtPackage() { return builtAssets() + "/../package/assets"; }

// How many times a sound whose path contains `part` was started.
inline int plays(const std::string& part) {
    int n = 0;
    for (const auto& e : engine::AudioPlayer::get().history())
        if (e.event == engine::AudioPlayer::HistoryEntry::Event::Play && e.path.find(part) != std::string::npos) ++n;
    return n;
}

// What standing still costs over `frames` frames of the installed render system: the frames that
// composited nothing, and the pictures drawn turned (rotated or skewed, the dearest draw) in all.
struct IdleCost {
    int still = 0;
    int turned = 0;
};
inline IdleCost idleCost(engine::Driver& driver, int frames) {
    IdleCost cost;
    for (int f = 0; f < frames; ++f) {
        driver.step();
        const engine::FrameMemory& memory = engine::RenderSystem::get()->frameMemory();
        for (const engine::Renderer::Command& c : memory.commands())
            cost.turned += c.kind == engine::Renderer::Command::Kind::Picture && (c.forward.b != 0 || c.forward.c != 0);
        if (memory.damage().empty()) ++cost.still;
    }
    return cost;
}

class ScreenTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // A fresh play state for every test, current while the test runs.
    PlayState play;
    PlayState::Use usePlay{play};
    testing_support::FreshAudio freshAudio;
    // A fresh dialog stack too.
    DialogStack dialogs;
    DialogStack::Use useDialogs{dialogs};
    std::unique_ptr<engine::Driver> driver;
    RecordingHostBridge* host = nullptr;

    void SetUp() override { useAssets(builtAssets(), false); }

    // Points the file service at an asset tree; skips the test when the assets were not built.
    void useAssets(const std::string& root, bool encrypted) {
        if (!std::filesystem::exists(root + "/gfx/Title.png")) GTEST_SKIP() << "assets not built: " << root;
        auto& files = engine::FileService::get();
        if (!restore_) oldWritable_ = files.writablePath();  // a second set-up keeps the first one's
        files.setWritablePath(dir / "writable/");
        files.setSearchPaths({root});
        if (encrypted)
            EncryptManager::getInstance().setEncryptEnabled(true, semba::settings::kAssetKey, semba::settings::kAssetIv,
                                                            static_cast<int>(semba::settings::kAssetFlags));
        engine::KeyValueStore::reset(dir / ("settings" + std::to_string(setUps_++) + ".sqlite"));
        auto bridge = std::make_unique<RecordingHostBridge>();
        host = bridge.get();
        HostBridge::install(std::move(bridge));
        driver = std::make_unique<engine::Driver>();
        PlayState::current().language = LANG_IN;
        freshAudio.renew();
        LumoRes::respath.clear();
        LumoGUI::resetState();
        AppSettings::reset();
        restore_ = true;
    }

    void TearDown() override {
        if (!restore_) return;
        fridge::FridgeWork::finish();  // a picture still being kept goes into this test's folder, not a gone one
        // Pictures this test left decoding on workers would hold the next test's fades and cuts, which
        // wait for every decode under way (60 s: a bound for a hang, not for speed).
        EXPECT_TRUE(testing_support::drainUntil([] { return engine::TextureCache::get().decoding() == 0; },
                                                std::chrono::seconds(60)))
            << "pictures still decoding when the test ended";
        engine::TextureCache::get().setDecodeOnWorkers(false);
        LumoGUI::resetState();
        freshAudio.renew();
        driver.reset();
        EncryptManager::getInstance().setEncryptEnabled(false, {}, {}, 0);
        HostBridge::install(std::make_unique<RecordingHostBridge>());
        engine::FileService::install(std::make_unique<engine::FileService>());
        engine::FileService::get().setWritablePath(oldWritable_);
        engine::KeyValueStore::reset();
        AppSettings::reset();
        LumoRes::respath.clear();
    }

    // The device's visible width (768 high): screens made from now on stand on a stage with a side
    // margin of (width - 1024) / 2.
    static void setFrameWidth(float width) { engine::Director::get().setVisibleArea({0, 0}, {width, 768}); }

    // The running screen layer, as its class (null when another screen runs).
    template <class Screen>
    Screen* running() const {
        return dynamic_cast<Screen*>(LumoGUI::runningScreen());
    }
    bool hostCalled(const std::string& call) const {
        return std::find(host->calls.begin(), host->calls.end(), call) != host->calls.end();
    }

private:
    std::string oldWritable_;
    bool restore_ = false;
    int setUps_ = 0;  // each set-up starts with a store of its own
};

}  // namespace screen_test
