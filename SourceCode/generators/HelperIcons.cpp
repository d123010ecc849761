// HelperIcons.cpp - Light, Camera, Null Object and 3D Sound: helper icons sized in pixels of a
// view, and the light record the scene's lighting reads; the Mirror's quad in world units.
#include "generators/HelperIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "generators/Generators.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

namespace
{
constexpr float kDegrees = 0.017453292522222223f;
constexpr float kColourUnit = 0.003921569f; // 1/255
// Icon sizes in icon units.
constexpr float kLightIconScale = 4.0f;
constexpr float kCameraIconScale = 0.4f;
constexpr float kTargetMarkerReach = 0.7f;

enum LightChoice
{
    kPointChoice = 0,
    kSpotChoice = 1,
    kDirectionalChoice = 2,
};

D3DCOLORVALUE ColourValue(uint32_t bgr, float multiplier)
{
    return {float(bgr & 0xFF) * kColourUnit * multiplier, float((bgr >> 8) & 0xFF) * kColourUnit * multiplier,
            float((bgr >> 16) & 0xFF) * kColourUnit * multiplier, multiplier};
}

D3DXMATRIX RotationFrame(const vn_Object* object)
{
    D3DXMATRIX r = object->local;
    r._41 = r._42 = r._43 = 0.0f;
    return r;
}

void WriteIconVertex(vn_Object* object, uint32_t i, const D3DXVECTOR3& p, D3DCOLOR colour)
{
    object->SetVertexPosition(i, &p);
    object->SetVertexDiffuse(i, colour);
}

void WriteFaces(vn_Object* object, uint32_t first, std::span<const uint16_t> indices, uint32_t add = 0)
{
    for (size_t n = 0; n < indices.size(); ++n)
        object->SetIndex(uint32_t(first + n), indices[n] + add);
}

bool SolidStorage(vn_Object* object, uint32_t vertices, uint32_t faces)
{
    return object->AllocateGeometry(vertices, faces) && object->LockVertices() && object->LockIndices();
}

// The unit range sphere, built once: each pentagon of a dodecahedron on the unit sphere cut from
// its centre into five triangles, each cut into four at its edges' midpoints on the sphere.
struct RangeSphere
{
    std::vector<D3DXVECTOR3> vertices;
    std::vector<uint16_t> indices;
    RangeSphere()
    {
        const float z = 1.0f / std::sqrt(5.0f), r = 2.0f / std::sqrt(5.0f);
        std::vector<D3DXVECTOR3> ico = {{0, 0, 1}, {0, 0, -1}};
        for (int k = 0; k < 5; ++k)
        {
            const float upper = (36.0f + 72.0f * float(k)) * kDegrees, lower = 72.0f * float(k) * kDegrees;
            ico.push_back({r * std::cos(upper), r * std::sin(upper), z});
            ico.push_back({r * std::cos(lower), r * std::sin(lower), -z});
        }
        // Dodecahedron vertices: the centres of the icosahedron's faces (triples at edge distance).
        std::vector<D3DXVECTOR3> dodeca;
        auto adjacent = [&](size_t i, size_t j) { return D3DXVec3Dot(&ico[i], &ico[j]) > 0.4f; };
        for (size_t i = 0; i < ico.size(); ++i)
            for (size_t j = i + 1; j < ico.size(); ++j)
                for (size_t k = j + 1; k < ico.size(); ++k)
                    if (adjacent(i, j) && adjacent(j, k) && adjacent(i, k))
                    {
                        D3DXVECTOR3 c = ico[i] + ico[j] + ico[k];
                        D3DXVec3Normalize(&c, &c);
                        dodeca.push_back(c);
                    }
        const uint16_t pattern[12] = {0, 3, 5, 3, 1, 4, 5, 4, 2, 4, 5, 3};
        for (const D3DXVECTOR3& centre : ico)
        {
            // The pentagon's five corners, counter-clockwise seen from outside, starting at the
            // corner of least angle from the centre's own x-like direction.
            D3DXVECTOR3 e1 = std::fabs(centre.z) > 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 0, 1);
            e1 -= centre * D3DXVec3Dot(&e1, &centre);
            D3DXVec3Normalize(&e1, &e1);
            D3DXVECTOR3 e2;
            D3DXVec3Cross(&e2, &centre, &e1);
            std::vector<std::pair<float, D3DXVECTOR3>> corners;
            for (const D3DXVECTOR3& d : dodeca)
                if (D3DXVec3Dot(&d, &centre) > 0.7f)
                {
                    float a = std::atan2(D3DXVec3Dot(&d, &e2), D3DXVec3Dot(&d, &e1));
                    if (a < -0.001f) a += 6.2831855f;
                    corners.push_back({a, d});
                }
            std::sort(corners.begin(), corners.end(),
                      [](const auto& x, const auto& y) { return x.first < y.first; });
            for (size_t k = 0; k < corners.size(); ++k)
            {
                const D3DXVECTOR3 a = corners[k].second, b = corners[(k + 1) % corners.size()].second;
                // The rim point halves the pentagon's edge; the spoke points lie half an edge's
                // arc out from the centre.
                D3DXVECTOR3 rim = (a + b) * 0.5f;
                D3DXVec3Normalize(&rim, &rim);
                const float half = 0.5f * std::acos(std::clamp(D3DXVec3Dot(&a, &b), -1.0f, 1.0f));
                auto spoke = [&centre, half](const D3DXVECTOR3& to)
                {
                    const float arc = std::acos(std::clamp(D3DXVec3Dot(&centre, &to), -1.0f, 1.0f));
                    D3DXVECTOR3 p = centre * (std::sin(arc - half) / std::sin(arc)) +
                                    to * (std::sin(half) / std::sin(arc));
                    D3DXVec3Normalize(&p, &p);
                    return p;
                };
                const uint16_t base = uint16_t(vertices.size());
                for (const D3DXVECTOR3& p : {a, b, centre, rim, spoke(b), spoke(a)})
                    vertices.push_back(p);
                for (uint16_t local : pattern)
                    indices.push_back(uint16_t(base + local));
            }
        }
    }
};

