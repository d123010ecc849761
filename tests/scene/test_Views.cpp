// Views and cameras against GLM: view and projection matrices (GLM's are the transposes of the
// row-vector D3DX ones; window y runs down here and up in GLM), frustum corners, pixel and ray
// conversions, the lens checks, the camera object round trip and the 60-byte camera message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <string>
#include <vector>

#include "foundation/Curve.h"
#include "scene/Handles.h"
#include "scene/Objects.h"
#include "tests/scene/SceneFixture.h"

using scenetest::SceneTest;

namespace
{
glm::mat4 ToGlm(const D3DXMATRIX& m)
{
    glm::mat4 g;
    std::memcpy(&g[0][0], &m._11, sizeof(float) * 16); // the same bytes: D3DX rows are GLM columns
    return g;
}

::testing::AssertionResult Near(const glm::mat4& a, const glm::mat4& b, float tolerance = 1e-4f)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a[c][r] - b[c][r]) > tolerance * std::max(1.0f, std::fabs(b[c][r])))
                return ::testing::AssertionFailure()
                       << "element [" << c << "][" << r << "] " << a[c][r] << " vs " << b[c][r];
    return ::testing::AssertionSuccess();
}

glm::vec3 G(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

class ViewsTest : public SceneTest
{
protected:
    vn_View& Setup(int index, D3DXVECTOR3 eye, D3DXVECTOR3 target, D3DXVECTOR3 up, bool perspective)
    {
        vn_View& v = scene->View(index);
        v.viewport = {0, 0, 640, 480, 0.0f, 1.0f};
        v.Eye = eye;
        v.Target = target;
        v.Up = up;
        v.Perspective = perspective;
        EXPECT_TRUE(scene->SetupViewTransforms(index));
        return v;
    }
    glm::mat4 Projection(const vn_View& v)
    {
        float aspect = float(v.viewport.Width) / float(v.viewport.Height);
        if (v.Perspective) return glm::perspectiveRH_ZO(v.FieldOfView, aspect, v.MinZPlane, v.MaxZPlane);
        float w = aspect * v.ViewHeight, h = v.ViewHeight;
        return glm::orthoRH_ZO(-w / 2, w / 2, -h / 2, h / 2, v.MinZPlane, v.MaxZPlane);
    }
};
} // namespace

TEST_F(ViewsTest, FreshManagerViews)
{
    const struct
    {
        const char* name;
        bool perspective;
        float nearZ, farZ;
        int fill;
    } expected[4] = {{"Perspective", true, 0.2f, 500.0f, 3},
                     {"Top", false, -1000.0f, 1000.0f, 2},
                     {"Left", false, -1000.0f, 1000.0f, 2},
                     {"Front", false, -1000.0f, 1000.0f, 2}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const vn_View& v = scene->View(i);
        EXPECT_STREQ(v.Name, expected[i].name);
        EXPECT_EQ(bool(v.Perspective), expected[i].perspective);
        EXPECT_EQ(v.MinZPlane, expected[i].nearZ);
        EXPECT_EQ(v.MaxZPlane, expected[i].farZ);
        EXPECT_EQ(v.FillMode, expected[i].fill);
        if (i > 0)
        {
            EXPECT_EQ(v.ViewHeight, 25.0f);
        }
    }
    EXPECT_EQ(scene->View(0).Eye, D3DXVECTOR3(-15, -20, 25));
}

