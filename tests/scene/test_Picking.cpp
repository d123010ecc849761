// Picking at a screen point against a brute-force ray cast in double over every front face
// placed in the world and against an ID render (each pickable owner in a colour of its own); the
// precedence of
// screen-space objects, points and lines, ties, and the walk never writing the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "tests/scene/DrawFixture.h"

using scenetest::DrawTest;

namespace
{
class PickTest : public DrawTest
{
protected:
    vn_Object* Pick(int x, int y)
    {
        D3DXVECTOR3 origin, direction;
        EXPECT_TRUE(scene->ScreenPointToRay(&origin, &direction, x, y, 0, false));
        return scene->PickObjectAt(x, y, direction, origin);
    }
    vn_Object* ScreenBlit(float left, float top, float right, float bottom)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_SCREEN_BLIT, true);
        o->flags |= VN_OF_VISIBLE;
        o->fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
        EXPECT_TRUE(o->AllocateGeometry(4, 0));
        o->LockVertices();
        o->SetScreenVertex(0, left, top, 0, 1);
        o->SetScreenVertex(1, right, top, 0, 1);
        o->SetScreenVertex(2, left, bottom, 0, 1);
        o->SetScreenVertex(3, right, bottom, 0, 1);
        o->UnlockVertices(true);
        return o;
    }
    vn_Object* Point(const D3DXVECTOR3& at)
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_POINT, true);
        o->flags |= VN_OF_VISIBLE;
        o->fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
        EXPECT_TRUE(o->AllocateGeometry(1, 0));
        o->LockVertices();
        o->SetVertexPosition(0, &at);
        o->UnlockVertices(true);
        o->boxMin = o->boxMax = at;
        return o;
    }
    // A hidden sphere template of random size and place drawn through a visible Reference at a
    // random offset (its box wide enough for any view here).
    vn_Object* RandomReference(std::mt19937& random, std::uniform_real_distribution<float>& spread,
                               std::uniform_real_distribution<float>& size, vn_Object** templOut)
    {
        vn_Object* templ = MakeSphere(size(random), D3DXVECTOR3(spread(random), 0, spread(random)), 8, 12);
        templ->flags &= ~uint32_t(VN_OF_VISIBLE);
        vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
        reference->flags |= VN_OF_VISIBLE;
        if (!reference->SetChild(0, templ, false, true)) return nullptr;
        D3DXMatrixTranslation(&reference->local, spread(random), spread(random) * 0.5f - 2.0f,
                              spread(random));
        reference->boxMin = D3DXVECTOR3(-100, -100, -100);
        reference->boxMax = D3DXVECTOR3(100, 100, 100);
        *templOut = templ;
        return reference;
    }
};

