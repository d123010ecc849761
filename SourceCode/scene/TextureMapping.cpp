// TextureMapping.cpp - texture mappings (UV wraps): the UVWRAP record, the mapping matrix and the
// per-vertex mapping operations the generators and extruding alterations call.
//
// Every division by an extent, width or height maps a zero size to coordinate 0, so a flat box or
// a zero-sized object never writes an infinity into a mesh.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/FieldReader.h"
#include "foundation/Geometry.h"
#include "foundation/ReadContext.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"

namespace
{
// Turns positions on generated geometry into texture coordinates, driven by the UV wrap records an
// object holds in uvWraps. A record is read from text fields, ComputeMatrix makes a matrix of its
// rotation and offset, and the mapping methods send points through such matrices before flipping,
// tiling and writing the result. Where matrices come as lists, entry i belongs to uvWraps[i], and
// a null or absent entry in m switches that wrap off. Mapping methods that write through
// WriteCoords need the vertices locked beforehand, while RotateTexCoords and
// ClearUnwrappedTexCoords take the lock themselves. FreeUVWrapMatrices comes last, since it drops
// the lists and marks their wraps as applied.
constexpr float kDegreesToRadians = 0.017453292522222223f;
// 45 degrees: the widest angle at which a box direction takes a vertex's normal.
constexpr float kBoxFaceAngle = 0.7853982f;

// a / b, or 0 for a zero b.
float Ratio(float a, float b)
{
    // Without the test a flat box would give 0 / 0, a NaN, and not only an infinity.
    return b != 0.0f ? a / b : 0.0f;
}

// The record keeps whatever byte was read, so the limit is applied on use: a direction of 7 maps
// like 2.
int ClampDirection(uint8_t direction)
{
    return direction <= 2 ? direction : 2;
}

// The rotation about z through (0.5, 0.5, 0) by degrees.
D3DXMATRIX CentredRotation(float degrees)
{
    // The centre stays put, so 180 degrees takes (0, 0) to (1, 1) and keeps the unit square on
    // itself.
    D3DXMATRIX m;
    const D3DXVECTOR3 angles(0.0f, 0.0f, degrees * kDegreesToRadians), centre(0.5f, 0.5f, 0.0f);
    qk_BuildRotationAboutPoint(&m, &angles, &centre, nullptr);
    return m;
}

// A null matrix counts as identity, which lets callers pass an optional rotation straight through.
D3DXVECTOR3 Transformed(const D3DXVECTOR3& p, const D3DXMATRIX* m)
{
    D3DXVECTOR3 out = p;
    if (m) D3DXVec3TransformCoord(&out, &p, m);
    return out;
}

// The flips mirror against the box's extent, not against 0..1.
void FlipInBox(D3DXVECTOR3& p, const vn_UVWrap& wrap, const D3DXVECTOR3& extent)
{
    // Expects p to run from 0 to the extent: with an extent of 4, 1 becomes 3.
    if (wrap.flipU) p.x = extent.x - p.x;
    if (wrap.flipV) p.y = extent.y - p.y;
    if (wrap.flipW) p.z = extent.z - p.z;
}

// With the filter on, attribute 1 is served by wraps whose materialIndex is 1 or
// VN_UVWRAP_ALL_FACES. With it off, a matrix in m is enough.
bool WrapTakesPart(const vn_UVWrap* wrap, const vn_WrapMatrices& m, size_t i, bool filter, int attribute)
{
    if (!wrap || i >= m.size() || !m[i]) return false;
    return !filter || wrap->materialIndex == VN_UVWRAP_ALL_FACES || wrap->materialIndex == attribute;
}

// The list r may be shorter than m or hold nulls; both give null here, and the caller then leaves
// the second rotation out.
const D3DXMATRIX* Entry(const vn_WrapMatrices& r, size_t i)
{
    return i < r.size() ? r[i].get() : nullptr;
}
} // namespace

// ---- The record

float vn_UVWrap::Tile(int axis) const
{
    // An axis outside 0..3 gets the neutral factor 1, so the coordinate passes through untiled.
    switch (axis)
    {
    case 0: return tileU;
    case 1: return tileV;
    case 2: return tileW;
    case 3: return tileX;
    default: return 1.0f;
    }
}

