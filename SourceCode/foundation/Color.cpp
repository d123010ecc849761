// Color.cpp - the HLS model in 0..255 units; every real-to-integer conversion truncates.
#include "foundation/Color.h"

#include <algorithm>

// One sixth of the hue circle is 42.5 units, so the dominant channel picks a base of 0, 2 or 4
// sixths. When red leads and blue exceeds green the hue comes out negative and wraps by 255: (255,
// 0, 255) gives -42.5, then 212.5, stored as 212. Greys skip the block with hue and saturation 0,
// which also keeps the divisors above zero.
void qk_RgbToHlsBytes(uint8_t* r, uint8_t* g, uint8_t* b)
{
    if (!r || !g || !b) return;
    const int R = *r, G = *g, B = *b;
    const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
    const double L = (mx + mn) * 0.5;
    double H = 0.0, S = 0.0;
    if (mx != mn)
    {
        const double d = mx - mn;
        // 511, not 510: the upper half keeps the system's own rounding of saturation.
        S = L < 128.0 ? 255.0 * d / (mx + mn) : 255.0 * d / (511 - mx - mn);
        if (R == mx)
            H = (G - B) / d;
        else if (G == mx)
            H = (B - R) / d + 2.0;
        else
            H = (R - G) / d + 4.0;
        H *= 42.5;
        if (H < 0.0) H += 255.0;
        if (H > 255.0) H -= 255.0;
    }
    *r = uint8_t(std::clamp(int(H), 0, 255));
    *g = uint8_t(std::clamp(int(L), 0, 255));
    *b = uint8_t(std::clamp(int(S), 0, 255));
}

int qk_HlsChannel(double m1, double m2, double t)
{
    // A single wrap each way is enough for the -85 to 340 that qk_HlsToRgbBytes passes.
    if (t > 255.0) t -= 255.0;
    if (t < 0.0) t += 255.0;
    double v;
    if (t < 42.5)
        v = m1 + (m2 - m1) * t / 42.5;
    else if (t < 127.5)
        v = m2;
    else if (t < 170.0)
        v = m1 + (m2 - m1) * (170.0 - t) / 42.5;
    else
        v = m1;
    return std::clamp(int(v * 255.0), 0, 255);
}

void qk_HlsToRgbBytes(uint8_t* h, uint8_t* l, uint8_t* s)
{
    if (!h || !l || !s) return;
    const double H = *h, L = *l, S = *s;
    // Without saturation the three components equal the lightness, and the hue is ignored.
    if (S == 0.0)
    {
        *h = *s = *l;
        return;
    }
    const double m2 = L < 128.0 ? L * (S + 255.0) / 65025.0 : (L + S - L * S / 255.0) / 255.0;
    const double m1 = 2.0 * L / 255.0 - m2;
    const int r = qk_HlsChannel(m1, m2, H + 85.0);
    const int g = qk_HlsChannel(m1, m2, H);
    const int b = qk_HlsChannel(m1, m2, H - 85.0);
    *h = uint8_t(r);
    *l = uint8_t(g);
    *s = uint8_t(b);
}
