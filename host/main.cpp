// The desktop host: plays the phone's host application on this machine. It owns main(), the window
// (or the headless surface), turns mouse, finger and key events into engine input, forwards focus loss
// and return as going to the background and back, and runs scripted headless sessions.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app_delegate.h"
#include "config/settings.h"
#include "core/grown_up_settings.h"
#include "core/lumo_res.h"
#include "engine/audio/audio_player.h"
#include "engine/input/event_dispatcher.h"
#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/platform/headless_recorder.h"
#include "engine/platform/http_transfer.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/message_box.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/render/window_presenter.h"
#include "engine/testing/driver.h"
#include "host/command_line.h"
#include "host/data_folder.h"
#include "host/desktop_host_bridge.h"
#include "host/desktop_motion.h"
#include "host/host_settings.h"
#include "host/monkey.h"
#include "host/script.h"
#include "host/video_recorder.h"
#include "host/web_page_window.h"
#include "host/window_mode.h"
#include "services/app_settings.h"
#include "services/host_bridge.h"
#include "ui/grown_up_check.h"
#include "ui/lumo_gui.h"

namespace fs = std::filesystem;
using engine::Director;
using engine::KeyCode;

namespace {

std::string programDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// Points the maker's servers at the address given on the command line or in SEMBA_SERVERS.
bool setUpServers(const CommandLine& cl) {
    if (cl.servers.empty()) return true;
    if (!AppSettings::get().useServers(cl.servers)) {
        std::fprintf(stderr, "semba: --servers (or SEMBA_SERVERS): expected http://HOST[:PORT], got %s\n",
                     cl.servers.c_str());
        return false;
    }
    return true;
}

// The asset tree next to the program: the build tree's, else the installed one (PREFIX/share/semba/assets).
std::string defaultAssetDir(const CommandLine& cl) {
    // The shipped layout by default: encrypted pictures, sounds unpacked from the archive on first start.
    // A screen started directly skips the splash screen and its unpacking, so it reads the plain tree.
    const std::string built = programDir() + (cl.screen.empty() ? "/../package/assets" : "/../assets");
    std::error_code ec;
    if (fs::is_regular_file(fs::path(built) / kAssetMarker, ec)) return built;
    return programDir() + "/../share/semba/assets";
}

// False (with a message) when the asset tree cannot be found or there is no data folder the app may use.
bool setUpFiles(const CommandLine& cl) {
    auto& files = engine::FileService::get();
    std::string assets = cl.assetDir.empty() ? defaultAssetDir(cl) : cl.assetDir;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(assets) / kAssetMarker, ec)) {
        std::fprintf(stderr, "semba: no asset tree in %s (%s is missing); give one with --asset-dir\n", assets.c_str(),
                     kAssetMarker);
        return false;
    }
    files.setSearchPaths({fs::weakly_canonical(assets).string()});
    // The same data folder in a window and headless, chosen before anything asks for it.
    const DataFolder data = cl.dataDir.empty() ? chooseDataFolder("", std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                               : DataFolder{cl.dataDir, {}, {}};
    if (!data.error.empty()) {
        std::fprintf(stderr, "semba: %s\n", data.error.c_str());
        return false;
    }
    if (!data.moved.empty())
        std::fprintf(stderr, "semba: moved the data folder of an earlier version, %s, to %s\n", data.moved.c_str(),
                     data.path.c_str());
    files.setWritablePath(data.path);
    DesktopHostSettings host = desktopHostSettings(cl.language, cl.servers);
    host.offline = cl.offline;
    host.date = cl.date;
    // Offline, the machine's network is not used at all, as on a device without a connection.
    if (cl.offline) engine::http::setNetworkAvailable(false);
    auto bridge = std::make_unique<DesktopHostBridge>(host);
    bridge->removeLeftoverCopies();  // of copies cut short when the app was last stopped
    HostBridge::install(std::move(bridge));
    return true;
}

