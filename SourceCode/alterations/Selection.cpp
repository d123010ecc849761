// Selection.cpp - selection iterators and counts, Volume Select and Select Faces By Material Index.
#include "alterations/Selection.h"

#include <algorithm>

#include "alterations/CoplanarFaces.h"
#include "collision/Collision.h"
#include "scene/SceneMgr.h"

// Answers which vertices and faces of an object are selected, and builds the lists that two
// selecting alterations store in their entries. The counting and collecting helpers rest on the
// object's own mode, list and restartable iterators, and take a null object as an empty selection.
// Both alterations first drop their old entries, then read their parameters strictly in sequence,
// test candidates and hand over a finished list. Volume Select draws its candidates from the
// selection in force, or from the whole mesh when that selection is set aside for the gathering,
// so one volume can narrow another.
int qk_SelectionMode(const vn_Object* object)
{
    return object ? object->SelectionMode() : kNoSelection;
}

std::vector<int>* qk_SelectionList(vn_Object* object)
{
    return object ? object->SelectionList() : nullptr;
}

// An upper bound for sizing rather than a count of distinct vertices. Without a selection, or in
// the All mode, it is the whole vertex count; an unknown mode gives 0.
int qk_CountSelectedVertices(vn_Object* object)
{
    const int mode = qk_SelectionMode(object);
    if (mode == kNoSelection || mode == VN_SEL_ALL) return int(object ? object->vertexCount : 0);
    const std::vector<int>* list = qk_SelectionList(object);
    const int64_t length = list ? int64_t(list->size()) : 0;
    // A vertex shared by listed faces counts once per face: two faces sharing an edge give 6,
    // though they use 4 vertices. The product is formed in 64 bits and capped so that it fits an
    // int.
    if (qk_IsFaceMode(mode)) return int(std::min<int64_t>(3 * length, INT32_MAX));
    if (mode == VN_SEL_VERTEX || mode == VN_SEL_EDGE) return int(length);
    return 0;
}

bool qk_SelectsEveryVertex(vn_Object* object)
{
    return object && object->SelectsEveryVertex();
}

// The null result equals the end marker -1, so a collecting loop over a null object runs zero
// times.
int qk_NextSelectedVertex(vn_Object* object, bool restart)
{
    return object ? object->NextSelectedVertex(restart) : -1;
}

// Vertex and edge selections do not restrict faces, so they yield the full face count, as no
// selection does. In a face mode a missing list means 0.
int qk_CountSelectedFaces(vn_Object* object)
{
    if (!object) return 0;
    const int mode = qk_SelectionMode(object);
    if (mode != kNoSelection && (mode < 0 || mode > VN_SEL_SURFACE)) return 0;
    if (!qk_IsFaceMode(mode)) return int(object->faceCount);
    const std::vector<int>* list = qk_SelectionList(object);
    return list ? int(std::min<size_t>(list->size(), INT32_MAX)) : 0;
}

int qk_NextSelectedFace(vn_Object* object, bool restart)
{
    return object ? object->NextSelectedFace(restart) : -1;
}

// Walks the object's iterator to its end and returns a copy, so callers can change the selection
// or start another walk while they work through the result.
std::vector<uint32_t> qk_SelectedVertices(vn_Object* object)
{
    std::vector<uint32_t> out;
    for (int v = qk_NextSelectedVertex(object, true); v >= 0; v = qk_NextSelectedVertex(object, false))
        out.push_back(uint32_t(v));
    return out;
}

std::vector<uint32_t> qk_SelectedFaces(vn_Object* object)
{
    std::vector<uint32_t> out;
    for (int f = qk_NextSelectedFace(object, true); f >= 0; f = qk_NextSelectedFace(object, false))
        out.push_back(uint32_t(f));
    return out;
}

// Keeps the order of first appearance: a selection of 7, 2, 7 gives 7, 2.
std::vector<uint32_t> qk_DistinctSelectedFaces(vn_Object* object)
{
    std::vector<uint32_t> out;
    std::vector<uint8_t> seen(object ? object->faceCount : 0, 0);
    for (uint32_t f : qk_SelectedFaces(object))
        if (!seen[f]++) out.push_back(f);
    return out;
}

