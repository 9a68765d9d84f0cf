// Fuzzes the resource archive unpacker. Odd first bytes build a real password-protected archive from
// the input (entry names and contents separated by newlines, then one byte flipped at an input-chosen
// place); even ones feed the bytes in raw. After every run nothing may exist beside the target
// directory: whatever the archive holds, the unpacker must not write outside it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/lumo_res.h"
#include "engine/base/log.h"
#include "tests/unit/temp_dir.h"
#include "tools/assetformat/resource_archive.h"

namespace fs = std::filesystem;

// The rest of the resource factory (sprites, buttons) is not linked here; its one piece of data that
// the unpacker touches is.
std::string LumoRes::respath;

namespace {

std::string root;
const std::string kPassword = std::string(semba::settings::kArchivePasswordFixed) + "fuzz";

std::vector<uint8_t> structured(const uint8_t* data, size_t size) {
    std::vector<assetformat::ArchiveEntry> entries;
    std::vector<std::string> parts(1);
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == '\n' && parts.size() < 8) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    // Distinct names only: libzip leaks the password of an encrypted entry that a later one overwrites.
    std::set<std::string> names;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (const std::string name = parts[i].c_str(); !name.empty() && names.insert(name).second)
            entries.push_back({name, std::vector<uint8_t>(parts[i + 1].begin(), parts[i + 1].end())});
    auto zip = assetformat::packArchive(entries, (data[0] & 2) ? kPassword : std::string("wrong"));
    if (!zip) return {};
    if (size > 1 && !zip->empty()) (*zip)[(data[1] * 131u) % zip->size()] ^= static_cast<uint8_t>(data[0] | 1);
    return *zip;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::logging::setEchoToStderr(false);
    static testing_support::TempDir scratch;  // under $TMPDIR, removed when the run ends
    root = scratch.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> zip =
        (size >= 2 && (data[0] & 1)) ? structured(data, size) : std::vector<uint8_t>(data, data + size);
    const std::string target = root + "t/";
    fs::create_directories(target);
    std::ofstream(target + "dat.zip", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
    (void)LumoRes::unzipFile(target + "dat.zip", false, kPassword);
    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "t") std::abort();  // written outside the target directory
    std::error_code ec;
    fs::remove_all(target, ec);
    return 0;
}