const RangeSphere& Sphere()
{
    static const RangeSphere sphere;
    return sphere;
}

// Hand-copied icon shapes (object space before the icon matrix).
constexpr D3DXVECTOR3 kSpotPoints[7] = {{0, 0.160689f, 0.24934f},
                                        {-0.139136f, 0.0802248f, 0.24934f},
                                        {-0.139136f, -0.0802248f, 0.24934f},
                                        {0, -0.160689f, 0.24934f},
                                        {0.139136f, -0.0802248f, 0.24934f},
                                        {0.139136f, 0.0802248f, 0.24934f},
                                        {0, 0, 0}};
constexpr uint16_t kSpotFaces[36] = {1, 6, 0, 0, 6, 1, 2, 6, 1, 1, 6, 2, 3, 6, 2, 2, 6, 3,
                                     4, 6, 3, 3, 6, 4, 5, 6, 4, 4, 6, 5, 0, 6, 5, 5, 6, 0};
constexpr uint16_t kSpotRangeFaces[36] = {7, 8, 9, 7, 9, 10, 7,  10, 11, 7,  11, 12, 7,  12, 13, 7,  13, 8,
                                          8, 7, 9, 9, 7, 10, 10, 7,  11, 11, 7,  12, 12, 7,  13, 13, 7,  8};
constexpr D3DXVECTOR3 kArrowPoints[22] = {{0, 0, -0.202f},
                                          {0, 0.065f, -0.202f},
                                          {0.062f, 0.02f, -0.202f},
                                          {0.038f, -0.053f, -0.202f},
                                          {-0.038f, -0.053f, -0.202f},
                                          {-0.062f, 0.02f, -0.202f},
                                          {0, 0.065f, -0.202f},
                                          {0.062f, 0.02f, -0.202f},
                                          {0.038f, -0.053f, -0.202f},
                                          {-0.038f, -0.053f, -0.202f},
                                          {-0.062f, 0.02f, -0.202f},
                                          {0, 0.062f, 0.004f},
                                          {0.059f, 0.019f, 0.004f},
                                          {0.036f, -0.05f, 0.004f},
                                          {-0.036f, -0.05f, 0.004f},
                                          {-0.059f, 0.019f, 0.004f},
                                          {0, 0.137f, 0},
                                          {0.131f, 0.042f, 0},
                                          {0.081f, -0.111f, 0},
                                          {-0.081f, -0.111f, 0},
                                          {-0.131f, 0.042f, 0},
                                          {0, 0, 0.33f}};