bool vn_UVWrap::Flip(int axis) const
{
    switch (axis)
    {
    case 0: return flipU;
    case 1: return flipV;
    case 2: return flipW;
    case 3: return flipX;
    default: return false;
    }
}

// Fields are positional: each version test must match what files of that version contain, or every
// later field is read from the wrong place. Members whose field is absent mostly keep the value
// they had before the call.
bool vn_UVWrap::Read(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int version = context.fileVersion;
    int value = 0;
    reader.ReadInt(&value);
    // Direct3D 9 has eight texture coordinate sets, and the number is later handed to
    // SetVertexTexCoord as the set to write.
    if (value < 0 || value > 7)
    {
        vn_LogMessage("UVWRAP: coordinate set %d outside 0..7, set 0 used", value);
        value = 0;
    }
    coordIndex = value;
    reader.ReadInt(&value);
    type = uint8_t(value);
    reader.ReadInt(&value);
    direction = uint8_t(value);
    reader.ReadFloat(&tileU);
    reader.ReadFloat(&tileV);
    reader.ReadFloat(&tileW);
    if (version >= 48) reader.ReadFloat(&tileX);
    reader.ReadBool(&flipU);
    reader.ReadBool(&flipV);
    reader.ReadBool(&flipW);
    if (version >= 48) reader.ReadBool(&flipX);
    if (version >= 11)
    {
        reader.ReadFloat(&rotationU);
        reader.ReadFloat(&rotationV);
        reader.ReadFloat(&rotationW);
    }
    if (version >= 30)
    {
        reader.ReadFloat(&offsetU);
        reader.ReadFloat(&offsetV);
        reader.ReadFloat(&offsetW);
    }
    if (version >= 32) reader.ReadFloat(&mapRotation);
    // These files carry no tileX field, so type 6 borrows another factor: direction 1 with tileW 3
    // gives tileX 3. This has to follow the tile reads above.
    if (version < 47 && type == 6)
        tileX = direction == 0 ? tileV : direction == 1 ? tileW : direction == 2 ? tileU : tileX;
    if (version < 90)
        stageIndex = VN_UVWRAP_OWN_SET;
    else
    {
        reader.ReadInt(&materialIndex);
        reader.ReadInt(&stageIndex);
        if (version >= 107) reader.ReadBool(&subObjectBounds);
        // A leading '~' stands for a fixed prefix, so "~3" becomes "UV Wrap for Index3". A null or
        // empty field leaves the name as it was.
        const char* field = reader.ReadField();
        if (field && field[0] == '~')
            name = std::string("UV Wrap for Index") + (field + 1);
        else if (field && *field)
            name = field;
    }
    qk_ReadMatrixFields(&reader, &matrix);
    return true;
}

// The rotation about centre comes first and the offset second, so the offset is not itself
// rotated.
void vn_UVWrap::ComputeMatrix(D3DXMATRIX* out, const D3DXVECTOR3& centre, vn_Object* object) const
{
    if (!out) return;
    const D3DXVECTOR3 angles(rotationU * kDegreesToRadians, rotationV * kDegreesToRadians,
                             rotationW * kDegreesToRadians);
    qk_BuildRotationAboutPoint(out, &angles, &centre, nullptr);
    D3DXVECTOR3 t(offsetU, offsetV, offsetW);
    if (object && (object->kind == VN_OBJ_SCREEN_BLIT || object->kind == VN_OBJ_2D_TEXT_BLIT))
    {
        // Offsets of a screen object are in its own widths and heights; without its four screen
        // vertices the plain offsets stand.
        const bool wasLocked = object->verticesLocked != 0;
        // A caller may be walking the vertices under its own lock, so its cursor is saved and put
        // back below; only a lock taken here is released.
        uint8_t* cursor = object->vertexCursor;
        float x[3], y[3];
        // With fewer than four vertices no lock is tried. One corner that can't be read clears the
        // flag and ends the loop.
        bool read = object->vertexCount >= 4 && (wasLocked || object->LockVertices());
        for (uint32_t i = 0; read && i < 3; ++i)
            read = object->GetScreenVertex(i, &x[i], &y[i], nullptr, nullptr);
        if (wasLocked)
            object->vertexCursor = cursor;
        else if (object->verticesLocked)
            object->UnlockVertices(false);
        // Vertices 0 and 1 span the width, 0 and 2 the height. With x at 100 and 300, an offsetU
        // of 0.5 moves by 100. offsetW is dropped.
        if (read) t = D3DXVECTOR3((x[1] - x[0]) * offsetU, (y[0] - y[2]) * offsetV, 0.0f);
    }
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, t.x, t.y, t.z);
    D3DXMatrixMultiply(out, out, &translation);
}

