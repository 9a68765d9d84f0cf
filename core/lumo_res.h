// The resource factory's shared state, and unpacking the resource archive.
//
// The archive "internal/data/lumo.app" is a password-protected ZIP with a marker inserted near its start
// so that it is not a valid archive as packaged. unzipResources (main thread) reads it and the variable
// part of its password through the file service (both may be encrypted), takes the marker out, writes
// the repaired archive to the writable directory as "dat.zip" and starts a detached worker that unpacks
// it there with unzipFile. The worker and the main thread share only the three atomic counters; the
// splash screen polls getUnzipProgress and getUnzIsDone once per frame. Failures are reported only by
// unzDone staying false.
//
// unzipFile never writes outside its target directory: an entry whose name holds "..", starts with "/"
// or "\", carries a drive letter or is longer than 512 bytes, or that is a symbolic link, fails the
// whole unpacking before anything is written. Each file is written under a temporary name and renamed
// into place only when all its declared bytes were read and libzip confirmed its CRC, so a wrong
// password or a damaged entry never leaves a half-written file under its final name; entries claiming
// more than kMaxEntryBytes are refused.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class LumoRes {
public:
    // Language code put before language-dependent picture names ("IN", "EN", ...).
    static std::string prefixLang;
    // The resources path: the directory the archive is unpacked into.
    static std::string respath;

    // Progress of the running unpacking, written by the worker and read by the main thread.
    static std::atomic<int> unzTotal;      // entries in the archive
    static std::atomic<int> unzProcessed;  // 1-based number of the entry being unpacked
    static std::atomic<bool> unzDone;      // the last unpacking finished successfully

    static constexpr uint64_t kMaxEntryBytes = uint64_t{256} << 20;

    // Main thread: prepares "dat.zip" in the writable directory and starts the worker; returns at once.
    static void unzipResources();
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
};
