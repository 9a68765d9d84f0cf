/*
 * Puts process-wide services into a known headless state, then feeds input, advances frames and
 * inspects the result. The driver holds no data itself: its methods act on the director, event
 * dispatcher, audio player and log capture, so two live drivers would share them. Input reaches
 * the dispatcher at once, engine time moves only through the director's tick, and the compound
 * gestures interleave the two. Lookups and the JSON dump walk the node tree, by default from the
 * running scene.
 */
#include "engine/testing/driver.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <functional>

#include "engine/audio/audio_player.h"
#include "engine/platform/director.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/message_box.h"
#include "engine/platform/random.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Tests a node before its children, so an outer match wins over one inside it, and earlier
// children win over later ones. A null root gives null, which is how lookups answer when no scene
// runs.
Node* depthFirst(Node* root, const std::function<bool(Node&)>& match) {
    if (!root) return nullptr;
    if (match(*root)) return root;
    for (auto& c : root->children())
        if (Node* n = depthFirst(c.get(), match)) return n;
    return nullptr;
}

// "#12" matches tag 12. Text after '#' that is not a number reads as 0 through atoi, and a name
// that itself starts with '#' cannot be matched this way.
bool matchesPart(const Node& n, const std::string& part) {
    if (!part.empty() && part[0] == '#') return n.tag() == std::atoi(part.c_str() + 1);
    return n.name() == part;
}

// Keys come in a fixed order, so dumps can be compared as text. An empty name and an empty child
// list are left out rather than written empty.
void dumpNode(const Node& n, rapidjson::Writer<rapidjson::StringBuffer>& w) {
    w.StartObject();
    w.Key("kind");
    w.String(n.kindName());
    if (!n.name().empty()) {
        w.Key("name");
        w.String(n.name().c_str());
    }
    w.Key("tag");
    w.Int(n.tag());
    w.Key("position");
    w.StartArray();
    w.Double(n.position().x);
    w.Double(n.position().y);
    w.EndArray();
    w.Key("anchor");
    w.StartArray();
    w.Double(n.anchorPoint().x);
    w.Double(n.anchorPoint().y);
    w.EndArray();
    w.Key("size");
    w.StartArray();
    w.Double(n.contentSize().width);
    w.Double(n.contentSize().height);
    w.EndArray();
    w.Key("scale");
    w.StartArray();
    w.Double(n.scaleX());
    w.Double(n.scaleY());
    w.EndArray();
    w.Key("rotation");
    w.Double(n.rotation());
    w.Key("rotationY");
    w.Double(n.rotationY());
    w.Key("opacity");
    w.Int(n.opacity());
    w.Key("color");
    w.StartArray();
    w.Int(n.color().r);
    w.Int(n.color().g);
    w.Int(n.color().b);
    w.EndArray();
    w.Key("visible");
    w.Bool(n.isVisible());
    w.Key("z");
    w.Int(n.localZOrder());
    w.Key("actions");
    w.Uint64(n.numberOfRunningActions());
    if (n.childCount() > 0) {
        w.Key("children");
        w.StartArray();
        for (auto& c : n.children()) dumpNode(*c, w);
        w.EndArray();
    }
    w.EndObject();
}

}  // namespace

Driver::Driver(uint32_t seed) {
    Director::reset();
    // Headless sound advances with the engine clock, so finish callbacks land on the same frame.
    AudioPlayer::reset(AudioPlayer::Output::Null);
    // The hook looks the player up on each frame instead of capturing it, so it follows a later
    // AudioPlayer::reset.
    Director::get().addFrameHook([](double dt) { AudioPlayer::get().update(dt); });
    LinkOpener::setHeadless(true);
    MessageBox::setHeadless(true);
    seedRandom(seed);
    // Every run starts from files, not from what an earlier run in this process left in the caches.
    TextureCache::get().removeAll();
    Label::clearFontCache();
    // Cleared before capture starts, so logged() answers for this run alone.
    logging::clearCaptured();
    logging::startCapture();
}

// Capture stops last, so lines logged while the director and the audio player shut down are still
// recorded.
Driver::~Driver() {
    Director::reset();
    AudioPlayer::get().end();
    logging::stopCapture();
}

void Driver::runScene(RefPtr<Scene> scene) {
    Director& d = Director::get();
    if (d.runningScene())
        d.replaceScene(std::move(scene));
    else
        d.runWithScene(std::move(scene));
}

// Drawing does not tick the director, so taking a picture leaves the frame count and the actions
// where they were. A render system installed here stays for later calls.
bool Driver::screenshot(const std::string& pngPath) {
    Director& d = Director::get();
    RenderSystem* rs = RenderSystem::get();
    if (!rs) rs = &RenderSystem::install(d.visibleSize());
    if (Scene* s = d.runningScene()) rs->drawScene(*s);
    if (rs->saveFrame(pngPath)) return true;
    log("Driver", "screenshot %s could not be written", pngPath.c_str());
    return false;
}