// ---- The object's wraps

vn_UVWrap* vn_Object::AddUVWrap()
{
    // uvWraps keeps ownership. The pointer survives later additions, since the vector moves only
    // the unique_ptrs. A matrix list built earlier has no entry for the new wrap, so it is skipped
    // there.
    uvWraps.push_back(std::make_unique<vn_UVWrap>());
    return uvWraps.back().get();
}

namespace
{
// Writes (u, v) into set `set` of vertex i, or of the vertex at the lock cursor for -1.
bool WriteCoords(vn_Object& object, int vertex, int set, float u, float v)
{
    // The stride is a divisor below: a cursor 96 bytes past the base with a stride of 32 means
    // vertex 3.
    if (!object.verticesLocked || object.stride <= 0) return false;
    uint32_t i;
    if (vertex >= 0)
        i = uint32_t(vertex);
    else if (object.vertexCursor && object.vertexBase)
        i = uint32_t((object.vertexCursor - object.vertexBase) / object.stride);
    else
        return false;
    return object.SetVertexTexCoord(set, i, &u, &v);
}
} // namespace

// The point is taken relative to centre, sent through m and then r, and shifted by half the extent
// so that the box runs from 0 to its extent. For x from 0 to 4, centre 2, identity matrices and
// tileU 2, position 3 gives (1 + 2) / 4 * 2 = 1.5.
bool vn_Object::ApplyPlanarUV(int vertex, const D3DXVECTOR3& position, const vn_UVWrap& wrap,
                              const D3DXVECTOR3& centre, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                              const D3DXMATRIX& m, const D3DXMATRIX& r)
{
    const D3DXVECTOR3 extent = boxMax - boxMin;
    D3DXVECTOR3 p = Transformed(Transformed(position - centre, &m), &r) + extent * 0.5f;
    FlipInBox(p, wrap, extent);
    float u, v;
    // The direction names the axis left out: 0 drops x, 1 drops y, 2 drops z. Tile factors follow
    // the box axis, not u or v, so direction 0 uses tileV for u.
    switch (ClampDirection(wrap.direction))
    {
    case 0:
        u = Ratio(p.y, extent.y) * wrap.tileV;
        v = Ratio(p.z, extent.z) * wrap.tileW;
        break;
    case 1:
        u = Ratio(p.x, extent.x) * wrap.tileU;
        v = Ratio(p.z, extent.z) * wrap.tileW;
        break;
    default:
        u = Ratio(p.x, extent.x) * wrap.tileU;
        v = Ratio(p.y, extent.y) * wrap.tileV;
        break;
    }
    return WriteCoords(*this, vertex, wrap.coordIndex, u, v);
}

// Tiling here is per unit of length rather than per box: with tileU 0.5, a point 4 units from the
// centre gets u = 2 whatever the box size.
bool vn_Object::ApplyPlanarUVUnscaled(int vertex, const D3DXVECTOR3& position, const vn_UVWrap& wrap,
                                      const D3DXVECTOR3& centre, const D3DXVECTOR3& boxMin,
                                      const D3DXVECTOR3& boxMax, const D3DXMATRIX& m, const D3DXMATRIX& r)
{
    const D3DXVECTOR3 extent = boxMax - boxMin;
    // No half extent is added, so the centre maps to 0 on an unflipped axis when the matrices
    // don't move it.
    D3DXVECTOR3 p = Transformed(Transformed(position - centre, &m), &r);
    FlipInBox(p, wrap, extent);
    float u, v;
    switch (ClampDirection(wrap.direction))
    {
    case 0:
        u = wrap.tileV * p.y;
        v = wrap.tileW * p.z;
        break;
    case 1:
        u = wrap.tileU * p.x;
        v = wrap.tileW * p.z;
        break;
    default:
        u = wrap.tileU * p.x;
        v = wrap.tileV * p.y;
        break;
    }
    return WriteCoords(*this, vertex, wrap.coordIndex, u, v);
}