constexpr uint16_t kArrowFaces[90] = {0,  1,  2,  0,  2,  3,  0,  3,  4,  0,  4,  5,  0,  5,  1,  6,  11, 7,
                                      7,  11, 12, 7,  12, 8,  8,  12, 13, 8,  13, 9,  9,  13, 14, 9,  14, 10,
                                      10, 14, 15, 10, 15, 6,  6,  15, 11, 11, 16, 12, 12, 16, 17, 12, 17, 13,
                                      13, 17, 18, 13, 18, 14, 14, 18, 19, 14, 19, 15, 15, 19, 20, 15, 20, 11,
                                      11, 20, 16, 16, 21, 17, 17, 21, 18, 18, 21, 19, 19, 21, 20, 20, 21, 16};
constexpr uint16_t kOctahedronFaces[24] = {1, 0, 2, 2, 0, 3, 3, 0, 4, 4, 0, 1,
                                           5, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 1};
// +Z, +X, +Y, -X, -Y, -Z.
constexpr D3DXVECTOR3 kOctahedronAxes[6] = {{0, 0, 1},  {1, 0, 0},  {0, 1, 0},
                                            {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};

constexpr float kX0 = -1.258729f, kX1 = 1.241262f, kY0 = 0.010223f, kY1 = 1.010219f, kZ0 = -0.737447f,
                kZ1 = 0.762548f;
constexpr D3DXVECTOR3 kCameraPoints[35] = {{kX0, kY0, kZ0},
                                           {kX0, kY0, kZ1},
                                           {kX0, kY1, kZ0},
                                           {kX0, kY1, kZ1},
                                           {kX1, kY0, kZ0},
                                           {kX1, kY0, kZ1},
                                           {kX1, kY1, kZ0},
                                           {kX1, kY1, kZ1},
                                           {kX0, kY0, kZ0},
                                           {kX0, kY0, kZ1},
                                           {kX1, kY0, kZ0},
                                           {kX1, kY0, kZ1},
                                           {kX0, kY1, kZ0},
                                           {kX0, kY1, kZ1},
                                           {kX1, kY1, kZ0},
                                           {kX1, kY1, kZ1},
                                           {kX0, kY0, kZ0},
                                           {kX0, kY1, kZ0},
                                           {kX1, kY0, kZ0},
                                           {kX1, kY1, kZ0},
                                           {kX0, kY0, kZ1},
                                           {kX0, kY1, kZ1},
                                           {kX1, kY0, kZ1},
                                           {kX1, kY1, kZ1},
                                           {-0.008733f, -0.993774f, 0.01255f},
                                           {-0.008733f, -0.993774f, 0.762548f},
                                           {-0.758731f, -0.993774f, 0.01255f},
                                           {-0.008733f, -0.993774f, -0.737447f},
                                           {0.741265f, -0.993774f, 0.01255f},
                                           {-0.008733f, -0.993774f, 0.762548f},
                                           {-0.758731f, -0.993774f, 0.01255f},
                                           {-0.008733f, -0.993774f, -0.737447f},
                                           {0.741265f, -0.993774f, 0.01255f},
                                           {-0.008733f, 0.006223f, 0.01255f},
                                           {-0.008733f, 0.006223f, 0.01255f}};
constexpr uint16_t kCameraFaces[111] = {
    0,  3,  2,  0,  1,  3,  4,  7,  5,  4,  6,  7,  8,  11, 9,  8,  10, 11, 12, 15, 14, 12, 13,
    15, 16, 19, 18, 16, 17, 19, 20, 23, 21, 20, 22, 23, 24, 25, 26, 24, 26, 27, 24, 27, 28, 24,
    28, 25, 29, 33, 30, 30, 33, 31, 31, 33, 32, 34, 33, 34, 32, 33, 29, 36, 37, 35, 37, 38, 35,
    38, 39, 35, 39, 36, 35, 40, 37, 36, 40, 38, 37, 40, 39, 38, 40, 36, 39, 36, 35, 37, 37, 35,
    38, 38, 35, 39, 39, 35, 36, 40, 36, 37, 40, 37, 38, 40, 38, 39, 40, 39, 36};
constexpr D3DXVECTOR3 kNullPoints[16] = {
    {-0.5f, -0.5f, 1}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, -0.5f, 1},
    {-0.5f, -0.5f, 1}, {-0.5f, 0.5f, 1},  {0.5f, 0.5f, 1},  {0.5f, -0.5f, 1},
    {0.5f, 0.5f, 1},   {0.5f, 0.5f, 0},   {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0},
    {-0.5f, 0.5f, 0},  {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, 0.5f, 1}};

