// Who the engine works for: the product's short name (the writable directory's name, the network
// user agent) and version. The product sets it once at start-up, before the engine asks for its
// writable directory or makes a request; until then the engine calls itself "app". Set it on the main
// thread; it may be read from any (a transfer's worker reads it for its user agent while a restart of
// the app sets it again), so it is handed out as a copy.
#pragma once

#include <string>

namespace engine {

struct AppIdentity {
    std::string name = "app";
    std::string version = "1.0";
};

void setAppIdentity(AppIdentity identity);
AppIdentity appIdentity();

}  // namespace engine
