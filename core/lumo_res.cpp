#include "core/lumo_res.h"

#include "core/lumo_user_data.h"

std::string LumoRes::prefixLang = "IN";
std::string LumoRes::respath;

std::string LumoRes::getResourcesPath() {
    if (respath.size() <= 4) respath = LumoUserData::LoadStringData("resourcespath", "");
    return respath;
}
