// SliceAndDice.cpp - Slice And Dice: the mesh broken by a regular grid over its box into child
// Mesh pieces, each face whole in the cell of its first corner.
//
// The faces are sorted by cell, so the work and the memory follow the faces, not the cells (a
// grid may have 1000 cells a side); the vertex map is reset through the list of entries a piece
// touched.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "alterations/IndexVisit.h"
#include "alterations/MeshHelpers.h"
#include "alterations/Slice.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"

namespace
{
// The axis index of a coordinate: truncated toward zero, then kept inside 0 .. count - 1; a flat
// axis (hi = lo) puts everything in cell 0.
int64_t AxisIndex(float p, float lo, float hi, int64_t count)
{
    const double extent = double(hi) - double(lo);
    if (!(extent > 0.0)) return 0;
    const double t = std::trunc((double(p) - double(lo)) / extent * double(count));
    if (!(t >= 0.0)) return 0; // also NaN
    return t >= double(count - 1) ? count - 1 : int64_t(t);
}

// The face numbers in increasing cell order, stable. Up to a few cells a face the cells are
// counted (one pass each way); beyond, a sort, so that memory follows the faces, not the cells.
template <class Cell> std::vector<uint32_t> FacesByCell(const std::vector<Cell>& cell)
{
    const size_t N = cell.size();
    std::vector<uint32_t> order(N);
    const Cell last = N ? *std::max_element(cell.begin(), cell.end()) : Cell(0);
    if (last < Cell(4 * uint64_t(N) + 1024))
    {
        std::vector<uint32_t> start(size_t(last) + 2, 0);
        for (const Cell& c : cell)
            ++start[size_t(c) + 1];
        for (size_t c = 1; c < start.size(); ++c)
            start[c] += start[c - 1];
        for (size_t f = 0; f < N; ++f)
            order[start[size_t(cell[f])]++] = uint32_t(f);
        return order;
    }
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return cell[a] < cell[b]; });
    return order;
}

// A piece of kind Mesh with the object's look, placement, physics values and behaviours.
vn_Object* MakePiece(vn_Object* object)
{
    vn_Object* piece = vn_Object::ConstructKind(VN_OBJ_MESH, object->scene, false, true);
    piece->CopyPieceSettingsFrom(*object);
    piece->MarkGenerated();
    return piece;
}
} // namespace

