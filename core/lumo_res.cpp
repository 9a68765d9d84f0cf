#include "core/lumo_res.h"

std::string LumoRes::prefixLang = "IN";