// The nearest front face hit of the ray in double, over every listed object's faces placed by
// its world matrix: the object hit, or null.
struct Placed
{
    vn_Object* object;
    vn_Object* owner;
    D3DXMATRIX world;
};
vn_Object* BruteForce(const std::vector<Placed>& placed, const D3DXVECTOR3& o, const D3DXVECTOR3& d,
                      double* best)
{
    vn_Object* answer = nullptr;
    *best = 1e300;
    for (const Placed& p : placed)
    {
        p.object->LockVertices();
        p.object->LockIndices();
        for (uint32_t f = 0; f < p.object->faceCount; ++f)
        {
            D3DXVECTOR3 c[3];
            p.object->GetFacePositions(f, &c[0], &c[1], &c[2]);
            double v[3][3];
            for (int k = 0; k < 3; ++k)
            {
                D3DXVec3TransformCoord(&c[k], &c[k], &p.world);
                v[k][0] = c[k].x;
                v[k][1] = c[k].y;
                v[k][2] = c[k].z;
            }
            const double e1[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
            const double e2[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
            const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
            if (n[0] * d.x + n[1] * d.y + n[2] * d.z > 0) continue; // back face
            const double pv[3] = {d.y * e2[2] - d.z * e2[1], d.z * e2[0] - d.x * e2[2],
                                  d.x * e2[1] - d.y * e2[0]};
            const double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
            if (std::fabs(det) < 1e-12) continue;
            const double t0[3] = {o.x - v[0][0], o.y - v[0][1], o.z - v[0][2]};
            const double u = (t0[0] * pv[0] + t0[1] * pv[1] + t0[2] * pv[2]) / det;
            if (u < 0 || u > 1) continue;
            const double q[3] = {t0[1] * e1[2] - t0[2] * e1[1], t0[2] * e1[0] - t0[0] * e1[2],
                                 t0[0] * e1[1] - t0[1] * e1[0]};
            const double w = (d.x * q[0] + d.y * q[1] + d.z * q[2]) / det;
            if (w < 0 || u + w > 1) continue;
            const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
            if (t >= 0 && t < *best)
            {
                *best = t;
                answer = p.owner;
            }
        }
        p.object->UnlockIndices(true);
        p.object->UnlockVertices(true);
    }
    return answer;
}
} // namespace

TEST_F(PickTest, RandomScenesAgreeWithABruteForceCast)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f), size(0.3f, 1.0f);
    std::vector<Placed> placed;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Plain spheres, hidden templates seen through References, and a Group holding one.
    for (int k = 0; k < 6; ++k)
    {
        const D3DXVECTOR3 c(spread(random), spread(random) * 0.5f, spread(random));
        vn_Object* s = MakeSphere(size(random), c, 8, 12);
        if (k % 3 == 0) s->SetName("@generated");
        placed.push_back({s, s, identity});
    }
    for (int k = 0; k < 3; ++k)
    {
        vn_Object* templ = nullptr;
        vn_Object* reference = RandomReference(random, spread, size, &templ);
        ASSERT_NE(reference, nullptr);
        placed.push_back({templ, reference, reference->local});
    }
    // At-sign names pass the pick to the parent: a top-level one stays (no parent).
    int compared = 0;
    for (int y = 40; y < 480; y += 37)
        for (int x = 30; x < 640; x += 41)
        {
            D3DXVECTOR3 origin, direction;
            ASSERT_TRUE(scene->ScreenPointToRay(&origin, &direction, x, y, 0, false));
            double t = 0;
            vn_Object* expected = BruteForce(placed, origin, direction, &t);
            // Away from silhouettes and near ties, where float and double may disagree.
            double tShifted = 0;
            D3DXVECTOR3 o2, d2;
            scene->ScreenPointToRay(&o2, &d2, x + 1, y + 1, 0, false);
            if (BruteForce(placed, o2, d2, &tShifted) != expected) continue;
            EXPECT_EQ(scene->PickObjectAt(x, y, direction, origin), expected) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 100);
    for (vn_Object* o : scene->Objects())
        EXPECT_EQ(o->parent, nullptr) << "the walk leaves the tree as it was";
    for (Placed& p : placed)
        if (p.object->parent) ADD_FAILURE() << "a template got a parent";
}

