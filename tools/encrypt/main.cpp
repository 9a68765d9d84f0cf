// semba_encrypt: writes a file in the app's encrypted asset format (or, with --decrypt, reads one back),
// using the asset key, IV, flags and check constant of the build settings.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "tools/assetformat/asset_cipher.h"
#include "tools/assetformat/file_io.h"
#include "tools/assetformat/usage.h"

// The whole input is read and converted in memory, and the output is opened only after the
// conversion has succeeded, so a failed conversion leaves an existing output file as it was.
// Status 1 means a failed read, conversion or write.
int main(int argc, char** argv) {
    CLI::App app{"Encrypt an asset file in the app's format"};
    std::string input, output;
    bool compress = false, decrypt = false;
    app.add_option("input", input, "plain file")->required();
    app.add_option("output", output, "encrypted file")->required();
    app.add_flag("-z,--compress", compress, "deflate the content before encrypting (marked in the trailer)");
    app.add_flag("-d,--decrypt", decrypt, "read an encrypted file back instead");
    SEMBA_PARSE_COMMAND_LINE(app, argc, argv)

    const auto bytes = assetformat::readFile(input);
    if (!bytes) {
        std::fprintf(stderr, "semba_encrypt: cannot read %s\n", input.c_str());
        return 1;
    }
    const auto keys = assetformat::appKeys();
    std::vector<uint8_t> result;
    if (decrypt) {
        assetformat::SignInfo info;
        // This check comes before decrypting so that an input in another format gets its own
        // message. It also fills info, whose size field the next check needs.
        if (!assetformat::parseSignInfo(*bytes, keys, assetformat::deriveSignKey(keys), info)) {
            std::fprintf(stderr, "semba_encrypt: %s is not encrypted in the app's format\n", input.c_str());
            return 1;
        }
        result = assetformat::decryptAsset(*bytes, keys);
        // An empty result alone is ambiguous. With a recorded uncompressedSize of 0 it is a
        // genuinely empty asset and gets written; with a recorded size of, say, 12 it means
        // decryption failed.
        if (result.empty() && info.uncompressedSize != 0) {
            std::fprintf(stderr, "semba_encrypt: %s is damaged and cannot be decrypted\n", input.c_str());
            return 1;
        }
    } else {
        // compress matters only on this path; together with --decrypt it has no effect.
        auto sealed = assetformat::encryptAsset(*bytes, keys, compress);
        if (!sealed) {
            std::fprintf(stderr, "semba_encrypt: the cipher failed on %s\n", input.c_str());
            return 1;
        }
        result = std::move(*sealed);
    }
    if (!assetformat::writeFile(output, result)) {
        std::fprintf(stderr, "semba_encrypt: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
