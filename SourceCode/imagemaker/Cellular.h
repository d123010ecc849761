// Cellular.h - the feature points of the cellular patterns and the four nearest distances of a
// pixel, shared by the cellular operations and their tests.
#pragma once

#include <cstdint>
#include <vector>

struct vn_ColorRamp;

struct vn_CellPoint
{
    int x = 0, y = 0;
    uint32_t colour = 0; // 0x00BBGGRR when cells are coloured
};

// Scatters count points from the running generator with the spacing rule (each point colours
// first when coloured); with tiling each point is followed by its eight copies half an image away.
void qk_ScatterCellPoints(std::vector<vn_CellPoint>& points, int count, int spacing, bool tiling,
                          bool coloured, vn_ColorRamp* ramp, int width, int height);
// The points of a regular grid of columns x rows, one in the middle of each cell.
void qk_GridCellPoints(std::vector<vn_CellPoint>& points, int columns, int rows, int width, int height);
// F1..F4 of (x, y) over the points by metric (0 squared Euclidean, 1 Euclidean, 2 Manhattan,
// 3 Chebyshev, 4 Canberra; others as 0) and the index of the point that gave each (-1: none).
void qk_NearestCellDistances(const std::vector<vn_CellPoint>& points, int metric, int x, int y, float f[4],
                             int cell[4]);
