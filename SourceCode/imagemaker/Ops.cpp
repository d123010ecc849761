// Ops.cpp - the handler of each operation number.
#include "imagemaker/Ops.h"

#include <atomic>

#include "foundation/Utility.h"

namespace
{
std::atomic<bool> g_Reported[VN_IMGOP_COUNT];

// Operations whose drawing is not built yet: one log line per operation, then false (the render
// goes on with the next item).
bool NotBuiltYet(vn_ProcImage*, vn_ImageLayerItem* item)
{
    const int number = item && item->operation ? item->operation->number : -1;
    if (number >= 0 && number < VN_IMGOP_COUNT && !g_Reported[number].exchange(true))
        vn_LogMessage("Image operation %i is not available in this build; its items draw nothing", number);
    return false;
}

template <int Mode> bool Region(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_RegionOperation(Mode, image, item);
}
} // namespace

vn_ImageOpHandler qk_ImageOpHandlerFor(int number)
{
    switch (number)
    {
    case 115: return Region<0>;
    case 116: return Region<1>;
    case 120: return Region<2>;
    case 117: return Region<3>;
    case 119: return Region<4>;
    case 118: return Region<5>;
    default: return NotBuiltYet;
    }
}
