/*
 * Converts between interleaved float samples and 16-bit PCM WAV bytes, and takes level statistics
 * from the samples. Encoding appends a fixed 44-byte header and the samples through little-endian
 * writers; decoding walks the chunk list with matching readers. Both directions scale by 32767, so
 * codes from -32767 to 32767 survive decoding and re-encoding unchanged. Measuring gathers peak,
 * RMS and steps itself and leaves loudness and true peak to measureLoudness.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/synth/loudness.h"
#include "tools/synth/synth.h"

namespace synth {
namespace {

// Low byte first, as RIFF requires: 0x1234 becomes 34 12. Bits above the lowest 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Neither reader checks bounds, so the caller must have made sure that 2 or 4 bytes exist from
// `at` on.
uint32_t get16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t get32(std::span<const uint8_t> b, size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }

}  // namespace

// The threshold 1e-10 is itself -200 dB, so the floor joins the curve without a jump and log10
// never sees zero.
double toDb(double linear) { return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0; }

std::vector<uint8_t> encodeWav(const Audio& audio) {
    const auto channels = static_cast<uint32_t>(audio.channels);
    const auto dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 give 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : audio.samples) {
        // Clamping comes first so that the rounded value fits in int16_t; 0.5 scales to 16383.5
        // and is stored as 16384.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xffff);
    }
    return out;
}

std::optional<Audio> decodeWav(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    int channels = 0;
    bool formatSeen = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = get32(bytes, at + 4);
        size_t body = at + 8;
        // Subtracting from the total avoids overflow in body + size; the loop condition guarantees
        // body is not past the end.
        if (size > bytes.size() - body) {
            error = "chunk runs past the end of the file";
            return std::nullopt;
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            // The size test must come first: it keeps the field reads, up to offset 15, inside the
            // chunk.
            if (size < 16 || get16(bytes, body) != 1 || get16(bytes, body + 14) != 16) {
                error = "only 16-bit PCM is read";
                return std::nullopt;
            }
            channels = static_cast<int>(get16(bytes, body + 2));
            if (channels < 1 || channels > 2 || get32(bytes, body + 4) != kSampleRate) {
                error = "only mono or stereo at 44100 Hz is read";
                return std::nullopt;
            }
            formatSeen = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!formatSeen) {
                error = "data before format";
                return std::nullopt;
            }
            Audio audio;
            audio.channels = channels;
            // Rounds down to whole frames: 10 bytes of stereo hold 5 samples, of which 4 are kept.
            size_t count = size / 2 / static_cast<size_t>(channels) * static_cast<size_t>(channels);
            audio.samples.resize(count);
            for (size_t i = 0; i < count; ++i)
                audio.samples[i] = static_cast<float>(static_cast<int16_t>(get16(bytes, body + 2 * i))) / 32767.0f;
            return audio;
        }
        // RIFF pads odd-sized chunks to an even length, so a 5-byte body advances 6 bytes.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return std::nullopt;
}

Levels measure(const Audio& audio) {
    Levels levels;
    const size_t frames = audio.frames();
    const auto ch = static_cast<size_t>(audio.channels);
    // Without frames the -200 dB defaults stand, and the indexing and the RMS division below are
    // never reached.
    if (frames == 0) return levels;
    levels.seconds = static_cast<double>(frames) / kSampleRate;
    double peak = 0, sum = 0, first = 0, last = 0, seam = 0, step = 0;
    for (size_t i = 0; i < audio.samples.size(); ++i) {
        double s = audio.samples[i];
        peak = std::max(peak, std::abs(s));
        sum += s * s;
        // Samples are interleaved, so the previous sample of the same channel lies ch places back;
        // the first frame has none.
        if (i >= ch) step = std::max(step, std::abs(s - audio.samples[i - ch]));
    }
    for (size_t c = 0; c < ch; ++c) {
        double a = audio.samples[c], b = audio.samples[(frames - 1) * ch + c];
        first = std::max(first, std::abs(a));
        last = std::max(last, std::abs(b));
        seam = std::max(seam, std::abs(a - b));
    }
    levels.peakDb = toDb(peak);
    levels.rmsDb = toDb(std::sqrt(sum / static_cast<double>(audio.samples.size())));
    levels.firstDb = toDb(first);
    levels.lastDb = toDb(last);
    levels.seamDb = toDb(seam);
    levels.maxStepDb = toDb(step);
    const Loudness loudness = measureLoudness(audio.samples, audio.channels);
    levels.loudnessLufs = loudness.integratedLufs;
    levels.truePeakDb = loudness.truePeakDb;
    return levels;
}

}  // namespace synth
