/*
 * Checks a rendered frame against a stored picture, or stores the frame as that picture. A
 * comparison counts the pixels beyond the tolerance and paints a diff picture in the same pass. A
 * pass returns at once and leaves no files; each kind of failure sets its message and falls
 * through to the shared end, which writes the pictures and adds to the message where they went.
 */
#include "engine/testing/golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/file_service.h"
#include "engine/render/image.h"

namespace engine {
namespace {

// Takes the four bytes of both pixels in turn and keeps the largest gap, alpha included:
// 0xff102030 against 0xff132030 gives 3.
int channelDifference(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int(a >> s & 255) - int(b >> s & 255)));
    return d;
}

bool writePng(const std::string& path, const uint32_t* pixels, int w, int h) {
    auto png = encodePng(pixels, w, h, w);
    return png && FileService::get().writeBytes(path, *png);
}

}  // namespace

GoldenResult checkGolden(const FrameBuffer& frame, const std::string& goldenPath, const std::string& outputDir,
                         const std::string& name, GoldenTolerance tol, GoldenMode mode) {
    GoldenResult result;
    if (mode == GoldenMode::WriteExpected) {
        std::error_code ec;
        // The error code keeps this call from throwing; a directory that could not be made shows
        // up as a failed write just below.
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path(), ec);
        result.ok = writePng(goldenPath, frame.pixels(), frame.width(), frame.height());
        result.message = result.ok ? "expected picture written: " + goldenPath : "cannot write " + goldenPath;
        return result;
    }
    std::optional<DecodedPicture> expected;
    // A file that cannot be read leaves expected empty, which is reported below as a failure and
    // not as a pass.
    if (auto bytes = FileService::get().readBytes(goldenPath)) expected = decodePicture(*bytes, goldenPath);

    std::vector<uint32_t> diff(size_t(frame.width()) * size_t(frame.height()));
    if (!expected) {
        result.message = "no expected picture " + goldenPath;
    } else if (expected->width != frame.width() || expected->height != frame.height()) {
        result.message = "size differs: expected " + std::to_string(expected->width) + "x" +
                         std::to_string(expected->height) + ", got " + std::to_string(frame.width()) + "x" +
                         std::to_string(frame.height());
    } else {
        for (size_t i = 0; i < diff.size(); ++i) {
            uint32_t a = frame.pixels()[i], e = expected->pixels[i];
            int d = channelDifference(a, e);
            result.largestDifference = std::max(result.largestDifference, d);
            // Differences in red over a faded grey copy of the frame.
            uint32_t grey = ((a >> 16 & 255) + (a >> 8 & 255) + (a & 255)) / 12 + 40;
            // The grey runs from 40 for black to 765 / 12 + 40 = 103 for white, so it fits in one
            // byte and stays dark beside the red. A difference equal to the tolerance still counts
            // as good.
            diff[i] = d > tol.tolerance ? 0xffff0000u : 0xff000000u | grey << 16 | grey << 8 | grey;
            if (d > tol.tolerance) ++result.badPixels;
        }
        result.ok = result.badPixels <= tol.maxBadPixels;
        if (result.ok) return result;
        result.message = std::to_string(result.badPixels) + " pixels differ by more than " +
                         std::to_string(tol.tolerance) + " (largest " + std::to_string(result.largestDifference) + ")";
    }
    std::error_code ec;
    std::filesystem::create_directories(outputDir, ec);
    std::string base = outputDir + "/" + name;
    bool written = writePng(base + ".actual.png", frame.pixels(), frame.width(), frame.height());
    // The write stands to the left of "&& written" here and for the diff, so an earlier failure
    // does not stop the later pictures from being tried.
    if (expected)
        written =
            writePng(base + ".expected.png", expected->pixels.data(), expected->width, expected->height) && written;
    // The diff was filled in only when both sizes matched, so it is written only then.
    if (expected && expected->width == frame.width() && expected->height == frame.height())
        written = writePng(base + ".diff.png", diff.data(), frame.width(), frame.height()) && written;
    result.message += written ? "; pictures in " + base + ".*.png" : "; could not write the pictures";
    return result;
}

}  // namespace engine
