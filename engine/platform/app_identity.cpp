/*
 * Holds the single identity in a function-local static, created with its defaults on first use.
 */
#include "engine/platform/app_identity.h"

namespace engine {
namespace {
AppIdentity& current() {
    static AppIdentity identity;
    return identity;
}
}  // namespace

void setAppIdentity(AppIdentity identity) { current() = std::move(identity); }
const AppIdentity& appIdentity() { return current(); }

}  // namespace engine
