// Who the engine works for: the product's short name (the writable directory's name, the network
// user agent) and version. The product sets it once at start-up, before the engine asks for its
// writable directory or makes a request; until then the engine calls itself "app". Main thread.
#pragma once

#include <string>

namespace engine {

struct AppIdentity {
    std::string name = "app";
    std::string version = "1.0";
};

void setAppIdentity(AppIdentity identity);
const AppIdentity& appIdentity();

}  // namespace engine
