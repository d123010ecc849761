// Light maps: planar charts of a box, a sphere and coplanar faces; chart sizes; texels lit by
// directional and point lights against hand computations (with a box's shadow, range, the
// multiplier, the alpha modes, a user abort); the cache package made by Pillow and the Python
// package codec (tests/fixtures/lightmaps/make_lightmap_cache.py), damaged copies of it; the cache
// name rules; the materials kept across bakes; a light-mapped square drawn on the device.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "collision/LinearTests.h"
#include "foundation/AppContext.h"
#include "foundation/Utility.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/LightMaps.h"
#include "tests/scene/DrawFixture.h"
#include "tests/support/FakePlayers.h"

namespace
{
using scenetest::DrawTest;

// The environment variable is asked first, so an already built test can be pointed at another
// source tree; the macro of the same name is the path fixed at compile time. An empty name gives
// the fixture folder with its trailing slash, which the Pillow test uses as a prefix.
std::string LightMapFixture(const char* name)
{
    const char* root = getenv("VN_SOURCE_DIR");
    return std::string(root ? root : VN_SOURCE_DIR) + "/tests/fixtures/lightmaps/" + name;
}

// The progress bar of the fake player: counts the calls and stops the bake after `allowed`.
class BakePlayer : public scenetest::DrawPlayer
{
public:
    long calls = 0;
    // Negative means no limit. The test in UpdateProgressBar then stops at its first half, so
    // calls stays 0 and counts only while a limit is set.
    long allowed = -1;
    // With allowed = 10 the calls 1 to 10 return true and the 11th returns false, which the bake
    // takes as the user's abort.
    bool UpdateProgressBar(int, int) override { return allowed < 0 || ++calls <= allowed; }
};

// The fixture adds to the drawing fixture an image manager for the chart images, a player that can
// abort a bake, and builders for lights and small meshes with known coordinates. What SetUp
// changes in the application context is put back from a saved copy, so tests may write to qk_App()
// freely.
class LightMapTest : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // Copied after the base set-up and before the changes below, so that TearDown hands the
        // base fixture the context as the base left it.
        savedApp = qk_App();
        vn_DeviceFacts& facts = qk_App().deviceFacts;
        facts.device = device;
        facts.backBufferFormat = D3DFMT_X8R8G8B8;
        qk_App().player.scenePackage = nullptr;
        mgr = new CImageMgr();
        facts.imageMgr = mgr;
        testsupport::InstallPlayer(&bakePlayer);
        // The bake player stands in for the base fixture's player, so it needs the same device,
        // caps and scene for the tests that draw after baking.
        bakePlayer.device = device;
        bakePlayer.caps = player.caps;
        bakePlayer.scene = scene;
    }
    // The order matters: the light maps go first, while the manager that holds their chart images
    // still exists; then the manager, then the context that points to it; the base player is
    // installed again before the base fixture takes itself down.
    void TearDown() override
    {
        // The object list can hold empty slots, hence the null test.
        for (vn_Object* o : scene->Objects())
            if (o) o->ReleaseLightMap();
        delete mgr;
        qk_App() = savedApp;
        testsupport::InstallPlayer(&player);
        DrawTest::TearDown();
    }

    // A light of the scene's list with its record as given; visible and applied to light maps.
    vn_Object* AddLight(const D3DLIGHT9& light, float multiplier = 1.0f)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_LIGHT, true);
        o->flags |= VN_OF_VISIBLE;
        auto record = std::make_unique<vn_LightRecord>();
        record->light = light;
        o->kindData = std::move(record);
        o->params->FindParam("Apply to Light Maps")->value.b = 1;
        o->params->FindParam("Light Multiplier")->value.f = multiplier;
        // The object was changed after its creation, so the scene's cached lists are dropped and
        // the next bake sees this light.
        scene->InvalidateObjectLists();
        return o;
    }
    // The direction is stored as given, not normalised, so a test can pass a longer vector on
    // purpose. Everything not set here stays zero, the attenuations included.
    static D3DLIGHT9 Directional(D3DXVECTOR3 direction, D3DCOLORVALUE diffuse, D3DCOLORVALUE specular = {},
                                 D3DCOLORVALUE ambient = {})
    {
        D3DLIGHT9 l{};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Direction = direction;
        l.Diffuse = diffuse, l.Specular = specular, l.Ambient = ambient;
        return l;
    }
    static D3DLIGHT9 Point(D3DXVECTOR3 position, float range, D3DCOLORVALUE diffuse)
    {
        D3DLIGHT9 l{};
        l.Type = D3DLIGHT_POINT;
        l.Position = position;
        l.Range = range;
        l.Diffuse = diffuse;
        // A constant attenuation of 1 with the other two at zero means no falloff with distance,
        // so the hand computations need only the angle of incidence.
        l.Attenuation0 = 1.0f;
        return l;
    }
    // A square 0..s x 0..s in the plane z = 0 facing +z, corners shared.
    vn_Object* Floor(float s, const std::vector<uint32_t>& attributes = {0, 0})
    {
        // The indices 0,1,2 and 0,2,3 run counter-clockwise seen from +z, so the cross product of
        // each face's edges agrees with the vertex normal. Both triangles use corners 0 and 2, and
        // the default attributes give them one material.
        const D3DXVECTOR3 n(0, 0, 1);
        vn_Object* o =
            MakeMesh({{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}}, {n, n, n, n}, {0, 1, 2, 0, 2, 3});
        SetAttributes(o, attributes);
        return o;
    }
    // Faces past the end of the list keep the attribute they had; the list must not be longer than
    // the mesh has faces. The lock has to enclose the writes.
    static void SetAttributes(vn_Object* o, const std::vector<uint32_t>& attributes)
    {
        o->LockFaceAttributes();
        for (uint32_t f = 0; f < attributes.size(); ++f)
            o->SetFaceAttribute(f, attributes[f]);
        o->UnlockFaceAttributes();
    }
    static std::vector<uint32_t> Attributes(vn_Object* o)
    {
        std::vector<uint32_t> out;
        o->LockFaceAttributes();
        for (uint32_t f = 0; f < o->faceCount; ++f)
            out.push_back(o->GetFaceAttribute(f));
        o->UnlockFaceAttributes();
        return out;
    }
    // A closed box lo..hi with outward faces.
    vn_Object* Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        // Four corners are made for each side and none is shared between sides, so every corner
        // can carry its side's flat normal: 24 vertices and 12 faces. Side s owns faces 2s and 2s
        // + 1, which the six-chart test relies on.
        std::vector<D3DXVECTOR3> p, n;
        std::vector<uint32_t> f;
        const D3DXVECTOR3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (int side = 0; side < 6; ++side)
        {
            // Sides come in pairs along an axis, the low one first: side 3 has axis 1 and is odd,
            // so it lies at hi.y and is the +y side.
            const int axis = side / 2;
            const float at = side % 2 ? (&hi.x)[axis] : (&lo.x)[axis];
            // Taking the next two axes cyclically makes a cross b point along +axis: for axis 1, a
            // is z and b is x, and z cross x is +y. The winding below depends on it.
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            const uint32_t base = uint32_t(p.size());
            const float ca[4] = {(&lo.x)[a], (&hi.x)[a], (&hi.x)[a], (&lo.x)[a]};
            const float cb[4] = {(&lo.x)[b], (&lo.x)[b], (&hi.x)[b], (&hi.x)[b]};
            for (int k = 0; k < 4; ++k)
            {
                D3DXVECTOR3 q;
                (&q.x)[axis] = at, (&q.x)[a] = ca[k], (&q.x)[b] = cb[k];
                p.push_back(q);
                n.push_back(normals[side]);
            }
            // The corners run counter-clockwise about +axis. Odd sides face that way and keep the
            // order; even sides face -axis, so their triangles are reversed. Without this the low
            // sides would face into the box.
            if (side % 2)
                f.insert(f.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            else
                f.insert(f.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        return MakeMesh(p, n, f);
    }
    // The texel colour (r, g, b, a) of a chart image.
    static std::vector<int> Texel(vn_Image* image, int x, int y)
    {
        // The pixel is read between Lock and Unlock, and each call locks anew; a test may
        // therefore read single texels between bakes without holding the image.
        vn_Canvas canvas(image);
        canvas.Lock();
        int r = 0, g = 0, b = 0, a = 0;
        canvas.ReadPixelRGBA(x, y, &r, &g, &b, &a);
        canvas.Unlock();
        return {r, g, b, a};
    }
    // One side limit and one blur value serve both directions. The defaults suit the hand
    // computations: a quarter unit a texel, so the 2 x 2 floor becomes 8 x 8, and no blur to mix
    // neighbouring texels. The last argument stays false here; the test of unshared texels calls
    // ComputeLightMap itself to pass true.
    void Bake(vn_Object* o, uint32_t ambient, float texel = 0.25f, int alpha = 0, bool wide = true,
              int maxSide = 56, int blur = 0)
    {
        o->ComputeLightMap(ambient, texel, maxSide, maxSide, blur, blur, 50, false, alpha, wide, false);
    }

    BakePlayer bakePlayer;
    vn_AppContext savedApp;
    // Owned by the fixture: made in SetUp, deleted in TearDown once the objects have let go of
    // their maps.
    CImageMgr* mgr = nullptr;
};

// Every face in exactly one chart, each chart of one material and plane, attributes = chart.
void ExpectPartition(vn_Object* o)
{
    // A failed ASSERT leaves only this function, not the test that called it, so callers still
    // check what they need of the map themselves.
    ASSERT_TRUE(o->lightMap);
    const vn_LightMap& map = *o->lightMap;
    std::vector<int> seen(o->faceCount, 0);
    // GetFacePositions needs vertices and indices, GetFaceAttribute the attributes, so all three
    // are locked around the loop.
    o->LockVertices();
    o->LockIndices();
    o->LockFaceAttributes();
    for (int k = 0; k < map.chartCount; ++k)
    {
        const std::vector<uint32_t>& faces = map.faceLists[size_t(k)];
        ASSERT_FALSE(faces.empty()) << k;
        D3DXVECTOR3 first[3];
        // The first face sets the chart's reference plane: its normal is taken from the edges and
        // not from the vertex normals, which on a smooth sphere differ from the face's.
        o->GetFacePositions(faces[0], &first[0], &first[1], &first[2]);
        D3DXVECTOR3 n;
        D3DXVECTOR3 e1 = first[1] - first[0], e2 = first[2] - first[0];
        D3DXVec3Cross(&n, &e1, &e2);
        D3DXVec3Normalize(&n, &n);
        for (uint32_t f : faces)
        {
            ++seen[f];
            EXPECT_EQ(o->GetFaceAttribute(f), uint32_t(k));
            D3DXVECTOR3 c[3];
            o->GetFacePositions(f, &c[0], &c[1], &c[2]);
            D3DXVECTOR3 m, a = c[1] - c[0], b = c[2] - c[0];
            D3DXVec3Cross(&m, &a, &b);
            D3DXVec3Normalize(&m, &m);
            // A cosine of 0.99 allows about 8 degrees between two faces of a chart. Because the
            // sign counts, a face in the same plane but turned the other way fails too.
            EXPECT_GT(D3DXVec3Dot(&m, &n), 0.99f) << "chart " << k << " face " << f;
            for (const D3DXVECTOR3& p : c)
            {
                const D3DXVECTOR3 d = p - first[0];
                // The normals alone would let parallel faces at different depths pass; this
                // measures each corner's distance from the reference plane, with a tolerance that
                // grows with the object.
                EXPECT_NEAR(D3DXVec3Dot(&d, &n), 0.0f, 0.02f * o->radius) << "chart " << k << " is planar";
            }
        }
    }
    o->UnlockFaceAttributes();
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    // Faces with an area are in one chart each; slivers (the poles of a sphere) in none.
    o->LockVertices();
    o->LockIndices();
    for (uint32_t f = 0; f < o->faceCount; ++f)
    {
        D3DXVECTOR3 c[3];
        o->GetFacePositions(f, &c[0], &c[1], &c[2]);
        // Computed in double, because the edges of a sliver nearly cancel. The length of the cross
        // product is twice the face's area, and it is compared with the squared radius so that the
        // limit does not depend on the object's scale.
        const double a[3] = {c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
        const double b[3] = {c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
        const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
                     z = a[0] * b[1] - a[1] * b[0];
        const bool area = std::sqrt(x * x + y * y + z * z) > 1e-6 * o->radius * o->radius;
        // A count of 2 would mean a face in two charts, 0 a face with an area that was left out; a
        // sliver must not be in any.
        EXPECT_EQ(seen[f], area ? 1 : 0) << "face " << f;
    }
    o->UnlockIndices(true);
    o->UnlockVertices(true);
}
} // namespace

TEST_F(LightMapTest, ABoxGivesSixChartsEachOnItsTwoInPlaneAxes)
{
    vn_Object* box = Box({-1, -1, -1}, {1, 1, 1});
    Bake(box, 0x404040);
    ExpectPartition(box);
    const vn_LightMap& map = *box->lightMap;
    ASSERT_EQ(map.chartCount, 6);
    EXPECT_EQ(map.subsetCount, 6);
    // Sides -x, +x, -y, +y, -z, +z: each a face pair projected on the axes it spans.
    const int axes[6][2] = {{1, 2}, {1, 2}, {0, 2}, {0, 2}, {0, 1}, {0, 1}};
    for (int k = 0; k < 6; ++k)
    {
        // Charts come in the order of the faces: chart k is side k of Box, which made the faces 2k
        // and 2k + 1.
        EXPECT_EQ(map.faceLists[size_t(k)], (std::vector<uint32_t>{uint32_t(2 * k), uint32_t(2 * k + 1)}));
        EXPECT_EQ(map.axisU[size_t(k)], axes[k][0]) << k;
        EXPECT_EQ(map.axisV[size_t(k)], axes[k][1]) << k;
        ASSERT_TRUE(map.images[size_t(k)]);
        // 2 units at 0.25 a texel.
        EXPECT_EQ(map.images[size_t(k)]->width, 8);
        EXPECT_EQ(map.images[size_t(k)]->height, 8);
        EXPECT_EQ(std::string(map.images[size_t(k)]->name),
                  "ShadowMap" + std::to_string(k) + "_" + box->name);
    }
    EXPECT_EQ(map.texCoordSet, 0) << "no mappings: the light map takes set 0";
    EXPECT_EQ((box->fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 1u);
}

TEST_F(LightMapTest, ASpheresChartsArePlanarAndCoverEveryFaceOnce)
{
    vn_Object* sphere = MakeSphere(2.0f, {0, 0, 0}, 8, 12);
    Bake(sphere, 0x202020, 0.5f);
    ExpectPartition(sphere);
    // Only a loose lower bound: the partition check above does the exact work, and this rules out
    // a few large charts.
    EXPECT_GT(sphere->lightMap->chartCount, 12);
}

TEST_F(LightMapTest, CoplanarFacesShareAChartOnlyWithTheSameMaterial)
{
    // Two squares of one plane that do not touch.
    const D3DXVECTOR3 n(0, 0, 1);
    // Each call makes a fresh mesh, since a bake rewrites the face attributes with chart numbers
    // and would spoil the second case.
    auto make = [&]
    {
        return MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}},
                        {n, n, n, n, n, n}, {0, 1, 2, 3, 4, 5});
    };
    vn_Object* same = make();
    Bake(same, 0);
    EXPECT_EQ(same->lightMap->chartCount, 1);
    vn_Object* other = make();
    SetAttributes(other, {0, 1});
    Bake(other, 0);
    EXPECT_EQ(other->lightMap->chartCount, 2);
    // The attributes now hold chart numbers, so the material each chart came from is kept here, by
    // chart: chart 1 draws with material 1.
    EXPECT_EQ(other->lightMap->materials, (std::vector<int>{0, 1}));
}

