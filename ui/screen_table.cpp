#include "ui/screen_table.h"

#include <chrono>
#include <map>

#include "core/grown_up_settings.h"
#include "engine/base/log.h"
#include "engine/base/misuse.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition.h"

namespace {
struct Entry {
    ScreenTable::Factory factory;
    bool standIn = false;
};

std::map<std::string, Entry>& table() {
    static std::map<std::string, Entry> entries;
    return entries;
}

// A cut to a screen whose pictures are still being decoded: the running screen goes on (input held)
// and the new one takes over on the first frame they are all ready.
struct WaitingCut {
    engine::RefPtr<engine::Scene> scene;
    std::chrono::steady_clock::time_point since;
    int hook = 0;
};
WaitingCut& waitingCut() {
    static WaitingCut cut;
    return cut;
}

// Ends the wait; `show` hands the waiting screen to the director, else it is let go.
void endCutWait(bool show) {
    WaitingCut& cut = waitingCut();
    if (!cut.scene) return;
    auto& director = engine::Director::get();
    director.removeFrameHook(cut.hook);
    director.eventDispatcher().release();
    engine::RefPtr<engine::Scene> scene = std::move(cut.scene);
    cut = {};
    if (show)
        director.replaceScene(scene);
    else
        scene->cleanup();  // it never ran: stop the actions its building started
}

void cutWhenReady(engine::RefPtr<engine::Scene> scene) {
    auto& director = engine::Director::get();
    if (engine::TextureCache::get().decoding() == 0 || !director.runningScene()) {
        director.replaceScene(scene);
        return;
    }
    director.eventDispatcher().hold();
    WaitingCut& cut = waitingCut();
    cut.scene = std::move(scene);
    cut.since = std::chrono::steady_clock::now();
    cut.hook = director.addFrameHook([](double) {
        if (engine::TextureCache::get().decoding() == 0 ||
            std::chrono::steady_clock::now() - waitingCut().since >= engine::TextureCache::kMostWait)
            endCutWait(true);
    });
}
}  // namespace

bool ScreenTable::add(const std::string& name, Factory factory) {
    table()[name] = Entry{std::move(factory), false};
    return true;
}

bool ScreenTable::addStandIn(const std::string& name, Factory factory) {
    auto it = table().find(name);
    if (it == table().end() || it->second.standIn) table()[name] = Entry{std::move(factory), true};
    return true;
}

bool ScreenTable::has(const std::string& name) { return table().count(name) > 0; }

bool ScreenTable::isStandIn(const std::string& name) {
    auto it = table().find(name);
    return it != table().end() && it->second.standIn;
}

std::vector<std::string> ScreenTable::names() {
    std::vector<std::string> out;
    // std::map iterates in key order, which is what sorts the names.
    for (const auto& [name, entry] : table()) out.push_back(name);
    return out;
}

engine::RefPtr<engine::Scene> ScreenTable::create(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end() || !it->second.factory) {
        engine::log("ScreenTable", "no screen named \"%s\"", name.c_str());
        return nullptr;
    }
    // Calm mode is the engine's reduced motion: whatever the new screen runs is calmed from the start.
    engine::Director::get().setReducedMotion(grown_up::calmMode());
    engine::RefPtr<engine::Scene> scene = it->second.factory();
    if (scene)
        scene->setName(name);
    else
        engine::log("ScreenTable", "screen \"%s\" could not be made", name.c_str());
    return scene;
}

bool ScreenTable::go(const std::string& name, double fade) {
    // Navigation names come from the product's own code: an unknown one is a mistake in it.
    if (!has(name)) engine::misuse("ScreenTable", "go to a screen that is not in the table: \"%s\"", name.c_str());
    engine::RefPtr<engine::Scene> scene = create(name);
    if (!scene) return false;
    endCutWait(false);  // the later change wins
    auto& director = engine::Director::get();
    if (fade > 0 || director.reducedMotion())  // calm screens fade into each other, never cut
        director.replaceScene(engine::TransitionFade::create(fade, scene));
    else
        cutWhenReady(scene);
    return true;
}
