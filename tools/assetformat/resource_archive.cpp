/*
 * Builds a zip archive in memory and puts a marker into its bytes or takes it out again. Packing
 * has libzip write into a growable buffer source, which is read back once the archive is closed.
 * Insertion and removal share one bounded search, so an insertion succeeds only where that search
 * finds the marker again. The streaming remover holds back just enough of the start to run the
 * same removal on it, then passes later pieces straight to the sink.
 */
#include "tools/assetformat/resource_archive.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace assetformat {
namespace {

// Position of the first marker start within the reader's search window, if any.
std::optional<size_t> findMarker(std::span<const uint8_t> data, std::string_view marker) {
    const size_t n = marker.size();
    // Only starts below the limit count, though the marker itself may reach past it. An empty
    // marker matches at position 0.
    for (size_t pos = 0; pos < kMarkerSearchLimit && pos + n <= data.size(); ++pos) {
        if (std::equal(marker.begin(), marker.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                       [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
            return pos;
    }
    return std::nullopt;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::optional<std::vector<uint8_t>> packArchive(std::span<const ArchiveEntry> entries, std::string_view password,
                                                std::string* error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!target) {
        // The text belongs to zerr, so it is copied before zip_error_fini releases it.
        setError(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return std::nullopt;
    }
    zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
    if (!za) {
        setError(error, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        // The archive takes over the source only when opening succeeds, so here it must still be
        // freed.
        zip_source_free(target);
        return std::nullopt;
    }
    zip_error_fini(&zerr);
    // Closing or discarding the archive drops one reference to the source. This extra one keeps
    // the buffer alive, and each path below gives it back with a single zip_source_free.
    zip_source_keep(target);  // read the finished bytes after zip_close

    // A string_view need not end in a zero byte, which the C interface requires.
    const std::string pass(password);
    bool ok = true;
    for (const auto& e : entries) {
        zip_int64_t index = -1;
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The last argument 0 leaves ownership with the caller. libzip reads the bytes only in
            // zip_close, so entries must stay unchanged until then.
            zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
            if (src) index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // A successful add hands src to the archive. This runs before the encryption step,
            // whose failure also sets index to -1 but must not free src.
            if (index < 0 && src) zip_source_free(src);
            // No zip_file_set_mtime here: libzip 1.7 derives the password check byte from the source's
            // time, so a changed entry time makes Info-ZIP reject the password.
            if (index >= 0 && !pass.empty() &&
                zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, pass.c_str()) < 0)
                index = -1;
        }
        if (index < 0) {
            // The message is fetched before zip_discard destroys the archive that holds it.
            setError(error, "entry " + e.name + ": " + zip_strerror(za));
            ok = false;
            break;
        }
    }
    if (!ok) {
        zip_discard(za);
        zip_source_free(target);
        return std::nullopt;
    }
    if (zip_close(za) < 0) {
        setError(error, std::string("closing: ") + zip_strerror(za));
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(za);
        zip_source_free(target);
        return std::nullopt;
    }

    std::vector<uint8_t> out;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            out.resize(static_cast<size_t>(size));
            // A short read empties the result, which the test below turns into a failure.
            if (zip_source_read(target, out.data(), out.size()) != size) out.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    if (out.empty()) {
        setError(error, "reading the finished archive failed");
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<uint8_t>> insertMarker(std::span<const uint8_t> archive, std::string_view marker,
                                                 size_t position) {
    position = std::min(position, archive.size());
    std::vector<uint8_t> out(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(position));
    out.insert(out.end(), marker.begin(), marker.end());
    out.insert(out.end(), archive.begin() + static_cast<std::ptrdiff_t>(position), archive.end());
    // An earlier match would make a reader cut the wrong bytes: putting AB at position 3 of xABy
    // gives xABABy, where the search stops at 1, so the answer is nullopt.
    if (position >= kMarkerSearchLimit || findMarker(out, marker) != position) return std::nullopt;
    return out;
}

std::vector<uint8_t> removeMarker(std::span<const uint8_t> data, std::string_view marker) {
    // Without a match the position counts as 0, so the cut takes the first marker.size() bytes.
    const size_t pos = findMarker(data, marker).value_or(0);
    std::vector<uint8_t> out(data.begin(), data.end());
    const size_t end = std::min(out.size(), pos + marker.size());
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(std::min(pos, out.size())),
              out.begin() + static_cast<std::ptrdiff_t>(end));
    return out;
}

MarkerRemover::MarkerRemover(std::string_view marker, std::function<bool(std::span<const uint8_t>)> sink)
    : marker_(marker), sink_(std::move(sink)) {
    window_.reserve(kMarkerSearchLimit + marker_.size());
}

bool MarkerRemover::feed(std::span<const uint8_t> piece) {
    if (!released_) {
        // A marker starting at the last position searched ends here.
        const size_t windowBytes = kMarkerSearchLimit + std::max<size_t>(marker_.size(), 1) - 1;
        const size_t take = std::min(piece.size(), windowBytes - window_.size());
        window_.insert(window_.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(take));
        piece = piece.subspan(take);
        // Still undecided, so nothing goes out yet; if the input ends here, finish() releases what
        // was held.
        if (window_.size() < windowBytes) return true;
        if (!release()) return false;
    }
    // The window took its share from the front of the piece, so what is left follows it in order.
    return piece.empty() || sink_(piece);
}

bool MarkerRemover::finish() { return released_ || release(); }

bool MarkerRemover::release() {
    // Set before the sink runs, so the held bytes are offered only once even if the sink answers
    // false.
    released_ = true;
    const std::vector<uint8_t> kept = removeMarker(window_, marker_);
    // The swap frees the window's memory, which is not needed for the rest of the stream.
    std::vector<uint8_t>().swap(window_);
    return kept.empty() || sink_(kept);
}

}  // namespace assetformat
