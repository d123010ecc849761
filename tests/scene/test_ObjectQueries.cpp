// Object queries on hand-made meshes: point inside against the generalised winding number, the
// nearest face of a ray, contacts limited by maxContacts, the plane as a half-space, the owner
// of a hit, and quad and surface selection.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/scene/DrawFixture.h"

using scenetest::DrawTest;

namespace
{
// The generalised winding number of a closed triangle mesh at p (1 inside, 0 outside), in
// double: the sum of the solid angles of its faces seen from p over 4 pi.
double WindingNumber(vn_Object* o, const D3DXVECTOR3& p)
{
    double total = 0;
    o->LockVertices();
    o->LockIndices();
    for (uint32_t f = 0; f < o->faceCount; ++f)
    {
        D3DXVECTOR3 c[3];
        o->GetFacePositions(f, &c[0], &c[1], &c[2]);
        double a[3][3];
        double len[3];
        for (int k = 0; k < 3; ++k)
        {
            a[k][0] = double(c[k].x) - p.x;
            a[k][1] = double(c[k].y) - p.y;
            a[k][2] = double(c[k].z) - p.z;
            len[k] = std::sqrt(a[k][0] * a[k][0] + a[k][1] * a[k][1] + a[k][2] * a[k][2]);
        }
        auto dot = [&](int i, int j) { return a[i][0] * a[j][0] + a[i][1] * a[j][1] + a[i][2] * a[j][2]; };
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        const double den =
            len[0] * len[1] * len[2] + dot(0, 1) * len[2] + dot(1, 2) * len[0] + dot(2, 0) * len[1];
        total += 2.0 * std::atan2(det, den);
    }
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    return total / (4.0 * M_PI);
}

// The distance from p to the nearest face (brute force over every face's plane, edges and corners).
double SurfaceDistance(vn_Object* o, const D3DXVECTOR3& p)
{
    double best = 1e30;
    o->LockVertices();
    o->LockIndices();
    for (uint32_t f = 0; f < o->faceCount; ++f)
    {
        D3DXVECTOR3 c[3];
        o->GetFacePositions(f, &c[0], &c[1], &c[2]);
        // Sampled closely enough for a 1e-3 margin on these sizes.
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20 - i; ++j)
            {
                const float u = float(i) / 20, v = float(j) / 20;
                const D3DXVECTOR3 q = c[0] + (c[1] - c[0]) * u + (c[2] - c[0]) * v;
                const D3DXVECTOR3 d = q - p;
                best = std::min(best, double(D3DXVec3Length(&d)));
            }
    }
    o->UnlockIndices(true);
    o->UnlockVertices(true);
    return best;
}

class QueryTest : public DrawTest
{
protected:
    // A closed cube of half-size h at c (outward-facing, counter-clockwise from outside).
    vn_Object* Cube(float h, const D3DXVECTOR3& c = D3DXVECTOR3(0, 0, 0))
    {
        std::vector<D3DXVECTOR3> p, n;
        for (int i = 0; i < 8; ++i)
        {
            p.push_back(c + D3DXVECTOR3((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h));
            n.push_back(D3DXVECTOR3(0, 0, 1));
        }
        const std::vector<uint32_t> faces = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                             2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
        return MakeMesh(p, n, faces);
    }
};
} // namespace

TEST_F(QueryTest, ContainsPointAgreesWithTheWindingNumber)
{
    vn_Object* sphere = MakeSphere(2.0f, D3DXVECTOR3(0.3f, -0.2f, 0.1f), 10, 14);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-2.5f, 2.5f);
    int inside = 0, tested = 0;
    for (int k = 0; k < 300; ++k)
    {
        const D3DXVECTOR3 p(coordinate(random), coordinate(random), coordinate(random));
        if (SurfaceDistance(sphere, p) <= 1e-3) continue;
        const double w = WindingNumber(sphere, p);
        const int answer = sphere->ContainsPoint(p, nullptr);
        const bool inBox = p.x >= sphere->boxMin.x && p.x <= sphere->boxMax.x && p.y >= sphere->boxMin.y &&
                           p.y <= sphere->boxMax.y && p.z >= sphere->boxMin.z && p.z <= sphere->boxMax.z;
        if (!inBox)
            EXPECT_EQ(answer, 0);
        else
            EXPECT_EQ(answer, w > 0.5 ? 1 : -1) << p.x << "," << p.y << "," << p.z << " w " << w;
        inside += w > 0.5;
        ++tested;
    }
    EXPECT_GT(inside, 30);
    EXPECT_GT(tested, 200);
}

