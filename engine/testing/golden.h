// Golden images: comparing a rendered frame with a stored PNG, with a tolerance.
//
// checkGolden decodes the expected picture, compares it pixel by pixel (largest channel difference,
// premultiplied) and fails when more than `maxBadPixels` pixels differ by more than `tolerance`.
// On failure (or a missing/differently sized expected picture) it writes <name>.expected.png,
// <name>.actual.png and <name>.diff.png (differences in red over a faded copy) into outputDir.
// With GoldenMode::WriteExpected the expected picture is (re)written from the frame instead and the
// check passes (the caller decides when, e.g. from an environment variable). Main thread; for tests.
#pragma once

#include <string>

#include "engine/render/renderer.h"

namespace engine {

struct GoldenTolerance {
    int tolerance = 3;  // per channel, 0..255
    int maxBadPixels = 0;
};

enum class GoldenMode { Compare, WriteExpected };

struct GoldenResult {
    bool ok = false;
    std::string message;  // why it failed, with the paths of the written pictures
    int largestDifference = 0;
    int badPixels = 0;
};

GoldenResult checkGolden(const FrameBuffer& frame, const std::string& goldenPath, const std::string& outputDir,
                         const std::string& name, GoldenTolerance tolerance = {},
                         GoldenMode mode = GoldenMode::Compare);

}  // namespace engine
