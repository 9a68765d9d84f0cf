// ClipNode: shows its children only inside a rectangular stencil.
//
// The stencil is a rectangle in the clip node's own space (its content rectangle unless set). When the
// node is turned, the clip is the pixel bounding box of the turned rectangle. Clips nest: a clip
// inside another shows only what both let through. Main thread only.
#pragma once

#include <optional>

#include "engine/scene/node.h"

namespace engine {

class ClipNode : public Node {
public:
    static RefPtr<ClipNode> create() { return make<ClipNode>(); }
    static RefPtr<ClipNode> create(Rect stencil);

    void setStencilRect(Rect r) { stencil_ = r; }
    // The stencil in node space.
    Rect stencilRect() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    const char* kindName() const override { return "ClipNode"; }

private:
    std::optional<Rect> stencil_;
};

}  // namespace engine
