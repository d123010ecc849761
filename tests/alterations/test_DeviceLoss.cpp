// Device loss: a scene of generated meshes, a skinned cylinder on posed bones and a shadowed box,
// released and restored around a simulated loss with a reset and around a re-creation on another
// device, twice each: mesh bytes kept, the next frame identical, the old device freed whole.
#include <cstring>

#include "alterations/Alterations.h"
#include "foundation/Utility.h"
#include "generators/Rebuild.h"
#include "scene/DeviceLoss.h"
#include "scene/Shadows.h"
#include "tests/scene/DrawFixture.h"

namespace
{
// Draws a scene, takes its device resources away, gives them back on a reset or different device,
// and expects the same pixels and vertex bytes as before. BuildScene fills the box and cylinder
// members, which the tests then inspect between the steps. The order is the same throughout:
// release the resources, end the scene, reset or switch the device, begin the scene, restore the
// resources, and only then draw. When the device is switched, the fixture's device and
// player.device change together.
class DeviceLossTest : public scenetest::DrawTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the lines below work on what it sets up. The
        // generators are installed before BuildScene asks for any geometry.
        DrawTest::SetUp();
        qk_InstallGenerators();
        Look(D3DXVECTOR3(14, -10, 8), D3DXVECTOR3(0, 0, 1));
        player.playState = VN_PLAY_RUNNING;
    }

    void BuildScene()
    {
        vn_Object* box = scene->CreateObject(VN_OBJ_BOX, true);
        box->SetName("Box");
        box->flags |= VN_OF_VISIBLE;
        D3DXMatrixTranslation(&box->local, 3, 0, 0);
        vn_Object* light = scene->CreateObject(VN_OBJ_LIGHT, true);
        light->SetName("Sun");
        auto record = std::make_unique<vn_LightRecord>();
        record->light.Type = D3DLIGHT_DIRECTIONAL;
        record->light.Direction = {1, 0.2f, -1};
        // The light object takes over ownership of the record; the local pointer is empty
        // afterwards.
        light->kindData = std::move(record);
        vn_Alteration* shadow = box->NewAlteration(VN_ALT_SHADOW, nullptr, false);
        shadow->params.GetItem(0)->value.b = 1;
        shadow->params.GetItem(1)->value.i = VN_SHADOW_PLANAR_FLATTEN;
        // The shadow refers to its light by name, so this text has to match the name given to the
        // light above.
        qk_SetString(&shadow->params.GetItem(2)->text, "Sun");
        // Rebuilt only now, with the shadow alteration already attached.
        ASSERT_TRUE(box->RebuildGeometry(-1, true, 1.0f));
        ASSERT_TRUE(box->mesh);

        vn_Object* cylinder = scene->CreateObject(VN_OBJ_CYLINDER, true);
        cylinder->SetName("Arm");
        cylinder->flags |= VN_OF_VISIBLE;
        const char* names[2] = {"Upper", "Lower"};
        for (int i = 0; i < 2; ++i)
        {
            vn_Object* bone = scene->CreateObject(VN_OBJ_NULL_OBJECT, true);
            bone->SetName(names[i]);
            bone->basePoint = D3DXVECTOR3(0, 0, 1.0f * float(i));
            D3DXMATRIX pose;
            // The first bone gets angle 0, an identity pose, and the second a turn of 0.5 radians.
            // The arm is therefore bent in the picture, and a skin restored without its bones'
            // poses would show in the frame comparison.
            D3DXMatrixRotationX(&pose, 0.5f * float(i));
            bone->animMatrix = std::make_unique<D3DXMATRIX>(pose);
            vn_Alteration* a = cylinder->NewAlteration(VN_ALT_ADD_BONE, nullptr, false);
            a->params.GetItem(0)->value.b = 1;
            // Bones are attached by name as well, so the names must be those set on the null
            // objects.
            qk_SetString(&a->params.GetItem(1)->text, names[i]);
            a->params.GetItem(5)->value.f = 1.5f;
        }
        // Both bones are attached before this rebuild, because it is the rebuild that creates the
        // skin.
        ASSERT_TRUE(cylinder->RebuildGeometry(-1, true, 1.0f));
        ASSERT_TRUE(cylinder->skin) << "the rebuild's bone pass skins the cylinder";
        ASSERT_TRUE(cylinder->skin->blendedMesh);
        ASSERT_GT(cylinder->skin->combinationCount, 0);
        // The locals hide the members of the same names, hence this->. The members are set last,
        // after the checks above have passed.
        this->box = box;
        this->cylinder = cylinder;
    }

    // Draws all objects and reads the picture back. The render states are set anew each time,
    // because a reset puts a Direct3D 9 device back to its default states and a new device starts
    // with them. The caller must have begun the scene.
    std::vector<D3DCOLOR> Frame()
    {
        scene->InitDeviceRenderStates();
        Clear();
        for (vn_Object* o : scene->Objects())
        {
            // An empty slot in the object list counts as drawn.
            const bool drawn = !o || o->Draw(0, true, false);
            EXPECT_TRUE(drawn);
        }
        return Pixels();
    }

    // Copies the whole vertex store, not only the positions, so a change to normals or texture
    // coordinates is noticed too. If the lock fails the result is empty.
    static std::vector<uint8_t> VertexBytes(vn_Object* o)
    {
        std::vector<uint8_t> bytes;
        if (!o->LockVertices()) return bytes;
        // The copy has to be made before the unlock, while the pointer is valid.
        bytes.assign(o->vertexBase, o->vertexBase + o->lockedVertexBytes);
        o->UnlockVertices(true);
        return bytes;
    }

    vn_Object* box = nullptr;
    vn_Object* cylinder = nullptr;
};
} // namespace