TEST_F(LightMapTest, ChartSizesFollowTheTexelSizeAndTheLimits)
{
    // The width follows from the floor's 2 units divided by the texel size, then cut to the limit.
    // For the zero case that is 2 / 0.001 = 2000 texels, cut to 4.
    struct Case
    {
        float texel;
        int maxSide;
        int width;
    } cases[] = {
        {0.25f, 56, 8},    // 2 units at 0.25
        {0.25f, 6, 6},     // the maximum width wins
        {0.0f, 4, 4},      // a texel size below 0.001 counts as 0.001
        {NAN, 5, 5},       // so does NaN
        {1000.0f, 56, 1},  // less than one texel is one
        {0.25f, 100000, 8} // a maximum past 8192 is 8192
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.texel);
        vn_Object* o = Floor(2.0f);
        Bake(o, 0, c.texel, 0, true, c.maxSide);
        ASSERT_TRUE(o->lightMap && o->lightMap->images[0]);
        EXPECT_EQ(o->lightMap->images[0]->width, c.width);
        EXPECT_EQ(o->lightMap->images[0]->height, c.width);
    }
}

TEST_F(LightMapTest, CoordinatesMapEachCornerIntoItsTexelCentres)
{
    vn_Object* o = Floor(2.0f);
    Bake(o, 0);
    // With 8 texels, half a texel is 1/16. The corner at 0 samples the centre of texel 0 (0.5 / 8)
    // and the corner at 2 that of texel 7 (7.5 / 8), so filtering inside the square does not reach
    // past the image's edge.
    const float expected[4][2] = {
        {1 / 16.0f, 1 / 16.0f}, {15 / 16.0f, 1 / 16.0f}, {15 / 16.0f, 15 / 16.0f}, {1 / 16.0f, 15 / 16.0f}};
    o->LockVertices();
    for (uint32_t i = 0; i < 4; ++i)
    {
        float u = 0, v = 0;
        ASSERT_TRUE(o->GetVertexTexCoord(o->lightMap->texCoordSet, i, &u, &v));
        EXPECT_NEAR(u, expected[i][0], 1e-6f) << i;
        EXPECT_NEAR(v, expected[i][1], 1e-6f) << i;
    }
    o->UnlockVertices(true);
}

