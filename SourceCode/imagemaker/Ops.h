// Ops.h - the handlers of the image operations, by family, and the table that gives each
// operation number its handler.
#pragma once

#include <vector>

#include "imagemaker/TextureMaker.h"

// The handler registered for an operation number; operations not built here get a handler that
// logs once that the operation is not available and returns false.
vn_ImageOpHandler qk_ImageOpHandlerFor(int number);

// Regions (RegionOps.cpp): mode 0 clear, 1 rectangle, 2 rounded rectangle, 3 circle, 4 ellipse,
// 5 polygon.
bool qk_RegionOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);

// Fills and gradients (OpsFills.cpp).
bool qk_SolidFillOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ScreenDotsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_RandomPixelsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_FloodFillOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_GradientFillOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_RandomBandsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_AlphaGradientOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_BrightnessRampOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Noise textures (OpsNoise.cpp): mode 0 Fractal Noise, 1 Smoke, 2 Noise Tint, 3 Noise Ramp,
// 4 Blotches, 5 Banded Noise, 6 Alpha Noise.
bool qk_NoiseOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);

// Clouds, wood, marble, camouflage (OpsNatural.cpp).
bool qk_CloudsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_FractalRampOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_WoodOperation(bool grain, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ThresholdNoiseOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_MarbleOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_CamouflageOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Bricks, weave, blocks (OpsBricks.cpp): brick mode 0 Bricks, 1 Bump Bricks.
bool qk_BrickOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_WeaveOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_BevelledBlocksOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Colour adjustments (OpsColour.cpp): the adjustment modes 0..10 of the table in OpsColour.cpp.
bool qk_AdjustOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ReplaceColorRangeOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_CombineImageOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Flip, blur, alpha key, bevel (OpsImage.cpp).
bool qk_FlipImageOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_BlurOperation(vn_ProcImage* image, vn_ImageLayerItem* item, bool alphaOnly);
bool qk_AlphaFromColorRangeOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_BevelEdgesOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Cellular patterns (OpsCellular.cpp): mode 0 Cell Pattern, 1 Grid Cells, 2 Stones,
// 3 Stained Glass, 4 Cell Outlines.
bool qk_CellularOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);

// Vector shapes (OpsShapes.cpp): modes 0..14 of the table in OpsShapes.cpp; alphaOnly writes only
// the alpha channel.
bool qk_ShapeOperation(int mode, bool alphaOnly, vn_ProcImage* image, vn_ImageLayerItem* item);

// Pen dabs (OpsDabs.cpp): scattered mode 0 Random Dabs, 1 Random Brush Strokes, 2 Alpha Dabs.
bool qk_PenDabsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ScatteredDabsOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);

// Pixel warps (OpsWarps.cpp): lens mode 0 Smudge, 1 Pinch, 2 Sphere Lens; turn mode 0 Rotate,
// 1 Wave, 2 Twirl.
bool qk_NoiseDisplaceOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_SubPixelShiftOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_LensWarpOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_TurnWarpOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_SqueezeOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Neighbourhood filters (OpsFilters.cpp): mode 0 Box Blur, 1 Emboss, 2 Sharpen, 3 Edge Detect,
// 4 Minimum Maximum, 5 Median, 6 Mosaic, 7 Alpha Smooth.
bool qk_FilterOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);

// Bump lighting (OpsBump.cpp): mode 0 nested bump map, 1 self bump, 2 emboss shade, 4 surfaces.
bool qk_BumpOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);

// Stripes, bands, checkerboard, grid (OpsStripes.cpp): stripes of 2 or 3 colours; gapped mode
// 1 Gapped Stripes, 2 Gapped Ramp Stripes, 3 Warped Stripes.
bool qk_StripesOperation(int count, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_GappedStripesOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ShadeBandsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_CheckerboardOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_GridOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Shape gradients, rings, alpha spots (OpsRings.cpp).
bool qk_ShapeGradientOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_RainbowRingsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ConcentricRingsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_AlphaSpotsOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Inserted images, sprites, text (OpsInsert.cpp).
bool qk_InsertImageOperation(bool alphaMask, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_RepeatObjectsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_RingOfObjectsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_InsertSpriteOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ChildItemsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_TextOperation(bool imageColour, vn_ProcImage* image, vn_ImageLayerItem* item);

// Block copies, tilings, patchworks (OpsBlocks.cpp): block mode 0 Move Block, 1 Scaled Copies,
// 2 Zoom Tunnel.
bool qk_TileCopiesOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_RotatedTilesOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ShiftedStripsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_BlockCopyOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_PatchworkOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ScatteredPatchesOp(vn_ProcImage* image, vn_ImageLayerItem* item);

// Fire, water drops, erosion, fringes (OpsSimulation.cpp): fringe mode 0 image colours, 1 ramp.
bool qk_FireOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_WaterDropsOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_ErosionOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_FringeOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item);

// Formula images (OpsFormula.cpp); the preset number of a formula text (0: none, evaluated).
bool qk_FormulaImageOp(vn_ProcImage* image, vn_ImageLayerItem* item);
int qk_FormulaPresetNumber(const char* text);
// The values of a formula item in field order (columns outer, one place per pixel in the region),
// their range and the painting parameters.
struct vn_FormulaField
{
    std::vector<float> values;
    size_t computed = 0;
    float minimum = 0.0f, maximum = 0.0f;
    vn_ColorRamp* ramp = nullptr;
    int opacity = 100;
};
bool qk_ComputeFormulaField(vn_ProcImage* image, vn_ImageLayerItem* item, vn_FormulaField* result);

// Scene renders (OpsSceneRender.cpp): Scene Snapshot and Camera View.
bool qk_SceneSnapshotOp(vn_ProcImage* image, vn_ImageLayerItem* item);
bool qk_CameraViewOp(vn_ProcImage* image, vn_ImageLayerItem* item);
