/*
 * Draws a node's subtree between pushClip and popClip, with the stencil carried through the node's
 * own transform; a hidden node returns before the push, so the pairs stay balanced.
 */
#include "engine/scene/clip_node.h"

#include "engine/render/renderer.h"

namespace engine {

RefPtr<ClipNode> ClipNode::create(Rect stencil) {
    auto n = create();
    n->setStencilRect(stencil);
    return n;
}

Rect ClipNode::stencilRect() const {
    return stencil_ ? *stencil_ : Rect(0, 0, contentSize().width, contentSize().height);
}

void ClipNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    renderer.pushClip(stencilRect(), parentTransform * nodeToParentTransform());
    Node::visit(renderer, parentTransform);
    renderer.popClip();
}

}  // namespace engine