TEST_F(LightMapTest, AZeroAreaFaceMakesNoChartAndMovesPastTheCharts)
{
    const D3DXVECTOR3 n(0, 0, 1);
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {n, n, n, n}, {0, 1, 2, 0, 2, 3});
    // Face 1 is (0,0)-(1,1)-(2,2): a line.
    Bake(o, 0);
    ASSERT_TRUE(o->lightMap);
    EXPECT_EQ(o->lightMap->chartCount, 1);
    // The attributes below chartCount belong to the charts, so a face without one has its own
    // attribute raised by chartCount: 0 + 1 = 1. It then draws as an ordinary group, and the
    // subsets are one chart plus one such group.
    EXPECT_EQ(Attributes(o), (std::vector<uint32_t>{0, 1})) << "its attribute 0 moves up by one chart";
    EXPECT_EQ(o->lightMap->subsetCount, 2);
}

TEST_F(LightMapTest, GroupsReachNoFurtherThanTheMaterialSlots)
{
    const D3DXVECTOR3 n(0, 0, 1);
    vn_Object* o = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {n, n, n, n}, {0, 1, 2, 0, 2, 3});
    // Face 1 has no area and so keeps a group of its own; its huge attribute must not make the
    // subset count follow it. Only slot 0 has a material.
    SetAttributes(o, {0, 0x7FFFFFF0u});
    o->SetMaterial(Material("a", {1, 1, 1, 1}), 0);
    Bake(o, 0);
    EXPECT_EQ(o->lightMap->subsetCount, 1) << "an attribute past the slots adds no groups";
    o->ReleaseLightMap();
    // The large number comes back unchanged after the release.
    EXPECT_EQ(Attributes(o), (std::vector<uint32_t>{0, 0x7FFFFFF0u}));
}

