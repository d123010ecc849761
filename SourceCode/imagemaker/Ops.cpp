// Ops.cpp - the handler of each operation number.
#include "imagemaker/Ops.h"

#include <atomic>

#include "foundation/Utility.h"

namespace
{
// Turns an operation number into the handler that draws it. A handler receives only the image and
// the item, so the small templates and functions below fix the extra mode, count or flag of a
// family routine, and the switch at the end picks among them and the handlers that need no such
// argument. Numbers without a case go to NotBuiltYet. The one piece of state kept here is this
// array of flags, indexed by operation number; static storage starts them all at false.
std::atomic<bool> g_Reported[VN_IMGOP_COUNT];

// Operations whose drawing is not built yet: one log line per operation, then false (the render
// goes on with the next item).
bool NotBuiltYet(vn_ProcImage*, vn_ImageLayerItem* item)
{
    // An item that is null or has no operation becomes -1, which fails the range check below:
    // nothing is logged and the result is still false.
    const int number = item && item->operation ? item->operation->number : -1;
    // The range check must stay first, because number indexes the array. The exchange sets the
    // flag and returns its old value in one atomic step, so if several threads arrive with the
    // same number, just one sees false and logs. Nothing here clears a flag, so the line appears
    // once per number for the life of the process.
    if (number >= 0 && number < VN_IMGOP_COUNT && !g_Reported[number].exchange(true))
        vn_LogMessage("Image operation %i is not available in this build; its items draw nothing", number);
    return false;
}

// The mode is a template argument so that each value yields a separate function with the handler's
// two parameters: Region<3> is a function that calls qk_RegionOperation(3, image, item). The other
// templates here work the same way and pass the family routine's result back unchanged.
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
// The argument is a flag here, not a mode number: false serves the rings and true the grain.
template <bool Grain> bool Wood(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_WoodOperation(Grain, image, item);
}
template <int Mode> bool Cellular(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_CellularOperation(Mode, image, item);
}
// Two independent choices are fixed: Mode picks the shape and AlphaOnly the channels written. One
// shape can therefore serve two operation numbers, as Shape<6, false> and Shape<6, true> do for
// the polygon.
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
// The switch uses modes 0, 1, 2 and 4; no operation number leads to mode 3.
template <int Mode> bool Bump(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BumpOperation(Mode, image, item);
}
// The argument is the number of stripe colours, 2 or 3, and not a mode counted from 0.
template <int Count> bool Stripes(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_StripesOperation(Count, image, item);
}
// These modes count from 1, unlike those of most families here, so Gapped<0> would match no mode
// listed for qk_GappedStripesOperation.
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
// The flag comes last in qk_BlurOperation, after the image and the item, whereas the other family
// routines take their fixed argument first. False here means the blur is not limited to alpha.
bool Blur(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BlurOperation(image, item, false);
}
bool BlurAlpha(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    return qk_BlurOperation(image, item, true);
}
} // namespace