Scene* Driver::scene() const { return Director::get().runningScene(); }

int Driver::framesFor(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

void Driver::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::get().tick(kFrame);
}

// The audio player gets its time in two parts: the excess here, then the step through the frame
// hook. If frameStep(0.5) were 0.1, sound would advance 0.4 and then 0.1, while actions advance
// 0.1.
void Driver::stall(double seconds) {
    const double step = Director::frameStep(seconds);
    AudioPlayer::get().update(seconds - step);
    Director::get().tick(step);
}

void Driver::runFor(double seconds) { step(framesFor(seconds)); }

uint64_t Driver::frame() const { return Director::get().frameCount(); }
double Driver::time() const { return Director::get().totalTime(); }

// Touch and key events on their own advance no frame; several sent in a row fall between the same
// two ticks.
void Driver::touchDown(Vec2 p, int id) { Director::get().eventDispatcher().touchBegan(id, p); }
void Driver::touchMove(Vec2 p, int id) { Director::get().eventDispatcher().touchMoved(id, p); }
void Driver::touchUp(Vec2 p, int id) { Director::get().eventDispatcher().touchEnded(id, p); }

void Driver::tap(Vec2 p) {
    touchDown(p);
    step();
    touchUp(p);
    step();
}

// True means only that the node was found. The touch goes through normal dispatch at its centre,
// so something else there may take it.
bool Driver::tapNode(const std::string& path) {
    Node* n = find(path);
    if (!n) return false;
    tap(centreOf(*n));
    return true;
}

// The last move lands exactly on `to`: 0 to 100 over 10 frames moves to 10, 20, up to 100. The
// whole gesture takes frames + 2 ticks; with 0 frames there are no moves, just down and up.
void Driver::drag(Vec2 from, Vec2 to, int frames) {
    touchDown(from);
    step();
    for (int i = 1; i <= frames; ++i) {
        touchMove(lerp(from, to, static_cast<float>(i) / frames));
        step();
    }
    touchUp(to);
    step();
}

void Driver::keyDown(KeyCode key) { Director::get().eventDispatcher().keyPressed(key); }
void Driver::keyUp(KeyCode key) { Director::get().eventDispatcher().keyReleased(key); }
void Driver::keyPress(KeyCode key) {
    keyDown(key);
    step();
    keyUp(key);
    step();
}

// All characters arrive before the single frame at the end, not one per frame.
void Driver::typeText(const std::string& utf8) {
    auto& dispatcher = Director::get().eventDispatcher();
    for (size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\b') {
            dispatcher.keyPressed(KeyCode::Backspace);
            dispatcher.keyReleased(KeyCode::Backspace);
            ++i;
            continue;
        }
        // One character (a whole UTF-8 sequence) per text event.
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, tested from the highest range down: 0xC3 starts a 2-byte
        // character. A stray continuation byte goes out alone, and substr shortens a sequence cut
        // off at the end.
        size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        dispatcher.text(utf8.substr(i, len));
        i += len;
    }
    step();
}

Node* Driver::find(const std::string& path) const {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are dropped, so "/a//b/" equals "a/b". Setting start past the final slash or the
    // end of the text is what ends the loop.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (parts.empty()) return nullptr;
    // The first match is final: if its children do not fit the remaining parts, the result is null
    // and no other candidate for the first part is tried.
    Node* node = depthFirst(scene(), [&](Node& n) { return matchesPart(n, parts[0]); });
    for (size_t i = 1; node && i < parts.size(); ++i) {
        Node* next = nullptr;
        for (auto& c : node->children())
            if (matchesPart(*c, parts[i])) {
                next = c.get();
                break;
            }
        node = next;
    }
    return node;
}

// The root itself can match, here and in findByName.
Node* Driver::findByTag(int tag, Node* root) const {
    return depthFirst(root ? root : scene(), [tag](Node& n) { return n.tag() == tag; });
}

Node* Driver::findByName(const std::string& name, Node* root) const {
    return depthFirst(root ? root : scene(), [&](Node& n) { return n.name() == name; });
}

// Node space starts at the content's lower-left corner whatever the anchor: a 100x40 node gives
// (50, 20), which is then converted with the node's transforms.
Vec2 Driver::centreOf(const Node& node) {
    Size s = node.contentSize();
    return node.convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
}

// With neither a node nor a running scene the result is the JSON text null, still a valid
// document.
std::string Driver::dump(const Node* node) const {
    const Node* root = node ? node : scene();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (root)
        dumpNode(*root, writer);
    else
        writer.Null();
    return buffer.GetString();
}

std::vector<LogLine> Driver::logLines() const { return logging::captured(); }

// The text must lie within a single captured line; the match is case-sensitive.
bool Driver::logged(const std::string& text) const {
    for (auto& line : logging::captured())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
