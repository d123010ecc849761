// OpsWarps.cpp - operations that move the output's pixels: noise displacement, sub-pixel shift,
// smudge, pinch, sphere lens, rotation, waves, twirl and the squeeze onto a trapezoid. Each reads
// from a copy of the output (or draws into a temporary image) so written pixels never feed later
// ones.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/FieldReader.h"
#include "foundation/Noise.h"
#include "imagemaker/OpHelpers.h"
#include "imagemaker/Ops.h"

namespace
{
// Moves one pixel: raw when the opacity is 100 and the formats match, else read and blended.
void MovePixel(vn_Canvas& dst, int dx, int dy, const vn_Canvas& src, int sx, int sy, bool raw)
{
    if (raw)
    {
        dst.CopyPixelFrom(dx, dy, &src, sx, sy);
        return;
    }
    if (!src.Inside(sx, sy) || !dst.Inside(dx, dy)) return;
    int r = 0, g = 0, b = 0, a = 0;
    src.ReadPixelRGBA(sx, sy, &r, &g, &b, &a);
    dst.BlendPixel(dx, dy, r, g, b, a);
}

constexpr double kDegree = 0.017453292522222223;

// Compositing a 32-bit image onto one of the 32-bit formats at full opacity without a region
// stores its pixels' bytes: copies the rows instead. False (nothing done) for other formats.
bool CopyRows32(vn_Image* target, vn_Image* source, int W, int H)
{
    vn_OpCanvas d(target), s(source);
    if (!d.rgb32 || !s.rgb32 || !d.bits || !s.bits || d.width < W || d.height < H || s.width < W ||
        s.height < H)
        return false;
    for (int y = 0; y < H; ++y)
        std::memcpy(d.PixelAddress(0, y), s.PixelAddress(0, y), size_t(W) * 4);
    return true;
}
} // namespace

bool qk_NoiseDisplaceOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int seed = item->NextInt();
    const bool pull = item->NextInt() == 1;
    const float sx = float(item->NextInt()) * 0.001f;
    const float sy = float(item->NextInt()) * 0.001f;
    const int ax = item->NextInt();
    const int ay = item->NextInt();
    const int basis = item->NextInt();
    const int octaves = item->NextInt();
    const bool mirror = item->NextBool();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    CNoise noise(seed, 0);
    noise.basisType = basis;
    noise.SetOctaves(float(octaves));
    vn_OpCanvas dst(out, opacity);
    dst.wrap = mirror;
    vn_OpCanvas src(copy.get());
    src.wrap = mirror;
    const bool raw = opacity == 100 && copy.get()->format == out->format;
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        const int fx = mirror ? qk_MirrorFold(x, image->width) : x;
                        const int fy = mirror ? qk_MirrorFold(y, image->height) : y;
                        const float X = float(fx) * sx, Y = float(fy) * sy;
                        const int dx = qk_TruncToInt32((noise.Noise2D(X, Y) - 0.5) * ax);
                        const int dy = qk_TruncToInt32((noise.Noise2D(Y, X) - 0.5) * ay);
                        int m = x + dx, n = y + dy;
                        if (!dst.WrapCoordinates(&m, &n)) return;
                        if (pull)
                            MovePixel(dst, x, y, src, m, n, raw);
                        else
                            MovePixel(dst, m, n, src, x, y, raw);
                    });
    return true;
}

bool qk_SubPixelShiftOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const int filter = item->NextInt();
    const double fx = item->NextInt() * 0.01, fy = item->NextInt() * 0.01;
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    // A filter outside the table computes no sample: the image stays.
    if (filter < 0 || filter > 3) return true;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    vn_OpCanvas dst(out);
    vn_OpCanvas src(copy.get());
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        const uint32_t c = filter < 2 ? qk_SampleFiltered2x2(&src, x, y, fx, fy, filter)
                                                      : qk_SampleFiltered4x4(&src, x, y, fx, fy, filter - 2);
                        dst.SetPixelRGBA(x, y, int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF), 255);
                    });
    return true;
}

