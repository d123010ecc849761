// Shadows: the silhouette of a cube and of a sphere against a brute force in Python, flattened
// corners against the projection formula, a box on a plane shadowed by each drawing technique
// (probes checked by a ray cast toward the light), lights that cast no shadow.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/AppContext.h"
#include "scene/Shadows.h"
#include "tests/scene/DrawFixture.h"
#include "tests/support/ScratchFiles.h"

namespace
{
// Builds small meshes, attaches shadows to them and checks both the geometry a shadow computes and
// the pixels it leaves. UpdateLight comes first wherever a test calls the building steps itself,
// because the silhouette, the volume and the flattened mesh all depend on the light direction it
// stores in the shadow. Expected results are worked out independently, by a plain toggle list, a
// projection formula or a ray cast, and then compared with the shadow's own lists and buffers. The
// scene seams and the global device are set for each test and cleared before the base fixture goes
// down.
class ShadowTest : public scenetest::DrawTest
{
protected:
    // The player's device and scene as the projection and image helpers reach them.
    void SetUp() override
    {
        DrawTest::SetUp();
        qk_App().deviceFacts.device = device;
        qk_InstallSceneSeams(scene);
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        qk_App().deviceFacts.device = nullptr;
        DrawTest::TearDown();
    }
    // The direction is stored as given, without normalising. Position matters only for a light
    // that has a place, such as the point light below; Direct3D ignores it for a directional one.
    vn_Object* Light(const D3DXVECTOR3& direction, D3DLIGHTTYPE type = D3DLIGHT_DIRECTIONAL,
                     const D3DXVECTOR3& position = {0, 0, 0})
    {
        vn_Object* l = scene->CreateObject(VN_OBJ_LIGHT, true);
        auto record = std::make_unique<vn_LightRecord>();
        record->light.Type = type;
        record->light.Direction = {direction.x, direction.y, direction.z};
        record->light.Position = {position.x, position.y, position.z};
        l->kindData = std::move(record);
        return l;
    }
    // A box of 8 shared corners spanning lo..hi and 12 outward faces.
    vn_Object* Box(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        std::vector<D3DXVECTOR3> p, n;
        for (int i = 0; i < 8; ++i)
        {
            // The bits of the corner number choose the side: bit 0 for x, bit 1 for y, bit 2 for
            // z. Corner 5 is binary 101, so it has high x, low y and high z.
            p.emplace_back(i & 1 ? hi.x : lo.x, (i >> 1) & 1 ? hi.y : lo.y, (i >> 2) & 1 ? hi.z : lo.z);
            // A corner is shared by three sides, so its normal points from the box's centre
            // through the corner instead of along one side.
            D3DXVECTOR3 d = p.back() - (lo + hi) * 0.5f;
            D3DXVec3Normalize(&d, &d);
            n.push_back(d);
        }
        // Two triangles a side, in the order -z, +z, -y, +y, -x, +x. The winding makes (b - a) x
        // (c - a) point outward: for 0, 2, 3 of a cube from -1 to 1 it is (0, 2, 0) x (2, 2, 0) =
        // (0, 0, -4). The silhouette tests rely on this sign.
        return MakeMesh(p, n, {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                               2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
    }
    // A Shadow alteration's record on the object.
    vn_Shadow* Cast(vn_Object* o, vn_Object* light, int technique)
    {
        vn_Alteration* a = o->NewAlteration(48, nullptr, false);
        auto shadow = std::make_unique<vn_Shadow>(scene, 128, 128);
        shadow->object = o;
        // The light is held by handle and not by pointer, which lets a shadow find out that its
        // light was deleted.
        shadow->light = qk_HandleOf(light);
        shadow->technique = technique;
        // Taken before the move, because the alteration owns the shadow from then on. The returned
        // pointer is good only while that alteration stays on the object.
        vn_Shadow* held = shadow.get();
        a->kindData = std::move(shadow);
        o->flags |= VN_OF_SHADOW;
        return held;
    }
    // Puts the smaller index first, so (3, 1) and (1, 3) become the same entry. Repeated edges
    // merge too, which is why a test that cares about the number or order of edges compares the
    // list itself.
    static std::set<std::pair<uint32_t, uint32_t>>
    Undirected(const std::vector<std::pair<uint32_t, uint32_t>>& edges)
    {
        std::set<std::pair<uint32_t, uint32_t>> out;
        for (const auto& [a, b] : edges)
            out.emplace(std::min(a, b), std::max(a, b));
        return out;
    }
};
} // namespace

TEST_F(ShadowTest, ACubeLitAlongMinusZKeepsFourEdgesAndTwentyFourVolumeVertices)
{
    vn_Object* cube = Box({-1, -1, -1}, {1, 1, 1});
    vn_Shadow* shadow = Cast(cube, Light({0, 0, -1}), VN_SHADOW_VOLUME_STENCIL);
    ASSERT_TRUE(shadow->UpdateLight());
    ASSERT_TRUE(shadow->BuildVolume());
    // The top and the four sides count, the sides because their dot product with the light
    // direction is exactly 0. Edges shared by two counted faces cancel, diagonals included, and
    // only the rim around the bottom, corners 0 to 3, is left.
    EXPECT_EQ(shadow->edges.size(), 4u);
    // Six vertices for each of the four edges, as many as two triangles take.
    EXPECT_EQ(shadow->vertexCount, 24u);
    EXPECT_EQ(Undirected(shadow->edges),
              (std::set<std::pair<uint32_t, uint32_t>>{{0, 1}, {0, 2}, {1, 3}, {2, 3}}))
        << "the bottom square";
}

TEST_F(ShadowTest, SilhouetteOfASphereMatchesABruteForce)
{
    ScratchFiles scratch; // the oracle's input files, removed pass or fail
    vn_Object* sphere = MakeSphere(1.0f, D3DXVECTOR3(0, 0, 0), 12, 24);
    const D3DXVECTOR3 direction(0.3f, 0.5f, -0.8f);
    vn_Shadow* shadow = Cast(sphere, Light(direction), VN_SHADOW_VOLUME_STENCIL);
    ASSERT_TRUE(shadow->UpdateLight());
    ASSERT_TRUE(shadow->FindSilhouette());
    // Gives back the locks the silhouette search leaves on the mesh; the writing block below takes
    // its own.
    sphere->UnlockIndices(false);
    sphere->UnlockVertices(false);
    const std::string path = scratch.Add(::testing::TempDir() + "silhouette_input.txt");
    {
        // The stream lives in this block so that it is closed, and its text flushed, before Python
        // opens the file.
        std::ofstream out(path);
        // Nine significant digits are enough to carry a float through text unchanged, so the
        // script works on the same coordinates as the shadow.
        out.precision(9);
        // The script reads the file as one run of tokens: three for the light, the vertex count,
        // the positions, the face count, then three indices a face. With n vertices the face count
        // is token 4 + 3n, so the order of these writes must not change.
        out << shadow->lightDirection.x << " " << shadow->lightDirection.y << " " << shadow->lightDirection.z
            << "\n";
        sphere->LockVertices();
        sphere->LockIndices();
        out << sphere->vertexCount << "\n";
        for (uint32_t v = 0; v < sphere->vertexCount; ++v)
        {
            D3DXVECTOR3 p;
            sphere->GetVertexPosition(v, &p);
            out << p.x << " " << p.y << " " << p.z << "\n";
        }
        out << sphere->faceCount << "\n";
        for (uint32_t f = 0; f < sphere->faceCount; ++f)
        {
            uint32_t a, b, c;
            sphere->GetFaceIndices(f, &a, &b, &c);
            out << a << " " << b << " " << c << "\n";
        }
        sphere->UnlockIndices(false);
        sphere->UnlockVertices(false);
    }
    // Each face turned from the light toggles its three edges in a list; what is left.
    const char* script = "import sys\n"
                         "t=open(sys.argv[1]).read().split()\n"
                         "L=[float(x) for x in t[0:3]]; n=int(t[3]); P=[[float(x) for x in t[4+3*i:7+3*i]] "
                         "for i in range(n)]\n"
                         "k=4+3*n; m=int(t[k]); F=[[int(x) for x in t[k+1+3*i:k+4+3*i]] for i in range(m)]\n"
                         "E=[]\n"
                         "for a,b,c in F:\n"
                         "  u=[P[b][j]-P[a][j] for j in range(3)]; v=[P[c][j]-P[a][j] for j in range(3)]\n"
                         "  x=[u[1]*v[2]-u[2]*v[1],u[2]*v[0]-u[0]*v[2],u[0]*v[1]-u[1]*v[0]]\n"
                         "  if x[0]*L[0]+x[1]*L[1]+x[2]*L[2]<=0:\n"
                         "    for e in ((a,b),(b,c),(c,a)):\n"
                         "      f=[i for i,g in enumerate(E) if g==e or g==(e[1],e[0])]\n"
                         "      if f: E[f[0]]=E[-1]; E.pop()\n"
                         "      else: E.append(e)\n"
                         "for a,b in E: print(a,b)\n";
    const std::string scriptPath = scratch.Add(::testing::TempDir() + "silhouette.py");
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before it is run.
    std::ofstream(scriptPath) << script;
    FILE* pipe = popen(("/usr/bin/python3 " + scriptPath + " " + path).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char chunk[4096];
    // Reads to the end of the output, which may arrive in several pieces, before pclose waits for
    // the script.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        text.append(chunk, n);
    // popen succeeds as soon as the shell starts, so a missing interpreter or an error in the
    // script shows up only in this exit status.
    ASSERT_EQ(pclose(pipe), 0);
    std::vector<std::pair<uint32_t, uint32_t>> ordered;
    std::istringstream lines(text);
    for (uint32_t a, b; lines >> a >> b;)
        ordered.emplace_back(a, b);
    const std::set<std::pair<uint32_t, uint32_t>> expected = Undirected(ordered);
    // Guards against two empty results agreeing with each other.
    EXPECT_GT(expected.size(), 10u);
    EXPECT_EQ(Undirected(shadow->edges), expected);
    // The list itself: each edge in the direction it was first added, in the same order.
    EXPECT_EQ(shadow->edges, ordered);
}

TEST_F(ShadowTest, SilhouettesOfASoupAFanAndARepeatedSearchFollowTheToggleList)
{
    // The toggle list by linear search: each face turned from the light adds its three edges or
    // takes one out, the last edge filling the gap.
    auto reference = [](vn_Object* o, const D3DXVECTOR3& light)
    {
        std::vector<std::pair<uint32_t, uint32_t>> list;
        o->LockVertices();
        o->LockIndices();
        for (uint32_t f = 0; f < o->faceCount; ++f)
        {
            uint32_t i[3];
            o->GetFaceIndices(f, &i[0], &i[1], &i[2]);
            D3DXVECTOR3 c[3];
            for (int k = 0; k < 3; ++k)
                o->GetVertexPosition(i[k], &c[k]);
            D3DXVECTOR3 e1 = c[1] - c[0], e2 = c[2] - c[0], n;
            D3DXVec3Cross(&n, &e1, &e2);
            // Only the sign matters, so the normal is left unnormalised. A face exactly edge-on
            // gives 0 and is counted, as the cube's sides are.
            if (D3DXVec3Dot(&n, &light) > 0.0f) continue;
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t a = i[k], b = i[(k + 1) % 3];
                auto at = std::find_if(list.begin(), list.end(),
                                       [&](const auto& e) {
                                           return (e.first == a && e.second == b) ||
                                                  (e.first == b && e.second == a);
                                       });
                if (at == list.end())
                    list.emplace_back(a, b);
                else
                {
                    *at = list.back();
                    list.pop_back();
                }
            }
        }
        o->UnlockIndices(false);
        o->UnlockVertices(false);
        return list;
    };
    // 300 separate triangles facing down: every edge stays, more edges than the table first holds.
    std::vector<D3DXVECTOR3> p, n;
    std::vector<uint32_t> f;
    for (uint32_t t = 0; t < 300; ++t)
    {
        // Twenty triangles a row, one unit apart with legs of 0.5. None shares a vertex with
        // another, so no edge is ever met twice.
        const float x = float(t % 20), y = float(t / 20);
        for (const D3DXVECTOR3& c :
             {D3DXVECTOR3(x, y, 0), D3DXVECTOR3(x, y + 0.5f, 0), D3DXVECTOR3(x + 0.5f, y, 0)})
            p.push_back(c), n.emplace_back(0, 0, -1);
        f.insert(f.end(), {3 * t, 3 * t + 1, 3 * t + 2});
    }
    vn_Object* soup = MakeMesh(p, n, f);
    // A fan of 400 triangles about vertex 0, every other one turned over.
    p.assign(1, D3DXVECTOR3(0, 0, 0));
    n.assign(1, D3DXVECTOR3(0, 0, 1));
    f.clear();
    for (uint32_t k = 0; k <= 400; ++k)
    {
        const float a = 6.2831853f * float(k) / 401.0f;
        p.emplace_back(std::cos(a), std::sin(a), 0.1f * float(k % 3));
        n.emplace_back(0, 0, 1);
        if (k == 0) continue;
        if (k % 2)
            f.insert(f.end(), {0, k, k + 1 > 400 ? 1 : k + 1});
        else
            f.insert(f.end(), {0, k + 1 > 400 ? 1 : k + 1, k});
    }
    vn_Object* fan = MakeMesh(p, n, f);
    for (vn_Object* o : {soup, fan})
    {
        vn_Object* light = Light({0.2f, 0.1f, 1.0f});
        vn_Shadow* shadow = Cast(o, light, VN_SHADOW_VOLUME_STENCIL);
        // The same shadow searched again from other directions reuses its table.
        for (const D3DXVECTOR3& d :
             {D3DXVECTOR3(0.2f, 0.1f, 1.0f), D3DXVECTOR3(0.3f, -0.2f, -1.0f), D3DXVECTOR3(0.2f, 0.1f, 1.0f)})
        {
            auto* record = dynamic_cast<vn_LightRecord*>(light->kindData.get());
            // Changes the light in place; UpdateLight must run again before the shadow sees the
            // new direction. The third direction repeats the first, so anything left over from the
            // search in between would show.
            record->light.Direction = {d.x, d.y, d.z};
            ASSERT_TRUE(shadow->UpdateLight());
            ASSERT_TRUE(shadow->FindSilhouette());
            o->UnlockIndices(false);
            o->UnlockVertices(false);
            // Runs after the unlocks because the reference locks and unlocks the mesh itself.
            const auto expected = reference(o, shadow->lightDirection);
            EXPECT_EQ(shadow->edges, expected);
            if (o == soup && d.z > 0)
            {
                // The normals are (0, 0, -0.25), so with a light whose z is positive each dot
                // product is negative and all 300 * 3 edges stay.
                EXPECT_EQ(shadow->edges.size(), 900u);
            }
        }
    }
}

TEST_F(ShadowTest, FlattenedCornersLieWhereTheProjectionFormulaPutsThem)
{
    vn_Object* box = Box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1});
    D3DXVECTOR3 direction(1, 0.5f, -1);
    vn_Shadow* shadow = Cast(box, Light(direction), VN_SHADOW_PLANAR_FLATTEN);
    shadow->castDistance = 0.25f;
    // Tilts the plane away from the ground. The expected corners use the plane stored in the
    // shadow, so the check holds for a sloping plane as well.
    shadow->rotation[0] = 0.2f;
    ASSERT_TRUE(shadow->UpdateLight());
    ASSERT_TRUE(shadow->BuildFlattenedMesh());
    // Twelve faces with three corners each; the flattened mesh shares no vertices.
    ASSERT_EQ(shadow->vertexCount, 36u);
    const D3DXVECTOR3 n(shadow->plane.a, shadow->plane.b, shadow->plane.c);
    const float d = shadow->plane.d;
    const D3DXVECTOR3& l = shadow->lightDirection;
    void* data = nullptr;
    ASSERT_EQ(shadow->mainBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    const auto* v = static_cast<const float*>(data);
    box->LockVertices();
    box->LockIndices();
    for (uint32_t f = 0; f < box->faceCount; ++f)
    {
        uint32_t i[3];
        box->GetFaceIndices(f, &i[0], &i[1], &i[2]);
        for (int k = 0; k < 3; ++k)
        {
            D3DXVECTOR3 p;
            box->GetVertexPosition(i[k], &p);
            // Moves the corner along the light until it meets the plane. On the plane z = 0 with
            // light (1, 0.5, -1), corner (0.5, 0.5, 1) gives 1 / -1 = -1 and lands at (1.5, 1, 0).
            // The length of the light vector cancels out.
            const D3DXVECTOR3 e = p - l * ((D3DXVec3Dot(&n, &p) + d) / D3DXVec3Dot(&n, &l));
            // A vertex is four floats wide, three for the position and one holding the packed
            // colour, so corner k of face f starts at float (f * 3 + k) * 4.
            const float* got = v + (f * 3 + k) * 4;
            EXPECT_NEAR(got[0], e.x, 1e-5f);
            EXPECT_NEAR(got[1], e.y, 1e-5f);
            EXPECT_NEAR(got[2], e.z, 1e-5f);
            D3DCOLOR c;
            std::memcpy(&c, got + 3, 4);
            // The top byte is alpha: 35 percent of 255 is 89.25, stored as 89.
            EXPECT_EQ(c >> 24, 89u) << "opacity 35";
        }
    }
    box->UnlockIndices(false);
    box->UnlockVertices(false);
    shadow->mainBuffer->Unlock();
}

TEST_F(ShadowTest, ABoxOnAPlaneShadowsItByEachTechnique)
{
    Look(D3DXVECTOR3(0, -4, 20), D3DXVECTOR3(0, 0, 0));
    scene->View(0).Lighting = 0;
    vn_Object* plane = MakeSquare(4.0f);
    // The square faces -y; lay it on z = 0 facing up.
    plane->LockVertices();
    const D3DXVECTOR3 corners[4] = {{-4, -4, 0}, {-4, 4, 0}, {4, 4, 0}, {4, -4, 0}};
    for (uint32_t i = 0; i < 4; ++i)
        plane->SetVertexPosition(i, &corners[i]);
    plane->UnlockVertices(true);
    // The bounds still describe the upright square until they are computed again from the moved
    // corners.
    plane->ComputeBounds(true);
    vn_Object* box = Box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1});
    vn_Object* light = Light({1, 0, -1});
    // Deep inside the shadow, and well outside it, each checked by a ray toward the light.
    const D3DXVECTOR3 inside(1.0f, 0, 0), outside(-2.0f, 0, 0), aside(1.0f, 2.0f, 0);
    D3DXVECTOR3 toLight(-1, 0, 1);
    D3DXVec3Normalize(&toLight, &toLight);
    // Starts the rays just above the ground instead of exactly on it.
    const D3DXVECTOR3 lift(0, 0, 0.001f);
    EXPECT_EQ(scene->RayCastScene(toLight, inside + lift, nullptr, nullptr, nullptr, nullptr, plane), box);
    EXPECT_EQ(scene->RayCastScene(toLight, outside + lift, nullptr, nullptr, nullptr, nullptr, plane),
              nullptr);
    EXPECT_EQ(scene->RayCastScene(toLight, aside + lift, nullptr, nullptr, nullptr, nullptr, plane), nullptr);
    for (int technique : {0, 1, 2})
    {
        SCOPED_TRACE(technique);
        // Drops the shadow of the previous round, so that a single technique is at work in each
        // picture.
        box->alterations.clear();
        Cast(box, light, technique);
        scene->ApplyViewRenderStates(0);
        Clear();
        // The ground goes first because the shadow darkens pixels that are already drawn; the
        // box's own draw brings the shadow with it.
        ASSERT_TRUE(plane->Draw(0, true, false));
        ASSERT_TRUE(box->Draw(0, true, false));
        const POINT in = Screen(inside), out = Screen(outside), side = Screen(aside);
        const int lit = scenetest::Channel(Pixel(out.x, out.y), 8);

        EXPECT_GT(lit, 200);
        EXPECT_LT(scenetest::Channel(Pixel(in.x, in.y), 8), lit - 40);
        EXPECT_NEAR(scenetest::Channel(Pixel(side.x, side.y), 8), lit, 2);
    }
}

