// The splash screen, the app's first screen: the maker's animated logo with its sound, the install and
// start reports to the content server, the decision whether the packed resources must be unpacked
// (first start, new application version, changed data package), the unpacking with its progress text,
// the loading bar, the first start's language, and then a fade to the opening animation.
//
// Reports go through the shared web client to AppSettings' content server, only when the host says
// the device is online; their answers are not read. An unpacking whose worker ends without success is
// started once more; when that fails too the status label says so and the app goes on without the
// unpacked resources ("assetLoaded" stays false, so the next start tries again). A data folder that
// can only be read is not unpacked into: the resources unpacked there before are used as they are, and
// when there are none the unpacking fails as above. Then a notice at the top says, for as long as the
// splash runs, that changes cannot be saved. Its texts are in the language this start shows: the
// stored one, or on the first start the device's (Indonesian or English). The splash has no buttons
// and ignores touches and keys. Main thread.
#pragma once

#include <string>

#include "engine/base/ref.h"
#include "ui/lumo_screen.h"

namespace engine {
class Label;
class ProgressBar;
class Scene;
class Sprite;
}  // namespace engine

class SceneSplash : public LumoScreen {
public:
    static constexpr const char* kLogoSound = "splash/sfx/rezizerodi";
    static constexpr const char* kDataPackage = "internal/data/lumo.app";
    // Preloading steps of the loading bar (one, which loads nothing).
    static constexpr int kLoadSteps = 1;
    static constexpr int kUnzipAttempts = 2;
    // How long the failure message stays before the app goes on.
    static constexpr float kFailureNoticeSeconds = 2.5f;
    // What the splash says, in one language.
    struct Texts {
        const char* soundsFailed;  // the unpacking failed (a full disk, a damaged archive)
        const char* cannotSave;    // the data folder can only be read
    };
    static const Texts& texts(int language);
    static constexpr const char* kCannotSaveNotice = "cannotSaveNotice";

    static engine::RefPtr<engine::Scene> createScene() { return LumoScreen::createScene<SceneSplash>(); }
    static engine::RefPtr<SceneSplash> create() { return createScreen<SceneSplash>(); }
    bool init();

    void update(float dt) override;
    // Play time already up at a start: the loading finishes, then the goodbye comes in place of the
    // opening.
    void endPlayGently(std::function<void()> done) override { _endPlay = std::move(done); }

    // T: when the last background line has started, seconds after creation.
    float linesTime() const { return _linesTime; }
    engine::Label* statusLabel() const { return _label; }
    engine::ProgressBar* loadingBar() const { return _bar; }
    engine::Sprite* loadingPanel() const { return _panel; }
    int unzipAttempts() const { return _attempts; }
    // The notice that changes cannot be saved; null when they can.
    engine::Label* cannotSaveNotice() const { return _notice; }

private:
    void sendReports();
    // The version and data package checks; answers whether the resources must be unpacked again.
    bool resourcesChanged();
    void buildLogo();
    void buildLines();
    void buildLoadingBar();
    void buildCannotSaveNotice();
    // Whether the store cannot be written and resources unpacked earlier are there to be used.
    bool earlierResourcesKept() const;
    void loadingDecision();
    void startUnpacking();
    void unpackingFailed();
    void loadAsset();
    void loadStep(int index);
    std::function<void()> _endPlay;
    // The language of this start: on the first start the device's (English unless the device confirms
    // the current one), later the stored one (loaded into the play state).
    int startLanguage();
    // Stores the first start's language choice (and logs it), or reads the stored one.
    void settleLanguage();
    void finish();

    std::string _gfx;
    int _language = 0;
    bool _assetLoaded = false;
    float _linesTime = 0;
    int _attempts = 0;
    bool _workerEndedLastFrame = false;
    engine::Sprite* _panel = nullptr;
    engine::ProgressBar* _bar = nullptr;
    engine::Label* _label = nullptr;
    engine::Label* _notice = nullptr;
};