TEST_F(LightMapTest, TwoMaterialsSurviveRebakesAndTheRelease)
{
    vn_Object* o = Floor(2.0f, {0, 1});
    o->SetMaterial(Material("a", {1, 0, 0, 1}), 0);
    o->SetMaterial(Material("b", {0, 1, 0, 1}), 1);
    // A second bake starts from an object whose attributes are already chart numbers. It has to
    // find the materials behind them again, or the list would drift from round to round.
    for (int round = 0; round < 3; ++round)
    {
        Bake(o, 0);
        ASSERT_EQ(o->lightMap->chartCount, 2);
        EXPECT_EQ(o->lightMap->materials, (std::vector<int>{0, 1})) << round;
        EXPECT_EQ(Attributes(o), (std::vector<uint32_t>{0, 1}));
    }
    o->ReleaseLightMap();
    EXPECT_EQ(Attributes(o), (std::vector<uint32_t>{0, 1}));
    // With {0, 1} a release that numbered the faces in order would pass as well; the swapped pair
    // tells the two apart.
    SetAttributes(o, {1, 0});
    Bake(o, 0);
    o->ReleaseLightMap();
    EXPECT_EQ(Attributes(o), (std::vector<uint32_t>{1, 0})) << "each face gets its own back";
    EXPECT_EQ(mgr->FindImage(("ShadowMap0_" + o->name).c_str()), nullptr) << "the chart images are released";
}

