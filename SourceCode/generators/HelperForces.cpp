// HelperForces.cpp - the line icons of the measuring and force helpers: Distance (a dimension
// line), Bone (a joint with its axes, rings and the line to its parent bone; it records its joint
// in the base point), Current (a fan and its direction), Magnet (a horseshoe) and Gravity (a globe).
#include <array>
#include <cmath>

#include "generators/Generators.h"
#include "generators/HelperIcons.h"
#include "scene/SceneMgr.h"

namespace
{
using V = D3DXVECTOR3;

constexpr D3DCOLOR kWhite = 0x00FFFFFF;
constexpr D3DCOLOR kBlack = 0x00000000;
constexpr D3DCOLOR kRed = 0x00FF0000;
constexpr D3DCOLOR kGreen = 0x0000FF00;
constexpr D3DCOLOR kBlue = 0x000000FF;

// Distance: an arrowhead at the position, the line, an arrowhead at the far end.
constexpr V kDistancePoints[8] = {{0, 0, 0}, {0.25f, 0.05f, 0},   {0.25f, -0.05f, 0}, {0, 0, 0},
                                  {0, 0, 0}, {-0.25f, -0.05f, 0}, {-0.25f, 0.05f, 0}, {0, 0, 0}};

// Bone: the +X axis line, a ring about Y, a ring about Z, the +Y axis line, a ring about X, the +Z
// axis line, diameters and the joint (the last point is replaced by the parent's joint).
constexpr V kBonePoints[39] = {
    {12, 0, 0},
    {3, 0, 0},
    {2.12123f, 0, 2.12122f},
    {0, 0, 3},
    {-2.14549f, -0.02353f, 2.12123f},
    {-2.9999f, 0, 0},
    {-2.13313f, -0.04348f, -2.12124f},
    {0, 0, -3},
    {2.12123f, 0, -2.12122f},
    {2.9999f, 0, 0},
    {2.12122f, -2.12122f, 0},
    {0, -2.9999f, 0},
    {-2.12122f, -2.12122f, 0},
    {-2.9999f, 0, 0},
    {-2.12122f, 2.12122f, 0},
    {0, 3, 0},
    {0, 12, 0},
    {0, 3, 0},
    {2.12122f, 2.12122f, 0},
    {2.9999f, 0, 0},
    {-2.9999f, 0, 0},
    {-2.12122f, 2.12122f, 0},
    {0, 2.9999f, 0},
    {0, 2.12122f, 2.12122f},
    {0, 0, 3},
    {0, 0, 12},
    {0, 0, 3},
    {0, -2.12122f, 2.12122f},
    {0, -2.9999f, 0},
    {0, -2.12122f, -2.12122f},
    {0, 0, -3},
    {0, 2.12122f, -2.12122f},
    {0, 2.9999f, 0},
    {0, -2.9999f, 0},
    {0, -2.12122f, 2.12122f},
    {0, 0, 3},
    {0, 0, -3},
    {0.00307f, -0.00817f, -0.00201f},
    {0.00307f, -0.00817f, -0.00201f},
};

// Current: four blades from the centre, then the direction line along +Z.
constexpr V kCurrentPoints[15] = {
    {0, 0, 0.01222f},
    {-0.3727f, 0.3157f, -0.0679f},
    {0.00108f, 0.46339f, 0.11154f},
    {0, 0, 0.01222f},
    {0.31804f, 0.37758f, -0.0679f},
    {0.46574f, 0, 0.11154f},
    {0, 0, 0.01124f},
    {0.37993f, -0.31316f, -0.0679f},
    {0, -0.46085f, 0.11154f},
    {0, 0, 0.01222f},
    {-0.31082f, -0.37504f, -0.0679f},
    {-0.45851f, 0, 0.11154f},
    {0, 0, 0},
    {0, 0, 0},
    {0, 0, 1},
};

// Magnet: a horseshoe one unit thick (y -0.51096 .. 0.48901) in the XZ plane, arch up; left pole
// piece and leg (0-23), inner arch -Y (24-32), right pole piece and outer right leg (33-43), outer
// arch -Y up to its top (44-47), the top edge (48), down the outer arch -Y (49-53), over the outer
// arch +Y (54-62), right leg and pole piece +Y (63-76), inner arch +Y (77-87).
constexpr float kFront = -0.51096f, kBack = 0.48901f;
constexpr float kPoleFace = -1.65594f, kPoleTop = -0.80794f, kLegTop = 1.58333f;
constexpr float kLeftOut = -1.57083f, kLeftIn = -0.54046f, kRightIn = 0.55536f, kRightOut = 1.58983f;

void Arch(std::vector<V>& s, int n, float radius, float y, bool leftToRight, float z0, float first,
          float last)
{
    // A half ring centred at (-0.008, z0) from angle `first` to `last` (degrees from +x, counter-
    // clockwise seen from -y), n points.
    for (int i = 0; i < n; ++i)
    {
        const float t = n > 1 ? float(i) / float(n - 1) : 0.0f;
        const float a = (first + (last - first) * t) * float(D3DX_PI) / 180.0f;
        (void)leftToRight;
        s.push_back({-0.008f + radius * std::cos(a), y, z0 + radius * std::sin(a)});
    }
}

const std::vector<V>& MagnetPoints()
{
    static const std::vector<V> points = []
    {
        std::vector<V> s;
        // 0-23: the left pole piece (a box of its own) and the left leg.
        const V poleLeft[] = {
            {-1.54045f, kBack, kPoleFace}, {kLeftIn, kBack, kPoleFace},  {kLeftIn, kFront, kPoleFace},
            {kLeftOut, kFront, kPoleFace}, {kLeftOut, kBack, kPoleFace}, {-1.54045f, kBack, kPoleFace},
            {kLeftOut, kBack, kPoleTop},   {kLeftOut, kFront, kPoleTop}, {kLeftOut, kFront, kPoleFace},
            {kLeftOut, kFront, kPoleTop},  {kLeftIn, kFront, kPoleTop},  {kLeftIn, kFront, kPoleFace},
            {kLeftIn, kFront, kPoleTop},   {kLeftIn, kBack, kPoleTop},   {kLeftIn, kBack, kPoleFace},
            {kLeftIn, kBack, kPoleTop},    {kLeftOut, kBack, kPoleTop},  {kLeftOut, kBack, -0.82264f},
            {kLeftIn, kBack, -0.82264f},   {kLeftIn, kFront, -0.82264f}, {kLeftOut, kFront, -0.82264f},
            {kLeftOut, kBack, -0.82264f},  {kLeftIn, kBack, -0.79324f},  {kLeftIn, kFront, -0.79324f}};
        s.insert(s.end(), std::begin(poleLeft), std::end(poleLeft));
        // 24-32: up the inner left leg and over the inner arch on the -Y side.
        s.push_back({-0.57084f, kFront, kLegTop});
        Arch(s, 7, 0.5635f, kFront, true, kLegTop + 0.105f, 170.0f, 10.0f);
        s.push_back({kRightIn, kFront, 1.59392f});
        // 33-43: the right pole piece and the right leg's outer edge.
        const V poleRight[] = {
            {kRightIn, kFront, kPoleFace}, {kRightOut, kFront, kPoleFace}, {kRightOut, kBack, kPoleFace},
            {kRightIn, kBack, kPoleFace},  {kRightIn, kFront, kPoleFace},  {kRightIn, kFront, kPoleTop},
            {kRightOut, kFront, kPoleTop}, {kRightOut, kBack, kPoleTop},   {kRightIn, kBack, kPoleTop},
            {kRightIn, kFront, kPoleTop},  {kRightOut, kFront, kLegTop}};
        s.insert(s.end(), std::begin(poleRight), std::end(poleRight));
        // 44-47 up the outer arch on -Y to its top, 48 the top edge, 49-53 down to the left leg.
        Arch(s, 4, 1.6f, kFront, true, 1.65171f, 10.0f, 90.0f);
        s.back() = {-0.02339f, -0.51099f, 3.25171f};
        s.push_back({-0.02339f, kBack, 3.25171f});
        Arch(s, 4, 1.6f, kFront, true, 1.65171f, 112.5f, 180.0f);
        s.push_back({kLeftOut, kFront, 1.57392f});
        // 54-62: across and over the outer arch on the +Y side.
        s.push_back({kLeftOut, kBack, 1.57392f});
        Arch(s, 7, 1.6f, kBack, false, 1.65171f, 180.0f, 0.0f);
        s.push_back({1.55534f, kBack, 1.60333f});
        // 63-76: the right leg and the right pole piece on the +Y side.
        const V legRight[] = {
            {kRightOut, kBack, kLegTop},   {kRightOut, kBack, kPoleTop},   {kRightOut, kBack, -0.82264f},
            {kRightOut, kBack, kPoleFace}, {kRightOut, kFront, kPoleFace}, {kRightOut, kFront, -0.82264f},
            {kRightIn, kFront, -0.82264f}, {kRightIn, kBack, -0.82264f},   {kRightOut, kBack, -0.82264f},
            {kRightOut, kBack, -0.79324f}, {kRightIn, kBack, -0.79324f},   {kRightIn, kBack, kPoleFace},
            {kRightIn, kBack, -0.79324f},  {kRightIn, kBack, kPoleTop}};
        s.insert(s.end(), std::begin(legRight), std::end(legRight));
        // 77-87: up the inner right leg and back over the inner arch on the +Y side.
        s.push_back({kRightIn, kBack, 1.59392f});
        Arch(s, 9, 0.5635f, kBack, false, kLegTop + 0.105f, 10.0f, 170.0f);
        s.push_back({-0.57084f, kBack, kLegTop});
        return s;
    }();
    return points;
}

D3DCOLOR MagnetColour(int i)
{
    if ((i >= 0 && i <= 7) || (i >= 10 && i <= 12) || (i >= 15 && i <= 23)) return kBlack;
    if ((i >= 33 && i <= 42) || (i >= 65 && i <= 77)) return kRed;
    return kIconColour;
}

V GlobePoint(float azimuth, float elevation)
{
    const double a = azimuth * D3DX_PI / 180.0, e = elevation * D3DX_PI / 180.0;
    return {float(3 * std::cos(e) * std::cos(a)), float(3 * std::cos(e) * std::sin(a)),
            float(3 * std::sin(e))};
}

// Gravity: six half meridians down and up through the poles, then the latitudes at +-30 degrees.
const std::vector<V>& GravityPoints()
{
    static const std::vector<V> points = []
    {
        std::vector<V> s;
        for (float e : {90, 60, 30, 0, -30, -60, -90})
            s.push_back(GlobePoint(180, float(e)));
        const float meridians[5] = {240, 300, 0, 60, 120};
        for (int m = 0; m < 5; ++m)
        {
            const bool up = m % 2 == 0;
            for (int k = 0; k < 5; ++k)
                s.push_back(GlobePoint(meridians[m], float(up ? -60 + 30 * k : 60 - 30 * k)));
            s.push_back(GlobePoint(meridians[m], up ? 90.0f : -90.0f));
        }
        s.push_back(GlobePoint(180, 60));
        s.push_back(GlobePoint(180, 30));
        for (float a : {120, 60, 0, 300, 240, 180})
            s.push_back(GlobePoint(float(a), 30));
        s.push_back(GlobePoint(180, 0));
        s.push_back(GlobePoint(180, -30));
        for (float a : {240, 300, 0, 60, 120, 180})
            s.push_back(GlobePoint(float(a), -30));
        return s;
    }();
    return points;
}

D3DXMATRIX RotationFrame(const vn_Object* object)
{
    D3DXMATRIX r = object->local;
    r._41 = r._42 = r._43 = 0.0f;
    return r;
}

V Transformed(const V& p, const D3DXMATRIX& m)
{
    V out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

void Put(vn_Object* object, uint32_t i, const V& p, D3DCOLOR colour)
{
    object->SetVertexPosition(i, &p);
    object->SetVertexDiffuse(i, colour);
}

// A strip of points transformed by m in one colour function.
template <typename Colour>
void WriteStrip(vn_Object* object, const V* points, uint32_t n, const D3DXMATRIX& m, Colour colour)
{
    for (uint32_t i = 0; i < n; ++i)
        Put(object, i, Transformed(points[i], m), colour(int(i)));
}
} // namespace

bool qk_BuildDistance(vn_Object* object, const vn_BuildArgs& args)
{
    if (!object->params) return true;
    object->params->m_Cursor = 0;
    const float distance = object->params->ReadNextFloat();
    const V position = qk_ObjectPosition(object);
    const float u = qk_IconUnit(object, args.view, position);
    if (!qk_MakeLineIconStorage(object, 8)) return true;
    D3DXMATRIX rz, s, t, c;
    D3DXMatrixRotationZ(&rz, -1.5707964f);
    D3DXMatrixScaling(&s, 6 * u, 6 * u, 6 * u);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    const D3DXMATRIX r = RotationFrame(object);
    D3DXMatrixMultiply(&c, &r, &rz);
    D3DXMatrixMultiply(&c, &c, &s);
    D3DXMatrixMultiply(&c, &c, &t);
    V dir;
    const V x(1, 0, 0);
    D3DXVec3TransformNormal(&dir, &x, &c);
    D3DXVec3Normalize(&dir, &dir);
    if (!std::isfinite(dir.x + dir.y + dir.z)) dir = V(0, 0, 0);
    D3DXMATRIX far, c2;
    D3DXMatrixTranslation(&far, dir.x * distance, dir.y * distance, dir.z * distance);
    D3DXMatrixMultiply(&c2, &c, &far);
    for (uint32_t i = 0; i < 8; ++i)
        Put(object, i, Transformed(kDistancePoints[i], i < 4 ? c : c2), kIconColour);
    object->UnlockVertices(false);
    return true;
}

bool qk_BuildBone(vn_Object* object, const vn_BuildArgs& args)
{
    if (object->params)
    {
        object->params->m_Cursor = 0;
        object->params->ReadNextBool(); // the icon switch
    }
    const V joint(object->local._41, object->local._42, object->local._43);
    const float s = 0.04f * qk_IconUnit(object, args.view, joint);
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, s, s, s);
    if (!object->IsLocalTransform())
    {
        V t = joint;
        if (!object->offsetMatrix) object->GetPivotPoint(&t, -1, false);
        D3DXMATRIX r = RotationFrame(object), tm;
        D3DXMatrixTranslation(&tm, t.x, t.y, t.z);
        D3DXMatrixMultiply(&m, &r, &m);
        D3DXMatrixMultiply(&m, &m, &tm);
    }
    // The joint in the parent's space, recorded even without storage.
    object->SetBasePoint(Transformed(V(0, 0, 0), m));
    if (!qk_MakeLineIconStorage(object, 39)) return true;
    WriteStrip(object, kBonePoints, 39, m,
               [](int i) {
                   return i == 0 ? kRed : i == 16 ? kGreen : i == 25 ? kBlue : kIconColour;
               });
    if (object->parent && object->parent->kind == VN_OBJ_BONE)
    {
        V link = object->parent->basePoint;
        D3DXMATRIX inverse;
        if (object->animMatrix && D3DXMatrixInverse(&inverse, nullptr, object->animMatrix.get()))
            link = Transformed(link, inverse);
        object->SetVertexPosition(38, &link);
    }
    object->UnlockVertices(false);
    return true;
}

