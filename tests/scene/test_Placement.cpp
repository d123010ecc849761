// The object's placement operations over the world rule: frames of an object in a tree (its local
// matrix's orientation at its base point, carried by its own and its ancestors' placements), the
// quaternion of the mesh kinds, pivot frames, a looping parent chain, and setters that land the
// object where asked under rotated parents, in local-transform mode, with a behaviour's matrix and
// a rigid body's, and in the matrix that drawing composes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/SceneFixture.h"
#include "tests/support/MatrixExpect.h"

using scenetest::SceneTest;
using testmath::Apply;
using testmath::ExpectMatrix;

namespace
{
constexpr float kPi = 3.14159265f;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z)
{
    testmath::ExpectVec(v, x, y, z, 1e-4f);
}

D3DXVECTOR3 Origin(const D3DXMATRIX& m)
{
    return D3DXVECTOR3(m._41, m._42, m._43);
}

class Placement : public SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
    void SetUp() override
    {
        SceneTest::SetUp();
        grandparent = scene->CreateObject(VN_OBJ_GROUP, true);
        parent = scene->CreateObject(VN_OBJ_GROUP, false);
        grandparent->AddChild(parent, true, false, false, -1);
        child = scene->CreateObject(VN_OBJ_CYLINDER, false);
        parent->AddChild(child, true, false, false, -1);
        D3DXMatrixTranslation(grandparent->PlacementMatrix(true), 100, 0, 0);
        D3DXMATRIX& m = *child->PlacementMatrix(true);
        D3DXMatrixRotationZ(&m, kPi / 2);
        m._41 = 0, m._42 = 10, m._43 = 0;
        D3DXMatrixScaling(&child->local, 2, 2, 2);
        child->basePoint = D3DXVECTOR3(1, 0, 0);
        child->pivotOffset = D3DXVECTOR3(0, 1, 0);
    }
    // Where drawing puts a point of the object's vertices: the world rule level by level.
    static D3DXVECTOR3 Drawn(const vn_Object* o, const D3DXVECTOR3& p)
    {
        D3DXMATRIX m;
        EXPECT_TRUE(o->GetChainMatrix(&m, false));
        return Apply(m, p);
    }
    vn_Object *grandparent = nullptr, *parent = nullptr, *child = nullptr;
};
} // namespace

TEST_F(Placement, FramesOfAnObjectInATree)
{
    D3DXMATRIX local, world;
    ASSERT_TRUE(child->GetFrameMatrix(&local, false));
    // Not a mesh kind: the local matrix as it is, at the base point.
    ExpectMatrix(local, D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1));
    EXPECT_EQ(parent->placeMatrix, nullptr) << "a missing placement counts as the identity";
    // The base point goes through the child's placement (a quarter turn, then up 10), then the
    // grandparent's (100 along x).
    ASSERT_TRUE(child->GetFrameMatrix(&world, true));
    ExpectVec(Origin(world), 100, 11, 0);
    ExpectVec(Drawn(child, D3DXVECTOR3(1, 0, 0)), 100, 11, 0);
}

TEST_F(Placement, MeshKindsCarryTheirQuaternion)
{
    vn_Object* mesh = scene->CreateObject(VN_OBJ_MESH, true);
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXQuaternionRotationAxis(&mesh->rotation, &z, kPi / 2);
    D3DXMatrixScaling(&mesh->local, 3, 3, 3);
    mesh->local._41 = 50; // the base point stands for it
    mesh->basePoint = D3DXVECTOR3(1, 0, 0);
    D3DXMATRIX local;
    ASSERT_TRUE(mesh->GetFrameMatrix(&local, false));
    // Q x (normalised rows): a quarter turn about z with unit rows, at the base point.
    ExpectVec(D3DXVECTOR3(local._11, local._12, local._13), 0, 1, 0);
    ExpectVec(D3DXVECTOR3(local._21, local._22, local._23), -1, 0, 0);
    ExpectVec(Origin(local), 1, 0, 0);
}

TEST_F(Placement, PivotFrameInLocalAndWorldSpace)
{
    child->kind = VN_OBJ_MESH;
    D3DXMATRIX frame;
    ASSERT_TRUE(child->GetPivotFrame(&frame, false));
    // Unit rows of the local matrix, at the base point plus the pivot offset.
    ExpectMatrix(frame, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1));
    ASSERT_TRUE(child->GetPivotFrame(&frame, true));
    // World: the placement's quarter turn about z; the offset (0, 1, 0) turns to (-1, 0, 0).
    ExpectVec(D3DXVECTOR3(frame._11, frame._12, frame._13), 0, 1, 0);
    ExpectVec(Origin(frame), 99, 11, 0);
    D3DXMATRIX chosen;
    ASSERT_TRUE(child->GetPlacementMatrix(&chosen, 1, 2));
    ExpectMatrix(chosen, frame);
}