TEST_F(LightMapTest, ADirectionalLightAddsToTheAmbientByHand)
{
    // The direction has length 2 while the expected values use a full cosine of 1, so this also
    // checks that the bake normalises it.
    vn_Object* o = Floor(2.0f);
    // Multiplier 0 lights as 1.
    AddLight(Directional({0, 0, -2}, {0.5f, 0.25f, 0.125f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.1f, 0, 0, 1}), 0.0f);
    AddLight(Directional({0, 0, 1}, {1, 1, 1, 1})); // from below: adds nothing
    Bake(o, 0x00302010);
    // The ambient colour has red in its lowest byte: 0x00302010 is red 0x10, green 0x20, blue
    // 0x30.
    const double ambient[3] = {0x10, 0x20, 0x30};
    // Diffuse, half of the specular, and the light's own ambient. Red is 0.5 + 0.1 + 0.1 = 0.7, so
    // 178.5 + 16 = 194.5, cut to 194.
    const double lit[3] = {0.5 + 0.1 + 0.1, 0.25 + 0.1, 0.125 + 0.1};
    for (int x = 0; x < 8; x += 3)
        for (int y = 0; y < 8; y += 3)
        {
            const std::vector<int> t = Texel(o->lightMap->images[0], x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(t[size_t(c)], std::floor(lit[c] * 255.0 + ambient[c]), 1.0)
                    << x << "," << y << " " << c;
        }
}

TEST_F(LightMapTest, APointLightIsShadowedByABoxAndStopsAtItsRange)
{
    vn_Object* o = Floor(2.0f);
    // The light stands over the middle of the floor and the box halfway between. Seen from the
    // light, the box's top edge at 0.2 from the axis falls at 0.2 * 4 / 1.9 = 0.42 on the floor,
    // so the 4 x 4 middle texels, with centres up to 0.375 out on each axis, are dark and the
    // other 48 lit.
    const D3DXVECTOR3 P(1, 1, 4), lo(0.8f, 0.8f, 1.9f), hi(1.2f, 1.2f, 2.1f);
    Box(lo, hi);
    vn_Object* light = AddLight(Point(P, 10.0f, {1, 1, 1, 1}));
    Bake(o, 0x000000);
    int shadowed = 0, lit = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
        {
            // The texel's centre in the floor's units, lifted slightly off the plane.
            const D3DXVECTOR3 G((float(x) + 0.5f) * 0.25f, (float(y) + 0.5f) * 0.25f, 0.00001f);
            const D3DXVECTOR3 d = P - G;
            const double distance = D3DXVec3Length(&d);
            // The segment to the light against the box, away from its edges.
            auto crosses = [&](float grow)
            {
                const D3DXVECTOR3 a = lo - D3DXVECTOR3(grow, grow, grow),
                                  b = hi + D3DXVECTOR3(grow, grow, grow);
                return IntersectLineAabb(&G.x, &P.x, &a.x, &b.x);
            };
            // Where a box 0.01 larger and one 0.01 smaller disagree, the segment grazes an edge
            // and rounding could decide either way, so that texel is left out.
            if (crosses(0.01f) != crosses(-0.01f)) continue;
            // The height 4 over the distance is the cosine of incidence on a floor facing +z; with
            // the attenuation at 1 nothing else dims the light.
            const double expected = crosses(0.0f) ? 0.0 : std::floor(4.0 / distance * 255.0);
            (expected == 0.0 ? shadowed : lit)++;
            EXPECT_NEAR(Texel(o->lightMap->images[0], x, y)[0], expected, 1.0) << x << "," << y;
        }
    EXPECT_GT(shadowed, 0);
    EXPECT_GT(lit, 30);
    // Beyond its range it adds nothing.
    static_cast<vn_LightRecord*>(light->kindData.get())->light.Range = 3.0f;
    Bake(o, 0x000000);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(Texel(o->lightMap->images[0], x, y)[0], 0) << x << "," << y;
}

TEST_F(LightMapTest, AttenuationsAllZeroLightAsOne)
{
    vn_Object* o = Floor(2.0f);
    D3DLIGHT9 l = Point({1, 1, 1}, 10.0f, {0.5f, 0.5f, 0.5f, 1});
    // The usual divisor would now be zero for every distance; the light is expected to count as
    // unattenuated instead.
    l.Attenuation0 = 0.0f;
    AddLight(l);
    Bake(o, 0);
    // Texel (3, 3) sits at (0.875, 0.875): k = 1 / |(0.125, 0.125, 1)|.
    const double k = 1.0 / std::sqrt(0.125 * 0.125 * 2 + 1.0);
    EXPECT_NEAR(Texel(o->lightMap->images[0], 3, 3)[1], std::floor(0.5 * k * 255.0), 1.0);
}

TEST_F(LightMapTest, ASpotLightFadesBetweenItsAnglesAndStopsPastTheOuter)
{
    vn_Object* o = Floor(2.0f);
    D3DLIGHT9 l = Point({1, 1, 4}, 10.0f, {1, 1, 1, 1});
    l.Type = D3DLIGHT_SPOT;
    l.Direction = {0, 0, -1};
    l.Theta = 0.005f;
    l.Phi = 0.05f;
    AddLight(l);
    Bake(o, 0);
    auto expected = [&](int x, int y)
    {
        const D3DXVECTOR3 G((float(x) + 0.5f) * 0.25f, (float(y) + 0.5f) * 0.25f, 0.00001f);
        D3DXVECTOR3 L = D3DXVECTOR3(1, 1, 4) - G;
        D3DXVec3Normalize(&L, &L);
        // Theta and Phi are compared with 2 pi (1 - cosine), the solid angle of the cone through
        // the texel, not with a plane angle. Texel (3, 3) gives 0.0061, just past the inner 0.005,
        // for a factor of 0.975 and a value of 248; texel (0, 0) gives 0.28, well past the outer
        // 0.05, and stays dark.
        const double s = (1.0 - L.z) * 6.2831855;
        if (s > 0.05) return 0.0;
        const double factor = s <= 0.005 ? 1.0 : 1.0 - (s - 0.005) / (0.05 - 0.005);
        return std::floor(L.z * factor * 255.0);
    };
    int lit = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
        {
            const double e = expected(x, y);
            lit += e > 0.0;
            EXPECT_NEAR(Texel(o->lightMap->images[0], x, y)[0], e, 1.0) << x << "," << y;
        }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 64) << "the corners lie outside the cone";
}