// The matrix n turns both point and normal into the frame of the six directions, while m and r act
// on the point alone. The order of directions must match the cases of the switch below.
bool vn_Object::ApplyBoxUV(int vertex, const D3DXVECTOR3& position, const D3DXVECTOR3& normal,
                           const D3DXVECTOR3 directions[6], const vn_UVWrap& wrap, const D3DXVECTOR3& centre,
                           const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax, const D3DXMATRIX& m,
                           const D3DXMATRIX& r, const D3DXMATRIX& n)
{
    if (!directions) return false;
    const D3DXVECTOR3 extent = boxMax - boxMin;
    D3DXVECTOR3 p = Transformed(Transformed(Transformed(position - centre, &m), &r), &n);
    D3DXVECTOR3 facing;
    D3DXVec3TransformNormal(&facing, &normal, &n);
    // A zero normal stays zero. Its dot products are all 0, or 90 degrees, so no direction matches
    // and the fallback picks direction 0.
    if (D3DXVec3LengthSq(&facing) > 0.0f) D3DXVec3Normalize(&facing, &facing);
    p += extent * 0.5f;
    FlipInBox(p, wrap, extent);
    // The first direction within 45 degrees chooses; with none, the nearest one.
    int chosen = -1, nearest = 0;
    // Lies below the clamped range, so direction 0 becomes the first candidate for nearest.
    float best = -2.0f;
    for (int d = 0; d < 6; ++d)
    {
        // Rounding can push the dot product of unit vectors just past 1, where acos would return
        // NaN.
        const float dot = std::clamp(D3DXVec3Dot(&facing, &directions[d]), -1.0f, 1.0f);
        if (std::acos(dot) <= kBoxFaceAngle)
        {
            chosen = d;
            break;
        }
        if (dot > best)
        {
            best = dot;
            nearest = d;
        }
    }
    // Needed for corner normals: (1, 1, 1) normalised lies about 54.7 degrees from each of its
    // three axes, so none matches. On equal dots the lower index wins.
    if (chosen < 0) chosen = nearest;
    const float x = Ratio(p.x, extent.x), y = Ratio(p.y, extent.y), z = Ratio(p.z, extent.z);
    float u = 0.0f, v = 0.0f;
    // The cases form pairs over the same two axes, with u mirrored in one of each pair. Mirroring
    // comes before tiling: x 0.25 with tileU 2 gives 1.5 in case 1.
    switch (chosen)
    {
    case 0:
        u = x * wrap.tileU;
        v = y * wrap.tileV;
        break;
    case 1:
        u = (1 - x) * wrap.tileU;
        v = y * wrap.tileV;
        break;
    case 2:
        u = (1 - x) * wrap.tileU;
        v = z * wrap.tileW;
        break;
    case 3:
        u = x * wrap.tileU;
        v = z * wrap.tileW;
        break;
    case 4:
        u = y * wrap.tileV;
        v = z * wrap.tileW;
        break;
    default:
        u = (1 - y) * wrap.tileV;
        v = z * wrap.tileW;
        break;
    }
    return WriteCoords(*this, vertex, wrap.coordIndex, u, v);
}