TEST_F(Placement, ALoopingParentChainIsRefused)
{
    vn_Object* const saved = grandparent->parent;
    grandparent->parent = child; // damaged: child -> parent -> grandparent -> child ...
    D3DXMATRIX world;
    EXPECT_FALSE(child->GetChainMatrix(&world, false));
    EXPECT_FALSE(child->SetLocation(D3DXVECTOR3(0, 0, 0), 1));
    grandparent->parent = saved;
}

// Each setter lands the object's world frame where asked, read back and drawn, under a parent
// that is turned and moved, for a plain object and one in local-transform mode.
TEST_F(Placement, SettersLandTheObjectUnderATurnedParent)
{
    D3DXMATRIX& p = *parent->PlacementMatrix(true);
    D3DXMatrixRotationY(&p, kPi / 3);
    p._42 = -4;
    for (const bool localMode : {false, true})
    {
        SCOPED_TRACE(localMode ? "local-transform mode" : "default mode");
        child->flags2 = localMode ? uint32_t(VN_OF2_LOCAL_TRANSFORM) : 0u;
        D3DXMATRIX world;
        ASSERT_TRUE(child->SetLocation(D3DXVECTOR3(3, 4, 5), 1));
        ASSERT_TRUE(child->GetFrameMatrix(&world, true));
        ExpectVec(Origin(world), 3, 4, 5);
        // The drawn vertex at the frame's origin is there too.
        const D3DXVECTOR3 own = localMode ? D3DXVECTOR3(0, 0, 0) : child->basePoint;
        ExpectVec(Drawn(child, own), 3, 4, 5);

        ASSERT_TRUE(child->AddOffset(D3DXVECTOR3(1, 0, 0), 0));
        ExpectVec(Drawn(child, own), 4, 4, 5);

        ASSERT_TRUE(child->SetRotation(D3DXVECTOR3(0, 0, kPi / 2), 1));
        ASSERT_TRUE(child->GetFrameMatrix(&world, true));
        ExpectVec(Origin(world), 4, 4, 5); // turned about its origin
        D3DXVECTOR3 axis(world._11, world._12, world._13);
        D3DXVec3Normalize(&axis, &axis);
        ExpectVec(axis, 0, 1, 0);

        ASSERT_TRUE(child->SetScale(D3DXVECTOR3(1, 1, 1)));
        D3DXVECTOR3 lengths;
        ASSERT_TRUE(child->GetScale(&lengths, true));
        ExpectVec(lengths, 1, 1, 1);

        ASSERT_TRUE(child->AddRotation(D3DXVECTOR3(0, 0, kPi / 2), 123, 1, 0));
        ASSERT_TRUE(child->GetFrameMatrix(&world, true));
        ExpectVec(D3DXVECTOR3(world._11, world._12, world._13), -1, 0, 0);
        ExpectVec(Origin(world), 4, 4, 5);
    }
}

// A behaviour's matrix and a rigid body's stay part of the drawn matrix: the placement is solved
// around them, so the object lands where asked with both applied.
TEST_F(Placement, SettersSolveAroundAnimationAndPhysics)
{
    player.playState = VN_PLAY_RUNNING; // running: behaviour and physics matrices apply
    vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
    box->basePoint = D3DXVECTOR3(0, 0, 0);
    box->animMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixRotationZ(box->animMatrix.get(), kPi / 4);
    box->physMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixTranslation(box->physMatrix.get(), 0, 0, 7);
    ASSERT_TRUE(box->SetLocation(D3DXVECTOR3(-2, 6, 1), 1));
    D3DXMATRIX m;
    ASSERT_TRUE(box->GetChainMatrix(&m, true));
    ExpectVec(Apply(m, D3DXVECTOR3(0, 0, 0)), -2, 6, 1);
    // The drawing's level step from the view's identity gives the same matrix.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrix(box->WorldStepMatrix(box->ComposeWorldStep(identity, true)), m);
}

// A Reference draws its source where the Reference stands; placing the Reference moves it.
TEST_F(Placement, AReferenceIsPlacedWhereItsSourceIsDrawn)
{
    vn_Object* source = scene->CreateObject(VN_OBJ_BOX, true);
    D3DXMatrixTranslation(&source->local, 5, 0, 0);
    vn_Object* reference = scene->CreateObject(VN_OBJ_REFERENCE, true);
    ASSERT_TRUE(reference->SetChild(0, source, false, true));
    D3DXMatrixTranslation(&reference->local, 0, 5, 0);
    reference->basePoint = D3DXVECTOR3(0, 5, 0);
    ASSERT_TRUE(reference->SetLocation(D3DXVECTOR3(0, 0, 9), 1));
    D3DXMATRIX world;
    ASSERT_TRUE(reference->GetFrameMatrix(&world, true));
    ExpectVec(Origin(world), 0, 0, 9);
    // The source's vertex at its own origin is drawn at the Reference's origin.
    ExpectVec(Drawn(reference, D3DXVECTOR3(5, 0, 0)), 0, 0, 9);
}

