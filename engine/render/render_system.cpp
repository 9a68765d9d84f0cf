#include "engine/render/render_system.h"

#include "engine/platform/director.h"
#include "engine/platform/file_service.h"
#include "engine/render/image.h"
#include "engine/render/window_presenter.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
// A quarter of a pixel: less than filtering makes visible, and enough that a slow sway of a large
// picture is redrawn a few times a second rather than every frame.
constexpr float kWindowStillTolerance = 0.25f;
std::unique_ptr<RenderSystem>& instance() {
    static std::unique_ptr<RenderSystem> system;
    return system;
}
DesignRule& rule() {
    static DesignRule current;
    return current;
}
}  // namespace

void RenderSystem::setDesignRule(const DesignRule& r) {
    rule() = r;
    if (RenderSystem* rs = get()) rs->applyRule();
}

const DesignRule& RenderSystem::designRule() { return rule(); }

RenderSystem::RenderSystem(Size frameSize) : view_(frameSize) { applyRule(); }

RenderSystem& RenderSystem::install(Size frameSize) {
    instance() = std::make_unique<RenderSystem>(frameSize);
    Director::get().setDrawFunction([](Scene& scene) {
        if (RenderSystem* rs = RenderSystem::get()) rs->drawScene(scene);
    });
    return *instance();
}

RenderSystem* RenderSystem::get() { return instance().get(); }

void RenderSystem::uninstall() {
    Director::get().setDrawFunction(nullptr);
    instance().reset();
}

void RenderSystem::applyRule() {
    view_.setFrameSize(view_.frameSize());
    applyDesignRule(view_, designRule());
    frame_.resize(view_.bufferWidth(), view_.bufferHeight());
    memory_.forget();
}

// The frame buffer keeps its size and contents; the presenter sees the new viewport and shows it whole.
void RenderSystem::setFrameSize(Size frameSize) { view_.fitFrame(frameSize); }

void RenderSystem::setPresenter(WindowPresenter* presenter) {
    presenter_ = presenter;
    memory_.setStillTolerance(presenter ? kWindowStillTolerance : 0);
}

void RenderSystem::redrawAll() { memory_.forget(); }

void RenderSystem::drawScene(Scene& scene) {
    Renderer renderer(frame_.target(), view_.rootTransform());
    renderer.setFrameMemory(&memory_);
    renderer.render(scene);
    if (presenter_) presenter_->present(frame_, view_, memory_.damage());
}

bool RenderSystem::saveFrame(const std::string& pngPath) const {
    auto png = encodePng(frame_.pixels(), frame_.width(), frame_.height(), frame_.width());
    return png && FileService::get().writeBytes(pngPath, *png);
}

}  // namespace engine
