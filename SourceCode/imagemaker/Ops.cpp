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
template <int Mode> bool Cellular(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_CellularOperation(Mode, image, item);
}
template <int Mode, bool AlphaOnly> bool Shape(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_ShapeOperation(Mode, AlphaOnly, image, item);
}
template <int Mode> bool Dabs(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_ScatteredDabsOperation(Mode, image, item);
}
template <int Mode> bool Lens(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_LensWarpOperation(Mode, image, item);
}
template <int Mode> bool Turn(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_TurnWarpOperation(Mode, image, item);
}
template <int Mode> bool Filter(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_FilterOperation(Mode, image, item);
}
template <int Mode> bool Bump(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BumpOperation(Mode, image, item);
}
template <int Count> bool Stripes(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_StripesOperation(Count, image, item);
}
template <int Mode> bool Gapped(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_GappedStripesOperation(Mode, image, item);
}
template <bool AlphaMask> bool Insert(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_InsertImageOperation(AlphaMask, image, item);
}
template <bool ImageColour> bool Text(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_TextOperation(ImageColour, image, item);
}
template <int Mode> bool Blocks(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BlockCopyOperation(Mode, image, item);
}
template <int Mode> bool Fringe(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_FringeOperation(Mode, image, item);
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
    // Cellular patterns.
    case 10: return Cellular<0>;
    case 16: return Cellular<1>;
    case 18: return Cellular<2>;
    case 28: return Cellular<3>;
    case 13: return Cellular<4>;
    // Vector shapes, in colour and alpha only.
    case 46: return Shape<0, false>;
    case 40: return Shape<1, false>;
    case 39: return Shape<2, false>;
    case 42: return Shape<3, false>;
    case 47: return Shape<4, false>;
    case 48: return Shape<5, false>;
    case 44: return Shape<6, false>;
    case 49: return Shape<7, false>;
    case 50: return Shape<8, false>;
    case 37: return Shape<9, false>;
    case 45: return Shape<10, false>;
    case 38: return Shape<11, false>;
    case 43: return Shape<12, false>;
    case 127: return Shape<0, true>;
    case 125: return Shape<2, true>;
    case 126: return Shape<6, true>;
    case 141: return Shape<11, true>;
    case 140: return Shape<13, true>;
    case 124: return Shape<14, true>;
    // Pen dabs.
    case 59: return qk_PenDabsOp;
    case 60: return Dabs<0>;
    case 139: return Dabs<1>;
    case 128: return Dabs<2>;
    // Pixel warps.
    case 65: return qk_NoiseDisplaceOp;
    case 68: return qk_SubPixelShiftOp;
    case 62: return Lens<0>;
    case 63: return Lens<1>;
    case 61: return Lens<2>;
    case 96: return Turn<0>;
    case 67: return Turn<1>;
    case 66: return Turn<2>;
    case 64: return qk_SqueezeOp;
    // Neighbourhood filters.
    case 134: return Filter<0>;
    case 81: return Filter<1>;
    case 73: return Filter<2>;
    case 72: return Filter<3>;
    case 71: return Filter<4>;
    case 70: return Filter<5>;
    case 79: return Filter<6>;
    case 123: return Filter<7>;
    // Bump lighting.
    case 99: return Bump<0>;
    case 102: return Bump<1>;
    case 100: return Bump<2>;
    case 22: return Bump<4>;
    case 33: return Bump<4>;
    case 34: return Bump<4>;
    // Stripes, bands, checkerboard and grid.
    case 30: return Stripes<2>;
    case 31: return Stripes<3>;
    case 29: return Gapped<1>;
    case 32: return Gapped<2>;
    case 36: return Gapped<3>;
    case 5: return qk_ShadeBandsOp;
    case 11: return qk_CheckerboardOp;
    case 21: return qk_GridOp;
    // Shape gradients, rings and alpha spots.
    case 1: return qk_ShapeGradientOp;
    case 25: return qk_RainbowRingsOp;
    case 41: return qk_ConcentricRingsOp;
    case 132: return qk_AlphaSpotsOp;
    // Inserted images, sprites and text.
    case 112: return Insert<false>;
    case 144: return Insert<true>;
    case 98: return qk_RepeatObjectsOp;
    case 95: return qk_RingOfObjectsOp;
    case 111: return qk_InsertSpriteOp;
    case 109: return qk_ChildItemsOp;
    case 114: return Text<false>;
    case 142: return Text<true>;
    // Block copies, tilings and patchworks.
    case 77: return qk_TileCopiesOp;
    case 80: return qk_RotatedTilesOp;
    case 82: return qk_ShiftedStripsOp;
    case 94: return Blocks<0>;
    case 97: return Blocks<1>;
    case 75: return Blocks<2>;
    case 121: return qk_PatchworkOp;
    case 122: return qk_ScatteredPatchesOp;
    // Fire, water drops, erosion and fringes.
    case 17: return qk_FireOp;
    case 101: return qk_WaterDropsOp;
    case 52: return qk_ErosionOp;
    case 14: return Fringe<0>;
    case 15: return Fringe<1>;
    // Formula images.
    case 106: return qk_FormulaImageOp;
    // Scene renders.
    case VN_IMGOP_SCENE_SNAPSHOT: return qk_SceneSnapshotOp;
    case VN_IMGOP_CAMERA_VIEW: return qk_CameraViewOp;
    default: return NotBuiltYet;
    }
}