// The angle is in degrees about (0.5, 0.5). An attribute of -1 turns every vertex; otherwise only
// vertices used by faces with that attribute turn.
bool vn_Object::RotateTexCoords(int attribute, int set, float angle)
{
    if (angle == 0.0f) return true;
    const D3DXMATRIX rotation = CentredRotation(angle);
    const bool verticesWereLocked = verticesLocked != 0;
    if (!verticesWereLocked && !LockVertices()) return true;
    const bool indicesWereLocked = indicesLocked != 0;
    // Indices are read only to find the faces of one attribute. Locks the caller already held stay
    // held at the end.
    if (attribute != -1 && !indicesWereLocked) LockIndices();
    // Each vertex turns once, however many faces of the attribute share it.
    std::vector<uint8_t> turned(vertexCount, 0);
    // The two triangles of a quad can share two corners; without the mark a 30 degree turn would
    // move those by 60. The range test also guards the mark array against a bad index.
    auto turn = [&](uint32_t i)
    {
        if (i >= vertexCount || turned[i]) return;
        turned[i] = 1;
        float u, v;
        if (!GetVertexTexCoord(set, i, &u, &v)) return;
        D3DXVECTOR3 q = Transformed(D3DXVECTOR3(u, v, 0.0f), &rotation);
        SetVertexTexCoord(set, i, &q.x, &q.y);
    };
    if (attribute == -1)
        for (uint32_t i = 0; i < vertexCount; ++i)
            turn(i);
    else
        for (uint32_t f = 0; f < faceCount; ++f)
        {
            uint32_t i[3];
            if (GetFaceAttribute(f) != uint32_t(attribute) || !GetFaceIndices(f, &i[0], &i[1], &i[2]))
                continue;
            for (uint32_t index : i)
                turn(index);
        }
    if (attribute != -1 && !indicesWereLocked) UnlockIndices(false);
    if (!verticesWereLocked) UnlockVertices(false);
    return true;
}

// Takes a and b as coordinates on a 0..1 scale, since a flip is 1 - q. Each participating wrap
// applies its matrix, flips, optional second rotation, offset and tiling, in that order.
bool vn_Object::ApplyUVWrapsToVertex(int vertex, int uAxis, int vAxis, float a, float b,
                                     const vn_WrapMatrices& m, const vn_WrapMatrices& r, float offsetU,
                                     float offsetV, bool filterByAttribute, int attribute)
{
    for (size_t i = 0; i < uvWraps.size(); ++i)
    {
        const vn_UVWrap* wrap = uvWraps[i].get();
        if (!WrapTakesPart(wrap, m, i, filterByAttribute, attribute)) continue;
        const D3DXMATRIX* rotation = Entry(r, i);
        float u, v;
        if (uAxis == 2)
        {
            // For uAxis 2 the second coordinate travels as z, so the wrap's matrix acts in the xz
            // plane.
            D3DXVECTOR3 q = Transformed(D3DXVECTOR3(a, 0.0f, b), m[i].get());
            u = wrap->Flip(2) ? 1 - q.x : q.x;
            float w = wrap->Flip(vAxis) ? 1 - q.z : q.z;
            if (rotation)
            {
                // The second rotation is applied in the xy plane, so w is passed as y and read
                // back from y.
                D3DXVECTOR3 turned = Transformed(D3DXVECTOR3(u, w, 0.0f), rotation);
                u = turned.x;
                w = turned.y;
            }
            // The offset is added before tiling and so is scaled with it: u 0.25, offset 1 and a
            // tile of 2 give 2.5.
            u = (offsetU + u) * wrap->Tile(2);
            v = (offsetV + w) * wrap->Tile(vAxis);
        }
        else
        {
            D3DXVECTOR3 q = Transformed(D3DXVECTOR3(a, b, 0.0f), m[i].get());
            u = wrap->Flip(uAxis) ? 1 - q.x : q.x;
            v = wrap->Flip(vAxis) ? 1 - q.y : q.y;
            if (rotation)
            {
                D3DXVECTOR3 turned = Transformed(D3DXVECTOR3(u, v, 0.0f), rotation);
                u = turned.x;
                v = turned.y;
            }
            u = (offsetU + u) * wrap->Tile(uAxis);
            v = (offsetV + v) * wrap->Tile(vAxis);
        }
        // Wraps sharing a coordIndex write the same set, and the last one in uvWraps wins.
        WriteCoords(*this, vertex, wrap->coordIndex, u, v);
    }
    return true;
}