// The app's icon, rendered at build time beside the program (build tree and installed prefix alike). The
// 128 px one: a 256 px icon is too large for the X11 window property and is dropped without a word.
void setWindowIcon(SDL_Window* window) {
    std::string path = programDir() + "/../share/icons/hicolor/128x128/apps/semba.png";
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        std::fprintf(stderr, "semba: no window icon (%s)\n", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

KeyCode keyFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_MENU: return KeyCode::Menu;
        default: return KeyCode::None;
    }
}

// The first screen named on the command line (the splash screen when none is).
void chooseFirstScreen(const CommandLine& cl) {
    if (cl.screen.empty()) return;
    AppDelegate::setFirstScreen(cl.screen);
    // Whoever starts the app on one screen from the command line is the grown-up a page would ask for.
    GrownUpCheck::notePassed();
}

// The dialog named on the command line, shown over the first screen on the first frame it runs (a
// screen that only a game's end or a button would open otherwise, e.g. the results, for benches).
void showFirstDialog(const CommandLine& cl) {
    if (cl.dialog.empty()) return;
    // The director runs copies of its hooks, so the note that it is shown lives outside this one.
    auto shown = std::make_shared<bool>(false);
    Director::get().addFrameHook([name = cl.dialog, shown](double) {
        if (*shown || !LumoGUI::runningScreen()) return;
        *shown = true;
        LumoGUI::showDialog(LumoGUI::runningScreen(), name);
    });
}

// The whole song and its end card: 0.1 s to the opening, 60.65 s of timeline, the card's entrance.
constexpr double kRecordSeconds = 64;

// Renders the song screen headless, frame by frame at 60 per second, with the mixed sound, into a video.
int runRecord(const CommandLine& cl) {
    engine::Driver driver;
    engine::RenderSystem::install(cl.sizeGiven ? cl.size : engine::Size{1280, 720});
    AppDelegate::libraryInit();
    AppDelegate::instance()->applicationDidFinishLaunching();
    engine::FrameBuffer& frame = engine::RenderSystem::get()->frame();
    VideoRecorder recorder;
    if (!recorder.start(cl.record, frame.width(), frame.height(), 60)) {
        std::fprintf(stderr, "semba: cannot start recording (the log above says why; ffmpeg must be installed)\n");
        return EXIT_FAILURE;
    }
    engine::AudioPlayer::get().setRecording(true);
    const int frames = static_cast<int>(std::lround((cl.secondsGiven ? cl.seconds : kRecordSeconds) * 60));
    for (int i = 0; i < frames; ++i) {
        driver.step();
        if (!recorder.addFrame(frame.pixels())) return EXIT_FAILURE;
    }
    if (!engine::AudioPlayer::get().writeRecording(recorder.soundPath()))
        std::fprintf(stderr, "semba: the sound track could not be written; the video will be silent\n");
    bool ok = recorder.finish();
    engine::AudioPlayer::get().end();
    engine::RenderSystem::uninstall();
    if (!ok) return EXIT_FAILURE;
    std::printf("semba: recorded %d frames to %s\n", frames, cl.record.c_str());
    return EXIT_SUCCESS;
}