TEST_F(LightMapTest, UnsharedTexelsBlendTheirFacesCornerNormals)
{
    // Corner normals lean out towards x = 0 and x = 2; the chart's own normal is +z.
    const D3DXVECTOR3 left(-0.6f, 0, 0.8f), right(0.6f, 0, 0.8f);
    vn_Object* o = MakeMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {left, right, right, left},
                            {0, 1, 2, 0, 2, 3});
    AddLight(Directional({0, 0, -1}, {1, 1, 1, 1}));
    o->ComputeLightMap(0, 0.25f, 56, 56, 0, 0, 50, false, 0, true, true);
    ASSERT_TRUE(o->lightMap->unshared);
    const int edge = Texel(o->lightMap->images[0], 0, 4)[0], middle = Texel(o->lightMap->images[0], 4, 4)[0];
    EXPECT_LT(edge, middle) << "the leaning normals catch less light";
    EXPECT_GT(edge, 150) << "blended, never below the corners' 0.8";
    // A texel outside the only face (a triangle's empty half) takes its nearest face's normal.
    const D3DXVECTOR3 n(0, 0, 1);
    // The chart is the square around the triangle. Texel (7, 7), at (1.875, 1.875), lies beyond
    // the slanted edge, so no face covers it.
    vn_Object* t = MakeMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {n, n, n}, {0, 1, 2});
    t->ComputeLightMap(0, 0.25f, 56, 56, 0, 0, 50, false, 0, true, true);
    EXPECT_EQ(Texel(t->lightMap->images[0], 7, 7)[0], 255);
}

TEST_F(LightMapTest, ShowingTheMapsDrawsEveryGroupWithTheDefaultMaterial)
{
    vn_Object* square = MakeSquare(2.0f);
    vn_Material* own = Material("own", {1, 0, 0, 1});
    square->SetMaterial(own, 0);
    // The full white ambient alone fills the map, so no light is needed to see it in the drawing.
    Bake(square, 0x00FFFFFF, 0.5f);
    ASSERT_TRUE(scene->defaultMaterial);
    Clear();
    ASSERT_TRUE(square->Draw(0, true, false));
    // The last material set by the draw tells which one the group used; the same draw is repeated
    // with the switch on and must end on the default material.
    EXPECT_EQ(scene->CurrentMaterial(), own);
    scene->View(0).ShowLightMaps = 1;
    Clear();
    ASSERT_TRUE(square->Draw(0, true, false));
    EXPECT_EQ(scene->CurrentMaterial(), scene->defaultMaterial);
    const POINT s = Screen({0.3f, 0, 0.3f});
    EXPECT_TRUE(scenetest::ColourNear(Pixel(s.x, s.y), 0xFFFFFF, 3)) << "the lit group adds its map";
}

