// The one collision class's dispatch against ODE itself: what ODE does when each shape is a class
// of its own, measured with recording classes, and what our single class gives through dCollide.
//
// ODE (as Debian builds it) takes four user classes and forgets them only at its last close, so
// this program of its own first opens ODE once per group of four shapes, registers one recording
// class per shape in the shapes' registration order and records, for both argument orders of
// every pair, which class's collider ODE ran, on which geometry first, and whether it flipped the
// contact. Only then is the scene's class registered: for every pair of real shapes, dCollide on
// it must equal the collider the recording names, called in the recorded order and flipped alike.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "scene/PhysicsClass.h"
#include "tests/scene/DrawFixture.h"

namespace
{
// The seven shapes in registration order (rank 0 first).
constexpr int kByRank[7] = {VN_SHAPE_MESH, VN_SHAPE_BOX,   VN_SHAPE_SPHERE,  VN_SHAPE_CAPSULE,
                            VN_SHAPE_CONE, VN_SHAPE_PLANE, VN_SHAPE_CYLINDER};
// Groups of four ranks that hold every pair of ranks.
constexpr int kGroups[5][4] = {{0, 1, 2, 3}, {0, 4, 5, 6}, {1, 4, 5, 6}, {2, 4, 5, 6}, {3, 4, 5, 6}};

// What ODE did for dCollide(a, b).
struct Recipe
{
    bool known = false;
    int rowShape = -1, columnShape = -1; // the classes of the collider ODE ran
    bool aFirst = false;                 // the collider's first geometry was a
    bool flipped = false;                // ODE negated the normal and exchanged the geometries
};
// By the shapes of a and b.
Recipe g_recipes[7][7];

// The group being recorded: the class number and shape of each slot, and the last collider call.
int g_classes[4] = {-1, -1, -1, -1};
int g_shapes[4] = {-1, -1, -1, -1};
struct Call
{
    int row = -1, column = -1;
    dGeomID first = nullptr, second = nullptr;
};
Call g_call;

template <int Row, int Column> int Record(dGeomID o1, dGeomID o2, int, dContactGeom* contact, int)
{
    g_call = Call{Row, Column, o1, o2};
    std::memset(contact, 0, sizeof *contact);
    contact->normal[0] = 1;
    contact->depth = 0.125;
    contact->g1 = o1;
    contact->g2 = o2;
    contact->side1 = 1;
    contact->side2 = 2;
    return 1;
}

template <int Row, int... Columns> dColliderFn* RowCollider(int num, std::integer_sequence<int, Columns...>)
{
    dColliderFn* fns[] = {&Record<Row, Columns>...};
    for (int c = 0; c < 4; ++c)
        if (g_classes[c] == num) return fns[c];
    return nullptr;
}

template <int Row> dColliderFn* GetCollider(int num)
{
    return RowCollider<Row>(num, std::make_integer_sequence<int, 4>{});
}

void InfiniteBox(dGeomID, dReal aabb[6])
{
    for (int i = 0; i < 6; ++i)
        aabb[i] = (i % 2 ? 1 : -1) * dInfinity;
}

template <int Slot> int Register()
{
    dGeomClass c{};
    c.bytes = 1;
    c.collider = &GetCollider<Slot>;
    c.aabb = &InfiniteBox;
    return dCreateGeomClass(&c);
}

void RecordGroup(const int (&ranks)[4])
{
    ASSERT_NE(dInitODE2(0), 0);
    const int numbers[4] = {Register<0>(), Register<1>(), Register<2>(), Register<3>()};
    // Two geometries per class, so that a shape meets itself too.
    dGeomID geoms[4][2];
    for (int s = 0; s < 4; ++s)
    {
        g_classes[s] = numbers[s];
        g_shapes[s] = kByRank[ranks[s]];
        geoms[s][0] = dCreateGeom(numbers[s]);
        geoms[s][1] = dCreateGeom(numbers[s]);
    }
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            dGeomID a = geoms[x][0], b = geoms[y][x == y ? 1 : 0];
            g_call = Call{};
            dContactGeom contact{};
            const int n = dCollide(a, b, 1, &contact, sizeof contact);
            ASSERT_EQ(n, 1) << "ranks " << ranks[x] << ", " << ranks[y];
            Recipe& r = g_recipes[g_shapes[x]][g_shapes[y]];
            r.known = true;
            r.rowShape = g_shapes[g_call.row];
            r.columnShape = g_shapes[g_call.column];
            r.aFirst = g_call.first == a;
            r.flipped = contact.normal[0] < 0;
            // ODE's contact always names dCollide's own arguments in their order.
            EXPECT_EQ(contact.g1, a);
            EXPECT_EQ(contact.g2, b);
            EXPECT_EQ(contact.side1, r.flipped ? 2 : 1);
        }
    for (auto& pair : geoms)
        for (dGeomID g : pair)
            dGeomDestroy(g);
    dCloseODE();
}

dContactGeom* At(std::vector<dContact>& c, int i)
{
    return &c[size_t(i)].geom;
}