// Reads the vertices' own positions, taking the shape as centred on the origin with the given
// width and height.
bool vn_Object::ApplyFlatUVWraps(const vn_WrapMatrices& m, const vn_WrapMatrices& r, float width,
                                 float height)
{
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        D3DXVECTOR3 position;
        if (!GetVertexPosition(vertex, &position)) continue;
        for (size_t j = 0; j < uvWraps.size(); ++j)
        {
            const vn_UVWrap* wrap = uvWraps[j].get();
            if (!WrapTakesPart(wrap, m, j, false, 0)) continue;
            D3DXVECTOR3 q = Transformed(position, m[j].get());
            float u = Ratio(q.x + width / 2, width), v = Ratio(q.y + height / 2, height);
            if (wrap->flipU) u = 1 - u;
            // The test is inverted because v grows downward in a texture: at height 2, y = 1 has
            // ratio 1 and lands on v = 0 when flipV is off.
            if (!wrap->flipV) v = 1 - v;
            u *= wrap->tileU;
            v *= wrap->tileV;
            // Here the rotation acts on coordinates already tiled, unlike in ApplyUVWrapsToVertex,
            // so swapping the steps changes the result when the tile factors differ from 1.
            if (const D3DXMATRIX* rotation = Entry(r, j))
            {
                D3DXVECTOR3 turned = Transformed(D3DXVECTOR3(u, v, 0.0f), rotation);
                u = turned.x;
                v = turned.y;
            }
            WriteCoords(*this, int(vertex), wrap->coordIndex, u, v);
        }
    }
    return true;
}

// Uses the W and X flips and factors for u and v, so tileU and tileV have no effect. With flipW
// and tileW 2, a transformed x of 0.25 gives u = 1.5.
bool vn_Object::ApplyUVWrapsToPoint(int vertex, float x, float y, const vn_WrapMatrices& m,
                                    const vn_WrapMatrices& r, bool filterByAttribute, int attribute)
{
    for (size_t i = 0; i < uvWraps.size(); ++i)
    {
        const vn_UVWrap* wrap = uvWraps[i].get();
        if (!WrapTakesPart(wrap, m, i, filterByAttribute, attribute)) continue;
        D3DXVECTOR3 q = Transformed(D3DXVECTOR3(x, y, 0.0f), m[i].get());
        float u = wrap->flipW ? 1 - q.x : q.x;
        float v = wrap->flipX ? 1 - q.y : q.y;
        if (const D3DXMATRIX* rotation = Entry(r, i))
        {
            D3DXVECTOR3 turned = Transformed(D3DXVECTOR3(u, v, 0.0f), rotation);
            u = turned.x;
            v = turned.y;
        }
        WriteCoords(*this, vertex, wrap->coordIndex, u * wrap->tileW, v * wrap->tileX);
    }
    return true;
}

// Treats the vertices as two halves, matched to attributes 0 and 1, and zeroes the coordinates of
// a half that no wrap serves. Coverage is judged from m, so this must run before
// FreeUVWrapMatrices; with m empty both halves are cleared.
void vn_Object::ClearUnwrappedTexCoords(const vn_WrapMatrices& m)
{
    if (!LockVertices()) return;
    const uint32_t half = vertexCount / 2;
    for (int side = 0; side < 2; ++side)
    {
        bool covered = false;
        for (size_t j = 0; j < uvWraps.size() && !covered; ++j)
            covered = WrapTakesPart(uvWraps[j].get(), m, j, true, side);
        if (covered) continue;
        // With 10 vertices side 0 is 0..4 and side 1 is 5..9; an odd count puts the extra vertex
        // in side 1.
        uint32_t first = side == 0 ? 0 : half;
        uint32_t last = side == 0 ? (vertexCount >= 2 ? half : 0) : vertexCount;
        const float zero = 0.0f;
        for (uint32_t i = first; i < last; ++i)
            for (int set = 0; set < 8; ++set)
                if (texOffset[set] >= 0) SetVertexTexCoord(set, i, &zero, &zero);
    }
    if (!UnlockVertices(false)) qk_ReportDXError(D3DERR_INVALIDCALL, "Objetcs", __LINE__);
}

// Only wraps that had a matrix in m are marked as applied; the others keep their flag. A repeated
// call on the emptied lists does nothing.
void vn_Object::FreeUVWrapMatrices(vn_WrapMatrices& m, vn_WrapMatrices& r)
{
    if (m.empty() && r.empty()) return;
    for (size_t i = 0; i < m.size(); ++i)
    {
        if (!m[i]) continue;
        if (i < r.size()) r[i].reset();
        m[i].reset();
        if (i < uvWraps.size() && uvWraps[i]) uvWraps[i]->applied = 1;
    }
    m.clear();
    r.clear();
}