// Holds the object's selection alteration for the length of a scope. The object must outlive this
// guard, and a selection alteration assigned meanwhile is overwritten when the guard ends. When
// inactive it touches nothing.
vn_SelectionSetAside::vn_SelectionSetAside(vn_Object* object, bool active)
    : m_object(object), m_active(active)
{
    if (!m_active || !m_object) return;
    m_saved = m_object->selectionAlteration;
    m_object->SetSelectionAlteration(nullptr);
}

vn_SelectionSetAside::~vn_SelectionSetAside()
{
    if (m_active && m_object) m_object->SetSelectionAlteration(m_saved);
}

bool qk_AlterSelectFacesByMaterialIndex(vn_Object* object, vn_Alteration* alteration)
{
    if (!object || !alteration) return false;
    alteration->entries.reset();
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    // Read only to move the parameter cursor on; without it the material number would be taken
    // from the wrong parameter.
    p.ReadNextInt(); // the hidden mode
    const int32_t material = p.ReadNextInt();
    auto list = std::make_unique<std::vector<int32_t>>();
    const bool attributes = object->LockFaceAttributes();
    for (uint32_t f = 0; f < object->faceCount; ++f)
    {
        // If the attributes cannot be locked, every face counts as material id 0, so a parameter
        // of 1 then selects the whole mesh.
        const int64_t id = attributes ? int64_t(object->GetFaceAttribute(f)) : 0;
        // The parameter counts from 1 and the attributes from 0: 3 picks the faces with attribute
        // 2. Widening to 64 bits keeps the subtraction from overflowing at the smallest parameter.
        if (id == int64_t(material) - 1) list->push_back(int32_t(f));
    }
    if (attributes) object->UnlockFaceAttributes();
    alteration->entries = std::move(list);
    return true;
}

namespace
{
// The face rule of Volume Select: inside or outside, all corners or at least one.
bool PassesFaceRule(const bool* inside, int count, bool outside, bool crossing)
{
    // With 2 of 3 corners inside, the face passes both crossing forms (2 > 0 and 2 < 3) and fails
    // both strict ones (2 is neither 3 nor 0).
    int in = 0;
    for (int k = 0; k < count; ++k)
        in += inside[k] ? 1 : 0;
    if (!outside) return crossing ? in > 0 : in == count;
    return crossing ? in < count : in == 0;
}
} // namespace

