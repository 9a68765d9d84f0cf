/*
 * Converts sound between WAVE bytes, interleaved float samples and Ogg Vorbis, and synthesises two
 * kinds of mono tone. The float buffer is the meeting point: the reader and both generators
 * produce it, the WAVE writer and the Vorbis encoder consume it. Integer samples are scaled by
 * their full range on the way in and clamped on the way out. The encoder drives libvorbis in its
 * required order: set up, three header packets, blocks of audio, an end mark, and then teardown in
 * reverse.
 */
#include "tools/assetformat/pcm.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace assetformat {
namespace {

// Reads n little-endian bytes, n at most 4; the caller has checked that they lie inside b.
uint32_t le(std::span<const uint8_t> b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}
void fail(std::string* error, const char* why) {
    if (error) *error = why;
}

float sampleAt(std::span<const uint8_t> d, size_t at, int bits, bool isFloat) {
    if (isFloat) {
        const uint32_t u = le(d, at, 4);
        float f;
        std::memcpy(&f, &u, 4);
        // NaN and infinity become silence, so they cannot spread into later arithmetic.
        return std::isfinite(f) ? f : 0.0f;
    }
    switch (bits) {
        // 8-bit WAVE samples are unsigned with silence at 128; the wider ones are signed.
        case 8: return (float(d[at]) - 128.0f) / 128.0f;
        case 16: return float(int16_t(le(d, at, 2))) / 32768.0f;
        // Shifting up and back down copies bit 23 into the top byte: FFFFFF becomes -1 rather than
        // 16777215, and 800000 gives exactly -1.0.
        case 24: return float(int32_t(le(d, at, 3) << 8) >> 8) / 8388608.0f;
        default: return float(double(int32_t(le(d, at, 4))) / 2147483648.0);
    }
}

}  // namespace

std::optional<Pcm> readWav(std::span<const uint8_t> b, std::string* error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        fail(error, "not a RIFF WAVE file");
        return std::nullopt;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le(b, at + 4, 4);
        const size_t body = at + 8;
        const size_t avail = std::min<size_t>(size, b.size() - body);
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            if (avail < 16) break;
            format = int(le(b, body, 2));
            channels = int(le(b, body + 2, 2));
            rate = int(le(b, body + 4, 4));
            bits = int(le(b, body + 14, 2));
            // The extensible header keeps the real format code in the first two bytes of its
            // subformat field, 24 bytes into the chunk.
            if (format == 0xFFFE && avail >= 26) format = int(le(b, body + 24, 2));  // extensible
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // The fmt chunk must come before the data chunk: until it has been read, format is 0
            // and the check below refuses the file.
            const bool isFloat = format == 3;
            if ((format != 1 && !isFloat) || (isFloat && bits != 32) ||
                (bits != 8 && bits != 16 && bits != 24 && bits != 32) || channels < 1 || channels > 8 || rate < 1000 ||
                rate > 384000) {
                fail(error, "unsupported WAVE format (need PCM 8/16/24/32-bit or 32-bit float)");
                return std::nullopt;
            }
            Pcm pcm;
            pcm.sampleRate = rate;
            pcm.channels = channels;
            const size_t step = size_t(bits / 8);
            // Rounding down drops an incomplete last frame: 10 bytes of 16-bit stereo give 2
            // frames, and the last 2 bytes are ignored.
            const size_t frames = avail / (step * size_t(channels));
            pcm.samples.reserve(frames * size_t(channels));
            for (size_t i = 0; i < frames * size_t(channels); ++i)
                pcm.samples.push_back(sampleAt(b, body + i * step, bits, isFloat));
            return pcm;
        }
        // Chunks start at even offsets, so an odd size is followed by one pad byte that the size
        // does not count.
        at = body + size + (size & 1);
        if (size > b.size()) break;
    }
    fail(error, "WAVE file without a usable fmt and data chunk");
    return std::nullopt;
}

std::vector<uint8_t> writeWav(const Pcm& pcm) {
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i]));
    };
    const auto dataBytes = uint32_t(pcm.samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field, hence 36 of the 44 header bytes
    // plus the data.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(uint32_t(pcm.channels), 2);
    put(uint32_t(pcm.sampleRate), 4);
    put(uint32_t(pcm.sampleRate * pcm.channels * 2), 4);
    put(uint32_t(pcm.channels * 2), 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    // Clamping comes first so that a loud sample saturates instead of wrapping round in int16_t.
    // The scale is symmetric: 1.0 gives 32767, -1.0 gives -32767, and 0.5 rounds to 16384.
    for (float s : pcm.samples) put(uint32_t(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)))), 2);
    return out;
}