TEST_F(LightMapTest, AlphaModesFollowTheTexelBrightness)
{
    AddLight(Directional({0, 0, 1}, {1, 1, 1, 1})); // from below: the ambient stays
    struct Case
    {
        uint32_t ambient;
        int mode;
        int alpha;
    } cases[] = {{0xFFFFFF, VN_LIGHTMAP_ALPHA_HIGH, 255},
                 {0x000000, VN_LIGHTMAP_ALPHA_HIGH, 0},
                 {0xFFFFFF, VN_LIGHTMAP_ALPHA_LOW, 0},
                 {0x000000, VN_LIGHTMAP_ALPHA_LOW, 255}};
    for (const Case& c : cases)
    {
        vn_Object* o = Floor(2.0f);
        // Passing false for wide gives the format with an alpha channel that the check below
        // needs. High mode makes bright texels opaque, low mode dark ones.
        Bake(o, c.ambient, 0.25f, c.mode, false);
        ASSERT_EQ(o->lightMap->images[0]->format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(Texel(o->lightMap->images[0], 2, 5)[3], c.alpha) << c.ambient << " mode " << c.mode;
    }
}

TEST_F(LightMapTest, AUserAbortLeavesTheRemainingTexelsAtTheAmbient)
{
    vn_Object* o = Floor(2.0f);
    AddLight(Directional({0, 0, -1}, {1, 1, 1, 1}));
    // The progress bar is asked once a texel, so ten calls cover the 8 texels of column 0 and the
    // first 2 of column 1.
    bakePlayer.allowed = 10;
    Bake(o, 0x000000);
    // Columns first: (0, 0..7) and (1, 0..1) were lit.
    EXPECT_EQ(Texel(o->lightMap->images[0], 0, 7)[0], 255);
    EXPECT_EQ(Texel(o->lightMap->images[0], 1, 1)[0], 255);
    EXPECT_EQ(Texel(o->lightMap->images[0], 1, 2)[0], 0);
    EXPECT_EQ(Texel(o->lightMap->images[0], 7, 7)[0], 0);
}

TEST_F(LightMapTest, CacheNamesFollowTheSceneFileAndTheObject)
{
    // The scene's .tvs ending is dropped in either case before the object's name is added; other
    // endings stay, so a.scn becomes a.scn_Box01 and loses all after the dot. A dot in a folder's
    // name does not count, and an unnamed scene has no cache name.
    struct Case
    {
        const char* scene;
        const char* object;
        const char* expected;
    } cases[] = {
        {"a.tvs", "Box01", "a_Box01.lmp"},
        {"levels\\a.TVS", "Box01", "levels\\a_Box01.lmp"},
        // The appended name follows the last '.', so the extension replaces it: one package for
        // every object of such a scene.
        {"a.scn", "Box01", "a.lmp"},
        {"dir.v2\\scene", "Box01", "dir.v2\\scene_Box01.lmp"},
        // Separators and ".." leave the name; what is left after its '.' is the extension.
        {"a.tvs", "../up/x", "a_.lmp"},
        {"a.tvs", "Box.01", "a_Box.lmp"},
        {"", "Box01", nullptr},
    };
    vn_Object* o = Floor(1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        scene->NameSceneFile(c.scene);
        o->SetName(c.object);
        std::string name;
        EXPECT_EQ(o->GetLightMapCacheName(&name), c.expected != nullptr);
        EXPECT_EQ(name, c.expected ? c.expected : "");
    }
}

TEST_F(LightMapTest, ACachedMapReadsAsPillowDecodesIt)
{
    // scene_Quad.lmp beside scene.tvs: entry Quad0.jpg, an 8 x 8 JPEG; Quad0.rgb its pixels as
    // Pillow decodes them.
    const std::string folder = LightMapFixture("");
    scene->NameSceneFile(folder + "scene.tvs");
    qk_App().player.sceneFileName = scene->SceneFileName();
    vn_Object* o = Floor(2.0f);
    o->SetName("Quad");
    // Computed texels would all be 255 under this light, so values that follow the fixture's
    // pixels show that the cache was read instead.
    AddLight(Directional({0, 0, -1}, {1, 1, 1, 1}));
    Bake(o, 0x000000);
    std::ifstream rgb(LightMapFixture("Quad0.rgb"), std::ios::binary);
    std::vector<unsigned char> expected((std::istreambuf_iterator<char>(rgb)), {});
    // The size is checked first, since the loop below indexes by it; 8 x 8 is also the chart size
    // of the 2 x 2 floor.
    ASSERT_EQ(expected.size(), 8u * 8u * 3u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const std::vector<int> t = Texel(o->lightMap->images[0], x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(t[size_t(c)], expected[size_t((y * 8 + x) * 3 + c)], 2) << x << "," << y;
        }
}

TEST_F(LightMapTest, ADamagedOrShortCacheIsLoggedAndTheMapsComputed)
{
    namespace fs = std::filesystem;
    // The process number in the name keeps test runs at the same time from sharing a folder.
    const fs::path folder = fs::temp_directory_path() / ("vn_lightmaps_" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ifstream in(LightMapFixture("scene_Quad.lmp"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(good.size(), 100u);
    std::string badEntry = good;
    for (size_t i = 40; i < 80; ++i) // inside the JPEG's headers
        badEntry[i] = char(0xA5);
    struct Case
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 7)},
        {"an entry that is no JPEG", badEntry},
        {"empty", ""},
    };
    scene->NameSceneFile((folder / "scene.tvs").string());
    qk_App().player.sceneFileName = scene->SceneFileName();
    AddLight(Directional({0, 0, -1}, {1, 1, 1, 1}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the bake looks for them.
        std::ofstream(folder / "scene_Quad.lmp", std::ios::binary) << c.bytes;
        FILE* log = tmpfile();
        qk_SetLogStream(log);
        vn_Object* o = Floor(2.0f);
        o->SetName("Quad");
        Bake(o, 0x000000);
        // The log is detached before the file is read and closed, so nothing can write to a closed
        // stream afterwards.
        qk_SetLogStream(nullptr);
        std::fseek(log, 0, SEEK_SET);
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), log));
        std::fclose(log);
        // No message is demanded for an empty file, only that the maps are computed all the same.
        if (!c.bytes.empty())
        {
            EXPECT_NE(text.find("the maps"), std::string::npos) << text;
        }
        for (int x = 0; x < 8; x += 7)
            EXPECT_EQ(Texel(o->lightMap->images[0], x, x)[1], 255) << "computed: lit from above";
    }
    fs::remove_all(folder);
}