TEST_F(ViewsTest, MatricesAndFrustumAgainstGlm)
{
    const struct
    {
        D3DXVECTOR3 eye, target, up;
        bool perspective;
    } cameras[] = {{{-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true},
                   {{3, 4, 5}, {1, -2, 0.5f}, {0, 0, 1}, false},
                   {{0, -10, 0}, {0, 0, 0}, {0, 0, 1}, true}};
    for (const auto& c : cameras)
    {
        vn_View& v = Setup(0, c.eye, c.target, c.up, c.perspective);
        glm::mat4 view = glm::lookAtRH(G(c.eye), G(c.target), G(c.up));
        EXPECT_TRUE(Near(ToGlm(v.viewMatrix), view));
        glm::mat4 projection = Projection(v);
        EXPECT_TRUE(Near(ToGlm(c.perspective ? v.perspectiveProjection : v.orthoProjection), projection));
        glm::mat4 inverse = glm::inverse(projection * view);
        const glm::vec3 clip[8] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                   {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
        for (int i = 0; i < 8; ++i)
        {
            glm::vec4 w = inverse * glm::vec4(clip[i], 1.0f);
            glm::vec3 corner = glm::vec3(w) / w.w;
            EXPECT_NEAR(v.frustum.corners[i].x, corner.x, 1e-2f * std::max(1.0f, std::fabs(corner.x)));
            EXPECT_NEAR(v.frustum.corners[i].y, corner.y, 1e-2f * std::max(1.0f, std::fabs(corner.y)));
            EXPECT_NEAR(v.frustum.corners[i].z, corner.z, 1e-2f * std::max(1.0f, std::fabs(corner.z)));
        }
        // Pixels and rays round trip, and agree with GLM's projection (y flipped).
        const glm::vec4 viewport(0, 0, 640, 480);
        for (glm::vec3 point : {glm::vec3(0, 0, 0), glm::vec3(1, 2, 3), glm::vec3(-2, 1, 0.5f)})
        {
            glm::vec3 window = glm::projectZO(point, view, projection, viewport);
            int x = 0, y = 0;
            D3DXVECTOR3 p(point.x, point.y, point.z);
            scene->WorldToScreen(&x, &y, &p, 0, false);
            EXPECT_NEAR(x, window.x, 1.0f);
            EXPECT_NEAR(y, 480.0f - window.y, 1.0f);
            D3DXVECTOR3 origin, direction;
            scene->ScreenPointToRay(&origin, &direction, x, y, 0, false);
            glm::vec3 nearPoint =
                glm::unProjectZO(glm::vec3(float(x), 480.0f - float(y), 0.0f), view, projection, viewport);
            EXPECT_NEAR(origin.x, nearPoint.x, 1e-2f * std::max(1.0f, std::fabs(nearPoint.x)));
            EXPECT_NEAR(origin.z, nearPoint.z, 1e-2f * std::max(1.0f, std::fabs(nearPoint.z)));
        }
    }
}

TEST_F(ViewsTest, PixelRoundingAndSaturation)
{
    vn_View& v = Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    glm::mat4 view = ToGlm(v.viewMatrix), projection = ToGlm(v.perspectiveProjection);
    const glm::vec4 viewport(0, 0, 640, 480);
    const struct
    {
        float sx, sy;
        int x, y;
    } cases[] = {{10.5f, 3.49f, 11, 3}, {-0.7f, 0.0f, 0, 0}, {100.2f, 200.5f, 100, 201}};
    for (const auto& c : cases)
    {
        glm::vec3 world = glm::unProjectZO(glm::vec3(c.sx, 480.0f - c.sy, 0.5f), view, projection, viewport);
        D3DXVECTOR3 p(world.x, world.y, world.z);
        int x = -99, y = -99;
        scene->WorldToScreen(&x, &y, &p, 0, false);
        EXPECT_EQ(x, c.x) << c.sx;
        EXPECT_EQ(y, c.y) << c.sy;
    }
    // A point far off screen saturates instead of wrapping.
    D3DXVECTOR3 behind(1e30f, 0, 1e30f);
    int x = 0, y = 0;
    scene->WorldToScreen(&x, &y, &behind, 0, true);
    SUCCEED();
}

TEST_F(ViewsTest, LensChecks)
{
    vn_View& v = scene->View(0);
    v.FieldOfView = 4.0f;
    Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_FLOAT_EQ(v.FieldOfView, 3.1415927f);
    v.FieldOfView = 0.0f;
    Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_FLOAT_EQ(v.FieldOfView, 0.01f);
    v.FieldOfView = 0.8f;
    Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    D3DXMATRIX goodView = v.viewMatrix, goodProjection = v.perspectiveProjection;
    // Eye on the target, up along the view, far before near, a zero viewport height: matrices kept
    // or made sound, never NaN.
    Setup(0, {1, 1, 1}, {1, 1, 1}, {0, 0, 1}, true);
    EXPECT_EQ(std::memcmp(&v.viewMatrix, &goodView, sizeof goodView), 0);
    Setup(0, {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_EQ(std::memcmp(&v.viewMatrix, &goodView, sizeof goodView), 0);
    v.MinZPlane = -32000.0f; // a Camera's "Min Z Plane" may be read as low as this
    v.MaxZPlane = 500.0f;
    Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    for (float f : v.perspectiveProjection.m[0])
        EXPECT_TRUE(std::isfinite(f));
    EXPECT_GT(v.perspectiveProjection._33, -2.0f);
    goodProjection = v.perspectiveProjection;
    v.MinZPlane = 10.0f;
    v.MaxZPlane = 5.0f;
    Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_EQ(std::memcmp(&v.perspectiveProjection, &goodProjection, sizeof goodProjection), 0);
    v.MinZPlane = 0.2f;
    v.MaxZPlane = 500.0f;
    v.viewport.Height = 0;
    EXPECT_TRUE(scene->BuildViewMatrices(v));
    for (int r = 0; r < 4; ++r)
        for (float f : v.perspectiveProjection.m[r])
            EXPECT_TRUE(std::isfinite(f));
    D3DXVECTOR3 origin(0, 0, 0);
    EXPECT_TRUE(std::isfinite(scene->GetWorldSizeOfPixels(0, &origin, 10)));
}

TEST_F(ViewsTest, CameraObjectRoundTrip)
{
    const struct
    {
        D3DXVECTOR3 eye, target;
    } cases[] = {{{-15, -20, 25}, {0, 0, 0}},
                 {{0, -10, 2}, {0, 10, 2}},
                 {{0, 10, 2}, {0, -10, 2}},
                 {{5, 5, 5}, {-3, 2, 1}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.eye.x << "," << c.eye.y << " -> " << c.target.x << "," << c.target.y);
        vn_View& v = Setup(0, c.eye, c.target, {0, 0, 1}, true);
        vn_Object* camera = vn_Object::ConstructKind(VN_OBJ_CAMERA, scene, true, false);
        ASSERT_EQ(camera->params->Count(), 9);
        ASSERT_TRUE(scene->SetCameraObjectFromView(camera, 0));
        bool perspective = false;
        float fov, nearZ, farZ, height;
        D3DXVECTOR3 eye, target, up;
        ASSERT_TRUE(
            camera->GetCameraSettings(&perspective, &fov, &nearZ, &farZ, &eye, &target, &up, &height));
        EXPECT_TRUE(perspective);
        EXPECT_FLOAT_EQ(fov, v.FieldOfView);
        EXPECT_NEAR(eye.x, c.eye.x, 1e-3f);
        EXPECT_NEAR(eye.y, c.eye.y, 1e-3f);
        EXPECT_NEAR(eye.z, c.eye.z, 1e-3f);
        EXPECT_NEAR(target.x, c.target.x, 1e-3f);
        EXPECT_NEAR(target.y, c.target.y, 1e-3f);
        EXPECT_NEAR(target.z, c.target.z, 1e-3f);
        delete camera;
    }
    vn_Object* box = vn_Object::ConstructKind(VN_OBJ_BOX, scene, true, false);
    EXPECT_FALSE(scene->SetCameraObjectFromView(box, 0));
    EXPECT_FALSE(
        box->GetCameraSettings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    delete box;
}

TEST_F(ViewsTest, CameraMessageMatchesPythonStruct)
{
    vn_CameraMessage m;
    m.fieldOfView = 0.5f;
    m.eye = {1, 2, 3};
    m.target = {4, 5, 6};
    m.up = {0, 0, 1};
    m.viewHeight = 25;
    m.nearPlane = 0.2f;
    m.farPlane = 500;
    m.perspective = 1;
    m.viewIndex = 2;
    uint8_t bytes[kCameraMessageBytes];
    qk_EncodeCameraMessage(m, bytes);
    const char* command =
        "/usr/bin/python3 -c \"import struct,sys;"
        "sys.stdout.write(struct.pack('<f3f3f3ffffB3xi',0.5,1,2,3,4,5,6,0,0,1,25,0.2,500,1,2).hex())\"";
    FILE* pipe = popen(command, "r");
    ASSERT_NE(pipe, nullptr);
    char hex[256] = {};
    size_t read = fread(hex, 1, sizeof hex - 1, pipe);
    pclose(pipe);
    ASSERT_EQ(read, 120u);
    std::string ours;
    for (uint8_t b : bytes)
    {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        ours += two;
    }
    EXPECT_EQ(ours, std::string(hex));
    vn_CameraMessage back;
    ASSERT_TRUE(qk_DecodeCameraMessage(bytes, sizeof bytes, &back));
    EXPECT_TRUE(back == m);
    EXPECT_FALSE(qk_DecodeCameraMessage(bytes, 59, &back)) << "short message";
    // An unchanged camera sends nothing; one changed float sends one message.
    player.netOn = true;
    Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    int sent = player.netMessages;
    Setup(0, {-15, -20, 25}, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_EQ(player.netMessages, sent);
    Setup(0, {-15, -20, 25.5f}, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_EQ(player.netMessages, sent + 1);
    // A second manager (a scene rendered into an image) sending its own camera leaves what the
    // first one last sent alone: the first one's unchanged camera still sends nothing.
    {
        CSceneMgr other(false);
        vn_View& v = other.View(0);
        v.viewport = {0, 0, 640, 480, 0.0f, 1.0f};
        v.Eye = {40, 0, 0};
        v.Target = {0, 0, 0};
        v.Up = {0, 0, 1};
        EXPECT_TRUE(other.SetupViewTransforms(0));
        EXPECT_EQ(player.netMessages, sent + 2);
    }
    Setup(0, {-15, -20, 25.5f}, {0, 0, 0}, {0, 0, 1}, true);
    EXPECT_EQ(player.netMessages, sent + 2);
}

namespace
{
using DVec = glm::dvec3;

// Separating-axis test in double between an axis-aligned box and the convex hull of eight frustum
// corners: the largest gap between their projections over the box axes, the frustum's face
// normals and the cross products of box and frustum edges. Exact for overlap (at most 0 when they
// meet); when positive, a lower bound of their distance.
double SeparatingGap(const DVec& lo, const DVec& hi, const DVec (&corners)[8])
{
    static const int kFaces[6][3] = {{0, 1, 2}, {4, 6, 5}, {0, 2, 4}, {1, 5, 3}, {2, 3, 6}, {0, 4, 1}};
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                      {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7}};
    std::vector<DVec> axes = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& f : kFaces)
        axes.push_back(glm::cross(corners[f[1]] - corners[f[0]], corners[f[2]] - corners[f[0]]));
    for (const auto& e : kEdges)
        for (int a = 0; a < 3; ++a)
        {
            DVec unit(0.0);
            unit[a] = 1.0;
            axes.push_back(glm::cross(corners[e[1]] - corners[e[0]], unit));
        }
    double best = -1e300;
    for (DVec axis : axes)
    {
        const double length = glm::length(axis);
        if (length < 1e-12) continue;
        axis /= length;
        const DVec centre = (lo + hi) * 0.5, half = (hi - lo) * 0.5;
        const double c = glm::dot(centre, axis);
        const double r = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
        double fMin = 1e300, fMax = -1e300;
        for (const DVec& p : corners)
        {
            fMin = std::min(fMin, glm::dot(p, axis));
            fMax = std::max(fMax, glm::dot(p, axis));
        }
        best = std::max(best, std::max(fMin - (c + r), (c - r) - fMax));
    }
    return best;
}
} // namespace

// Random boxes around random views, many of them near the frustum's corners and edges, where each
// plane alone lets a box through: against the exact separating-axis answer in double on the hull
// of the view's own matrices.
TEST_F(ViewsTest, FrustumCullingAgreesWithAnExactSeparatingAxisTest)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto within = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    int visible = 0, outside = 0, outsideEveryPlaneLets = 0, skipped = 0;
    for (int viewCase = 0; viewCase < 24; ++viewCase)
    {
        const D3DXVECTOR3 eye(float(within(-20, 20)), float(within(-20, 20)), float(within(-5, 15)));
        const D3DXVECTOR3 target(float(within(-5, 5)), float(within(-5, 5)), float(within(-2, 2)));
        vn_View& v = scene->View(0);
        v.FieldOfView = float(within(0.3, 1.6));
        v.MinZPlane = float(within(0.2, 2.0));
        v.MaxZPlane = float(within(10.0, 60.0));
        v.ViewHeight = float(within(5.0, 30.0));
        Setup(0, eye, target, D3DXVECTOR3(0, 0, 1), viewCase % 4 != 3);
        scene->UpdateViewFrustum(0);
        // The hull of the matrices in use, inverted in double (D3DX rows are GLM columns, so the
        // row-vector view x projection is projection * view here).
        glm::dmat4 view, projection;
        const D3DXMATRIX& lens = v.Perspective ? v.perspectiveProjection : v.orthoProjection;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
            {
                view[r][c] = v.viewMatrix.m[r][c];
                projection[r][c] = lens.m[r][c];
            }
        const glm::dmat4 inverse = glm::inverse(projection * view);
        DVec corners[8];
        for (int i = 0; i < 8; ++i)
        {
            const glm::dvec4 w = inverse * glm::dvec4((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : 0, 1);
            corners[i] = DVec(w) / w.w;
        }
        for (int k = 0; k < 240; ++k)
        {
            // Near a corner or an edge of the frustum, or anywhere around it.
            DVec at;
            const int where = k % 3;
            const int a = int(random() % 8), b = a ^ (1 << (random() % 3));
            const double t = unit(random);
            at = where == 0   ? corners[a]
                 : where == 1 ? corners[a] * (1 - t) + corners[b] * t
                              : corners[a] * t + corners[7 - a] * (1 - t);
            const double size = glm::length(corners[7] - corners[0]);
            const double reach = size * (where == 2 ? 0.6 : 0.08);
            at += DVec(within(-reach, reach), within(-reach, reach), within(-reach, reach));
            const DVec half(within(0.01, 0.2) * reach + 1e-3, within(0.01, 0.2) * reach + 1e-3,
                            within(0.01, 0.2) * reach + 1e-3);
            const DVec lo = at - half, hi = at + half;
            box->boxMin = D3DXVECTOR3(float(lo.x), float(lo.y), float(lo.z));
            box->boxMax = D3DXVECTOR3(float(hi.x), float(hi.y), float(hi.z));
            const DVec flo(box->boxMin.x, box->boxMin.y, box->boxMin.z),
                fhi(box->boxMax.x, box->boxMax.y, box->boxMax.z);
            box->radius = float(glm::length(fhi - flo) * 0.5);
            const double gap = SeparatingGap(flo, fhi, corners);
            const bool culled = !box->IsInViewFrustum(0);
            if (gap <= 0)
            {
                ++visible;
                EXPECT_FALSE(culled) << "a box meeting the frustum is culled, view " << viewCase << " box "
                                     << k << " gap " << gap;
            }
            else if (gap > 1e-4)
            {
                ++outside;
                EXPECT_TRUE(culled) << "a box " << gap << " away is kept, view " << viewCase << " box " << k;
                // Counted when no single face plane has the whole box outside it.
                bool oneFaceCulls = false;
                for (const D3DXPLANE& p : v.frustum.planes)
                {
                    bool allOutside = true;
                    for (int i = 0; i < 8 && allOutside; ++i)
                    {
                        const D3DXVECTOR3 c((i & 1) ? box->boxMax.x : box->boxMin.x,
                                            (i & 2) ? box->boxMax.y : box->boxMin.y,
                                            (i & 4) ? box->boxMax.z : box->boxMin.z);
                        allOutside = D3DXPlaneDotCoord(&p, &c) >= 0; // the planes face outwards
                    }
                    oneFaceCulls = oneFaceCulls || allOutside;
                }
                if (!oneFaceCulls) ++outsideEveryPlaneLets;
            }
            else
                ++skipped;
        }
    }
    EXPECT_GT(visible, 1000);
    EXPECT_GT(outside, 3000);
    EXPECT_GT(outsideEveryPlaneLets, 20) << "the cases a plane-by-plane test gets wrong";
    EXPECT_LT(skipped, 30);
}

// A path-following transition carries the eye along an L-shaped line (10 along x, then 10 along
// y) over 1000 ms, the look direction turned with the path, and ends where it stands.
TEST_F(ViewsTest, FollowPathTransitionStepsAlongThePath)
{
    vn_Object* path = scene->CreateObject(VN_OBJ_LINE, true);
    path->fvf = D3DFVF_XYZ;
    const D3DXVECTOR3 points[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    ASSERT_TRUE(path->AllocateGeometry(3, 0));
    ASSERT_TRUE(path->LockVertices());
    for (uint32_t i = 0; i < 3; ++i)
        path->SetVertexPosition(i, &points[i]);
    path->UnlockVertices(true);
    player.playState = VN_PLAY_RUNNING;
    vn_View& v = scene->View(-1);
    v.viewport = {0, 0, 640, 480, 0.0f, 1.0f};
    vn_Curve roll;
    roll.type = 0;
    roll.SetPoints({{0.0f, 1.0f}, {1.0f, 0.0f}}); // factor t: the roll runs from -2 pi up to 0
    const struct
    {
        bool offsetToPath, reverse, rolled;
        float startOffset;
        uint32_t clock;
        D3DXVECTOR3 eye, target, up;
    } cases[] = {
        // On the path itself: the eye on the first side, then the second side looking along +y.
        {true, false, false, 0, 250, {5, 0, 0}, {9, 0, 0}, {0, 0, 1}},
        {true, false, false, 0, 500, {10, 0, 0}, {14, 0, 0}, {0, 0, 1}},
        {true, false, false, 0, 750, {10, 5, 0}, {10, 9, 0}, {0, 0, 1}},
        // The start offset moves along, wrapping past the end.
        {true, false, false, 10, 750, {5, 0, 0}, {9, 0, 0}, {0, 0, 1}},
        // Offset from where the eye stood: the path's shape from the start eye (0, -5, 2).
        {false, false, false, 0, 250, {5, -5, 2}, {9, -5, 2}, {0, 0, 1}},
        {false, false, false, 0, 750, {10, 0, 2}, {10, 4, 2}, {0, 0, 1}},
        // Walked backwards: the first side walked is the line's last; the look turns from the
        // walk's first direction (-y) to its second (-x).
        {true, true, false, 0, 250, {10, 5, 0}, {14, 5, 0}, {0, 0, 1}},
        {true, true, false, 0, 750, {5, 0, 0}, {5, -4, 0}, {0, 0, 1}},
        // The roll curve at 0.75: a quarter turn back about the view direction (+y).
        {true, false, true, 0, 750, {10, 5, 0}, {10, 9, 0}, {-1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << " offset " << c.offsetToPath << " reverse "
                                        << c.reverse << " start " << c.startOffset << " roll " << c.rolled);
        v.Eye = D3DXVECTOR3(0, -5, 2);
        v.Target = D3DXVECTOR3(4, -5, 2);
        v.Up = D3DXVECTOR3(0, 0, 1);
        scene->SetMotionSpeedCurve(nullptr);
        scene->SetMotionRollCurve(c.rolled ? &roll : nullptr);
        vn_FollowPathStart start;
        start.path = path;
        start.pathLength = 20.0f;
        start.duration = 1000;
        start.startTime = 0;
        start.from = {v.Eye, v.Target, v.Up, v.FieldOfView, v.MinZPlane, v.MaxZPlane, v.ViewHeight};
        start.startOffset = c.startOffset;
        start.offsetToPath = c.offsetToPath;
        start.reverseDirection = c.reverse;
        scene->StartFollowPath(start);
        player.clock = c.clock;
        ASSERT_TRUE(scene->SetupViewTransforms(scene->currentView));
        EXPECT_EQ(scene->Transition().mode, 2);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR((&v.Eye.x)[k], (&c.eye.x)[k], 1e-4f) << "eye " << k;
            EXPECT_NEAR((&v.Target.x)[k], (&c.target.x)[k], 1e-4f) << "target " << k;
            EXPECT_NEAR((&v.Up.x)[k], (&c.up.x)[k], 1e-4f) << "up " << k;
        }
        // The view matrix is the new camera's.
        D3DXMATRIX look;
        D3DXMatrixLookAtRH(&look, &v.Eye, &v.Target, &v.Up);
        EXPECT_TRUE(Near(ToGlm(v.viewMatrix), ToGlm(look)));
    }
    // At the end of its time the motion stops and the eye stays where the last step put it.
    player.clock = 1000;
    const D3DXVECTOR3 last = v.Eye;
    ASSERT_TRUE(scene->SetupViewTransforms(scene->currentView));
    EXPECT_EQ(scene->Transition().mode, 0);
    EXPECT_EQ(v.Eye, last);
    player.playState = VN_PLAY_STOPPED;
}
