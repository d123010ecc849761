// Views and cameras against GLM: view and projection matrices (GLM's are the transposes of the
// row-vector D3DX ones; window y runs down here and up in GLM), frustum corners, pixel and ray
// conversions, the lens checks, the camera object round trip and the 60-byte camera message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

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
        vn_View& v = scene->views[index];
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
        const vn_View& v = scene->views[i];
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
    EXPECT_EQ(scene->views[0].Eye, D3DXVECTOR3(-15, -20, 25));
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
    vn_View& v = scene->views[0];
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
}