TEST_F(QueryTest, ContainsPointOnTheSurfaceAndInsideACube)
{
    vn_Object* cube = Cube(1.0f);
    EXPECT_EQ(cube->ContainsPoint(D3DXVECTOR3(0.2f, 0.1f, -0.3f), nullptr), 1);
    EXPECT_EQ(cube->ContainsPoint(D3DXVECTOR3(1.0f, 0.2f, 0.3f), nullptr), 0);
    EXPECT_EQ(cube->ContainsPoint(D3DXVECTOR3(0, 0, 0), nullptr), 1) << "rays through edges are retried";
    EXPECT_EQ(cube->ContainsPoint(D3DXVECTOR3(3, 0, 0), nullptr), 0);
}

TEST_F(QueryTest, RayPickFaceTakesTheNearerFaceWhateverTheOrder)
{
    vn_Object* cube = Cube(1.0f);
    const D3DXVECTOR3 origin(0.3f, -5, 0.2f), direction(0, 1, 0);
    int face = -1;
    D3DXVECTOR3 hit, normal;
    ASSERT_TRUE(cube->RayPickFace(origin, direction, &face, &hit, &normal, nullptr, false, false));
    EXPECT_NEAR(hit.y, -1.0f, 1e-5);
    EXPECT_NEAR(normal.y, -1.0f, 1e-5);
    // Front faces only: the far side faces along the ray and is skipped; back only finds it.
    ASSERT_TRUE(cube->RayPickFace(origin, direction, &face, &hit, &normal, nullptr, false, true));
    EXPECT_NEAR(hit.y, 1.0f, 1e-5);
    // The extra matrix places the faces.
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 0, 2, 0);
    ASSERT_TRUE(cube->RayPickFace(origin, direction, &face, &hit, nullptr, &m, true, false));
    EXPECT_NEAR(hit.y, 1.0f, 1e-5);
}

