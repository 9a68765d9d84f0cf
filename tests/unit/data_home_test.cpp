// The test binary never touches the user's data directory: before any test runs, XDG_DATA_HOME points
// into a scratch directory of this process (removed when it exits), so a test that falls back to the
// default writable directory (a store reopened on its default file, a fresh file service) writes there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/file_service.h"
#include "temp_dir.h"

namespace {

struct ScratchDataHome {
    testing_support::TempDir dir;
    ScratchDataHome() { ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1); }
};

ScratchDataHome& scratchDataHome() {
    static ScratchDataHome home;
    return home;
}

[[maybe_unused]] const bool kScratchDataHome = (scratchDataHome(), true);

}  // namespace

TEST(DataHome, TheDefaultWritableDirectoryIsInTheScratchDirectory) {
    engine::FileService fresh;
    EXPECT_EQ(fresh.writablePath().rfind(scratchDataHome().dir.path(), 0), 0u) << fresh.writablePath();
}
