// Shared set-up of the screen benchmarks: the built asset tree beside the program, and a fresh
// writable directory with its own settings store, removed when the benchmark ends. Main thread.
#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/file_service.h"
#include "engine/platform/key_value_store.h"
#include "tests/unit/temp_dir.h"

namespace bench {

// Sets the files up once per process; answers the writable directory.
inline std::filesystem::path useBuiltAssets() {
    namespace fs = std::filesystem;
    static testing_support::TempDir scratch;
    static const bool done = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        engine::FileService::get().setSearchPaths({fs::weakly_canonical(exe.parent_path() / ".." / "assets").string()});
        engine::FileService::get().setWritablePath(scratch.path() + "/");
        engine::KeyValueStore::reset((fs::path(scratch.path()) / "settings.sqlite").string());
        return true;
    }();
    (void)done;
    return fs::path(scratch.path());
}

}  // namespace bench
