// Fuzzes the promotion list reader: whatever the server sends, parsing ends without a crash, and every
// unit it keeps has a name that is safe as part of a file name.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "promo/ad_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::logging::setEchoToStderr(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const AdUnit& unit : parseAdList(text))
        if (!isSafeUnitName(unit.nameUnit)) std::abort();
    return 0;
}
