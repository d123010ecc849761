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
template <int Mode> bool Adjust(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_AdjustOperation(Mode, image, item);
}
template <int Mode> bool Brick(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BrickOperation(Mode, image, item);
}
template <int Mode> bool Noise(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_NoiseOperation(Mode, image, item);
}
template <bool Grain> bool Wood(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_WoodOperation(Grain, image, item);
}
bool Blur(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BlurOperation(image, item, false);
}
bool BlurAlpha(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BlurOperation(image, item, true);
}
} // namespace

vn_ImageOpHandler qk_ImageOpHandlerFor(int number)
{
    switch (number)
    {
    // Fills and gradients.
    case 0: return qk_GradientFillOp;
    case 2: return qk_RandomBandsOp;
    case 3: return qk_RandomPixelsOp;
    case 4: return qk_SolidFillOp;
    case 76: return qk_ScreenDotsOp;
    case 92: return qk_BrightnessRampOp;
    case 110: return qk_FloodFillOp;
    case 136: return qk_AlphaGradientOp;
    // Noise textures.
    case 24: return Noise<0>;
    case 27: return Noise<1>;
    case 78: return Noise<2>;
    case 103: return Noise<3>;
    case 6: return Noise<4>;
    case 51: return Noise<5>;
    case 130: return Noise<6>;
    // Clouds, wood, marble, camouflage.
    case 12: return qk_CloudsOp;
    case 19: return qk_FractalRampOp;
    case 20: return Wood<false>;
    case 105: return Wood<true>;
    case 104: return qk_ThresholdNoiseOp;
    case 23: return qk_MarbleOp;
    case 9: return qk_CamouflageOp;
    // Bricks and blocks.
    case 7: return Brick<0>;
    case 8: return Brick<1>;
    case 26: return qk_BevelledBlocksOp;
    case 35: return qk_WeaveOp;
    // Colour adjustments.
    case 84: return Adjust<0>;
    case 83: return Adjust<1>;
    case 87: return Adjust<2>;
    case 90: return Adjust<3>;
    case 91: return Adjust<4>;
    case 86: return Adjust<5>;
    case 89: return Adjust<6>;
    case 85: return Adjust<7>;
    case 88: return Adjust<8>;
    case 131: return Adjust<9>;
    case 143: return Adjust<10>;
    case 107: return qk_CombineImageOp;
    case 108: return qk_ReplaceColorRangeOp;
    // Whole-image routines.
    case 69: return Blur;
    case 74: return qk_BevelEdgesOp;
    case 93: return qk_FlipImageOp;
    case 129: return qk_AlphaFromColorRangeOp;
    case 135: return BlurAlpha;
    // Regions.
    case 115: return Region<0>;
    case 116: return Region<1>;
    case 120: return Region<2>;
    case 117: return Region<3>;
    case 119: return Region<4>;
    case 118: return Region<5>;
    default: return NotBuiltYet;
    }
}