D3DXVECTOR3 Apply(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}
} // namespace

D3DXVECTOR3 qk_ObjectPosition(const vn_Object* object)
{
    return D3DXVECTOR3(object->local._41, object->local._42, object->local._43);
}

float qk_IconUnit(vn_Object* object, int view, const D3DXVECTOR3& point)
{
    CSceneMgr* scene = object->scene;
    if (!scene) return 0.0f;
    // keptInt4 is the view's icon size in pixels (50 unless the scene says otherwise).
    return scene->GetWorldSizeOfPixels(view, &point, scene->View(view).keptInt4);
}

D3DXMATRIX qk_IconMatrix(const vn_Object* object, float scale)
{
    D3DXMATRIX s, t, m;
    D3DXMatrixScaling(&s, scale, scale, scale);
    const D3DXVECTOR3 position = qk_ObjectPosition(object);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    const D3DXMATRIX r = RotationFrame(object);
    D3DXMatrixMultiply(&m, &r, &s);
    D3DXMatrixMultiply(&m, &m, &t);
    return m;
}

bool qk_MakeLineIconStorage(vn_Object* object, uint32_t n)
{
    object->ComputeVertexLayout();
    if (!object->vertexBuffer || object->allocatedFvf != object->fvf || object->faceCount != 0 ||
        object->vertexCount != n)
        object->ReleaseGeometry();
    return object->AllocateGeometry(n, 0) && object->vertexBuffer && object->LockVertices();
}

std::span<const D3DXVECTOR3> qk_RangeSphereVertices()
{
    return Sphere().vertices;
}

std::span<const uint16_t> qk_RangeSphereIndices()
{
    return Sphere().indices;
}