class PhysicsDispatchTest : public scenetest::DrawTest
{
protected:
    static void SetUpTestSuite()
    {
        for (const auto& group : kGroups)
            RecordGroup(group);
    }
    void SetUp() override
    {
        DrawTest::SetUp();
        ASSERT_TRUE(scene->InitPhysics());
    }
    vn_Object* Place(int shape, const D3DXVECTOR3& centre)
    {
        vn_Object* o = nullptr;
        if (shape == VN_SHAPE_MESH)
        {
            // A tetrahedron about the centre.
            const float h = 0.6f;
            const std::vector<D3DXVECTOR3> p = {
                centre + D3DXVECTOR3(h, h, h), centre + D3DXVECTOR3(-h, -h, h),
                centre + D3DXVECTOR3(-h, h, -h), centre + D3DXVECTOR3(h, -h, -h)};
            o = MakeMesh(p, p, {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2});
        }
        else
        {
            o = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
            const D3DXVECTOR3 sizes(1.0f, 1.0f, 1.5f);
            o->boxMin = centre - sizes * 0.5f;
            o->boxMax = centre + sizes * 0.5f;
            o->radius = 0.5f;
        }
        o->collisionShape = shape;
        o->flags |= VN_OF_COLLISION;
        EXPECT_TRUE(o->CreatePhysicsGeom(nullptr, nullptr, false));
        if (shape != VN_SHAPE_PLANE)
        {
            // On an enabled body: the class tests only pairs with one.
            EXPECT_TRUE(o->CreatePhysicsBody());
            dMass m;
            EXPECT_TRUE(o->SetPhysicsMass(&m, 1.0f, false));
            dBodySetMass(o->body, &m);
            dGeomSetBody(o->geom, o->body);
        }
        return o;
    }
};
} // namespace

TEST_F(PhysicsDispatchTest, OurClassGivesWhatSevenOdeClassesGive)
{
    // Every shape twice, overlapping the others a little apart, so pairs meet at definite points.
    const D3DXVECTOR3 places[7] = {{0, 0, 0},    {0.3f, 0, 0},    {0, 0.3f, 0},      {0, 0, 0.3f},
                                   {0, 0, 0.2f}, {0.2f, 0.1f, 0}, {0.1f, 0.2f, 0.1f}};
    const D3DXVECTOR3 second(0.25f, 0.15f, 0.1f);
    std::array<vn_Object*, 7> a{}, b{};
    for (int s = 0; s < 7; ++s)
    {
        a[size_t(s)] = Place(s, places[s]);
        b[size_t(s)] = Place(s, places[s] + second);
        ASSERT_NE(a[size_t(s)]->geom, nullptr);
        ASSERT_NE(b[size_t(s)]->geom, nullptr);
    }
    // As measured on ODE 0.16: the earlier class's collider runs on its own geometry first and
    // the other order is flipped; two geometries of one class run second first, flipped.
    const Recipe& boxSphere = g_recipes[VN_SHAPE_BOX][VN_SHAPE_SPHERE];
    const Recipe& sphereBox = g_recipes[VN_SHAPE_SPHERE][VN_SHAPE_BOX];
    const Recipe& boxBox = g_recipes[VN_SHAPE_BOX][VN_SHAPE_BOX];
    EXPECT_TRUE(boxSphere.aFirst && !boxSphere.flipped && boxSphere.rowShape == VN_SHAPE_BOX);
    EXPECT_TRUE(!sphereBox.aFirst && sphereBox.flipped && sphereBox.rowShape == VN_SHAPE_BOX);
    EXPECT_TRUE(!boxBox.aFirst && boxBox.flipped);
    int compared = 0;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
        {
            SCOPED_TRACE(testing::Message() << "shape " << x << " against shape " << y);
            const Recipe& r = g_recipes[x][y];
            ASSERT_TRUE(r.known);
            // ODE runs the collider of one argument's class for the other's class.
            EXPECT_EQ(r.rowShape, r.aFirst ? x : y);
            EXPECT_EQ(r.columnShape, r.aFirst ? y : x);
            dGeomID ga = a[size_t(x)]->geom, gb = (x == y ? b : a)[size_t(y)]->geom;
            std::vector<dContact> ours(16), expected(16);
            const int n = dCollide(ga, gb, 16, At(ours, 0), sizeof(dContact));
            vn_ColliderFn fn = qk_ShapeCollider(r.rowShape, r.columnShape);
            const int m =
                fn ? fn(r.aFirst ? ga : gb, r.aFirst ? gb : ga, 16, At(expected, 0), sizeof(dContact)) : 0;
            ASSERT_EQ(n, m);
            compared += n > 0;
            const double sign = r.flipped ? -1.0 : 1.0;
            for (int i = 0; i < n; ++i)
            {
                const dContactGeom& k = *At(ours, i);
                const dContactGeom& e = *At(expected, i);
                for (int c = 0; c < 3; ++c)
                {
                    EXPECT_EQ(k.pos[c], e.pos[c]);
                    EXPECT_EQ(k.normal[c], sign * e.normal[c]);
                }
                EXPECT_EQ(k.depth, e.depth);
                EXPECT_EQ(k.g1, r.flipped ? e.g2 : e.g1);
                EXPECT_EQ(k.g2, r.flipped ? e.g1 : e.g2);
                EXPECT_EQ(k.side1, r.flipped ? e.side2 : e.side1);
                EXPECT_EQ(k.side2, r.flipped ? e.side1 : e.side2);
            }
        }
    // The placement makes most pairs touch, so the comparison is not an empty one.
    EXPECT_GE(compared, 36);
}