int runHeadless(const CommandLine& cl) {
    engine::Driver driver;  // fresh director, headless sound on the engine clock
    engine::RenderSystem::install(cl.sizeGiven ? cl.size : AppDelegate::kDefaultFrame);
    AppDelegate::libraryInit();
    AppDelegate::instance()->applicationDidFinishLaunching();
    showFirstDialog(cl);
    int status = EXIT_SUCCESS;
    if (!cl.script.empty()) {
        ScriptRunner runner(driver, [&](const std::string& path) { return driver.screenshot(path); });
        ScriptResult result = runner.runFile(cl.script);
        for (const auto& f : result.failures) std::fprintf(stderr, "semba: %s\n", f.c_str());
        std::printf("semba: %d steps, %zu failed\n", result.steps, result.failures.size());
        if (!result.ok()) status = result.usage ? kUsageError : EXIT_FAILURE;
    } else {
        driver.runFor(cl.seconds);
    }
    // App time runs far ahead of the first-start unpacking: ending now would cut it off and leave a
    // half-filled data folder, so the run goes on frame by frame until it has finished.
    if (LumoRes::getUnzIsRunning()) {
        std::fprintf(stderr, "semba: waiting for the first-start unpacking to finish\n");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (LumoRes::getUnzIsRunning() && std::chrono::steady_clock::now() < deadline) driver.step();
        driver.runFor(1.0);  // the splash screen notes the end (assetLoaded) on a frame of its own
        if (LumoRes::getUnzIsRunning()) {
            std::fprintf(stderr, "semba: stopped early: the first-start unpacking is still running after 5 minutes\n");
            status = EXIT_FAILURE;
        }
    }
    if (!cl.screenshot.empty() && !driver.screenshot(cl.screenshot)) status = EXIT_FAILURE;
    engine::AudioPlayer::get().end();
    engine::RenderSystem::uninstall();
    return status;
}

// The longest the window stays empty at start while the first screen's pictures are decoded.
constexpr double kMostFirstFrameWait = 1.0;

int runWindow(const CommandLine& cl) {
    // Without a display server SDL may still start an off-screen driver; a window nobody sees is no use.
    if (!engine::hasDisplay() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "semba: no display available (%s).\n"
                     "Run it on a desktop session (DISPLAY or WAYLAND_DISPLAY set), or use --headless\n"
                     "(for example with --script FILE).\n",
                     engine::hasDisplay() ? SDL_GetError() : "DISPLAY and WAYLAND_DISPLAY are not set");
        return 2;
    }
    std::string title(semba::settings::kAppDisplayName);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(cl.size.width),
                         static_cast<int>(cl.size.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    auto presenter = window ? engine::WindowPresenter::create(window) : nullptr;
    useWindowForWebPages(window, programDir() + "/semba-webview");
    if (!window || !presenter) {
        std::fprintf(stderr, "semba: cannot open a window (%s).\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    setWindowIcon(window);
    if (startsFullscreen(cl.fullscreen)) setFullscreen(window, true);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    auto& render = engine::RenderSystem::install({static_cast<float>(w), static_cast<float>(h)});
    render.setPresenter(presenter.get());
    engine::TextureCache::get().setDecodeOnWorkers(true);  // building a scene never waits for its pictures
    Director& director = Director::get();
    director.addFrameHook([](double dt) { engine::AudioPlayer::get().update(dt); });
    AppDelegate::libraryInit();
    AppDelegate::instance()->applicationDidFinishLaunching();
    showFirstDialog(cl);

    auto& input = director.eventDispatcher();
    auto toDesign = [&](float x, float y) { return render.view().windowToDesign({x, y}); };
    bool mouseDown = false, background = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const Uint64 started = last;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!director.hasEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: director.end(); break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !background) {
                        background = true;
                        AppDelegate::instance()->applicationDidEnterBackground();
                    } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && background) {
                        background = false;
                        AppDelegate::instance()->applicationWillEnterForeground();
                    } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        render.redrawAll();  // the window may have lost what it showed
                    } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        render.setFrameSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                        mouseDown = true;
                        input.touchBegan(0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                        input.touchMoved(0, toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown && e.button.which != SDL_TOUCH_MOUSEID) {
                        mouseDown = false;
                        input.touchEnded(0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    engine::Vec2 p = toDesign(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
                    int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                    if (e.type == SDL_FINGERDOWN) input.touchBegan(id, p);
                    if (e.type == SDL_FINGERMOTION) input.touchMoved(id, p);
                    if (e.type == SDL_FINGERUP) input.touchEnded(id, p);
                    break;
                }
                case SDL_KEYDOWN:
                    if (!handleWindowKey(window, e.key) && !e.key.repeat && keyFor(e.key.keysym.sym) != KeyCode::None)
                        input.keyPressed(keyFor(e.key.keysym.sym));
                    break;
                case SDL_KEYUP:
                    if (keyFor(e.key.keysym.sym) != KeyCode::None) input.keyReleased(keyFor(e.key.keysym.sym));
                    break;
                case SDL_TEXTINPUT: input.text(e.text.text); break;
                default: break;
            }
        }
        SDL_GetWindowSize(window, &w, &h);
        if (director.frameCount() == 0 && engine::TextureCache::get().decoding() > 0 &&
            SDL_GetPerformanceCounter() - started < kMostFirstFrameWait * frequency) {
            // The first screen's first frame waits until its pictures are decoded, a second at most; the
            // window shows nothing before it anyway.
            SDL_Delay(2);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = engine::Director::frameStep(static_cast<double>(now - last) / frequency);
        last = now;
        director.tick(dt);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        double wait = director.animationInterval() - spent;
        if (!director.isAnimating()) wait = 0.05;  // in the background: poll events slowly
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    engine::AudioPlayer::get().end();
    render.setPresenter(nullptr);
    engine::RenderSystem::uninstall();
    presenter.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return EXIT_SUCCESS;
}

}  // namespace

