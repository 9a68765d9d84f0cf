// The fridge: the app's own copies of the pictures the child saved in the drawing games, and their
// thumbnails, in the data folder (the copy in the Pictures folder is the host's and is left alone).
//
// A picture is "fridge/<Kind>-<number>.png" under the writable directory, <Kind> being the game's copy
// name (SembaColoring, SembaSticker) and <number> six digits counting up, so a larger number is a newer
// picture; its thumbnail is "fridge/thumbs/<same name>". Only names of exactly that form are the app's:
// listing, the bound and deleting never look at, or touch, any other file in the folder. At most kKept
// pictures are kept: keeping one more removes the oldest (and its thumbnail).
//
// Threads: the functions of the namespace may run on any thread. FridgeWork does the slow part (writing
// a kept picture, making and reading thumbnails, decoding a picture to show it large, deleting one) in
// the order asked and hands each result to the main thread through the main-thread queue, at a frame's
// start; ask it from the main thread only. A result comes back only while the Receipt it was asked with
// lives, so a screen that is gone gets none. Where the texture cache decodes on workers (a window turns
// it on, engine/render/texture.h) the jobs run on one worker thread of the fridge's own, which runs the
// jobs still waiting at exit before it is joined; otherwise (headless) each job runs at once on the
// calling thread, as the cache decodes at once, so that a headless run repeats frame for frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

namespace fridge {

inline constexpr const char* kFolder = "fridge/";
inline constexpr const char* kThumbFolder = "fridge/thumbs/";
// How many pictures the fridge keeps; keeping one more removes the oldest.
inline constexpr int kKept = 60;
// A thumbnail fits in this box (pixels), keeping the picture's shape.
inline constexpr int kThumbWidth = 176, kThumbHeight = 104;
inline constexpr const char* kKinds[] = {"SembaColoring", "SembaSticker"};

struct Picture {
    int number = 0;
    std::string path;       // the picture
    std::string thumbPath;  // its thumbnail (which may not be made yet)
};

// The number of a file name the app writes ("SembaSticker-000012.png" -> 12), or nullopt for any other.
std::optional<int> numberOf(std::string_view fileName);
// The app's pictures under the writable directory `dataDir` (ending in '/'), newest first.
std::vector<Picture> list(const std::string& dataDir);
// Writes PNG bytes as the next picture of `kind`, then removes the oldest beyond kKept; the new
// picture's path, or "" when it could not be written (logged).
std::string keep(const std::string& dataDir, std::string_view kind, std::span<const uint8_t> png);
// Removes a picture and its thumbnail; true when the picture is gone.
bool remove(const Picture& picture);
// The picture made smaller to fit kThumbWidth x kThumbHeight (each thumbnail pixel the average of the
// pixels it covers); a picture already inside the box is kept as it is.
engine::DecodedPicture shrink(const engine::DecodedPicture& picture);
// The thumbnail's pixels: read from its file, or made from the picture and written (once); nullopt when
// the picture is missing or damaged (logged). Slow: for the worker.
std::optional<engine::DecodedPicture> thumbnail(const Picture& picture);

class FridgeWork {
public:
    // Held by whoever asks; results for it are dropped once it is gone.
    using Receipt = std::shared_ptr<int>;
    static Receipt receipt() { return std::make_shared<int>(0); }

    // Keeps a picture of the frame (premultiplied pixels) in the fridge: encoded and written on the worker.
    static void keep(std::string dataDir, std::string kind, engine::DecodedPicture frame);
    // Removes a picture and its thumbnail, in turn with the other jobs (a thumbnail being made is not
    // written after its picture went).
    static void remove(Picture picture);
    // The thumbnail of `picture`, then `done` on the main thread with it (nullopt: a blank magnet).
    static void thumbnail(Picture picture, const Receipt& receipt,
                          std::function<void(std::optional<engine::DecodedPicture>)> done);
    // The whole picture, decoded, then `done` on the main thread with it (nullopt: missing or damaged).
    static void picture(Picture picture, const Receipt& receipt,
                        std::function<void(std::optional<engine::DecodedPicture>)> done);
    // Waits until every job asked so far has run (tests, and before a data folder is removed).
    static void finish();
};

}  // namespace fridge
