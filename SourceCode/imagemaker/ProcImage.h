// ProcImage.h - what the operation handlers share of rendering: random parameter values, the
// resampling filters, the gain and channel-combination rules, the quad warp and progress.
#pragma once

#include <cstdint>

#include "imagemaker/TextureMaker.h"

struct vn_Canvas;

// A -32001 integer becomes min + rand() mod (max - min) of the definition's bounds; bounds with
// max <= min give min. Other values are left alone.
void qk_RandomIntParam(int32_t* value, const vn_Param* param);
// The largest float becomes min (min >= max) or min + rand() / 32767 x (max - min).
void qk_RandomFloatParam(float* value, const vn_Param* param);
// Each -32001 coordinate becomes a random one: inside the image, or with wide up to one image
// size outside it.
void qk_RandomPointParam(int32_t* x, int32_t* y, const vn_ProcImage* image, bool wide);

// Filter weights of the distance t in pixels.
double qk_FilterWeight(int kind, double t); // 0 box, 1 triangle, other kinds 0
double qk_FilterBSpline(double t);
double qk_FilterCubic(double t);
// Filtered samples (tiling on) as 0x00BBGGRR: 2 x 2 pixels with box or triangle weights, or 4 x 4
// with the B-spline (kind 0) or cubic (kind 1) weights.
uint32_t qk_SampleFiltered2x2(vn_Canvas* canvas, int x, int y, double fx, double fy, int kind);
uint32_t qk_SampleFiltered4x4(vn_Canvas* canvas, int x, int y, double fx, double fy, int kind);

// Perlin's gain g (0 <= g < 1) of a byte.
int qk_GainByte(double g, int a);
// Channel combination 0..8 of two channel values, truncated to 16 bits (callers clamp).
uint16_t qk_CombineChannels(int mode, int a, int b);

// Maps the source rectangle (15-bit fixed point) onto the quad corners (15-bit fixed point) of the
// destination canvas by subdivision, honouring the image's region.
void qk_WarpQuad(const vn_ProcImage* image, vn_Canvas* canvas, const POINT corners[4], vn_Canvas* source,
                 const RECT& sourceRect);

// The player window's progress of an operation: false when the user asked to stop.
bool qk_ImageProgress(int total, int done);

// 8-bit channel clamp.
inline int qk_ClampByte(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
