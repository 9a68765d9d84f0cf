// The resource factory: turns asset names into sprites, three-state buttons, particle textures and
// labels, hands out the language prefix and the resources path, and unpacks the resource archive.
//
// Picture names are relative to the picture folder "gfx/" unless isPath says the name is a path of its
// own (for example in the writable directory). A missing picture gives no sprite, the log line
// "HILANG name" and a stored "assetLoaded" = false, so the splash screen repairs the unpacked resources
// on the next start; the screen is built on without it. Main thread.
//
// The archive "internal/data/lumo.app" is a password-protected ZIP with a marker inserted near its start
// so that it is not a valid archive as packaged. unzipResources (main thread) only checks that it and the
// file with the variable part of its password are there and starts a worker (joined by stopUnpacking,
// which the app calls as it ends, before the services the worker uses go away). The worker reads
// both through the file service (both may be encrypted), streams the archive in pieces through the
// decryption and the marker's removal into "dat.zip" in the writable directory, and unpacks that there
// with unzipFile, entry by entry in pieces; no whole archive is ever held in memory. The worker and the
// main thread share only the three atomic counters; the splash screen polls getUnzipProgress and
// getUnzIsDone once per frame. A failure leaves unzDone false (with one log line), removes the archive
// copy and ends the worker (getUnzIsRunning).
//
// unzipFile never writes outside its target directory: an entry whose name holds "..", starts with "/"
// or "\", carries a drive letter or is longer than 512 bytes, or that is a symbolic link, fails the
// whole unpacking before anything is written; so does an entry named like one of the app's own files
// there (the settings store and its journals, the analytics log, "dat.zip", anything under
// "internal/"). Before writing, it removes the temporary files of an unpacking that was killed
// half-way and checks that the file system has room for every entry (a full disk is logged as such).
// The worker removes an earlier attempt's "dat.zip" before writing a new one. Each entry's stored bytes are
// read from libzip as they are and decrypted (traditional PKWARE) and inflated here, in pieces; each file
// is written under a temporary name and renamed into place only when all its declared bytes came out and
// its CRC is right, so a wrong password or a damaged entry never leaves a half-written file under its
// final name; entries claiming more than kMaxEntryBytes, or stored or encrypted in another way, are refused.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/math.h"
#include "engine/base/ref.h"
#include "engine/scene/label.h"
#include "engine/ui/button_menu.h"

namespace engine {
class ParticleEmitter;
class Sprite;
}  // namespace engine

class LumoRes {
public:
    // 0: every picture is an image file of its own (the only mode used).
    static int mode;
    static bool USING_DOUBLE_RESOURCES;
    // Language code put before language-dependent picture names ("IN", "EN", ...).
    static std::string prefixLang;
    // The folder the resource archive was unpacked into (cached from "resourcespath").
    static std::string respath;

    static constexpr engine::Color3B kButtonGrey{166, 166, 166};
    static constexpr float kPressedScale = 0.99f;

    static engine::RefPtr<engine::Sprite> createSprite(const std::string& name, bool isPath = false);
    static engine::RefPtr<engine::Button> createButton(const std::string& name, engine::MenuItem::Callback callback,
                                                       int positionType = 0, bool isPath = false);
    static engine::RefPtr<engine::Button> createButton(const std::string& name, int positionType = 0,
                                                       bool isPath = false);
    // Gives an existing sprite the picture (no existence check); false when it cannot be loaded.
    static bool initSprite(engine::Sprite* sprite, const std::string& name, bool isPath = false);
    static bool setParticleTexture(engine::ParticleEmitter* particles, const std::string& name, bool isPath = false);
    static engine::RefPtr<engine::Label> createLabelTTF(const std::string& text, const std::string& font, float size,
                                                        engine::Size dimensions, engine::TextHAlign hAlign,
                                                        engine::TextVAlign vAlign);

    // The resources path: loaded from the store while the cached value is 4 characters or fewer.
    static std::string getResourcesPath();
    // The folder below the writable directory that the archive unpacks into.
    static constexpr const char* kResourcesFolder = "Resources/";
    // A stored resources path as it is, unless it names a directory that no longer exists (the data
    // directory was moved or copied): then the writable directory's own resources folder, stored in
    // its place (and, when that is missing too, "assetLoaded" = false so the next start unpacks again).
    static std::string checkedResourcesPath(const std::string& stored);
    // Texture packs are not used while mode is 0.
    static void loadTexturePack(const std::string& name);

    // The file path of a picture name.
    static std::string picturePath(const std::string& name, bool isPath);

    // Progress of the running unpacking, written by the worker and read by the main thread.
    static std::atomic<int> unzTotal;      // entries in the archive
    static std::atomic<int> unzProcessed;  // 1-based number of the entry being unpacked
    static std::atomic<bool> unzDone;      // the last unpacking finished successfully

    static constexpr uint64_t kMaxEntryBytes = uint64_t{256} << 20;

    // The packaged archive and the file that holds the variable part of its password.
    static constexpr const char* kPackagedArchive = "internal/data/lumo.app";
    static constexpr const char* kPasswordFile = "internal/data/log_xs.bdc";

    // Main thread: checks that the packaged files are there and starts the worker (unpackPackaged into
    // the writable directory); returns at once.
    static void unzipResources();
    // Main thread: asks the worker of unzipResources to stop after the entry it is unpacking and waits
    // for it to end (the app is ending; the next start unpacks again). Nothing when none runs.
    static void stopUnpacking();
    // The worker's whole road, on the calling thread: reads the password file, streams the packaged
    // archive (decrypted by the file service) without its marker into dir + "dat.zip", unpacks that into
    // dir and removes it. False (with a log line) on any failure; the counters are updated on the way.
    [[nodiscard]] static bool unpackPackaged(const std::string& dir);
    // Unpacks the archive at path into the directory that holds it; with deleteAfter the archive is
    // removed after success. onEntry (tests) is called on the worker after each entry's counter is set.
    [[nodiscard]] static bool unzipFile(const std::string& path, bool deleteAfter, const std::string& password,
                                        const std::function<void(int entry)>& onEntry = {});
    // "(j/n)", or "(done)" once the last entry is being unpacked.
    static std::string getUnzipProgress();
    static bool getUnzIsDone() { return unzDone.load(); }
    // Whether the worker of unzipResources is still at work: when it has ended and unzDone is still
    // false, the unpacking failed (the splash screen may retry or give up).
    static bool getUnzIsRunning();
    // The part of path before its last "/" or "\" (the whole path when it has neither).
    static std::string basename(const std::string& path);

private:
    // Logs and records a missing picture; answers whether it exists.
    static bool checkExists(const std::string& name, const std::string& path);
};