TEST_F(DeviceLossTest, ASimulatedLossAndResetGiveTheSameFrameTwice)
{
    BuildScene();
    const std::vector<D3DCOLOR> before = Frame();
    const std::vector<uint8_t> boxBytes = VertexBytes(box);
    // The second round starts from restored resources, which shows that a restored scene can be
    // released again.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        qk_ReleaseDeviceResources(scene);
        qk_ReleaseDeviceResources(scene); // twice in a row does no harm
        EXPECT_FALSE(box->mesh);
        // Still the full bytes after the second release: that call found no mesh and must not
        // replace the copy with an empty one.
        EXPECT_EQ(box->savedVertices, boxBytes);
        EXPECT_FALSE(cylinder->skin);
        device->EndScene();
        pl_D3D9SimulateDeviceLoss(device, 1);
        // The two queries are order-dependent: the first reports the loss, and the second that the
        // device is ready for a reset.
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        // Filled afresh in each round, since Reset takes the structure by non-const pointer and
        // may write to it.
        D3DPRESENT_PARAMETERS pp = d3d9test::Presentation();
        // Direct3D 9 refuses a reset while resources in the default pool are alive, so success
        // here also shows that the release missed none.
        ASSERT_EQ(device->Reset(&pp), D3D_OK);
        device->BeginScene();
        qk_RestoreDeviceResources(scene);
        scene->RestoreDeviceState();
        EXPECT_TRUE(box->mesh);
        EXPECT_TRUE(box->savedVertices.empty()) << "the copy is freed";
        EXPECT_EQ(VertexBytes(box), boxBytes);
        ASSERT_TRUE(cylinder->skin) << "rebuilt with its bones";
        // The frames are compared inside EXPECT_TRUE so that a failure does not print whole
        // pictures of pixel values.
        EXPECT_TRUE(Frame() == before);
    }
}

TEST_F(DeviceLossTest, ACopyThatNoLongerFitsItsStoreIsRebuiltAndTheWalkGoesOn)
{
    BuildScene();
    const std::vector<D3DCOLOR> before = Frame();
    size_t lit = 0;
    for (D3DCOLOR c : before)
        lit += c != 0;
    // Without this the last comparison could succeed on two blank frames.
    EXPECT_GT(lit, 2000u) << "the scene shows";
    const std::vector<uint8_t> boxBytes = VertexBytes(box);
    qk_ReleaseDeviceResources(scene);
    // The box's copy is damaged: it no longer matches the store its counts give.
    box->savedVertices.resize(box->savedVertices.size() - 4);
    qk_RestoreDeviceResources(scene);
    EXPECT_TRUE(box->mesh) << "rebuilt";
    EXPECT_TRUE(box->savedVertices.empty());
    // The box has only generated geometry, so a rebuild gives the same bytes as the lost copy
    // held.
    EXPECT_EQ(VertexBytes(box), boxBytes);
    EXPECT_TRUE(cylinder->skin) << "the objects after it are restored too";
    EXPECT_TRUE(Frame() == before);
}

TEST_F(DeviceLossTest, ARecreatedDeviceTakesTheSceneAndTheOldOneIsFreedWhole)
{
    BuildScene();
    const std::vector<D3DCOLOR> before = Frame();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    IDirect3DDevice9* first = device;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        D3DPRESENT_PARAMETERS pp = d3d9test::Presentation();
        IDirect3DDevice9* other = nullptr;
        ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &other),
            D3D_OK);
        qk_ReleaseDeviceResources(scene);
        device->EndScene();
        // Switched only after the release, so that the old device's resources are let go while it
        // is still the current one.
        player.device = device = other;
        device->BeginScene();
        qk_RestoreDeviceResources(scene);
        scene->RestoreDeviceState();
        EXPECT_TRUE(Frame() == before);
        // Back to the first device: the other one holds nothing of the scene any more.
        qk_ReleaseDeviceResources(scene);
        device->EndScene();
        player.device = device = first;
        device->BeginScene();
        // The first device was not reset in the meantime and keeps its own states, so only the
        // resources are brought back.
        qk_RestoreDeviceResources(scene);
        // Direct3D 9 resources hold a reference to their device. A count of 0 therefore means that
        // no mesh, buffer or texture made on it is left; a single forgotten one would keep it
        // above 0.
        EXPECT_EQ(other->Release(), 0u);
        EXPECT_TRUE(Frame() == before);
    }
    d3d->Release();
}

