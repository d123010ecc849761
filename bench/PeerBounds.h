// PeerBounds.h - what the plain geometry peers compute besides their vertices, as the rebuild
// does: the box, the centre (the mean of the positions, summed in double) and the radius from the
// box centre, over packed x, y, z positions; and a colour for every vertex.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vn_bench
{
struct PeerBounds
{
    float lo[3] = {}, hi[3] = {}, centre[3] = {}, radius = 0;

    void Measure(const float* positions, size_t vertices)
    {
        if (vertices == 0) return;
        const float* p = positions;
        double sum[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            lo[k] = hi[k] = p[k];
        for (size_t v = 0; v < vertices; ++v, p += 3)
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
                sum[k] += p[k];
            }
        float mid[3], largest = 0;
        for (int k = 0; k < 3; ++k)
        {
            centre[k] = float(sum[k]) / float(vertices);
            mid[k] = (lo[k] + hi[k]) * 0.5f;
        }
        p = positions;
        for (size_t v = 0; v < vertices; ++v, p += 3)
        {
            const float dx = p[0] - mid[0], dy = p[1] - mid[1], dz = p[2] - mid[2];
            largest = std::max(largest, dx * dx + dy * dy + dz * dz);
        }
        radius = std::sqrt(largest);
    }
};

// Every vertex's diffuse colour, as the rebuild paints it.
inline void PaintColours(std::vector<uint32_t>& colours, size_t vertices)
{
    colours.resize(vertices);
    std::fill(colours.begin(), colours.end(), 0xFFFFFFFFu);
}
} // namespace vn_bench