// Only looks the handler up; nothing is drawn or logged until the caller runs the result. Any int
// is accepted, and the default case means there is a handler for each.
vn_ImageOpHandler qk_ImageOpHandlerFor(int number)
{
    // Case labels must differ, so registering one number twice fails to compile. A new operation
    // needs its own case here, or its items end up in NotBuiltYet.
    switch (number)
    {
    // Fills and gradients.
    case VN_IMGOP_GRADIENT_FILL: return qk_GradientFillOp;
    case VN_IMGOP_RANDOM_BANDS: return qk_RandomBandsOp;
    case VN_IMGOP_RANDOM_PIXELS: return qk_RandomPixelsOp;
    case VN_IMGOP_SOLID_FILL: return qk_SolidFillOp;
    case VN_IMGOP_SCREEN_DOTS: return qk_ScreenDotsOp;
    case VN_IMGOP_BRIGHTNESS_RAMP: return qk_BrightnessRampOp;
    case VN_IMGOP_FLOOD_FILL: return qk_FloodFillOp;
    case VN_IMGOP_ALPHA_GRADIENT: return qk_AlphaGradientOp;
    // Noise textures.
    case VN_IMGOP_FRACTAL_NOISE: return Noise<0>;
    case VN_IMGOP_SMOKE: return Noise<1>;
    case VN_IMGOP_NOISE_TINT: return Noise<2>;
    case VN_IMGOP_NOISE_RAMP: return Noise<3>;
    case VN_IMGOP_BLOTCHES: return Noise<4>;
    case VN_IMGOP_BANDED_NOISE: return Noise<5>;
    case VN_IMGOP_ALPHA_NOISE: return Noise<6>;
    // Clouds, wood, marble, camouflage.
    case VN_IMGOP_CLOUDS: return qk_CloudsOp;
    case VN_IMGOP_FRACTAL_RAMP: return qk_FractalRampOp;
    case VN_IMGOP_WOOD_RINGS: return Wood<false>;
    case VN_IMGOP_WOOD_GRAIN: return Wood<true>;
    case VN_IMGOP_THRESHOLD_NOISE: return qk_ThresholdNoiseOp;
    case VN_IMGOP_MARBLE: return qk_MarbleOp;
    case VN_IMGOP_CAMOUFLAGE: return qk_CamouflageOp;
    // Bricks and blocks.
    case VN_IMGOP_BRICKS: return Brick<0>;
    case VN_IMGOP_BUMP_BRICKS: return Brick<1>;
    case VN_IMGOP_BEVELLED_BLOCKS: return qk_BevelledBlocksOp;
    case VN_IMGOP_WEAVE: return qk_WeaveOp;
    // Colour adjustments.
    case VN_IMGOP_RGB_SCALE: return Adjust<0>;
    case VN_IMGOP_HLS_SCALE: return Adjust<1>;
    case VN_IMGOP_GREYSCALE: return Adjust<2>;
    case VN_IMGOP_INVERT: return Adjust<3>;
    case VN_IMGOP_SOLARIZE: return Adjust<4>;
    case VN_IMGOP_BRIGHTNESS: return Adjust<5>;
    case VN_IMGOP_GAMMA: return Adjust<6>;
    case VN_IMGOP_GAIN: return Adjust<7>;
    case VN_IMGOP_CONTRAST: return Adjust<8>;
    case VN_IMGOP_INVERT_ALPHA: return Adjust<9>;
    // Mode 10 is the last adjustment mode; the two colour operations that follow have handlers of
    // their own and take no mode.
    case VN_IMGOP_SET_ALPHA: return Adjust<10>;
    case VN_IMGOP_COMBINE_IMAGE: return qk_CombineImageOp;
    case VN_IMGOP_REPLACE_COLOR_RANGE: return qk_ReplaceColorRangeOp;
    // Whole-image routines.
    case VN_IMGOP_BLUR: return Blur;
    case VN_IMGOP_BEVEL_EDGES: return qk_BevelEdgesOp;
    case VN_IMGOP_FLIP_IMAGE: return qk_FlipImageOp;
    case VN_IMGOP_ALPHA_FROM_COLOR_RANGE: return qk_AlphaFromColorRangeOp;
    case VN_IMGOP_BLUR_ALPHA: return BlurAlpha;
    // Regions.
    case VN_IMGOP_CLEAR_REGION: return Region<0>;
    case VN_IMGOP_RECTANGLE_REGION: return Region<1>;
    case VN_IMGOP_ROUNDED_RECTANGLE_REGION: return Region<2>;
    case VN_IMGOP_CIRCLE_REGION: return Region<3>;
    case VN_IMGOP_ELLIPSE_REGION: return Region<4>;
    case VN_IMGOP_POLYGON_REGION: return Region<5>;
    // Cellular patterns.
    case VN_IMGOP_CELL_PATTERN: return Cellular<0>;
    case VN_IMGOP_GRID_CELLS: return Cellular<1>;
    case VN_IMGOP_STONES: return Cellular<2>;
    case VN_IMGOP_STAINED_GLASS: return Cellular<3>;
    case VN_IMGOP_CELL_OUTLINES: return Cellular<4>;
    // Vector shapes, in colour and alpha only.
    case VN_IMGOP_RECTANGLE_SHAPE: return Shape<0, false>;
    case VN_IMGOP_ELLIPSE: return Shape<1, false>;
    case VN_IMGOP_CIRCLE_SHAPE: return Shape<2, false>;
    case VN_IMGOP_LINE_SHAPE: return Shape<3, false>;
    case VN_IMGOP_ROUNDED_RECTANGLE: return Shape<4, false>;
    case VN_IMGOP_TRIANGLE: return Shape<5, false>;
    case VN_IMGOP_POLYGON_SHAPE: return Shape<6, false>;
    case VN_IMGOP_REGULAR_POLYGON: return Shape<7, false>;
    case VN_IMGOP_STARS: return Shape<8, false>;
    case VN_IMGOP_ARC_SHAPE: return Shape<9, false>;
    case VN_IMGOP_POLYLINE: return Shape<10, false>;
    case VN_IMGOP_SPLINE_SHAPE: return Shape<11, false>;
    case VN_IMGOP_RADIAL_LINE: return Shape<12, false>;
    // The alpha-only operations start here. Modes 0, 2, 6 and 11 are the same shapes as in the
    // colour cases above, while 13 and 14 are used for alpha alone. Changing one of the shared
    // modes in qk_ShapeOperation therefore affects two operation numbers.
    case VN_IMGOP_ALPHA_RECTANGLE: return Shape<0, true>;
    case VN_IMGOP_ALPHA_CIRCLE: return Shape<2, true>;
    case VN_IMGOP_ALPHA_POLYGON: return Shape<6, true>;
    case VN_IMGOP_ALPHA_SPLINE_SHAPE: return Shape<11, true>;
    case VN_IMGOP_ALPHA_POLYLINE: return Shape<13, true>;
    case VN_IMGOP_ALPHA_SPLINE_LINE: return Shape<14, true>;
    // Pen dabs.
    case VN_IMGOP_PEN_DABS: return qk_PenDabsOp;
    case VN_IMGOP_RANDOM_DABS: return Dabs<0>;
    case VN_IMGOP_RANDOM_BRUSH_STROKES: return Dabs<1>;
    case VN_IMGOP_ALPHA_DABS: return Dabs<2>;
    // Pixel warps.
    case VN_IMGOP_NOISE_DISPLACE: return qk_NoiseDisplaceOp;
    case VN_IMGOP_SUB_PIXEL_SHIFT: return qk_SubPixelShiftOp;
    case VN_IMGOP_SMUDGE: return Lens<0>;
    case VN_IMGOP_PINCH: return Lens<1>;
    case VN_IMGOP_SPHERE_LENS: return Lens<2>;
    case VN_IMGOP_ROTATE_WARP: return Turn<0>;
    case VN_IMGOP_WAVE_WARP: return Turn<1>;
    case VN_IMGOP_TWIRL_WARP: return Turn<2>;
    case VN_IMGOP_SQUEEZE: return qk_SqueezeOp;
    // Neighbourhood filters.
    case VN_IMGOP_BOX_BLUR: return Filter<0>;
    case VN_IMGOP_EMBOSS: return Filter<1>;
    case VN_IMGOP_SHARPEN: return Filter<2>;
    case VN_IMGOP_EDGE_DETECT: return Filter<3>;
    case VN_IMGOP_MINIMUM_MAXIMUM: return Filter<4>;
    case VN_IMGOP_MEDIAN: return Filter<5>;
    case VN_IMGOP_MOSAIC: return Filter<6>;
    case VN_IMGOP_ALPHA_SMOOTH: return Filter<7>;
    // Bump lighting.
    case VN_IMGOP_BUMP_LIGHTING: return Bump<0>;
    case VN_IMGOP_SELF_BUMP: return Bump<1>;
    case VN_IMGOP_EMBOSS_SHADE: return Bump<2>;
    // This number and the next two share a single function. The mode cannot tell them apart, so
    // any difference between the three surfaces has to come from the image or the item.
    case VN_IMGOP_LIQUID_SURFACE: return Bump<4>;
    case VN_IMGOP_STUCCO_SURFACE: return Bump<4>;
    case VN_IMGOP_WATER_SURFACE: return Bump<4>;
    // Stripes, bands, checkerboard and grid.
    case VN_IMGOP_TWO_STRIPES: return Stripes<2>;
    case VN_IMGOP_THREE_STRIPES: return Stripes<3>;
    // Gapped stripes use modes 1 to 3 in the order of these three cases.
    case VN_IMGOP_GAPPED_STRIPES: return Gapped<1>;
    case VN_IMGOP_GAPPED_RAMP_STRIPES: return Gapped<2>;
    case VN_IMGOP_WARPED_STRIPES: return Gapped<3>;
    case VN_IMGOP_SHADE_BANDS: return qk_ShadeBandsOp;
    case VN_IMGOP_CHECKERBOARD: return qk_CheckerboardOp;
    case VN_IMGOP_GRID: return qk_GridOp;
    // Shape gradients, rings and alpha spots.
    case VN_IMGOP_SHAPE_GRADIENT: return qk_ShapeGradientOp;
    case VN_IMGOP_RAINBOW_RINGS: return qk_RainbowRingsOp;
    case VN_IMGOP_CONCENTRIC_RINGS: return qk_ConcentricRingsOp;
    case VN_IMGOP_ALPHA_SPOTS: return qk_AlphaSpotsOp;
    // Inserted images, sprites and text.
    case VN_IMGOP_INSERT_IMAGE: return Insert<false>;
    case VN_IMGOP_INSERT_IMAGE_ALPHA: return Insert<true>;
    case VN_IMGOP_REPEAT_OBJECTS: return qk_RepeatObjectsOp;
    case VN_IMGOP_RING_OF_OBJECTS: return qk_RingOfObjectsOp;
    case VN_IMGOP_INSERT_SPRITE: return qk_InsertSpriteOp;
    case VN_IMGOP_CHILD_ITEMS: return qk_ChildItemsOp;
    case VN_IMGOP_PLAIN_TEXT: return Text<false>;
    case VN_IMGOP_IMAGE_TEXT: return Text<true>;
    // Block copies, tilings and patchworks.
    case VN_IMGOP_TILE_COPIES: return qk_TileCopiesOp;
    case VN_IMGOP_ROTATED_TILES: return qk_RotatedTilesOp;
    case VN_IMGOP_SHIFTED_STRIPS: return qk_ShiftedStripsOp;
    case VN_IMGOP_MOVE_BLOCK: return Blocks<0>;
    case VN_IMGOP_SCALED_COPIES: return Blocks<1>;
    case VN_IMGOP_ZOOM_TUNNEL: return Blocks<2>;
    case VN_IMGOP_PATCHWORK: return qk_PatchworkOp;
    case VN_IMGOP_SCATTERED_PATCHES: return qk_ScatteredPatchesOp;
    // Fire, water drops, erosion and fringes.
    case VN_IMGOP_FIRE: return qk_FireOp;
    case VN_IMGOP_WATER_DROPS: return qk_WaterDropsOp;
    case VN_IMGOP_EROSION: return qk_ErosionOp;
    case VN_IMGOP_FRINGE: return Fringe<0>;
    case VN_IMGOP_FRINGE_RAMP: return Fringe<1>;
    // Formula images.
    case VN_IMGOP_FORMULA_IMAGE: return qk_FormulaImageOp;
    // Scene renders.
    case VN_IMGOP_SCENE_SNAPSHOT: return qk_SceneSnapshotOp;
    case VN_IMGOP_CAMERA_VIEW: return qk_CameraViewOp;
    // Catches each number without a case, negative ones included. NotBuiltYet is not given the
    // number passed in here; it reads the number again from the item's operation when it runs, and
    // that is the one it logs.
    default: return NotBuiltYet;
    }
}