// Mode 0 Smudge, 1 Pinch, 2 Sphere Lens.
bool qk_LensWarpOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    int ax = 0, ay = 0, bx = 0, by = 0, value1 = 0;
    if (const vn_Param* p = item->NextValue()) ax = p->value.i, ay = p->second;
    if (mode == 0)
    {
        if (const vn_Param* p = item->NextValue()) bx = p->value.i, by = p->second;
    }
    else
        value1 = item->NextInt(), bx = ax, by = ay;
    const int value2 = item->NextInt();
    const bool tile = item->NextBool();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    vn_OpCanvas dst(out);
    dst.wrap = tile;
    vn_OpCanvas src(copy.get());
    src.wrap = tile;
    const float direction = float(qk_PlanarAngle2D(ax, ay, bx, by));
    // Smudge radius r; Pinch radius r = value / 2 (a radius of 0 divides: at least 1) and strength q;
    // Sphere Lens radius R and strength s = 2R + value.
    const float smudgeRadius = float(value2);
    const float pinchRadius = float(std::max(value2, 1)) * 0.5f;
    const double sphereStrength = 2.0 * value1 + value2;
    const double E = double(ax) * double(ay);
    qk_ForEachPixel(image,
                    [&](int x, int y)
                    {
                        int sx = x, sy = y;
                        if (mode == 0)
                        {
                            float d = 0.0f;
                            qk_PointSegmentDistance2D(ax, ay, bx, by, x, y, &d);
                            if (d < smudgeRadius)
                                qk_PolarToPoint(x, y, direction, smudgeRadius - d, &sx, &sy);
                        }
                        else if (mode == 1)
                        {
                            const float d = float(qk_Distance2D(ax, ay, x, y));
                            if (d < pinchRadius)
                                qk_PolarToPoint(x, y, float(qk_PlanarAngle2D(ax, ay, x, y)),
                                                (pinchRadius - d) / pinchRadius * float(value1), &sx, &sy);
                        }
                        else
                        {
                            const double d = qk_Distance2D(ax, ay, x, y);
                            if (d < value1)
                            {
                                const double u = x - ax, v = y - ay;
                                auto root = [](double t) { return t > 0.0 ? std::sqrt(t) : 0.0; };
                                const double z0 = root(E - u * u - v * v);
                                const double zx = root(E - (u + 1) * (u + 1) - v * v);
                                const double zy = root(E - u * u - (v + 1) * (v + 1));
                                sx = ax + qk_TruncToInt32(std::atan(z0 - zx) * sphereStrength);
                                sy = ay + qk_TruncToInt32(std::atan(z0 - zy) * sphereStrength);
                            }
                        }
                        int r = 0, g = 0, b = 0, a = 0;
                        // A source off the image (tile off) leaves the pixel as it was.
                        if (!src.GetPixelRGBA(sx, sy, &r, &g, &b, &a)) return;
                        dst.SetPenColor(r, g, b, a);
                        dst.DrawPoint(x, y);
                    });
    return true;
}

