// The resource factory's shared state: the language prefix of picture names.
#pragma once

#include <string>

class LumoRes {
public:
    // Language code put before language-dependent picture names ("IN", "EN", ...).
    static std::string prefixLang;
};