bool qk_BuildLight(vn_Object* object, const vn_BuildArgs& args)
{
    auto* record = dynamic_cast<vn_LightRecord*>(object->kindData.get());
    if (!record)
    {
        // A new record is a point light until its Type says otherwise.
        auto made = std::make_unique<vn_LightRecord>();
        made->light.Type = D3DLIGHT_POINT;
        record = made.get();
        object->SetKindData(std::move(made));
    }
    D3DLIGHT9& light = record->light;
    vn_ParamList& p = *object->params;
    p.ReadNextBool(); // "Show Light Icon"
    const bool showRange = p.ReadNextBool();
    p.ReadNextBool(); // "Apply Dynamic"
    p.ReadNextBool(); // "Apply to Light Maps"
    p.ReadNextBool(); // "Apply to Bump Mapping"
    const int type = p.ReadNextInt();
    const uint32_t diffuse = p.ReadNextColor(), specular = p.ReadNextColor(), ambient = p.ReadNextColor();
    light.Range = p.ReadNextFloat();
    light.Falloff = p.ReadNextFloat();
    light.Theta = p.ReadNextFloat() * kDegrees;
    light.Phi = p.ReadNextFloat() * kDegrees;
    light.Attenuation0 = p.ReadNextFloat();
    light.Attenuation1 = p.ReadNextFloat();
    light.Attenuation2 = p.ReadNextFloat();
    const float multiplier = p.ReadNextFloat();
    if (light.Theta > light.Phi) light.Theta = light.Phi;
    if (type == kPointChoice) light.Type = D3DLIGHT_POINT;
    if (type == kSpotChoice) light.Type = D3DLIGHT_SPOT;
    if (type == kDirectionalChoice) light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = ColourValue(diffuse, multiplier);
    light.Specular = ColourValue(specular, multiplier);
    light.Ambient = ColourValue(ambient, multiplier);
    const D3DXVECTOR3 position = qk_ObjectPosition(object);
    const D3DXMATRIX frame = RotationFrame(object);
    D3DXVECTOR3 direction;
    const D3DXVECTOR3 axisZ(0, 0, 1);
    D3DXVec3TransformNormal(&direction, &axisZ, &frame);
    D3DXVec3Normalize(&direction, &direction);
    light.Position = position;
    light.Direction = direction;

    const float u = qk_IconUnit(object, args.view, position);
    const D3DCOLOR rangeColour =
        0xFF000000u | ((diffuse & 0xFF) << 16) | (diffuse & 0xFF00) | ((diffuse >> 16) & 0xFF);
    if (light.Type == D3DLIGHT_SPOT)
    {
        if (!SolidStorage(object, showRange ? 20 : 7, showRange ? 36 : 12)) return true;
        const D3DXMATRIX m = qk_IconMatrix(object, kLightIconScale * u);
        for (uint32_t i = 0; i < 7; ++i)
            WriteIconVertex(object, i, Apply(kSpotPoints[i], m), kIconColour);
        WriteFaces(object, 0, kSpotFaces);
        if (showRange)
        {
            WriteIconVertex(object, 7, position, rangeColour);
            const float cones[2] = {light.Theta, light.Phi};
            for (int ring = 0; ring < 2; ++ring)
                for (int k = 0; k < 6; ++k)
                {
                    D3DXMATRIX ry, rz, turn;
                    D3DXMatrixRotationY(&ry, cones[ring] * 0.5f);
                    D3DXMatrixRotationZ(&rz, float(k) * 1.0471976f);
                    D3DXMatrixMultiply(&turn, &ry, &rz);
                    D3DXMatrixMultiply(&turn, &turn, &frame);
                    WriteIconVertex(object, uint32_t(8 + 6 * ring + k),
                                    Apply(axisZ, turn) * light.Range + position, rangeColour);
                }
            for (int ring = 0; ring < 2; ++ring)
                for (size_t n = 0; n < 36; ++n)
                {
                    const uint16_t index = kSpotRangeFaces[n];
                    object->SetIndex(uint32_t(36 * (ring + 1) + n),
                                     index == 7 ? 7u : uint32_t(index + 6 * ring));
                }
        }
    }
    else if (light.Type == D3DLIGHT_DIRECTIONAL)
    {
        if (!SolidStorage(object, 22, 30)) return true;
        const D3DXMATRIX m = qk_IconMatrix(object, kLightIconScale * u);
        for (uint32_t i = 0; i < 22; ++i)
            WriteIconVertex(object, i, Apply(kArrowPoints[i], m), kIconColour);
        WriteFaces(object, 0, kArrowFaces);
    }
    else
    {
        const std::span<const D3DXVECTOR3> sphere = qk_RangeSphereVertices();
        const uint32_t extraVertices = showRange ? uint32_t(sphere.size()) : 0;
        const uint32_t extraFaces = showRange ? uint32_t(qk_RangeSphereIndices().size() / 3) : 0;
        if (!SolidStorage(object, 6 + extraVertices, 8 + extraFaces)) return true;
        for (uint32_t i = 0; i < 6; ++i)
            WriteIconVertex(object, i, position + kOctahedronAxes[i] * (u / 2), kIconColour);
        WriteFaces(object, 0, kOctahedronFaces);
        if (showRange)
        {
            for (uint32_t i = 0; i < extraVertices; ++i)
                WriteIconVertex(object, 6 + i, sphere[i] * light.Range + position, rangeColour);
            WriteFaces(object, 24, qk_RangeSphereIndices(), 6);
        }
    }
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    return true;
}