// Mode 0 Rotate Warp, 1 Wave Warp, 2 Twirl Warp.
bool qk_TurnWarpOperation(int mode, vn_ProcImage* image, vn_ImageLayerItem* item)
{
    float degrees = 0.0f;
    int cx = VN_RANDOM_INT, cy = VN_RANDOM_INT, wavelength = 1, amplitude = 0, axis = 0;
    bool tile = true;
    auto centre = [&]
    {
        if (const vn_Param* p = item->NextValue()) cx = p->value.i, cy = p->second;
    };
    if (mode == 0)
    {
        degrees = item->NextFloat();
        centre();
        tile = item->NextBool();
    }
    else if (mode == 1)
    {
        wavelength = std::max(item->NextInt(), 1);
        amplitude = item->NextInt();
        axis = item->NextInt();
        tile = item->NextBool();
    }
    else
    {
        degrees = item->NextFloat();
        centre();
    }
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    if (mode == 0 && (degrees == 0.0f || degrees == 360.0f || degrees == -360.0f)) return true;
    const int W = image->width, H = image->height;
    const double ang = mode == 0 ? degrees * kDegree : 0.0;
    const double twist = -degrees * kDegree * kDegree;
    int x0 = 0, x1 = W, y0 = 0, y1 = H;
    if (mode != 2)
    {
        const double cc = std::fabs(std::cos(ang)), ss = std::fabs(std::sin(ang));
        const int nw = qk_TruncToInt32(cc * W + ss * H), nh = qk_TruncToInt32(cc * H + ss * W);
        x0 = (nw - W) / -2, x1 = x0 + nw;
        y0 = (nh - H) / -2, y1 = y0 + nh;
    }
    // The centre parameter wins; a coordinate holding the random marker takes the box's middle.
    const int mx = cx == VN_RANDOM_INT ? x1 / 2 : cx, my = cy == VN_RANDOM_INT ? y1 / 2 : cy;
    // The turned box's part over the output is all that is composited: the temporary image needs
    // no more than the output's size.
    vn_OutputCopy temp(W, H, "RotateWarp", out->kind, out->format);
    if (!temp) return true;
    {
        vn_OpCanvas t(temp.get());
        t.ClearToColorRef(image->background);
        vn_OpCanvas src(out);
        src.wrap = tile;
        const bool raw = src.rgb32 && t.rgb32;
        // Only the temporary image's part over the output is composited: points of the turned box
        // off it are not computed (the progress still counts every row of the box).
        const int left = std::max(x0, 0), right = std::min(x1, W);
        for (int y = y0; y < y1; ++y)
        {
            if (!qk_ImageProgress(y1, y)) break;
            if (y < 0 || y >= H) continue;
            for (int x = left; x < right; ++x)
            {
                if (image->region && !image->InRegion(x, y)) continue;
                double fx = 0.0, fy = 0.0;
                if (mode == 1)
                {
                    if (axis == 0)
                        fx = x, fy = y + amplitude * std::sin(x * 6.283185308 / wavelength);
                    else
                        fx = x + amplitude * std::sin(y * 6.283185308 / wavelength), fy = y;
                }
                else
                {
                    const double a = mode == 2 ? twist * qk_Distance2D(mx, my, x, y) : ang;
                    const int dx = x - mx, dy = y - my;
                    const double theta = std::atan2(double(dy), double(dx));
                    const double r = qk_FastRoot(float(dx * dx + dy * dy));
                    fx = r * std::cos(theta + a) + mx, fy = r * std::sin(theta + a) + my;
                }
                int sx = qk_RoundSample(fx), sy = qk_RoundSample(fy);
                if (!src.Inside(sx, sy) && !src.WrapCoordinates(&sx, &sy)) continue;
                if (!t.Inside(x, y)) continue;
                // Between two 32-bit images the read and the write move the same four bytes.
                if (raw && src.Inside(sx, sy))
                {
                    std::memcpy(t.PixelAddress(x, y), src.PixelAddress(sx, sy), 4);
                    continue;
                }
                int r = 0, g = 0, b = 0, a = 0;
                src.ReadPixelRGBA(sx, sy, &r, &g, &b, &a);
                t.SetPixelRGBA(x, y, r, g, b, a);
            }
        }
    }
    if (std::clamp(opacity, 1, 100) == 100 && !image->region && CopyRows32(out, temp.get(), W, H))
        return true;
    image->CompositeImage(temp.get(), nullptr, nullptr, tile, opacity, false);
    return true;
}

bool qk_SqueezeOp(vn_ProcImage* image, vn_ImageLayerItem* item)
{
    const float k = float(item->NextInt()) * 0.01f;
    const int axis = item->NextInt();
    const int opacity = item->NextInt();
    vn_Image* out = image->EnsureOutput();
    if (!out) return false;
    if (k == 0.0f) return true;
    vn_OutputCopy copy(out);
    if (!copy) return false;
    const int W = image->width, H = image->height;
    POINT q[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}}; // TL, TR, BR, BL
    if (axis == 0)
    {
        const int n = qk_TruncToInt32(std::fabs(k) * float(W / 2));
        if (k > 0)
            q[0].x = n, q[1].x = W - n;
        else
            q[3].x = n, q[2].x = W - n;
    }
    else if (axis == 1)
    {
        const int n = qk_TruncToInt32(std::fabs(k) * float(H / 2));
        if (k > 0)
            q[1].y = n, q[2].y = H - n;
        else
            q[0].y = n, q[3].y = H - n;
    }
    {
        vn_OpCanvas c(out, opacity);
        c.SetFillColorRef(image->background);
        c.FillRect(0, 0, W - 1, H - 1);
    }
    image->WarpImageToQuad(out, q, copy.get(), RECT{0, 0, W, H}, opacity);
    return true;
}
