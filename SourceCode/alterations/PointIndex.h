// PointIndex.h - ids of points filed by cells of a tolerance's size, so that every point within
// the tolerance of a query lies in one of the 27 cells about it: the search for the first id in
// list order that matches a point costs the points nearby, not all of them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "d3dx9/D3DX9Math.h"

class vn_PointIndex
{
public:
    explicit vn_PointIndex(double cell) : m_cell(cell) {}
    void Add(const D3DXVECTOR3& p, int id)
    {
        std::vector<int>& ids = m_cells[Hash(KeyOf(p))];
        if (ids.empty() || ids.back() != id) ids.push_back(id);
    }
    // The smallest id filed near p for which match(id) holds; -1 for none.
    template <class Match> int First(const D3DXVECTOR3& p, Match&& match) const
    {
        int best = -1;
        const Key k = KeyOf(p);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz)
                {
                    auto it = m_cells.find(Hash({k.x + dx, k.y + dy, k.z + dz}));
                    if (it == m_cells.end()) continue;
                    for (int id : it->second)
                        if ((best < 0 || id < best) && match(id)) best = id;
                }
        return best;
    }

private:
    struct Key
    {
        int64_t x, y, z;
    };
    int64_t Cell(float v) const
    {
        const double c = std::floor(double(v) / m_cell);
        return std::isfinite(c) ? int64_t(std::clamp(c, -4.0e18, 4.0e18)) : 0;
    }
    Key KeyOf(const D3DXVECTOR3& p) const { return {Cell(p.x), Cell(p.y), Cell(p.z)}; }
    static uint64_t Hash(const Key& k)
    {
        return uint64_t(k.x) * 0x9E3779B97F4A7C15ull ^ uint64_t(k.y) * 0xC2B2AE3D27D4EB4Full ^
               uint64_t(k.z) * 0x165667B19E3779F9ull;
    }
    double m_cell;
    std::unordered_map<uint64_t, std::vector<int>> m_cells; // hash collisions only widen a search
};