bool qk_BuildCamera(vn_Object* object, const vn_BuildArgs& args)
{
    vn_ParamList& p = *object->params;
    p.ReadNextBool();  // "Perspective"
    p.ReadNextFloat(); // "Field of View"
    const float distance = p.ReadNextFloat();
    p.ReadNextFloat(); // "Min Z Plane"
    p.ReadNextFloat(); // "Max Z Plane"
    D3DXVECTOR3 up;
    up.x = p.ReadNextFloat();
    up.y = p.ReadNextFloat();
    up.z = p.ReadNextFloat();
    p.ReadNextFloat(); // "View Height"
    const D3DXVECTOR3 position = qk_ObjectPosition(object);
    const float u = qk_IconUnit(object, args.view, position);
    const D3DXMATRIX m = qk_IconMatrix(object, kCameraIconScale * u);
    if (!object->AllocateGeometry(41, 37) || !object->LockVertices()) return true;
    for (uint32_t i = 0; i < 35; ++i)
        WriteIconVertex(object, i, Apply(kCameraPoints[i], m), kIconColour);
    WriteIconVertex(object, 34, Apply(kCameraPoints[34], m) + up * u, kIconColour);
    // The target marker sits d along the camera's -y, sized for the pixels at half that distance.
    const D3DXVECTOR3 origin(0, 0, 0), axisY(0, 1, 0);
    D3DXVECTOR3 direction = Apply(origin, object->local) - Apply(axisY, object->local);
    D3DXVec3Normalize(&direction, &direction);
    const D3DXVECTOR3 halfway = position + direction * (distance / 2);
    const float u2 = qk_IconUnit(object, args.view, halfway);
    D3DXMATRIX s, t, m2;
    D3DXMatrixScaling(&s, kCameraIconScale * u2, kCameraIconScale * u2, kCameraIconScale * u2);
    D3DXMatrixTranslation(&t, halfway.x, halfway.y, halfway.z);
    const D3DXMATRIX frame = RotationFrame(object);
    D3DXMatrixMultiply(&m2, &frame, &s);
    D3DXMatrixMultiply(&m2, &m2, &t);
    for (uint32_t i = 0; i < 6; ++i)
        WriteIconVertex(object, 35 + i,
                        Apply(kOctahedronAxes[i] * kTargetMarkerReach, m2) + direction * (distance / 2),
                        kIconColour);
    object->UnlockVertices(false);
    if (object->LockIndices()) WriteFaces(object, 0, kCameraFaces);
    object->UnlockIndices(false);
    return true;
}

bool qk_BuildNullObject(vn_Object* object, const vn_BuildArgs& args)
{
    const D3DXVECTOR3 position = qk_ObjectPosition(object);
    const float u = qk_IconUnit(object, args.view, position);
    if (!qk_MakeLineIconStorage(object, 16)) return true;
    for (uint32_t i = 0; i < 16; ++i)
        WriteIconVertex(object, i, kNullPoints[i] * u + position, kIconColour);
    object->UnlockVertices(false);
    return true;
}

namespace
{
// The loudspeaker of a 3D Sound, facing +z: ring A (the magnet's back) and ring C (the cone's
// mouth) at ten angles 90 + 36k degrees; ring B is ring A at the magnet's front.
constexpr float kSpeakerRingA[10][2] = {
    {0, 0.16f},  {-0.09404f, 0.12944f}, {-0.15217f, 0.04944f}, {-0.15217f, -0.04944f}, {-0.09404f, -0.12944f},
    {0, -0.16f}, {0.09404f, -0.12944f}, {0.15217f, -0.04944f}, {0.15217f, 0.04944f},   {0.09404f, 0.12944f}};
constexpr float kSpeakerRingC[10][2] = {{0, 0.49999f},          {-0.29389f, 0.4045f},  {-0.47552f, 0.15451f},
                                        {-0.47552f, -0.15451f}, {-0.29389f, -0.4045f}, {0, -0.49999f},
                                        {0.29389f, -0.4045f},   {0.47552f, -0.15451f}, {0.47552f, 0.15451f},
                                        {0.29389f, 0.4045f}};
constexpr float kMagnetFront = 0.10651f, kConeFront = 0.307f;
constexpr uint32_t kSpeakerVertices = 57, kSpeakerFaces = 60;

std::array<D3DXVECTOR3, kSpeakerVertices> SpeakerPoints()
{
    std::array<D3DXVECTOR3, kSpeakerVertices> p{};
    for (int k = 0; k <= 10; ++k)
    {
        const int a = k % 10;
        p[size_t(k)] = D3DXVECTOR3(kSpeakerRingA[a][0], kSpeakerRingA[a][1], 0);
        p[size_t(11 + k)] = D3DXVECTOR3(kSpeakerRingA[a][0], kSpeakerRingA[a][1], kMagnetFront);
        p[size_t(22 + k)] = D3DXVECTOR3(kSpeakerRingC[a][0], kSpeakerRingC[a][1], kConeFront);
        p[size_t(35 + k)] = p[size_t(k)];
        p[size_t(46 + k)] = p[size_t(22 + k)];
    }
    p[33] = D3DXVECTOR3(0, 0, 0);
    p[34] = D3DXVECTOR3(0, 0, kConeFront);
    return p;
}

std::array<uint16_t, 3 * kSpeakerFaces> SpeakerFaces()
{
    std::array<uint16_t, 3 * kSpeakerFaces> f{};
    size_t n = 0;
    auto face = [&](int a, int b, int c)
    {
        f[n++] = uint16_t(a);
        f[n++] = uint16_t(b);
        f[n++] = uint16_t(c);
    };
    for (int k = 0; k < 10; ++k)
    {
        face(k, k + 1, k + 11);
        face(k + 1, k + 12, k + 11);
    }
    for (int k = 0; k < 10; ++k)
    {
        face(k + 11, k + 12, k + 22);
        face(k + 12, k + 23, k + 22);
    }
    for (int k = 0; k < 10; ++k)
        face(35 + k, 33, 36 + k);
    for (int k = 0; k < 10; ++k)
        face(34, 46 + k, 47 + k);
    return f;
}

// "Max Distance" of the first Play Sound behaviour in list order; 0 without one.
float PlaySoundRange(const vn_Object* object)
{
    for (const auto& animation : object->animations)
        if (animation && animation->kind == VN_BEH_PLAY_SOUND)
        {
            const vn_Param* p = animation->params.FindParam("Max Distance");
            return p ? p->value.f : 0.0f;
        }
    return 0.0f;
}
} // namespace