// Offsets and turns change the world frame by a matrix after it (W x T(d), W x T(-p) R T(p)),
// solved for the placement without re-deriving the frame: a top-level object, a child under a
// turned and scaled parent, and one with a behaviour's and a rigid body's matrix, each with the
// parent moved between the edits, land on the world frame the change asks for.
TEST_F(Placement, TurnsAndOffsetsFollowTheWorldFrameWhereverTheParentIs)
{
    player.playState = VN_PLAY_RUNNING;
    vn_Object* top = scene->CreateObject(VN_OBJ_BOX, true);
    top->basePoint = D3DXVECTOR3(1, 2, 3);
    D3DXMATRIX& p = *parent->PlacementMatrix(true);
    D3DXMatrixRotationY(&p, kPi / 3);
    p._11 *= 1.5f, p._12 *= 1.5f, p._13 *= 1.5f;
    p._42 = -4;
    vn_Object* carried = scene->CreateObject(VN_OBJ_SPHERE, false);
    parent->AddChild(carried, true, false, false, -1);
    carried->basePoint = D3DXVECTOR3(0, 1, 0);
    carried->animMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixRotationX(carried->animMatrix.get(), 0.4f);
    carried->physMatrix = std::make_unique<D3DXMATRIX>();
    D3DXMatrixTranslation(carried->physMatrix.get(), 0, 0, 2);
    for (vn_Object* o : {top, child, carried})
    {
        SCOPED_TRACE(o->name);
        D3DXMATRIX w0, w1, expected;
        ASSERT_TRUE(o->GetFrameMatrix(&w0, true));
        ASSERT_TRUE(o->AddOffset(D3DXVECTOR3(0.5f, -2, 3), 0));
        ASSERT_TRUE(o->GetFrameMatrix(&w1, true));
        expected = w0;
        expected._41 += 0.5f, expected._42 -= 2, expected._43 += 3;
        ExpectMatrix(w1, expected, 1e-4f);

        // The parent moves: the next edit starts from where the object is now drawn.
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, 0.7f);
        D3DXMatrixMultiply(&p, &p, &turn);
        p._41 += 3;
        ASSERT_TRUE(o->GetFrameMatrix(&w0, true));
        const D3DXVECTOR3 angles(0.3f, -0.2f, 0.5f);
        ASSERT_TRUE(o->AddRotation(angles, 123, 1, 0));
        ASSERT_TRUE(o->GetFrameMatrix(&w1, true));
        const D3DXVECTOR3 pivot = Origin(w0);
        D3DXMATRIX to, back, rx, ry, rz;
        D3DXMatrixTranslation(&to, -pivot.x, -pivot.y, -pivot.z);
        D3DXMatrixTranslation(&back, pivot.x, pivot.y, pivot.z);
        D3DXMatrixRotationX(&rx, angles.x);
        D3DXMatrixRotationY(&ry, angles.y);
        D3DXMatrixRotationZ(&rz, angles.z);
        expected = w0;
        for (const D3DXMATRIX* r : {&rx, &ry, &rz})
        {
            D3DXMatrixMultiply(&expected, &expected, &to);
            D3DXMatrixMultiply(&expected, &expected, r);
            D3DXMatrixMultiply(&expected, &expected, &back);
        }
        ExpectMatrix(w1, expected, 1e-4f);

        const D3DXVECTOR3 point(2, 0, -1), axis(0, 3, 4);
        ASSERT_TRUE(o->RotateAboutAxis(&point, &axis, 1.1f, 0, 0));
        ASSERT_TRUE(o->GetFrameMatrix(&w0, true));
        D3DXMATRIX r;
        D3DXMatrixRotationAxis(&r, &axis, 1.1f);
        D3DXMatrixTranslation(&to, -point.x, -point.y, -point.z);
        D3DXMatrixTranslation(&back, point.x, point.y, point.z);
        D3DXMatrixMultiply(&expected, &w1, &to);
        D3DXMatrixMultiply(&expected, &expected, &r);
        D3DXMatrixMultiply(&expected, &expected, &back);
        ExpectMatrix(w0, expected, 1e-4f);
        // Drawing (the scene running) puts the frame's origin there too.
        D3DXMATRIX drawn;
        ASSERT_TRUE(o->GetChainMatrix(&drawn, true));
        ExpectVec(Apply(drawn, o->basePoint), w0._41, w0._42, w0._43);
    }
}

// An object squashed flat has no frame to solve in: an offset or a turn is refused and its
// placement stays, as a setter's is.
TEST_F(Placement, AFlatObjectRefusesOffsetsAndTurns)
{
    vn_Object* flat = scene->CreateObject(VN_OBJ_BOX, true);
    D3DXMatrixScaling(&flat->local, 1, 0, 1);
    const D3DXVECTOR3 axis(0, 0, 1);
    EXPECT_FALSE(flat->AddOffset(D3DXVECTOR3(1, 0, 0), 0));
    EXPECT_FALSE(flat->RotateAboutAxis(nullptr, &axis, 0.5f, 0, 0));
    EXPECT_FALSE(flat->AddRotation(D3DXVECTOR3(0, 0, 0.5f), 123, 1, 0));
    EXPECT_FALSE(flat->SetLocation(D3DXVECTOR3(1, 0, 0), 1));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    ExpectMatrix(*flat->PlacementMatrix(false), identity);
}