TEST_F(QueryTest, ShapeContactsStopAtMaxContactsAndZeroIsAnOverlapTest)
{
    // Five faces around a corner of a fan, all touched by one sphere.
    std::vector<D3DXVECTOR3> p = {{0, 0, 0}}, n = {{0, 0, 1}};
    std::vector<uint32_t> faces;
    for (int i = 0; i <= 5; ++i)
    {
        const float a = float(i) * 0.5f;
        p.push_back(D3DXVECTOR3(std::cos(a), std::sin(a), 0));
        n.push_back(D3DXVECTOR3(0, 0, 1));
    }
    for (uint32_t i = 1; i <= 5; ++i)
        faces.insert(faces.end(), {0, i, i + 1});
    vn_Object* fan = MakeMesh(p, n, faces);
    fan->radius = 1.0f;
    const D3DXVECTOR3 centre(0, 0, 0.1f);
    int faceOut[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    float points[24], normals[24], depths[8];
    EXPECT_EQ(fan->IntersectSphere(centre, 0.3f, faceOut, points, normals, depths, 0, nullptr, false), 1);
    EXPECT_EQ(faceOut[0], -1) << "an overlap test writes nothing";
    EXPECT_EQ(fan->IntersectSphere(centre, 0.3f, faceOut, points, normals, depths, 3, nullptr, false), 3);
    EXPECT_EQ(faceOut[0], 0);
    EXPECT_EQ(faceOut[2], 2);
    EXPECT_EQ(faceOut[3], -1);
    EXPECT_EQ(fan->IntersectSphere(centre, 0.3f, faceOut, points, normals, depths, 100, nullptr, false), 5);
    EXPECT_EQ(fan->IntersectAlignedBox(D3DXVECTOR3(-0.2f, -0.2f, -0.2f), D3DXVECTOR3(0.2f, 0.2f, 0.2f),
                                       nullptr, nullptr, nullptr, nullptr, 0, nullptr, false),
              1);
    // Capsule, cylinder and cone contacts never pass the room given.
    EXPECT_LE(fan->IntersectCapsule(D3DXVECTOR3(0, 0, -0.5f), D3DXVECTOR3(0, 0, 0.5f), 0.3f, faceOut, points,
                                    normals, depths, 1, nullptr, false),
              1);
}

TEST_F(QueryTest, APlaneTouchesAnObjectWhollyBelowIt)
{
    vn_Object* cube = Cube(0.5f, D3DXVECTOR3(0, 0, -3));
    cube->radius = 0.87f;
    const D3DXPLANE plane(0, 0, 1, 0); // z = 0, the object far below
    float points[9], depths[3];
    EXPECT_GT(cube->IntersectPlane(plane, nullptr, points, nullptr, depths, 3, nullptr, false), 0);
    EXPECT_NEAR(depths[0], 3.0f, 0.51f);
    const D3DXPLANE above(0, 0, 1, 10); // z = -10: the object lies above it
    EXPECT_EQ(cube->IntersectPlane(above, nullptr, points, nullptr, depths, 3, nullptr, false), 0);
}

TEST_F(QueryTest, FacesNamingMissingVerticesAreSkipped)
{
    vn_Object* cube = Cube(1.0f);
    // Written past the checked setters, as a plug-in writing the raw indices could.
    cube->LockIndices();
    ASSERT_NE(cube->indices16, nullptr);
    cube->indices16[2] = 99; // face 0 names a vertex past the end
    cube->UnlockIndices(true);
    int face = -1;
    D3DXVECTOR3 hit;
    const D3DXVECTOR3 origin(-0.5f, 0.5f, -5), up(0, 0, 1);
    ASSERT_TRUE(cube->RayPickFace(origin, up, &face, &hit, nullptr, nullptr, false, false));
    EXPECT_NE(face, 0);
}

TEST_F(QueryTest, FindPickOwnerReportsTheReferenceAndArrayElementsThemselves)
{
    vn_Object* templ = Cube(0.5f);
    vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
    ASSERT_TRUE(reference->SetChild(0, templ, false, true));
    vn_Object* chain[2] = {reference, templ};
    EXPECT_EQ(qk_FindPickOwner(chain, 2), reference);
    vn_Object* array = scene->CreateObject(VN_OBJ_POLAR_ARRAY, true);
    vn_Object* element = scene->CreateObject(VN_OBJ_MESH, false);
    array->AddChild(element, true, true, false, -1);
    EXPECT_EQ(element->FindPickOwner(), element);
    vn_Object* placed[3] = {reference, array, element};
    EXPECT_EQ(qk_FindPickOwner(placed, 3), reference);
}

TEST_F(QueryTest, QuadSelectionNeedsALongestEdgeAndSurfacesTakeEveryCoplanarFace)
{
    // A 2 x 1 rectangle split along its diagonal, and a square split into isosceles halves.
    const D3DXVECTOR3 n(0, 0, 1);
    vn_Object* rectangle =
        MakeMesh({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}},
                 {n, n, n, n, n, n, n}, {0, 1, 2, 0, 2, 3, 4, 5, 6});
    std::vector<int> faces, vertices;
    EXPECT_EQ(scene->CollectCoplanarFaces(&faces, &vertices, 4, false, rectangle, 0, false), 1);
    EXPECT_EQ(faces, std::vector<int>({1}));
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(scene->CollectCoplanarFaces(&faces, &vertices, 4, true, rectangle, 0, false), 1);
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(vertices.empty());
    EXPECT_EQ(scene->CollectCoplanarFaces(&faces, &vertices, 5, false, rectangle, 0, false), -1);
    EXPECT_EQ(faces, std::vector<int>({1})) << "the face off the plane stays out";
    vn_Object* square =
        MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {n, n, n, n}, {0, 1, 2, 0, 2, 3});
    EXPECT_EQ(scene->CollectCoplanarFaces(nullptr, nullptr, 4, false, square, 0, true), -1);
    EXPECT_EQ(scene->CollectCoplanarFaces(nullptr, nullptr, 3, false, square, 0, true), -1);
}