namespace
{
// The split with cells numbered ix + X (iy + Y iz) in Cell, an unsigned type that holds X Y Z.
template <class Cell> bool Dice(vn_Object* object, int64_t X, int64_t Y, int64_t Z)
{
    object->SetFlag(VN_OF_REBUILD_REQUEST);
    object->ComputeBounds(true);
    const D3DXVECTOR3 extent = object->boxMax - object->boxMin;
    const D3DXVECTOR3 lo = object->boxMin - extent * 0.01f, hi = object->boxMax + extent * 0.01f;
    if (!object->LockVertices() || !object->LockIndices()) return false;
    const bool wasLocked = object->attributesLocked != 0;
    object->LockFaceAttributes();
    const uint32_t V = object->vertexCount, N = object->faceCount;
    D3DXMATRIX hierarchy;
    const bool local = object->IsLocalTransform() && object->GetHierarchyMatrix(&hierarchy);
    // The corners once (an index the store cannot give reads as V: no vertex).
    std::vector<uint32_t> corners(size_t(N) * 3, V);
    qk_VisitIndices(*object,
                    [&](uint32_t n, uint32_t v)
                    {
                        if (n < corners.size()) corners[n] = v;
                    });
    // The faces' materials once (0 where the store holds none, as GetFaceAttribute gives).
    std::vector<uint32_t> materials(N, 0);
    if (object->attributesLocked && object->faceAttributes)
        std::copy_n(object->faceAttributes, std::min(N, object->lockedAttributeBytes / 4), materials.begin());
    // The cell of every vertex (a position the store cannot give counts as the origin), then of
    // every face by its first corner, then the faces in cell order (old order within a cell).
    auto cellOf = [&](D3DXVECTOR3 p)
    {
        if (local) D3DXVec3TransformCoord(&p, &p, &hierarchy);
        const int64_t ix = AxisIndex(p.x, lo.x, hi.x, X), iy = AxisIndex(p.y, lo.y, hi.y, Y),
                      iz = AxisIndex(p.z, lo.z, hi.z, Z);
        return Cell(ix) + Cell(X) * (Cell(iy) + Cell(Y) * Cell(iz));
    };
    std::vector<Cell> vertexCell(V);
    for (uint32_t v = 0; v < V; ++v)
    {
        D3DXVECTOR3 p(0, 0, 0);
        object->GetVertexPosition(v, &p);
        vertexCell[v] = cellOf(p);
    }
    const Cell nowhere = cellOf(D3DXVECTOR3(0, 0, 0));
    std::vector<Cell> cell(N, 0);
    for (uint32_t f = 0; f < N; ++f)
    {
        const uint32_t first = corners[3 * size_t(f)];
        cell[f] = first < V ? vertexCell[first] : nowhere;
    }
    vertexCell = {};
    const std::vector<uint32_t> order = FacesByCell(cell);
    D3DXVECTOR3 pivot;
    object->GetPivotPoint(&pivot, -1, false);

    std::vector<int64_t> map(V, -1);
    std::vector<uint32_t> touched;
    const size_t stride = size_t(std::max(object->stride, 0));
    for (size_t begin = 0; begin < order.size();)
    {
        size_t end = begin;
        while (end < order.size() && cell[order[end]] == cell[order[begin]])
            ++end;
        // The vertices of the cell's faces, in increasing old index order.
        touched.clear();
        for (size_t i = begin; i < end; ++i)
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t v = corners[3 * size_t(order[i]) + size_t(k)];
                if (v < V && map[v] < 0)
                {
                    map[v] = 0;
                    touched.push_back(v);
                }
            }
        std::sort(touched.begin(), touched.end());
        for (size_t i = 0; i < touched.size(); ++i)
            map[touched[i]] = int64_t(i);
        const size_t faceBegin = begin;
        begin = end;
        if (touched.empty()) continue;
        vn_Object* piece = MakePiece(object);
        if (!piece->AllocateGeometry(uint32_t(touched.size()), uint32_t(end - faceBegin)) ||
            !piece->LockVertices() || !piece->LockIndices() || size_t(piece->stride) != stride)
        {
            vn_LogMessage(
                "Slice And Dice: \"%s\": a piece of %zu vertices and %zu faces could not be made; it "
                "is left out",
                object->Name(), touched.size(), end - faceBegin);
            piece->Destroy();
            delete piece;
            for (uint32_t v : touched)
                map[v] = -1;
            continue;
        }
        for (size_t i = 0; i < touched.size(); ++i)
        {
            const uint64_t from = uint64_t(touched[i]) * stride, to = uint64_t(i) * stride;
            if (from + stride <= object->lockedVertexBytes && to + stride <= piece->lockedVertexBytes)
                std::memcpy(piece->vertexBase + to, object->vertexBase + from, stride);
        }
        piece->LockFaceAttributes();
        vn_MeshWriter writer(piece);
        for (size_t i = faceBegin; i < end; ++i)
        {
            const uint32_t f = order[i], g = uint32_t(i - faceBegin);
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t v = corners[3 * size_t(f) + size_t(k)];
                writer.Index(3 * g + uint32_t(k), v < V && map[v] >= 0 ? uint32_t(map[v]) : 0);
            }
            piece->SetFaceAttribute(g, materials[f]);
        }
        piece->UnlockFaceAttributes();
        piece->UnlockIndices(true);
        piece->UnlockVertices(true);
        piece->ComputeBounds(true);
        for (uint32_t v : touched)
            map[v] = -1;
        if (!object->animations.empty())
        {
            // A piece turns about the object's pivot, not its own.
            piece->SetPivotOffset(D3DXVECTOR3(0, 0, 0));
            D3DXVECTOR3 own;
            piece->GetPivotPoint(&own, -1, false);
            piece->SetPivotOffset(pivot - own);
        }
        // A piece made just now sits in no tree, so it cannot close a loop: the duplicate check
        // (a walk of every child so far) is left out.
        if (!object->AddChild(piece, true, false, true, -1))
        {
            piece->Destroy();
            delete piece;
        }
    }
    if (!wasLocked) object->UnlockFaceAttributes();
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    return true;
}
} // namespace

bool qk_ObjectSliceAndDice(vn_Object* object, int x, int y, int z)
{
    if (!object || (object->faceCount == 0 && object->vertexCount == 0)) return false;
    const int64_t X = std::max(x, 1), Y = std::max(y, 1), Z = std::max(z, 1);
    if (X == 1 && Y == 1 && Z == 1) return false;
    // Script-set counts may make more cells than 64 bits number (up to 2^93): those grids number
    // them in 128 bits, the order of cells the same.
    uint64_t cells = 0;
    if (__builtin_mul_overflow(uint64_t(X), uint64_t(Y), &cells) ||
        __builtin_mul_overflow(cells, uint64_t(Z), &cells))
        return Dice<unsigned __int128>(object, X, Y, Z);
    return Dice<uint64_t>(object, X, Y, Z);
}

bool qk_AlterSliceAndDice(vn_Object* object, vn_Alteration* alteration)
{
    vn_ParamList& p = alteration->params;
    if (p.Count() == 0 || !p.ReadNextBool()) return false;
    const int x = p.ReadNextInt(), y = p.ReadNextInt(), z = p.ReadNextInt();
    return qk_ObjectSliceAndDice(object, x, y, z);
}
