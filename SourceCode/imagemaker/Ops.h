// Ops.h - the handlers of the image operations, by family, and the table that gives each
// operation number its handler.
#pragma once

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
