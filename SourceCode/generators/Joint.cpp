// Joint.cpp - the Joint kind: while the scene runs its rebuild makes or updates the physics joint;
// otherwise it builds a wire icon of the joint type with lines to both bodies and the hinge's
// stop marks, and draws crosses at a slider's stops.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "generators/Generators.h"
#include "generators/HelperIcons.h"
#include "scene/ObjectPhysics.h"
#include "scene/SceneMgr.h"
#include "scene/ScenePlayer.h"

namespace
{
constexpr double kDegreesToRadians = 0.017453292522222223;
constexpr D3DCOLOR kStopColour = 0x000000FF; // blue

// One icon: its points in icon units (joint at the origin, axis along +z), made to the extents
// given and ending at the point where the lines to the bodies start.
struct IconShape
{
    int points;
    D3DXVECTOR3 lo, hi;
    D3DXVECTOR3 last;
};

constexpr IconShape kIcons[6] = {
    {106, {-1.213f, -1.051f, -1.213f}, {1.213f, 1.051f, 0.928f}, {0, 0, 0.9276f}}, // ball and socket
    {78, {-0.635f, -0.714f, -1.826f}, {0.757f, 0.714f, 1.836f}, {0, 0, 0}},        // hinge
    {66, {-0.676f, -0.731f, 0.0f}, {0.75f, 0.731f, 3.999f}, {0, 0, 2.0f}},         // slider
    {94, {-2.0f, -0.65f, -2.0f}, {2.0f, 0.649f, 2.0f}, {0, 0, 0}},                 // universal
    {86, {-0.279f, -0.77f, -0.721f}, {1.157f, 0.729f, 3.717f}, {0, 0, 0}},         // wheel axle
    {19, {-0.676f, -0.731f, 0.0f}, {0.75f, 0.731f, 0.0f}, {0, 0, 0}},              // fixed
};

using Strip = std::vector<D3DXVECTOR3>;

// A closed ring of n points in the plane of two axes (0 x, 1 y, 2 z), at `at` on the third.
void Ring(Strip& s, int n, int a, int b, float at)
{
    const int third = 3 - a - b;
    for (int i = 0; i < n; ++i)
    {
        const float t = float(2.0 * D3DX_PI * i / (n - 1));
        float p[3] = {0, 0, 0};
        p[a] = std::cos(t);
        p[b] = std::sin(t);
        p[third] = at;
        s.push_back({p[0], p[1], p[2]});
    }
}

void Line(Strip& s, int n, D3DXVECTOR3 from, D3DXVECTOR3 to)
{
    for (int i = 0; i < n; ++i)
        s.push_back(from + (to - from) * (n > 1 ? float(i) / float(n - 1) : 0.0f));
}

// The shape of each icon before it is fitted to its extents (n - 1 points; the last is added).
Strip Shape(int type, int count)
{
    Strip s;
    switch (type)
    {
    case 0: // a ball: three great circles
        Ring(s, 35, 0, 1, 0);
        Ring(s, 35, 0, 2, 0);
        Ring(s, 35, 1, 2, 0);
        break;
    case 1: // a hinge: two knuckles on an axle
        Line(s, 5, {0, 0, -1}, {0, 0, 1});
        Ring(s, 36, 0, 1, 1);
        Ring(s, 36, 0, 1, -1);
        break;
    case 2: // a slider: a rod in a square sleeve
        Line(s, 5, {-1, -1, 0}, {1, -1, 0});
        Line(s, 5, {1, 1, 0}, {-1, 1, 0});
        Line(s, 5, {-1, -1, 0}, {-1, -1, 1});
        Line(s, 5, {1, -1, 1}, {1, 1, 1});
        Line(s, 5, {-1, 1, 1}, {-1, -1, 1});
        Ring(s, 40, 0, 1, 0.5f);
        break;
    case 3: // a universal joint: two crossed rings
        Ring(s, 46, 0, 2, 0);
        Ring(s, 47, 1, 2, 0);
        break;
    case 4: // a wheel on its axle
        Line(s, 25, {0, 0, -1}, {0, 0, 1});
        Ring(s, 60, 1, 2, 1);
        break;
    default: // a flat plate
        Line(s, 5, {-1, -1, 0}, {1, -1, 0});
        Line(s, 5, {1, 1, 0}, {-1, 1, 0});
        Line(s, 8, {-1, -1, 0}, {1, 1, 0});
        break;
    }
    s.resize(size_t(count - 1), s.empty() ? D3DXVECTOR3(0, 0, 0) : s.back());
    return s;
}

// The icon points of a type: the shape fitted axis by axis onto the extents, then the last point.
const Strip& IconPoints(int type)
{
    static const std::array<Strip, 6> icons = []
    {
        std::array<Strip, 6> made;
        for (int t = 0; t < 6; ++t)
        {
            const IconShape& shape = kIcons[t];
            Strip s = Shape(t, shape.points);
            D3DXVECTOR3 lo = s[0], hi = s[0];
            for (const D3DXVECTOR3& p : s)
            {
                D3DXVec3Minimize(&lo, &lo, &p);
                D3DXVec3Maximize(&hi, &hi, &p);
            }
            for (D3DXVECTOR3& p : s)
            {
                float* c = &p.x;
                const float* l = &lo.x;
                const float* h = &hi.x;
                const float* to = &shape.lo.x;
                const float* th = &shape.hi.x;
                for (int k = 0; k < 3; ++k)
                    c[k] = h[k] > l[k] ? to[k] + (c[k] - l[k]) / (h[k] - l[k]) * (th[k] - to[k]) : to[k];
            }
            s.push_back(shape.last);
            made[size_t(t)] = std::move(s);
        }
        return made;
    }();
    return icons[size_t(type)];
}

// Where the lines to a body end: its pivot offset plus its base point (a Bone) or box centre,
// moved by its animation and physics matrices; the joint's position without a body.
D3DXVECTOR3 BodyAnchor(const vn_Object* body, const D3DXVECTOR3& position)
{
    if (!body) return position;
    D3DXVECTOR3 p = body->pivotOffset +
                    (body->kind == VN_OBJ_BONE ? body->basePoint : (body->boxMin + body->boxMax) * 0.5f);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    bool any = false;
    body->ApplyAnimatedTransforms(&m, &any);
    if (any) D3DXVec3TransformCoord(&p, &p, &m);
    return p;
}

D3DXVECTOR3 TurnedAbout(const D3DXVECTOR3& point, const D3DXVECTOR3& pivot, const D3DXVECTOR3& axis,
                        float angle)
{
    D3DXMATRIX to, turn, back, m;
    D3DXMatrixTranslation(&to, -pivot.x, -pivot.y, -pivot.z);
    D3DXMatrixRotationAxis(&turn, &axis, angle);
    D3DXMatrixTranslation(&back, pivot.x, pivot.y, pivot.z);
    D3DXMatrixMultiply(&m, &to, &turn);
    D3DXMatrixMultiply(&m, &m, &back);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &m);
    return out;
}
} // namespace

