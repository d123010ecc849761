// Inventory: the list and the cursor swaps, the ring placement and its turn, the pick on the ring
// (earlier entry wins, vetoes, a handler deleting the object) and the cursor at the mouse, drawn
// through a recording frame observer on a real device. Also the device states the overlays rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "foundation/SeamSlot.h"
#include "scene/SceneSeams.h"
#include "tests/scene/ReaderFixture.h"

using scenetest::ReaderTest;

namespace
{
// Exercises the scene's inventory through a frame observer that notes each object handed to it for
// drawing, so the tests read matrices, flags and screen corners from records and need no pixels.
// The fixture installs the observer once the scene exists and takes it out before the scene goes.
// Tests fill the inventory with invisible boxes, call the ring, cursor or pick functions, then
// compare the records with the state left on the objects. The last test leaves the recorder aside
// and reads render states back from the device.
struct DrawRecord
{
    vn_Object* object;
    D3DXMATRIX world;
    uint32_t flags;
    float far;
    // Corner 2 of an object with pre-transformed vertices. Both stay 0 for other objects and when
    // the vertices can't be locked.
    float screenX, screenY;
};

class InventoryTest : public ReaderTest
{
protected:
    bool WantsDevice() const override { return true; }
    // Records each draw (with the world matrix and, for a screen object, its third corner) in
    // place of drawing.
    struct DrawRecorder : vn_FrameObserver
    {
        // Must be set before the first draw, because the recorder reads the scene's current world
        // matrix through it.
        CSceneMgr* scene = nullptr;
        std::vector<DrawRecord> draws;
        std::optional<bool> DrawObject(vn_Object* object, int, bool) override
        {
            // Flags and far distance are copied here, during the call, because the ring changes
            // them only for the draw and puts them back afterwards. Reading them from the object
            // later would show the restored values.
            DrawRecord r{object, scene->WorldMatrix(), object->flags, object->farDistance, 0, 0};
            // Masking leaves only the position bits of the vertex format, so colour or texture
            // bits don't matter to the comparison.
            if ((object->fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW && object->LockVertices())
            {
                float z = 0, rhw = 0;
                object->GetScreenVertex(2, &r.screenX, &r.screenY, &z, &rhw);
                object->UnlockVertices(true);
            }
            draws.push_back(r);
            return true;
        }
    };
    void SetUp() override
    {
        ReaderTest::SetUp();
        recorder.scene = scene;
        // Installed after the base SetUp, when the recorder already has its scene. The optional
        // allows the installation to be made here and ended at a chosen moment.
        recording.emplace(qk_FrameObserver, qk_SetFrameObserver, &recorder);
    }
    void TearDown() override
    {
        // The observer is removed while the scene it points to still exists; the base TearDown
        // comes after.
        recording.reset();
        ReaderTest::TearDown();
    }
    // Makes a 2 x 2 x 2 box around its origin. It is hidden and has a far distance of 500 on
    // purpose: the ring has to override both for its draw, so the tests can tell an override from
    // a value that was there already. Without settings, inventoryData stays as CreateObject left
    // it.
    vn_Object* Box(const char* name, bool withSettings = true)
    {
        vn_Object* object = scene->CreateObject(VN_OBJ_BOX, true);
        object->SetName(name);
        object->boxMin = D3DXVECTOR3(-1, -1, -1);
        object->boxMax = D3DXVECTOR3(1, 1, 1);
        object->farDistance = 500.0f;
        object->flags &= ~uint32_t(VN_OF_VISIBLE);
        if (withSettings) object->inventoryData = std::make_unique<vn_InventoryData>();
        return object;
    }
    DrawRecorder recorder;
    // Declared after the recorder, so it is destroyed first and the installation can't outlive the
    // object it refers to.
    std::optional<vn_SeamInstall<vn_FrameObserver>> recording;
    std::vector<DrawRecord>& draws = recorder.draws;
};
} // namespace

TEST_F(InventoryTest, AddFindRemove)
{
    vn_Object* a = Box("A");
    EXPECT_FALSE(scene->AddInventoryObject(nullptr));
    EXPECT_FALSE(scene->RemoveInventoryObject(a));
    // Emptying an inventory to which nothing was added answers false, just as removing an absent
    // object does.
    EXPECT_FALSE(scene->EmptyInventory());
    EXPECT_TRUE(scene->AddInventoryObject(a));
    // An object can be in the inventory once; the second add is refused.
    EXPECT_FALSE(scene->AddInventoryObject(a));
    ASSERT_NE(scene->FindInventoryEntry(a), nullptr);
    EXPECT_TRUE(scene->RemoveInventoryObject(a));
    EXPECT_EQ(scene->FindInventoryEntry(a), nullptr);
}

TEST_F(InventoryTest, CursorSwapsPutThePreviousCursorBack)
{
    vn_Object* a = Box("A");
    vn_Object* b = Box("B");
    vn_Object* c = Box("C");
    scene->inventoryMode = 1;
    scene->AddInventoryObject(a);
    scene->AddInventoryObject(c);
    // b was never in the list, so the entries stay a, c. Selecting a next takes it out of the list
    // and appends the former cursor b, which gives c, b.
    scene->SelectInventoryObject(b);
    scene->SelectInventoryObject(a);
    EXPECT_EQ(scene->cursorObject, qk_HandleOf(a));
    ASSERT_EQ(scene->inventory->size(), 2u);
    EXPECT_EQ((*scene->inventory)[0].object, qk_HandleOf(c));
    EXPECT_EQ((*scene->inventory)[1].object, qk_HandleOf(b));

    // With the mode off, null makes the default cursor the cursor and puts nothing back.
    vn_Object* d = Box("D");
    d->inventoryData->defaultCursor = 1;
    // Selected while the mode is still on, so d is the cursor when the mode goes off. The null
    // selection below must keep d as cursor without listing it.
    scene->SelectInventoryObject(d);
    scene->inventoryMode = 0;
    scene->SelectInventoryObject(nullptr);
    EXPECT_EQ(scene->cursorObject, qk_HandleOf(d));
    EXPECT_EQ(scene->FindInventoryEntry(d), nullptr);

    // Emptying with the mode on leaves exactly the previous cursor, the default one as cursor.
    scene->inventoryMode = 1;
    // Makes b the cursor just before the emptying, so b is the one entry that survives and d,
    // marked as default, takes its place.
    scene->SelectInventoryObject(b);
    EXPECT_TRUE(scene->EmptyInventory());
    ASSERT_EQ(scene->inventory->size(), 1u);
    EXPECT_EQ((*scene->inventory)[0].object, qk_HandleOf(b));
    EXPECT_EQ(scene->cursorObject, qk_HandleOf(d));
}

TEST_F(InventoryTest, RingPlacesEntriesAQuarterTurnApartAndTurns)
{
    std::vector<vn_Object*> boxes = {Box("A"), Box("B"), Box("C"), Box("D")};
    for (vn_Object* box : boxes)
        scene->AddInventoryObject(box);
    // The angle grows by 0.0002 per unit of frameStep: 20 gives the 0.004 checked after the draw.
    // The first draw itself still uses angle 0, so the entries stand at exact quarter turns.
    player.frameStep = 20;
    ASSERT_TRUE(scene->DrawInventory(0));
    EXPECT_FLOAT_EQ(scene->ringAngle, 0.004f);
    ASSERT_EQ(draws.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
    {
        // Entry k sits at k quarter turns on a circle of radius 11: entry 0 at (11, 0), entry 1 at
        // (0, 11).
        const float a = float(k) * 6.2831855f / 4.0f;
        EXPECT_NEAR(draws[k].world._41, 11.0f * std::cos(a), 1e-4f) << k;
        EXPECT_NEAR(draws[k].world._42, 11.0f * std::sin(a), 1e-4f) << k;
        EXPECT_EQ(draws[k].flags & VN_OF_VISIBLE, uint32_t(VN_OF_VISIBLE));
        EXPECT_EQ(draws[k].far, 0.0f);
        // The entry keeps the matrix for the pick; the object gets its flags back.
        EXPECT_EQ(std::memcmp(&(*scene->inventory)[k].matrix, &draws[k].world, sizeof(D3DXMATRIX)), 0);
        EXPECT_EQ(boxes[k]->flags & VN_OF_VISIBLE, 0u);
        EXPECT_EQ(boxes[k]->farDistance, 500.0f);
    }
    draws.clear();
    ASSERT_TRUE(scene->DrawInventory(0));
    // The ring has turned by half the angle the objects turned about themselves.
    const float ring = 0.002f;
    EXPECT_NEAR(std::atan2(draws[0].world._42, draws[0].world._41), ring, 1e-5f);
    // The first matrix row is the object's turned x axis. Its angle is the object's own 0.004 plus
    // the ring's 0.002, so 0.006 in all.
    EXPECT_NEAR(std::atan2(draws[0].world._12, draws[0].world._11), 0.004f + ring, 1e-5f);
    EXPECT_FLOAT_EQ(scene->ringAngle, 0.008f);
    EXPECT_EQ(scene->overlayObject, 0u);
}

TEST_F(InventoryTest, RingAngleWrapsAtTwoRingTurns)
{
    scene->AddInventoryObject(Box("A"));
    player.frameStep = 20;
    // The ring turns at half the stored angle, so only 4 pi brings both ring and objects back to
    // their start without a jump. From 0.001 below that, a step of 0.004 ends at 0.003.
    scene->ringAngle = 4.0f * 3.14159265f - 0.001f;
    scene->DrawInventory(0);
    EXPECT_NEAR(scene->ringAngle, 0.003f, 1e-5f);
    scene->inventory->clear();
    EXPECT_FALSE(scene->DrawInventory(0));
}

TEST_F(InventoryTest, PickTakesTheEarlierEntryAndHonoursVetoes)
{
    vn_Object* a = Box("A");
    vn_Object* b = Box("B");
    scene->AddInventoryObject(a);
    scene->AddInventoryObject(b);
    // Both boxes on the ray's line, b nearer to the ray's origin.
    D3DXMatrixTranslation(&(*scene->inventory)[0].matrix, 10, 0, 0);
    D3DXMatrixTranslation(&(*scene->inventory)[1].matrix, 5, 0, 0);
    const D3DXVECTOR3 origin(0, 0, 0), direction(1, 0, 0);
    // The boxes cover x 9 to 11 for a and 4 to 6 for b. The ray meets b first, yet a is the
    // answer: list order decides, not distance.
    EXPECT_EQ(scene->PickInventoryObject(direction, origin), a);
    EXPECT_EQ(player.plugInPicks, 1);
    EXPECT_TRUE(player.firedEvents.empty());

    vn_FileBuffer* code = vn_NewFileBuffer(4);
    // With code attached, the pick fires an event; the pick before this had none and fired
    // nothing.
    a->onPick = code;
    player.vetoPick = true;
    // A veto ends the pick with no object. It doesn't fall through to b, which the ray also hits,
    // and the plug-in count stays at 1.
    EXPECT_EQ(scene->PickInventoryObject(direction, origin), nullptr);
    EXPECT_EQ(player.plugInPicks, 1);
    EXPECT_EQ(player.lispVariables["vObject"], "A");
    ASSERT_EQ(player.firedEvents.size(), 1u);
    EXPECT_EQ(player.firedEvents[0], 36);

    // A handler that deletes the object: the pick answers none, and nothing touches it after.
    player.vetoPick = false;
    player.onFire = [&]
    {
        // DeleteObject takes the address of a pointer, so a local copy is passed and the test's
        // own variable is left alone.
        vn_Object* slot = a;
        scene->DeleteObject(&slot, false);
    };
    EXPECT_EQ(scene->PickInventoryObject(direction, origin), nullptr);
    EXPECT_EQ(scene->FindObjectByName("A"), nullptr);
    // A ray along +y misses the remaining box b, which covers x 4 to 6.
    EXPECT_EQ(scene->PickInventoryObject(D3DXVECTOR3(0, 1, 0), origin), nullptr);
}

TEST_F(InventoryTest, BlitCursorSitsAtTheMousePlusItsOffset)
{
    vn_Object* blit = scene->CreateObject(VN_OBJ_SCREEN_BLIT, true);
    blit->ComputeVertexLayout();
    // Four vertices are needed because the recorder and the check below read corner 2.
    ASSERT_TRUE(blit->AllocateGeometry(4, 2));
    blit->inventoryData = std::make_unique<vn_InventoryData>();
    blit->inventoryData->cursorOffsetX = 10.0f;
    scene->View(-1).viewport.Width = 640;
    scene->View(-1).viewport.Height = 480;
    player.mouseX = 100, player.mouseY = 50;
    scene->cursorObject = qk_HandleOf(blit);
    ASSERT_TRUE(scene->DrawCursorObject());
    ASSERT_EQ(draws.size(), 1u);
    // The offset counts in percent of the viewport width: 100 + 10 / 100 x 640 = 164. The y offset
    // was not set, so y is the mouse's 50.
    EXPECT_EQ(draws[0].screenX, 164.0f);
    EXPECT_EQ(draws[0].screenY, 50.0f);
    // The vertices are put back after the draw.
    ASSERT_TRUE(blit->LockVertices());
    float x = 0, y = 0, z = 0, rhw = 0;
    blit->GetScreenVertex(2, &x, &y, &z, &rhw);
    blit->UnlockVertices(true);
    EXPECT_EQ(x, 0.0f);
    scene->cursorObject = 0;
    EXPECT_FALSE(scene->DrawCursorObject());
}

TEST_F(InventoryTest, PointSizedCursorIsDrawnInFrontOfTheCamera)
{
    vn_Object* dot = Box("Dot", false);
    // A box without extent makes a division by its size infinite or NaN, hence the checks for
    // finite numbers rather than for a certain position.
    dot->boxMin = dot->boxMax = D3DXVECTOR3(0, 0, 0);
    scene->View(-1).viewport.Width = 640;
    scene->View(-1).viewport.Height = 480;
    // The transforms are set up after the viewport size, so that they can take it into account.
    scene->SetupViewTransforms(-1);
    player.mouseX = 320, player.mouseY = 240;
    scene->cursorObject = qk_HandleOf(dot);
    ASSERT_TRUE(scene->DrawCursorObject());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(std::isfinite(draws[0].world._41) && std::isfinite(draws[0].world._42) &&
                std::isfinite(draws[0].world._43));
}

TEST_F(InventoryTest, ViewStatesAndDepthModes)
{
    IDirect3DDevice9* device = player.device;
    vn_View& v = scene->View(0);
    v.FillMode = D3DFILL_WIREFRAME;
    v.Lighting = 1;
    v.FogEnabled = 1;
    v.FogFormula = D3DFOG_EXP;
    v.FogDens = 0.25f;
    player.flags["VertexFog"] = true;
    ASSERT_TRUE(scene->ApplyViewRenderStates(0));
    DWORD value = 0;
    device->GetRenderState(D3DRS_FILLMODE, &value);
    EXPECT_EQ(value, DWORD(D3DFILL_WIREFRAME));
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, DWORD(FALSE)); // lighting only for solid fill
    device->GetRenderState(D3DRS_FOGVERTEXMODE, &value);
    EXPECT_EQ(value, DWORD(D3DFOG_EXP));
    device->GetRenderState(D3DRS_FOGDENSITY, &value);
    float density = 0;
    // Direct3D hands a float state back as the raw bits in a DWORD; copying the bytes recovers
    // 0.25, while a numeric conversion would not.
    std::memcpy(&density, &value, 4);
    EXPECT_EQ(density, 0.25f);
    // The view still has FogEnabled set to 1, so it is the cleared flag alone that turns fog off
    // on the device.
    player.flags["VertexFog"] = false;
    ASSERT_TRUE(scene->ApplyViewRenderStates(0));
    device->GetRenderState(D3DRS_FOGENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));

    scene->SetDeviceZEnable(D3DZB_USEW);
    device->GetRenderState(D3DRS_ZENABLE, &value);
    // The request for a w-buffer ends up as an ordinary z-buffer on this device.
    EXPECT_EQ(value, DWORD(D3DZB_TRUE));
    scene->ResetRenderStates();
    EXPECT_EQ(scene->CurrentMaterial(), scene->defaultMaterial);
    EXPECT_EQ(scene->stagesInUse, 0);
}