bool qk_BuildCurrent(vn_Object* object, const vn_BuildArgs& args)
{
    bool showRange = false;
    float range = 0.0f;
    if (object->params)
    {
        vn_ParamList& p = *object->params;
        p.m_Cursor = 0;
        p.ReadNextBool(); // the icon switch
        showRange = p.ReadNextBool();
        p.ReadNextFloat(); // the force
        range = p.ReadNextFloat();
    }
    const V position = qk_ObjectPosition(object);
    const float u = qk_IconUnit(object, args.view, position);
    if (!qk_MakeLineIconStorage(object, 15)) return true;
    const D3DXMATRIX g = qk_IconMatrix(object, 2 * u);
    const D3DXMATRIX h = qk_IconMatrix(object, range);
    for (uint32_t i = 0; i < 15; ++i)
    {
        const bool rangeLine = showRange && i >= 13;
        Put(object, i, Transformed(kCurrentPoints[i], rangeLine ? h : g), rangeLine ? kWhite : kIconColour);
    }
    object->UnlockVertices(false);
    return true;
}

bool qk_BuildMagnet(vn_Object* object, const vn_BuildArgs& args)
{
    const V position = qk_ObjectPosition(object);
    const float u = qk_IconUnit(object, args.view, position);
    const std::vector<V>& points = MagnetPoints();
    if (!qk_MakeLineIconStorage(object, uint32_t(points.size()))) return true;
    WriteStrip(object, points.data(), uint32_t(points.size()), qk_IconMatrix(object, 0.2f * u), MagnetColour);
    object->UnlockVertices(false);
    return true;
}

bool qk_BuildGravity(vn_Object* object, const vn_BuildArgs& args)
{
    const V position = qk_ObjectPosition(object);
    const float u = qk_IconUnit(object, args.view, position);
    const std::vector<V>& points = GravityPoints();
    if (!qk_MakeLineIconStorage(object, uint32_t(points.size()))) return true;
    WriteStrip(object, points.data(), uint32_t(points.size()), qk_IconMatrix(object, 0.2f * u),
               [](int) { return kIconColour; });
    object->UnlockVertices(false);
    return true;
}

std::span<const D3DXVECTOR3> qk_MagnetIconPoints()
{
    return MagnetPoints();
}

std::span<const D3DXVECTOR3> qk_GravityIconPoints()
{
    return GravityPoints();
}