TEST_F(ShadowTest, LightsThatCastNoShadow)
{
    vn_Object* box = Box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1});
    D3DXVECTOR3 pivot;
    box->GetPivotPoint(&pivot, 4, true);
    // A point light at the pivot has no direction.
    vn_Shadow* atPivot = Cast(box, Light({0, 0, -1}, D3DLIGHT_POINT, pivot), VN_SHADOW_PLANAR_FLATTEN);
    // The shadows made here pile up on the one box, but each is drawn directly through its own
    // pointer, so they do not affect one another.
    EXPECT_FALSE(atPivot->Draw(0));
    // A light along the ground: the projection has no crossing.
    vn_Shadow* grazing = Cast(box, Light({1, 0, 0}), VN_SHADOW_PLANAR_FLATTEN);
    // The light is at right angles to the ground's normal, so the divisor of the projection
    // formula is 0.
    EXPECT_FALSE(grazing->Draw(0));
    EXPECT_FALSE(grazing->mainBuffer);
    // A deleted light.
    vn_Object* l = Light({0, 0, -1});
    vn_Shadow* orphan = Cast(box, l, VN_SHADOW_PLANAR_FLATTEN);
    scene->DeleteObject(&l, false);
    EXPECT_FALSE(orphan->Draw(0));
    // An unknown technique draws nothing.
    vn_Shadow* odd = Cast(box, Light({0, 0, -1}), 7);
    EXPECT_FALSE(odd->Draw(0));
}

