/*
 * Sizes both root nodes to the director's window size, read once at construction, with a centre
 * anchor that positioning ignores.
 */
#include "engine/scene/scene.h"

#include "engine/platform/director.h"

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::get().winSize());
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::get().winSize());
}

}  // namespace engine