// A seeded monkey over the whole app in a sandbox of its own (removed when the run passes).
int runMonkeyMode(const CommandLine& cl) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/semba-monkey-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "semba: cannot make a directory for the monkey under %s\n", pattern.c_str());
        return EXIT_FAILURE;
    }
    MonkeyOptions options;
    options.seed = cl.monkeySeed;
    options.events = cl.events;
    options.assetDir = cl.assetDir.empty() ? programDir() + "/../package/assets" : cl.assetDir;
    options.sandbox = pattern;
    options.trace = std::getenv("SEMBA_MONKEY_TRACE") != nullptr;
    MonkeyResult result = runMonkey(options);
    std::printf(
        "semba: monkey seed %u: %d events in %.1f s, peak resident memory %ld kB, on the settled menu %ld kB "
        "in the second quarter and %ld kB in the last\n",
        options.seed, result.events, result.seconds, result.peakRssKb, result.menuRssEarlyKb, result.menuRssLateKb);
    for (const auto& [screen, events] : result.eventsPerScreen) std::printf("  %-20s %d\n", screen.c_str(), events);
    for (const auto& f : result.failures) std::fprintf(stderr, "semba: monkey: %s\n", f.c_str());
    if (!result.ok()) {
        std::fprintf(stderr, "semba: monkey: replay with --monkey %u --events %d (sandbox kept in %s)\n", options.seed,
                     result.events + 1, pattern.c_str());
        return EXIT_FAILURE;
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return EXIT_SUCCESS;
}

int main(int argc, char** argv) {
    CommandLine cl;
    if (auto code = parseCommandLine(argc, argv, cl)) return *code;
    if (!setUpServers(cl)) return kUsageError;
    // Calm mode's default: asked for, or (in a window) the desktop's wish. Headless runs do not ask the
    // desktop, so they repeat the same on every machine.
    const bool windowed = !cl.headless && cl.record.empty() && !cl.monkey;
    grown_up::setCalmModeDefault(cl.calm || (windowed && desktopAnimationsOff()));
    if (cl.monkey) {
        engine::LinkOpener::setHeadless(true);
        engine::MessageBox::setHeadless(true);
        const int result = runMonkeyMode(cl);
        AppDelegate::applicationWillTerminate();
        return result;
    }
    if (!setUpFiles(cl)) return kUsageError;
    chooseFirstScreen(cl);
    int status = EXIT_SUCCESS;
    if (!cl.record.empty() || cl.headless) {
        engine::LinkOpener::setHeadless(true);
        engine::MessageBox::setHeadless(true);
        status = !cl.record.empty() ? runRecord(cl) : runHeadless(cl);
    } else {
        status = runWindow(cl);
    }
    AppDelegate::applicationWillTerminate();
    return status;
}