TEST_F(DeviceLossTest, AroundAResetTheMeshesAreSetAsideAndTakenBackWhole)
{
    BuildScene();
    const std::vector<D3DCOLOR> before = Frame();
    const std::vector<uint8_t> boxBytes = VertexBytes(box);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Remembered to show that the same mesh object comes back, not an equal one made anew.
        ID3DXMesh* mesh = box->mesh;
        qk_ReleaseDeviceResourcesForReset(scene);
        qk_ReleaseDeviceResourcesForReset(scene); // twice in a row does no harm
        EXPECT_FALSE(box->mesh);
        // The second call finds no current mesh and must leave the one already set aside in place.
        EXPECT_EQ(box->keptMesh, mesh);
        EXPECT_TRUE(box->savedVertices.empty()) << "the mesh itself is kept, no copy";
        EXPECT_FALSE(cylinder->skin);
        device->EndScene();
        pl_D3D9SimulateDeviceLoss(device, 1);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        D3DPRESENT_PARAMETERS pp = d3d9test::Presentation();
        ASSERT_EQ(device->Reset(&pp), D3D_OK);
        device->BeginScene();
        qk_RestoreDeviceResources(scene);
        scene->RestoreDeviceState();
        EXPECT_EQ(box->mesh, mesh) << "the same mesh back";
        EXPECT_FALSE(box->keptMesh);
        EXPECT_EQ(VertexBytes(box), boxBytes);
        ASSERT_TRUE(cylinder->skin) << "rebuilt with its bones";
        EXPECT_TRUE(Frame() == before);
    }
}

TEST_F(DeviceLossTest, AMeshSetAsideForAResetMovesToANewDeviceWhenTheDeviceIsRecreated)
{
    BuildScene();
    const std::vector<D3DCOLOR> before = Frame();
    const std::vector<uint8_t> boxBytes = VertexBytes(box);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    IDirect3DDevice9* first = device;
    D3DPRESENT_PARAMETERS pp = d3d9test::Presentation();
    IDirect3DDevice9* other = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &other),
              D3D_OK);
    // Set aside for a reset, then restored on another device after all.
    qk_ReleaseDeviceResourcesForReset(scene);
    device->EndScene();
    player.device = device = other;
    device->BeginScene();
    // The mesh set aside belongs to the first device and cannot be drawn on this one, so its
    // vertices have to move into a new store.
    qk_RestoreDeviceResources(scene);
    scene->RestoreDeviceState();
    ASSERT_TRUE(box->mesh);
    EXPECT_FALSE(box->keptMesh);
    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(box->mesh->GetDevice(&owner), D3D_OK);
    EXPECT_EQ(owner, other) << "a store on the new device";
    // GetDevice added a reference. If it were kept, the count checked at the end could not reach
    // 0.
    owner->Release();
    EXPECT_TRUE(box->savedVertices.empty());
    EXPECT_EQ(VertexBytes(box), boxBytes);
    EXPECT_TRUE(Frame() == before);
    // Back to the first device the same way: the other one holds nothing of the scene any more.
    qk_ReleaseDeviceResourcesForReset(scene);
    device->EndScene();
    player.device = device = first;
    device->BeginScene();
    qk_RestoreDeviceResources(scene);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(VertexBytes(box), boxBytes);
    EXPECT_TRUE(Frame() == before);
    d3d->Release();
}

TEST_F(DeviceLossTest, AnObjectDeletedWhileItsMeshIsSetAsideReleasesIt)
{
    BuildScene();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = d3d9test::Presentation();
    // The deletion is tried on a second device because the test can release that one itself and
    // read its count; the first belongs to the fixture.
    IDirect3DDevice9* other = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &other),
              D3D_OK);
    IDirect3DDevice9* first = device;
    // The box moves to the other device, is set aside there and deleted before any restore.
    qk_ReleaseDeviceResources(scene);
    device->EndScene();
    player.device = device = other;
    device->BeginScene();
    qk_RestoreDeviceResources(scene);
    qk_ReleaseDeviceResourcesForReset(scene);
    ASSERT_TRUE(box->keptMesh);
    scene->DeleteObject(&box, false);
    // The cylinder goes too, so that neither object has anything left to restore.
    scene->DeleteObject(&cylinder, false);
    device->EndScene();
    player.device = device = first;
    device->BeginScene();
    // The walk now runs over a scene from which both objects are gone.
    qk_RestoreDeviceResources(scene);
    EXPECT_EQ(other->Release(), 0u) << "nothing of the deleted objects holds the device";
    d3d->Release();
}
