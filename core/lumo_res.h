// The resource factory's shared state: the language prefix of picture names and the resources path.
#pragma once

#include <string>

class LumoRes {
public:
    // Language code put before language-dependent picture names ("IN", "EN", ...).
    static std::string prefixLang;
    // The folder the resource archive was unpacked into (cached from "resourcespath").
    static std::string respath;

    // The resources path: loaded from the store while the cached value is 4 characters or fewer.
    static std::string getResourcesPath();
};