Pcm makeStandinTone(double seconds) {
    Pcm pcm;
    pcm.sampleRate = 22050;
    // Requests under 0.05 s still get 1102 samples; those past the requested length come out as
    // zero through the tail factor.
    const auto n = size_t(std::max(0.05, seconds) * pcm.sampleRate);
    pcm.samples.resize(n);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / pcm.sampleRate;
        const double local = std::fmod(t, 1.5);
        // Two short notes, 880 Hz then 660 Hz, 0.12 s each, with soft edges; silence for the rest.
        double v = 0;
        for (int k = 0; k < 2; ++k) {
            const double start = k * 0.14, len = 0.12;
            const double u = local - start;
            if (u < 0 || u >= len) continue;
            // The squared sine is zero at both ends of a note, and the first note ends 0.02 s
            // before the second starts.
            const double env = std::sin(std::numbers::pi * u / len);
            v += 0.22 * env * env * std::sin(kTwoPi * (k == 0 ? 880.0 : 660.0) * u);
        }
        // Fade the very end so a cut note never clicks.
        const double tail = std::min(1.0, (seconds - t) / 0.01);
        // The factor falls from 1 to 0 over the last 10 ms; the lower bound stops it from turning
        // negative and inverting the wave.
        pcm.samples[i] = float(v * std::max(0.0, tail));
    }
    return pcm;
}

Pcm makeNote(double hertz, double seconds) {
    Pcm pcm;
    const auto n = size_t(seconds * pcm.sampleRate);
    pcm.samples.resize(n);
    constexpr double kTwoPi = 2 * std::numbers::pi;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / pcm.sampleRate;
        // The level rises over the first 5 ms and falls to zero over the last 50 ms, so neither
        // end of the note jumps.
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (seconds - t) / 0.05);
        const double env = attack * release * std::exp(-t * 5.0);
        // The overtones carry their own decay on top of the envelope, so the note grows duller as
        // it fades.
        const double v = std::sin(kTwoPi * hertz * t) + 0.3 * std::sin(kTwoPi * 2 * hertz * t) * std::exp(-t * 8) +
                         0.12 * std::sin(kTwoPi * 3 * hertz * t) * std::exp(-t * 12);
        // The partials sum to at most 1.42, so the peak stays below 0.57 and cannot clip.
        pcm.samples[i] = float(0.4 * env * v);
    }
    return pcm;
}

std::optional<std::vector<uint8_t>> encodeVorbis(const Pcm& pcm, float quality, const Comments& comments,
                                                 std::string* error) {
    if (pcm.channels < 1 || pcm.channels > 8 || pcm.sampleRate < 1000) {
        fail(error, "bad channel count or rate");
        return std::nullopt;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        fail(error, "libvorbisenc refused the channel count, rate or quality");
        return std::nullopt;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [key, value] : comments) vorbis_comment_add_tag(&vc, key.c_str(), value.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x53454d42);  // a fixed serial keeps the output reproducible

    std::vector<uint8_t> out;
    ogg_page og;
    // The page points into memory owned by the ogg stream, so it is copied out before the next
    // page is requested.
    auto appendPage = [&out, &og] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    {
        // The three headers are flushed rather than paged out normally, because Vorbis audio must
        // begin on a fresh page.
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &headerComment);
        ogg_stream_packetin(&os, &headerCode);
        while (ogg_stream_flush(&os, &og) != 0) appendPage();
    }
    const size_t frames = pcm.samples.size() / size_t(pcm.channels);
    constexpr size_t kChunk = 4096;
    bool eos = false;
    // 10000 frames go in as 4096, 4096 and 1808; the next pass has n == 0 and tells the encoder
    // that the input is over, which releases its last blocks.
    for (size_t done = 0; !eos;) {
        const size_t n = std::min(kChunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][f] = pcm.samples[(done + f) * size_t(pcm.channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager collects the block and hands
            // out the packets below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    appendPage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // If no end-of-stream page appeared while draining, the remaining packets are forced out
        // and the loop is ended here.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) appendPage();
            eos = true;
        }
    }
    // The block and the analysis state refer to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace assetformat