bool qk_AlterVolumeSelectSubObjects(vn_Object* object, vn_Alteration* alteration)
{
    if (!object || !alteration) return false;
    alteration->entries.reset();
    vn_ParamList& p = alteration->params;
    if (!p.ReadNextBool()) return false;
    const int mode = p.ReadNextInt();
    const bool crossing = p.ReadNextBool();
    const bool outside = p.ReadNextBool();
    // Three pairs of percentages of the bounding box, in the order x, y, z.
    float fraction[6];
    for (float& f : fraction)
        f = p.ReadNextFloat() * 0.01f;
    const bool ignorePrevious = p.ReadNextBool();
    const D3DXVECTOR3 base = object->GetBoundsMin(), top = object->GetBoundsMax();
    const D3DXVECTOR3 size = top - base;
    float low[3], high[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const float a = fraction[2 * axis], b = fraction[2 * axis + 1];
        // The two ends of a pair may come in either order. With a box from 0 to 10, 75 and 25
        // become 0.25 and 0.75, giving about 2.49999 to 7.50001. The small margin keeps vertices
        // lying on the boundary, and gives a flat axis some thickness.
        const float lo = std::min(a, b), hi = std::max(a, b);
        low[axis] = (&base.x)[axis] + (&size.x)[axis] * lo - 0.00001f;
        high[axis] = (&base.x)[axis] + (&size.x)[axis] * hi + 0.00001f;
    }
    // Without vertex storage the alteration still reports success, but its entries stay null as
    // reset above.
    if (!object->LockVertices()) return true;
    object->LockIndices();
    auto insideAt = [&](uint32_t v)
    {
        D3DXVECTOR3 q(0, 0, 0);
        object->GetVertexPosition(v, &q);
        return PointInAabb(&q.x, low, high);
    };
    auto faceCorners = [&](uint32_t f, bool* inside)
    {
        uint32_t c[3];
        if (!object->GetFaceIndices(f, &c[0], &c[1], &c[2])) return false;
        for (int k = 0; k < 3; ++k)
            inside[k] = insideAt(c[k]);
        return true;
    };
    // Candidates are copied out inside this block so that the previous selection is back in place
    // before any testing starts.
    std::vector<uint32_t> faces, vertices;
    {
        vn_SelectionSetAside all(object, ignorePrevious);
        if (mode == VN_SEL_VERTEX)
            vertices = qk_SelectedVertices(object);
        else
            faces = qk_SelectedFaces(object);
    }
    auto list = std::make_unique<std::vector<int32_t>>();
    switch (mode)
    {
    case VN_SEL_FACE:
        for (uint32_t f : faces)
        {
            bool inside[3];
            if (faceCorners(f, inside) && PassesFaceRule(inside, 3, outside, crossing))
                list->push_back(int(f));
        }
        break;
    case VN_SEL_VERTEX:
        for (uint32_t v : vertices)
            if (insideAt(v) != outside) list->push_back(int(v));
        break;
    case VN_SEL_EDGE:
        for (uint32_t f : faces)
        {
            uint32_t c[3];
            if (!object->GetFaceIndices(f, &c[0], &c[1], &c[2])) continue;
            // Edges are stored as consecutive vertex pairs: face 5, 6, 7 can add 5 6, 6 7 and 7 5.
            // An edge shared by two candidate faces is added once for each, so readers must step
            // by two and expect repeats.
            for (int k = 0; k < 3; ++k)
            {
                const bool ends[2] = {insideAt(c[k]), insideAt(c[(k + 1) % 3])};
                if (!PassesFaceRule(ends, 2, outside, crossing)) continue;
                list->push_back(int(c[k]));
                list->push_back(int(c[(k + 1) % 3]));
            }
        }
        break;
    case VN_SEL_QUAD:
    case VN_SEL_SURFACE:
    {
        const vn_CoplanarFaces coplanar(object);
        std::vector<uint8_t> listed(object->faceCount, 0);
        auto append = [&](uint32_t f)
        {
            if (listed[f]) return;
            listed[f] = 1;
            list->push_back(int(f));
        };
        // Partners are judged by the strict rule; this is called only when crossing is off, since
        // with crossing one passing face brings in the rest.
        auto passes = [&](uint32_t g)
        {
            bool corners[3];
            return faceCorners(g, corners) && PassesFaceRule(corners, 3, outside, false);
        };
        // A face that failed as a partner fails every face it is coplanar with: those are skipped
        // without collecting their surface again.
        int blocker = -1;
        std::vector<uint32_t> partners;
        for (uint32_t f : faces)
        {
            // Faces already taken in as part of an earlier quad or surface are skipped, so a
            // surface is not collected again for each of its faces.
            if (f >= object->faceCount || listed[f]) continue;
            bool inside[3];
            if (!faceCorners(f, inside) || !PassesFaceRule(inside, 3, outside, crossing)) continue;
            if (mode == VN_SEL_QUAD)
            {
                // A face without a quad partner is never selected in this mode, even when it
                // passes the volume test itself.
                const int partner = coplanar.QuadPartner(f);
                if (partner < 0 || (!crossing && !passes(uint32_t(partner)))) continue;
                append(uint32_t(partner));
                append(f);
                continue;
            }
            if (!crossing && blocker >= 0 && coplanar.Coplanar(f, uint32_t(blocker))) continue;
            // Refills the one partners vector for each seed face, so its contents hold only until
            // the next call.
            coplanar.Surface(f, partners);
            if (partners.empty()) continue;
            if (!crossing)
            {
                auto failing =
                    std::find_if(partners.begin(), partners.end(), [&](uint32_t g) { return !passes(g); });
                if (failing != partners.end())
                {
                    // Only the latest failing face is remembered, which helps while neighbouring
                    // candidates lie in the same plane.
                    blocker = int(*failing);
                    continue;
                }
            }
            append(f);
            for (uint32_t g : partners)
                append(g);
        }
        break;
    }
    // Null entries differ from an empty list, which records that a known mode ran and nothing
    // passed.
    default: list.reset(); break; // All and unknown modes make no list
    }
    object->UnlockIndices(false);
    object->UnlockVertices(false);
    alteration->entries = std::move(list);
    return true;
}
