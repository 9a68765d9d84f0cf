// Test helper: a fresh headless driver running a scene that holds one node.
#pragma once

#include "engine/scene/scene.h"
#include "engine/testing/driver.h"

namespace testing_support {

struct NodeOnStage {
    engine::Driver driver;
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> node = engine::Node::create();
    explicit NodeOnStage(engine::Vec2 at = {}) {
        node->setPosition(at);
        scene->addChild(node);
        driver.runScene(scene);
    }
};

}  // namespace testing_support