TEST_F(PickTest, ScreenSpaceBeatsPointsAndLinesWhichBeatMeshes)
{
    vn_Object* square = MakeSquare(2.0f, -5.0f);
    const POINT centre = Screen(D3DXVECTOR3(0, -5, 0));
    EXPECT_EQ(Pick(centre.x, centre.y), square);
    vn_Object* point = Point(D3DXVECTOR3(0, 0, 0));
    const POINT p = Screen(D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(Pick(p.x, p.y), point) << "a point beats the nearer mesh";
    vn_Object* lower = ScreenBlit(float(p.x - 20), float(p.y - 20), float(p.x + 20), float(p.y + 20));
    vn_Object* upper = ScreenBlit(float(p.x - 10), float(p.y - 10), float(p.x + 10), float(p.y + 10));
    EXPECT_EQ(Pick(p.x, p.y), upper) << "the blit met last wins";
    EXPECT_EQ(Pick(p.x + 15, p.y), lower);
}

TEST_F(PickTest, APointIsHitWithinFourPixels)
{
    const POINT p = Screen(D3DXVECTOR3(0, 0, 0));
    vn_Object* point = Point(D3DXVECTOR3(0, 0, 0));
    struct Case
    {
        int dx, dy;
        bool hit;
    } cases[] = {{0, 0, true}, {4, 0, true}, {0, -4, true}, {3, 3, true}, {5, 0, false}, {4, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Pick(p.x + c.dx, p.y + c.dy) == point, c.hit) << c.dx << "," << c.dy;
}

TEST_F(PickTest, EqualDistancesKeepTheFirstAndCamerasAreNotPickedWhileRunning)
{
    vn_Object* first = MakeSquare(1.0f);
    vn_Object* second = MakeSquare(1.0f);
    EXPECT_EQ(Pick(320, 240), first);
    (void)second;
    vn_Object* camera = MakeSquare(1.0f, -3.0f);
    camera->kind = VN_OBJ_CAMERA;
    player.playState = VN_PLAY_STOPPED;
    EXPECT_EQ(Pick(320, 240), camera);
    player.playState = VN_PLAY_RUNNING;
    EXPECT_EQ(Pick(320, 240), first);
}

TEST_F(PickTest, AHiddenReferenceHidesItsTemplateAndDistanceCullingHidesFarObjects)
{
    vn_Object* templ = MakeSquare(1.0f);
    templ->flags &= ~uint32_t(VN_OF_VISIBLE);
    EXPECT_EQ(Pick(320, 240), nullptr);
    vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
    reference->flags &= ~uint32_t(VN_OF_VISIBLE);
    ASSERT_TRUE(reference->SetChild(0, templ, false, true));
    reference->boxMin = D3DXVECTOR3(-2, -2, -2);
    reference->boxMax = D3DXVECTOR3(2, 2, 2);
    EXPECT_EQ(Pick(320, 240), nullptr);
    reference->flags |= VN_OF_VISIBLE;
    EXPECT_EQ(Pick(320, 240), reference);
    vn_Object* far = MakeSquare(3.0f, 4.0f);
    far->farDistance = 100.0f; // 14 units away: beyond 10
    reference->flags &= ~uint32_t(VN_OF_VISIBLE);
    EXPECT_EQ(Pick(320, 240), nullptr);
    far->farDistance = 400.0f;
    EXPECT_EQ(Pick(320, 240), far);
}

// Every owner drawn in a flat colour of its own (emissive only, no ambient or specular): each
// pixel inside a patch of one colour, away from silhouettes, must pick the owner of that colour,
// and a background patch nothing. Spheres, hidden templates seen through References with their
// own materials, a moved Group whose at-sign child passes the pick to it, a Rect Array whose
// References pass it to the array.
TEST_F(PickTest, RandomScenesAgreeWithAnIdRender)
{
    std::mt19937 random(23);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f), size(0.3f, 0.9f);
    std::map<D3DCOLOR, vn_Object*> owners;
    std::vector<vn_Object*> references;
    int next = 0;
    auto paint = [&](vn_Object* drawn, vn_Object* owner)
    {
        const int k = next++;
        const D3DCOLOR colour =
            D3DCOLOR((60 + 60 * (k % 4)) << 16 | (60 + 60 * ((k / 4) % 4)) << 8 | (60 + 60 * ((k / 16) % 4)));
        vn_Material* m = Material("Id", {0, 0, 0, 1});
        m->deviceMaterial.Emissive = {float((colour >> 16) & 0xFF) / 255.0f,
                                      float((colour >> 8) & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f, 1};
        drawn->SetMaterial(m, 0);
        owners[colour] = owner;
    };
    scene->View(0).AmbientColor = 0;
    scene->View(0).SpecHighlights = 0;
    for (int k = 0; k < 8; ++k)
    {
        vn_Object* s = MakeSphere(size(random),
                                  D3DXVECTOR3(spread(random), spread(random) * 0.5f, spread(random)), 8, 12);
        if (k % 4 == 1) s->SetName("@generated"); // top level: nothing above to pass the pick to
        paint(s, s);
    }
    for (int k = 0; k < 3; ++k)
    {
        vn_Object* templ = nullptr;
        vn_Object* reference = RandomReference(random, spread, size, &templ);
        ASSERT_NE(reference, nullptr);
        // A template with a material slot takes the Reference's first material in its place.
        templ->SetMaterial(Material("Template", {1, 1, 1, 1}), 0);
        paint(reference, reference);
        references.push_back(reference);
    }
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    group->flags |= VN_OF_VISIBLE;
    D3DXMatrixTranslation(&group->local, 0.5f, -1.0f, 1.5f);
    for (int k = 0; k < 2; ++k)
    {
        vn_Object* child = MakeSphere(0.6f, D3DXVECTOR3(k ? 1.2f : -1.2f, 0, 0), 8, 12);
        ASSERT_TRUE(Adopt(group, child));
        if (k == 1) child->SetName("@part");
        paint(child, k == 1 ? group : child);
    }
    group->boxMin = D3DXVECTOR3(-100, -100, -100);
    group->boxMax = D3DXVECTOR3(100, 100, 100);
    // A Rect Array's References: a pick on an instance is the array's.
    vn_Object* array = scene->CreateObject(VN_OBJ_RECT_ARRAY, true);
    array->flags |= VN_OF_VISIBLE;
    array->boxMin = D3DXVECTOR3(-100, -100, -100);
    array->boxMax = D3DXVECTOR3(100, 100, 100);
    vn_Object* instanced = MakeSphere(0.5f, D3DXVECTOR3(0, 0, 0), 8, 12);
    instanced->flags &= ~uint32_t(VN_OF_VISIBLE);
    paint(instanced, array); // both instances show the template's own paint
    for (int k = 0; k < 2; ++k)
    {
        vn_Object* instance = scene->CreateObject(VN_OBJ_REFERENCE, false);
        instance->flags |= VN_OF_VISIBLE;
        ASSERT_TRUE(instance->SetChild(0, instanced, false, true));
        D3DXMatrixTranslation(&instance->local, -2.5f + 5.0f * float(k), -3.0f, -2.2f);
        instance->boxMin = D3DXVECTOR3(-100, -100, -100);
        instance->boxMax = D3DXVECTOR3(100, 100, 100);
        ASSERT_TRUE(array->AddChild(instance, true, true, false, -1));
    }

    Clear();
    ASSERT_TRUE(scene->RenderView(0, true));
    const std::vector<D3DCOLOR> pixels = Pixels();
    auto at = [&](int x, int y) { return pixels[size_t(y) * 640 + size_t(x)]; };
    int hits = 0, misses = 0;
    std::map<vn_Object*, int> seen;
    for (int y = 3; y < 477; y += 6)
        for (int x = 3; x < 637; x += 6)
        {
            const D3DCOLOR c = at(x, y);
            bool flat = true;
            for (int dy = -2; dy <= 2 && flat; ++dy)
                for (int dx = -2; dx <= 2 && flat; ++dx)
                    flat = at(x + dx, y + dy) == c;
            if (!flat) continue;
            vn_Object* expected = nullptr;
            if (c != 0)
            {
                auto found = owners.find(c);
                ASSERT_NE(found, owners.end()) << std::hex << c << " is no owner's colour";
                expected = found->second;
                ++seen[expected];
                ++hits;
            }
            else
                ++misses;
            EXPECT_EQ(Pick(x, y), expected) << x << "," << y;
        }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
    EXPECT_GE(seen.size(), size_t(9)) << "most owners show";
    EXPECT_GT(seen[group], 0) << "the at-sign child picks its group";
    EXPECT_GT(seen[array], 0) << "an array's instance picks the array";
    for (vn_Object* r : references)
        EXPECT_GT(seen[r], 0) << "each Reference shows in its own paint";
}

// Rays aimed at the rims of a flat square and a sphere, a hair inside and outside and from near
// and far: a pick finds the object exactly when its front faces are hit, so the bound tests in
// front of the face test never refuse a ray that reaches a face.
TEST_F(PickTest, BoundTestsNeverRefuseARayThatHitsAFace)
{
    vn_Object* square = MakeSquare(1.0f);
    vn_Object* sphere = MakeSphere(0.7f, D3DXVECTOR3(3, 1, 0.5f), 8, 12);
    std::mt19937 random(31);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int hits = 0, misses = 0;
    for (vn_Object* target : {square, sphere})
    {
        target->flags |= VN_OF_VISIBLE;
        vn_Object* other = target == square ? sphere : square;
        other->flags &= ~uint32_t(VN_OF_VISIBLE);
        for (int k = 0; k < 600; ++k)
        {
            // A point on the rim of the target's box, nudged by a few ulps either way.
            D3DXVECTOR3 at = target->boxMin;
            for (int a = 0; a < 3; ++a)
            {
                const float lo = (&target->boxMin.x)[a], hi = (&target->boxMax.x)[a];
                (&at.x)[a] =
                    (k + a) % 3 == 0 ? (unit(random) < 0.5f ? lo : hi) : lo + (hi - lo) * unit(random);
                const float nudge =
                    float(int(random() % 9) - 4) * 1e-7f * std::max(1.0f, std::fabs((&at.x)[a]));
                (&at.x)[a] += nudge;
            }
            const float reach = k % 2 ? 12.0f : 900.0f;
            const D3DXVECTOR3 from(unit(random) * 4 - 2, -reach, unit(random) * 4 - 2);
            const D3DXVECTOR3 direction = at - from;
            D3DXMATRIX identity;
            D3DXMatrixIdentity(&identity);
            int face = -1;
            D3DXVECTOR3 point;
            const bool faceHit =
                target->RayPickFace(from, direction, &face, &point, nullptr, &identity, true, false);
            EXPECT_EQ(scene->PickObjectAt(0, 0, direction, from) == target, faceHit) << k;
            ++(faceHit ? hits : misses);
        }
        other->flags |= VN_OF_VISIBLE;
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
}

// Screen vertices a plug-in set far off the screen (beyond the 32-bit range) neither wrap to the
// other side nor make the hit test slow: the blit still covers the screen points between.
TEST_F(PickTest, ScreenCornersFarOffTheScreenKeepTheirOutlineOnIt)
{
    vn_Object* wide = ScreenBlit(0.0f, 0.0f, 3e9f, 100.0f);
    EXPECT_EQ(Pick(100, 50), wide);
    vn_Object* tall = ScreenBlit(200.0f, -1e20f, 300.0f, 1e20f);
    EXPECT_EQ(Pick(250, 400), tall);
    EXPECT_EQ(Pick(400, 400), nullptr);
}