bool qk_Build3DSound(vn_Object* object, const vn_BuildArgs& args)
{
    vn_ParamList& p = *object->params;
    bool showRange = p.ReadNextBool();
    const float range = PlaySoundRange(object);
    if (range == 0 || !std::isfinite(range)) showRange = false;
    const D3DXVECTOR3 position = qk_ObjectPosition(object);
    const float u = qk_IconUnit(object, args.view, position);
    const D3DXMATRIX m = qk_IconMatrix(object, u);
    const std::span<const D3DXVECTOR3> sphere = qk_RangeSphereVertices();
    const std::span<const uint16_t> sphereIndices = qk_RangeSphereIndices();
    const uint32_t vertices = kSpeakerVertices + (showRange ? uint32_t(sphere.size()) : 0);
    const uint32_t faces = kSpeakerFaces + (showRange ? uint32_t(sphereIndices.size() / 3) : 0);
    if (!SolidStorage(object, vertices, faces)) return true;
    const auto points = SpeakerPoints();
    for (uint32_t i = 0; i < kSpeakerVertices; ++i)
        WriteIconVertex(object, i, Apply(points[i], m), kIconColour);
    // Every index goes through the storage's own width.
    const auto speakerFaces = SpeakerFaces();
    WriteFaces(object, 0, speakerFaces);
    if (showRange)
    {
        for (uint32_t i = 0; i < sphere.size(); ++i)
            WriteIconVertex(object, kSpeakerVertices + i, sphere[i] * range + position, 0x00FFFFFF);
        WriteFaces(object, 3 * kSpeakerFaces, sphereIndices, kSpeakerVertices);
    }
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    return true;
}

bool qk_BuildMirror(vn_Object* object, const vn_BuildArgs&)
{
    vn_ParamList& p = *object->params;
    const float L = p.ReadNextFloat(), W = p.ReadNextFloat();
    const float opacity = p.ReadNextFloat();
    const uint32_t colour = p.ReadNextColor(); // 0x00BBGGRR
    const float alpha = std::isfinite(opacity) ? opacity * 0.01f * 255.0f : 0.0f;
    const uint32_t a = uint32_t(int64_t(std::clamp(alpha, -1e9f, 1e9f))) & 0xFF;
    const D3DCOLOR front =
        (a << 24) | ((colour & 0xFF) << 16) | (((colour >> 8) & 0xFF) << 8) | ((colour >> 16) & 0xFF);
    if (!SolidStorage(object, 8, 4)) return true;
    const D3DXVECTOR3 corners[4] = {
        {L / 2, W / 2, 0}, {-L / 2, W / 2, 0}, {-L / 2, -W / 2, 0}, {L / 2, -W / 2, 0}};
    for (uint32_t i = 0; i < 8; ++i)
        WriteIconVertex(object, i, Apply(corners[i % 4], object->local), i < 4 ? front : 0xFF000000);
    static constexpr uint16_t kMirrorFaces[12] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
    WriteFaces(object, 0, kMirrorFaces);
    object->UnlockVertices(false);
    object->UnlockIndices(false);
    return true;
}