int qk_JointIconPointCount(int type)
{
    return type >= 0 && type < 6 ? kIcons[type].points : 0;
}

const D3DXVECTOR3* qk_JointIconPoints(int type)
{
    return type >= 0 && type < 6 ? IconPoints(type).data() : nullptr;
}

bool qk_BuildJoint(vn_Object* object, const vn_BuildArgs& args)
{
    CSceneMgr* scene = object->scene;
    if (!scene || !object->params) return true;
    vn_ParamList& p = *object->params;
    p.m_Cursor = 0;
    p.ReadNextBool(); // the icon switch
    const std::string name1 = p.ReadNextText();
    const std::string name2 = p.ReadNextText();
    const int type = p.ReadNextInt();
    const bool useLow = p.ReadNextBool();
    const float low = float(p.ReadNextFloat() * kDegreesToRadians);
    const bool useHigh = p.ReadNextBool();
    const float high = float(p.ReadNextFloat() * kDegreesToRadians);
    const float sliderStops[2] = {float(p.ReadNextFloat()), float(p.ReadNextFloat())};
    if (qk_ScenePlayer().PlayState() == VN_PLAY_RUNNING)
    {
        object->UpdateJoint();
        return true;
    }
    if (type < 0 || type > 5) return false;
    vn_Object* body1 = name1.empty() ? nullptr : scene->FindObjectByName(name1.c_str());
    vn_Object* body2 = name2.empty() ? nullptr : scene->FindObjectByName(name2.c_str());
    const D3DXVECTOR3 position = qk_ObjectPosition(object);
    const float s = 0.25f * qk_IconUnit(object, args.view, position);
    const D3DXVECTOR3 a1 = BodyAnchor(body1, position), a2 = BodyAnchor(body2, position);
    const D3DXMATRIX m = qk_IconMatrix(object, s);
    D3DXVECTOR3 axis;
    const D3DXVECTOR3 up(0, 0, 1);
    D3DXVec3TransformNormal(&axis, &up, &m);

    const Strip& points = IconPoints(type);
    const uint32_t n = uint32_t(points.size());
    if (!qk_MakeLineIconStorage(object, n + 7)) return true;
    auto put = [object](uint32_t i, const D3DXVECTOR3& v, D3DCOLOR colour)
    {
        object->SetVertexPosition(i, &v);
        object->SetVertexDiffuse(i, colour);
    };
    D3DXVECTOR3 last = position;
    for (uint32_t i = 0; i < n; ++i)
    {
        D3DXVec3TransformCoord(&last, &points[i], &m);
        put(i, last, kIconColour);
    }
    const bool hinge = type == VN_JOINT_HINGE;
    // A zero-length axis (no icon size) cannot turn anything: the marks stay on the joint.
    const bool turnable = D3DXVec3Length(&axis) > 0;
    put(n, a1, kIconColour);
    put(n + 1, last, kIconColour);
    put(n + 2, a2, kIconColour);
    put(n + 3, last, kIconColour);
    put(n + 4, hinge && useLow && turnable ? TurnedAbout(a2, position, axis, low) : last, kStopColour);
    put(n + 5, last, kIconColour);
    put(n + 6, hinge && useHigh && turnable ? TurnedAbout(a2, position, axis, high) : last, kStopColour);
    object->UnlockVertices(false);
    // A slider's stops: a cross at each body's anchor moved along the axis by twice the stop (the
    // axis has the icon's length, so the marks keep their distance on screen), drawn now.
    if (type == VN_JOINT_SLIDER)
    {
        const int view = args.view < 0 ? scene->currentView : args.view;
        const int pixels = scene->View(view).keptInt4;
        for (const float stop : sliderStops)
        {
            if (stop == 0.0f) continue;
            for (const D3DXVECTOR3* anchor : {body1 ? &a1 : nullptr, body2 ? &a2 : nullptr})
                if (anchor)
                    scene->DrawCrossMarker(view, *anchor + axis * (2.0f * stop), pixels, kStopColour,
                                           nullptr);
        }
    }
    return true;
}
