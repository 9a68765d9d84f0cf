/*
 * Keeps one process-wide identity behind a mutex, held while the value is replaced or copied out.
 */
#include "engine/platform/app_identity.h"

#include <mutex>

namespace engine {
namespace {
std::mutex& identityMutex() {
    // Built on first use, so calls during static initialisation work too.
    static std::mutex mutex;
    return mutex;
}
AppIdentity& current() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

void setAppIdentity(AppIdentity identity) {
    std::lock_guard lock(identityMutex());
    current() = std::move(identity);
}

AppIdentity appIdentity() {
    std::lock_guard lock(identityMutex());
    return current();
}

}  // namespace engine
