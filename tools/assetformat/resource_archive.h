// The resource archive: a ZIP whose entries carry the traditional PKWARE password encryption, with a
// 6-character marker inserted at a byte position below 20000 so that the file is not a valid archive
// until the marker is taken out again. The password is a fixed 16-character text followed by the whole
// text of a separate packaged file.
//
// packArchive writes the ZIP in memory with libzip (readable by Info-ZIP's `unzip -P`); insertMarker and
// removeMarker are the packer's and the reader's halves of the marker rule. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assetformat {

struct ArchiveEntry {
    std::string name;            // path inside the archive; a name ending in '/' is a directory
    std::vector<uint8_t> bytes;  // file content (empty for directories)
};

// All entries in the given order, deflated, each encrypted with the password (none when it is empty).
// Returns nullopt (and says why in error) when libzip refuses.
std::optional<std::vector<uint8_t>> packArchive(std::span<const ArchiveEntry> entries, std::string_view password,
                                                std::string* error = nullptr);

// The marker inserted before byte `position` (clamped to the archive size). Fails when the marker
// already occurs earlier in the result, since the reader takes the first occurrence.
std::optional<std::vector<uint8_t>> insertMarker(std::span<const uint8_t> archive, std::string_view marker,
                                                 size_t position);

// The reader's rule: the first start position 0..19999 at which the marker follows is removed; when none
// matches, the first marker-length bytes go.
std::vector<uint8_t> removeMarker(std::span<const uint8_t> data, std::string_view marker);

inline constexpr size_t kMarkerSearchLimit = 20000;

// removeMarker on an archive that arrives in pieces: holds back the search window (the first
// kMarkerSearchLimit + marker size - 1 bytes), then hands everything on to the sink as it comes. feed and
// finish answer false when the sink does.
class MarkerRemover {
public:
    MarkerRemover(std::string_view marker, std::function<bool(std::span<const uint8_t>)> sink);
    [[nodiscard]] bool feed(std::span<const uint8_t> piece);
    [[nodiscard]] bool finish();

private:
    bool release();

    std::string marker_;
    std::function<bool(std::span<const uint8_t>)> sink_;
    std::vector<uint8_t> window_;
    bool released_ = false;
};

}  // namespace assetformat
