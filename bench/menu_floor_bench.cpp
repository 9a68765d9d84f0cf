// The menu's memory floor over menu -> game -> menu cycles, headless: the app starts on the menu and
// each cycle presses the menu's game button, a game of the chooser (each in turn), lets the game
// stand 3 s, presses its home button (the back key where it has none; a screen that leads back to the
// chooser is closed from there) and lets the menu settle for 3 s. Then the heap the app holds (every
// arena and the blocks mapped on their own) and the resident size are read, the caches left as they
// are, as a child's run would leave them. Printed: the first five cycles, then every tenth, and the
// growth from the fifth to the last; at the end what is left once the bounded caches (pictures
// nothing shows, sounds nothing plays) are emptied.
//   bench_menu_floor [cycles]   (default 50, at least 6)
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "bench/bench_files.h"
#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/http_transfer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/testing/driver.h"
#include "ui/game_table.h"

using namespace engine;

namespace {

constexpr Size kFrame{1664, 768};

double heldMb() {
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string runningName() {
    Scene* scene = Director::get().runningScene();
    return scene ? scene->name() : "";
}

bool reach(Driver& driver, const std::string& name, double seconds) {
    return driver.runUntil([&] { return runningName() == name; }, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = argc > 1 ? std::max(6, std::atoi(argv[1])) : 50;
    bench::useBuiltAssets();
    http::setNetworkAvailable(false);  // as a host run with --offline: nothing waits on a network
    Driver driver;
    RenderSystem::install(kFrame);
    AppDelegate::libraryInit();
    AppDelegate::setFirstScreen("menu");
    if (!AppDelegate::instance()->applicationDidFinishLaunching()) return 1;
    driver.runFor(3);

    std::vector<const GameEntry*> games;
    for (int slot = 1; slot <= GameTable::kChooserSlots; ++slot)
        if (const GameEntry* game = GameTable::atSlot(slot)) games.push_back(game);
    std::vector<double> held, resident;
    std::printf("cycle  game           heap MB  resident MB\n");
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const GameEntry& game = *games[size_t(cycle - 1) % games.size()];
        if (!driver.tapNode("game") || !reach(driver, "chooser", 5)) {
            std::printf("cycle %d: the chooser did not open\n", cycle);
            return 1;
        }
        driver.runFor(1.3);  // the chooser's buttons grow in
        if (!driver.tapNode("game" + std::to_string(game.chooserSlot))) {
            std::printf("cycle %d: no button for %s\n", cycle, game.screen);
            return 1;
        }
        driver.runUntil([] { return runningName() != "chooser" && !runningName().empty(); }, 5);
        driver.runFor(3);
        // Home from the game (the back key where it has no home button); a screen that leads back to the
        // chooser is closed from there.
        for (int tries = 0; tries < 3 && runningName() != "menu"; ++tries) {
            if (runningName() == "chooser" ? !driver.tapNode("close") : !driver.tapNode("home"))
                driver.keyPress(KeyCode::Back);
            driver.runUntil([] { return runningName() == "menu" || runningName() == "chooser"; }, 5);
            driver.runFor(1.3);
        }
        if (runningName() != "menu") {
            std::printf("cycle %d: %s did not lead back to the menu\n", cycle, game.screen);
            return 1;
        }
        driver.runFor(3);
        held.push_back(heldMb());
        resident.push_back(residentMb());
        if (cycle <= 5 || cycle % 10 == 0)
            std::printf("%5d  %-13s %8.1f %12.1f\n", cycle, game.screen, held.back(), resident.back());
    }
    std::printf("from cycle 5 to %d: heap %+.2f MB, resident %+.2f MB (goal: within 2 MB)\n", cycles,
                held.back() - held[4], resident.back() - resident[4]);
    AudioPlayer::get().uncacheAll();
    TextureCache::get().removeUnused();
    std::printf("with the bounded caches emptied: heap %.1f MB\n", heldMb());
    RenderSystem::uninstall();
    return 0;
}