TEST_F(LightMapTest, ALightMappedSquareShowsItsTexelsOnTheDevice)
{
    vn_Object* square = MakeSquare(2.0f); // y = 0, facing the eye at -y
    Bake(square, 0x000000, 0.5f);
    ASSERT_TRUE(square->lightMap && square->lightMap->images[0]);
    vn_Image* map = square->lightMap->images[0];
    EXPECT_TRUE(square->lightMap->noDynamicLights);
    EXPECT_EQ(square->lightMap->axisU[0], 0);
    EXPECT_EQ(square->lightMap->axisV[0], 2);
    // Four quadrants: u along x, v along z.
    {
        // The baked texels are overwritten with four plain colours, so the drawing can be checked
        // for position and direction: red or blue tells left from right along x, the amount of
        // green tells low from high along z.
        vn_Canvas canvas(map);
        canvas.Lock();
        for (int y = 0; y < map->height; ++y)
            for (int x = 0; x < map->width; ++x)
            {
                const bool right = x >= map->width / 2, up = y >= map->height / 2;
                canvas.SetPixelRGBA(x, y, right ? 0 : 220, up ? 200 : 40, right ? 230 : 0, 255);
            }
        canvas.Unlock();
    }
    Clear();
    ASSERT_TRUE(square->Draw(0, true, false));
    struct Probe
    {
        D3DXVECTOR3 at;
        D3DCOLOR colour;
    } probes[] = {
        {{-1, 0, -1}, 0xDC2800}, {{1, 0, -1}, 0x0028E6}, {{-1, 0, 1}, 0xDCC800}, {{1, 0, 1}, 0x00C8E6}};
    // The frame is read once for all probes and indexed by row, 640 pixels wide.
    const std::vector<D3DCOLOR> pixels = Pixels();
    for (const Probe& p : probes)
    {
        const POINT s = Screen(p.at);
        EXPECT_TRUE(scenetest::ColourNear(pixels[size_t(s.y) * 640 + size_t(s.x)], p.colour, 3))
            << p.at.x << "," << p.at.z;
    }
    // The stage is taken off again: the next plain draw is untextured.
    DWORD op = 0;
    // A stage, texture or lighting state left behind would show up in whatever is drawn next, so
    // the device itself is asked.
    device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_DISABLE));
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD(scene->View(0).Lighting));
}

TEST_F(LightMapTest, AMapThatReplacesLightingKeepsAStagelessMaterialUnlit)
{
    // A stageless material is lit even in an unlit draw, but not under a light map that
    // replaces lighting: the texels show as they are.
    vn_Object* square = MakeSquare(2.0f);
    square->SetMaterial(Material("dim", {0.2f, 0.2f, 0.2f, 1}), 0);
    Bake(square, 0x00C08040, 0.5f);
    ASSERT_TRUE(square->lightMap && square->lightMap->images[0]);
    scene->View(0).Lighting = 0;
    Clear();
    ASSERT_TRUE(square->Draw(0, true, false));
    const POINT s = Screen({0.3f, 0, 0.3f});
    // The ambient's low byte is red, so 0x00C08040 appears as 0x4080C0 in the pixel's order.
    EXPECT_TRUE(scenetest::ColourNear(Pixel(s.x, s.y), 0x4080C0, 3)) << std::hex << Pixel(s.x, s.y);
    // With the switch off the material's lighting stays under the map: far darker.
    square->lightMap->noDynamicLights = false;
    Clear();
    ASSERT_TRUE(square->Draw(0, true, false));
    EXPECT_LT(scenetest::Channel(Pixel(s.x, s.y), 16), 0x40);
}

TEST_F(LightMapTest, CreatingLightMapsMarksTheSceneAndClearsTheAbort)
{
    vn_Object* o = Floor(2.0f);
    o->NewAlteration(VN_ALT_LIGHT_MAP, nullptr, false);
    // Each rebuild records the scene's light-map mark at the time.
    struct MarkingRebuild : testsupport::RecordingRebuild
    {
        std::vector<int> marks;
        // The mark is noted before the call is passed on, because it is back at zero once
        // qk_CreateLightMaps returns and could not be seen from outside.
        bool RebuildGeometry(vn_Object* object, int view, bool flag, float scale) override
        {
            marks.push_back(object->scene->lightMapRequest);
            return RecordingRebuild::RebuildGeometry(object, view, flag, scale);
        }
    } marking;
    // Declared after marking, so it is destroyed first and the generators do not outlive their use
    // here.
    const vn_SeamInstall<vn_SceneGenerators> install(qk_SceneGenerators, qk_SetSceneGenerators, &marking);
    const std::vector<int>& marks = marking.marks;
    // An abort left from an earlier bake; it must neither stop this one nor remain set afterwards.
    qk_App().player.userAbort = 1;
    EXPECT_TRUE(qk_CreateLightMaps(scene));
    EXPECT_EQ(marks, std::vector<int>{1}) << "only the light-mapped object is rebuilt, under the mark";
    EXPECT_EQ(scene->lightMapRequest, 0);
    EXPECT_EQ(qk_App().player.userAbort, 0);
    EXPECT_FALSE(qk_CreateLightMaps(nullptr));
}