TEST_F(ShadowTest, AMaterialOverrideLendsTheShadowForOneDrawAndPutsEverythingBack)
{
    vn_Object* box = Box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1});
    vn_Object* floor = MakeSquare(3.0f);
    // Hidden on purpose: a draw that turned the flag on for its own use and left it on would be
    // caught at the end.
    floor->flags &= ~uint32_t(VN_OF_VISIBLE);
    vn_Shadow* shadow = Cast(box, Light({1, 0, -1}), VN_SHADOW_MATERIAL_OVERRIDE);
    // Without materials on the override object the projected quad is drawn instead.
    shadow->override = qk_HandleOf(floor);
    EXPECT_TRUE(shadow->Draw(0));
    vn_Material* m = Material("Floor", {1, 1, 1, 1});
    // Gives the material a stage with no image, so an image still there after the draw could only
    // have come from the shadow.
    m->stages.push_back(std::make_unique<vn_TextureStage>(0, scene));
    floor->SetMaterial(m, 0);
    m->opacity = 80.0f;
    EXPECT_TRUE(shadow->Draw(0));
    EXPECT_EQ(m->opacity, 80.0f);
    EXPECT_EQ(m->stages[0]->image, nullptr);
    EXPECT_FALSE(floor->flags & VN_OF_VISIBLE);
    // A deleted override object: the projected quad again.
    scene->DeleteObject(&floor, false);
    EXPECT_TRUE(shadow->Draw(0));
}
