// Scene and Layer: the roots of what the director shows.
//
// Every screen is a Layer inside a Scene of its own. Both fill the design area, and their position is
// their bottom-left corner. A transition is a scene that shows two others (see transitions).
#pragma once

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
    static RefPtr<Scene> create() { return make<Scene>(); }
    // Transitions answer true: the director then leaves the outgoing scene to them.
    virtual bool isTransition() const { return false; }
    const char* kindName() const override { return "Scene"; }
};

class Layer : public Node {
public:
    Layer();
    static RefPtr<Layer> create() { return make<Layer>(); }
    const char* kindName() const override { return "Layer"; }
};

}  // namespace engine
