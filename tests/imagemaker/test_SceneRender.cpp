// Scene snapshots and camera views: which scene is current while another scene file is loaded for
// a snapshot, that the player's scene is current again on every way out, and that a scene file's own
// snapshot image is made after the file's objects are built.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "foundation/AppContext.h"
#include "foundation/PlayerSeam.h"
#include "generators/Rebuild.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "tests/scene/DrawFixture.h"
#include "tests/support/ScratchFiles.h"
#include "tests/imagemaker/OpsFixture.h"
#include "tests/support/FakePlayers.h"
#include "tests/support/KeptSceneSeams.h"

namespace
{
struct SwappingPlayer : vn_ScenePlayer
{
    CSceneMgr* current = nullptr;
    int swaps = 0;
    CSceneMgr* Scene() override { return current; }
    void SetScene(CSceneMgr* scene) override
    {
        current = scene;
        ++swaps;
    }
};

class SceneRenderTest : public OpsFixture
{
protected:
    void SetUp() override
    {
        OpsFixture::SetUp();
        saved = &qk_ScenePlayer();
        testsupport::InstallPlayer(&player);
        own = std::make_unique<CSceneMgr>(false);
        player.current = own.get();
    }
    void TearDown() override
    {
        qk_SetScenePlayer(saved);
        own.reset();
        OpsFixture::TearDown();
    }
    vn_ImageLayerItem* Snapshot(const char* file)
    {
        vn_ProcImage* img = Define("Snapshot", 16, 16);
        vn_ImageLayerItem* item = Add(img, VN_IMGOP_SCENE_SNAPSHOT);
        item->params.GetItem(0)->SetFromText(file, 1.0f);
        item->params.GetItem(1)->SetFromText("Camera", 1.0f);
        return item;
    }
    SwappingPlayer player;
    vn_ScenePlayer* saved = nullptr;
    std::unique_ptr<CSceneMgr> own;
};

TEST_F(SceneRenderTest, OnlyOtherFilesLoadASecondScene)
{
    struct Case
    {
        const char* file;
        int swaps; // to the second scene and back
    } cases[] = {{"", 0}, {"<current>", 0}, {"<Current>", 2}, {"missing_scene.scn", 2}};
    for (const Case& c : cases)
    {
        player.swaps = 0;
        vn_ImageLayerItem* item = Snapshot(c.file);
        RenderIt(item->owner);
        EXPECT_EQ(player.swaps, c.swaps) << c.file;
        EXPECT_EQ(player.current, own.get()) << c.file; // the player's scene is current again
    }
}

TEST_F(SceneRenderTest, ASnapshotFileIsFoundAsTheScenesNames)
{
    // An absolute path is not followed: the file is reported as not found and the second
    // scene stays empty.
    FILE* log = tmpfile();
    ASSERT_NE(log, nullptr);
    qk_SetLogStream(log);
    vn_ImageLayerItem* item = Snapshot("/etc/passwd");
    RenderIt(item->owner);
    qk_SetLogStream(nullptr);
    fflush(log);
    rewind(log);
    std::string text;
    char buffer[1024];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, log)) > 0;)
        text.append(buffer, n);
    fclose(log);
    EXPECT_NE(text.find("Scene Snapshot: can't find the scene file (/etc/passwd)"), std::string::npos)
        << text;
    EXPECT_EQ(player.current, own.get());
}

TEST_F(SceneRenderTest, ACameraViewRendersAndIsRenderedAgainEachFrame)
{
    // The binding is made on the running scene and registered with the image manager (its
    // pictures need the player window's scene seam, which this suite does not have).
    vn_ProcImage* img = Filled("Live", 16, 16, Rgb(255, 0, 0));
    img->background = Rgb(0, 0, 250);
    Add(img, VN_IMGOP_CAMERA_VIEW)->params.GetItem(0)->SetFromText("Nowhere", 1.0f);
    ASSERT_TRUE(RenderIt(img));
    vn_Image* out = img->output.Get();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out->renderToImage, nullptr);
    EXPECT_EQ(out->renderToImage->scene, own.get());
    EXPECT_EQ(out->renderToImage->camera, nullptr) << "no camera of that name";
    ASSERT_NE(mgr->renderToImages, nullptr);
    EXPECT_NE(std::find(mgr->renderToImages->begin(), mgr->renderToImages->end(), out),
              mgr->renderToImages->end());
    EXPECT_EQ(out->renderToImage->clearColor, 0xFF0000FAu);
}

TEST_F(SceneRenderTest, ADisabledCameraViewStillCounts)
{
    vn_ProcImage* img = Define("Live", 16, 16);
    vn_ImageLayerItem* item = Add(img, VN_IMGOP_CAMERA_VIEW);
    item->enabled = false;
    EXPECT_TRUE(img->HasSceneRenderItem());
}
} // namespace

namespace
{
// The player window's part in rendering into an image, over the test's device.
class DevicePlayer : public scenetest::DrawPlayer
{
public:
    bool CanRenderIntoFormat(int) override { return true; }
    void BeginScene() override { device->BeginScene(); }
    void EndScene() override { device->EndScene(); }
};

// A running scene on the device: a green square at y = 0 facing -y, lit by the view's white
// ambient light, and two cameras 10 units in front of it, one facing it and one turned away.
class ScenePixelsTest : public OpsFixture
{
protected:
    void SetUp() override
    {
        OpsFixture::SetUp();
        player.device = device;
        device->GetDeviceCaps(&player.caps);
        testsupport::InstallPlayer(&player);
        scene = std::make_unique<CSceneMgr>(true);
        player.scene = scene.get();
        qk_InstallSceneSeams(scene.get());
        scene->ResetViewports();
        vn_View& v = scene->View(0);
        v.Eye = D3DXVECTOR3(0, 0, 30), v.Target = D3DXVECTOR3(0, 0, 0), v.Up = D3DXVECTOR3(0, 1, 0);
        v.FogEnabled = 0;
        v.AmbientColor = 0x00FFFFFF;
        v.SpecHighlights = 0;
        scene->SetupViewTransforms(0);
        scene->InitDeviceRenderStates();
        Square();
        facing = Camera(true);
        away = Camera(false);
    }
    void TearDown() override
    {
        qk_InstallSceneSeams(nullptr);
        scene.reset();
        testsupport::RemovePlayer(&player);
        OpsFixture::TearDown();
    }
    void Square()
    {
        vn_Object* o = scene->CreateObject(VN_OBJ_MESH, true);
        o->fvf = D3DFVF_XYZ | D3DFVF_NORMAL;
        o->flags |= VN_OF_VISIBLE;
        ASSERT_TRUE(o->AllocateGeometry(4, 2));
        o->LockVertices();
        o->LockIndices();
        o->LockFaceAttributes();
        const D3DXVECTOR3 corners[4] = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}}, n(0, -1, 0);
        for (uint32_t i = 0; i < 4; ++i)
        {
            o->SetVertexPosition(i, &corners[i]);
            o->SetVertexNormal(i, &n);
        }
        o->SetFaceIndices(0, 0, 2, 1), o->SetFaceIndices(1, 0, 3, 2);
        o->SetFaceAttribute(0, 0), o->SetFaceAttribute(1, 0);
        o->UnlockFaceAttributes();
        o->UnlockIndices(true);
        o->UnlockVertices(true);
        o->ComputeBounds(true);
        vn_Material* m = scene->CreateMaterial();
        m->deviceMaterial = D3DMATERIAL9{};
        m->deviceMaterial.Diffuse = {0, 1, 0, 1};
        m->deviceMaterial.Ambient = {0, 1, 0, 1};
        m->specularLevel = 0.0f;
        o->SetMaterial(m, 0);
    }
    // A camera at (0, -10, 0) looking along +y at the square, or along -y away from it.
    vn_Object* Camera(bool facingTheSquare)
    {
        vn_Object* camera = scene->CreateObject(VN_OBJ_CAMERA, true);
        D3DXMATRIX turn, at;
        D3DXMatrixRotationZ(&turn, facingTheSquare ? float(M_PI) : 0.0f);
        D3DXMatrixTranslation(&at, 0, -10, 0);
        camera->local = turn * at;
        return camera;
    }
    // An image whose background is blue, with one item of op naming the camera.
    vn_ProcImage* Viewing(int op, const vn_Object* camera)
    {
        vn_ProcImage* img = Define("Seen", 32, 32);
        img->background = Rgb(0, 0, 250);
        Add(img, VN_IMGOP_SOLID_FILL)->params.GetItem(0)->value.color = Rgb(255, 0, 0);
        vn_ImageLayerItem* item = Add(img, op);
        item->params.GetItem(op == VN_IMGOP_SCENE_SNAPSHOT ? 1 : 0)->SetFromText(camera->name.c_str(), 1.0f);
        return img;
    }

    DevicePlayer player;
    std::unique_ptr<CSceneMgr> scene;
    vn_Object* facing = nullptr;
    vn_Object* away = nullptr;
};
} // namespace

TEST_F(ScenePixelsTest, ASnapshotShowsTheSceneFromTheNamedCamera)
{
    for (const char* file : {"", "<current>"})
    {
        SCOPED_TRACE(file);
        // Facing the square: green in the middle, the clear colour (the image's background) at
        // the corners, since the square does not fill the view.
        vn_ProcImage* img = Viewing(VN_IMGOP_SCENE_SNAPSHOT, facing);
        img->items[1]->params.GetItem(0)->SetFromText(file, 1.0f);
        ASSERT_TRUE(RenderIt(img));
        EXPECT_EQ(At(img, 16, 16), Rgb(0, 255, 0));
        EXPECT_EQ(At(img, 0, 0), Rgb(0, 0, 250));
        EXPECT_EQ(At(img, 31, 31), Rgb(0, 0, 250));
        // Turned away: nothing but the clear colour.
        vn_ProcImage* other = Viewing(VN_IMGOP_SCENE_SNAPSHOT, away);
        other->items[1]->params.GetItem(0)->SetFromText(file, 1.0f);
        ASSERT_TRUE(RenderIt(other));
        EXPECT_EQ(At(other, 16, 16), Rgb(0, 0, 250));
    }
    // The view's own camera is kept: after the snapshot the scene looks from where it did.
    EXPECT_EQ(scene->View(0).Eye, D3DXVECTOR3(0, 0, 30));
}

TEST_F(ScenePixelsTest, ACameraViewShowsTheSceneAndIsRenderedAgainWhenTheSceneChanges)
{
    vn_ProcImage* img = Viewing(VN_IMGOP_CAMERA_VIEW, facing);
    ASSERT_TRUE(RenderIt(img));
    EXPECT_EQ(At(img, 16, 16), Rgb(0, 255, 0));
    EXPECT_EQ(At(img, 0, 0), Rgb(0, 0, 250));
    // The binding stays with the output: moving the camera and rendering the binding again, as
    // the image manager does every frame, shows the new view.
    vn_Image* out = img->output.Get();
    ASSERT_NE(out->renderToImage, nullptr);
    D3DXMATRIX at;
    D3DXMatrixTranslation(&at, 0, -10, 0);
    facing->local = at; // now turned away
    ASSERT_TRUE(out->renderToImage->Render(out, false));
    EXPECT_EQ(At(img, 16, 16), Rgb(0, 0, 250));
}

namespace
{
// A player whose current scene the snapshot of another file can swap.
class SwappingDevicePlayer : public DevicePlayer
{
public:
    void SetScene(CSceneMgr* s) override { scene = s; }
};

class OtherFilePixelsTest : public ScenePixelsTest
{
protected:
    void SetUp() override
    {
        ScenePixelsTest::SetUp();
        swapping.device = device;
        swapping.caps = player.caps;
        swapping.scene = scene.get();
        qk_SetScenePlayer(&swapping);
        keptSeams.emplace();
        qk_InstallGenerators();
        savedSearch = qk_App().settings.searchLists[VN_KIND_SCENES];
        qk_App().settings.searchLists[VN_KIND_SCENES] = {::testing::TempDir()};
    }
    void TearDown() override
    {
        qk_App().settings.searchLists[VN_KIND_SCENES] = savedSearch;
        keptSeams.reset();
        ScenePixelsTest::TearDown();
    }
    // A scene file of a white unlit box at x = 40, outside its view's sight (from (0, -30, 0)
    // towards the origin), and a camera of the name at (30, 0, 0) facing the box along +x, or
    // turned away along -x (hidden, so that its icon does not show); its name, relative to the
    // search folder.
    std::string OtherScene(const std::string& cameraName, bool facingTheBox)
    {
        const std::string name = std::to_string(getpid()) + "_snapshot_other.scn";
        std::ofstream(scratch.Add(::testing::TempDir() + name))
            << "VER,138\n"
               "B,0,1,0,0,0,3,2,0,255,255,255,0,0,0,0,0,1,0,0,0\n"
               "K,0,1,64,64,64,128,128,128,1,3,25,25,25,25,0,0,0,1,1,0,-30,0,0,0,0,0,0,1,0,0,1,1,-1,1,,10,"
               "0.785398185,1,200,0,0,0,0,0.5,0.5,0.5,Main\n"
               "H,2,Target,1,0,274,255,255,255,255,255,255,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,"
               "1,0,0,0,0,1,0,0,0,0,1,0,40,0,-1,1,2,2,2\n"
               "H,28,"
            << cameraName << ",0,0,274,255,255,255,255,255,255,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,"
            << (facingTheBox ? "0,1,0,0,-1,0,0,0," : "0,-1,0,0,1,0,0,0,")
            << "0,0,1,0,30,0,0,1,1,0.785398185,10,0.5,200,0,0,1,10\n";
        return name;
    }

    SwappingDevicePlayer swapping;
    std::optional<testsupport::KeptSceneSeams> keptSeams;
    std::vector<std::string> savedSearch;
    ScratchFiles scratch;
};
} // namespace

TEST_F(OtherFilePixelsTest, ASnapshotOfAnotherFileUsesThatFilesCamera)
{
    // The running scene's camera of the same name looks away from everything; the file's looks
    // at its white box, or away from it.
    for (bool facingTheBox : {true, false})
    {
        SCOPED_TRACE(facingTheBox ? "facing the box" : "turned away");
        const std::string name = OtherScene(away->name, facingTheBox);
        vn_ProcImage* img = Viewing(VN_IMGOP_SCENE_SNAPSHOT, away);
        img->items[1]->params.GetItem(0)->SetFromText(name.c_str(), 1.0f);
        ASSERT_TRUE(RenderIt(img));
        // The box, 2 units wide 10 ahead under a 45 degree view, fills a square about 9 pixels a
        // side in the middle of the 32 x 32 picture.
        int white = 0, square = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (At(img, x, y) == Rgb(255, 255, 255))
                {
                    ++white;
                    square += std::abs(x - 16) <= 5 && std::abs(y - 16) <= 5;
                }
        if (facingTheBox)
        {
            EXPECT_GE(square, 60) << "the file's camera, on the file's scene";
            EXPECT_LE(white, square + 8);
        }
        else
            // Only the camera's own small target marker, 10 ahead, is white then.
            EXPECT_LT(white, 30) << "the box is behind the file's camera";
        EXPECT_EQ(swapping.scene, scene.get()) << "the running scene is current again";
    }
    // The running scene from the camera of that name: nothing in view.
    vn_ProcImage* running = Viewing(VN_IMGOP_SCENE_SNAPSHOT, away);
    ASSERT_TRUE(RenderIt(running));
    EXPECT_EQ(At(running, 16, 16), Rgb(0, 0, 250));
}

namespace
{
// A scene file whose material stages name the file's own image definitions: "Seen", a snapshot
// of the scene from its camera "Eye", and "Plain", a solid fill; the camera at (30, 0, 0) faces
// a white unlit box at x = 40 along +x.
class OwnImagesTest : public OtherFilePixelsTest
{
protected:
    std::string OwnImagesScene()
    {
        const std::string name = ::testing::TempDir() + std::to_string(getpid()) + "_own_images.scn";
        std::ofstream(scratch.Add(name))
            << "VER,138\n"
               "BT\n"
               "a,Seen,32,32,250,0,0,0,0,0,21,1,0,0,1,0\n"
               "e,137,,1,,Eye,100\n"
               "a,Plain,8,8,0,0,0,0,0,0,21,1,0,0,1,0\n"
               "e,4,,1,0,0,255,100\n"
               "ET\n"
               "D,Screen,1,1,1,1,1,1,1,1,0,0,0,1,0,0,0,1,10,100,0\n"
               "E,S1,Seen,0,0,4,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0.5,0.5,1,1,0,0,2,2,2,0,0,1,0,0,0,1\n"
               "E,S2,Plain,0,0,4,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0.5,0.5,1,1,0,0,2,2,2,0,0,1,0,0,0,1\n"
               "B,0,1,0,0,0,3,2,0,255,255,255,0,0,0,0,0,1,0,0,0\n"
               "K,0,1,64,64,64,128,128,128,1,3,25,25,25,25,0,0,0,1,1,0,-30,0,0,0,0,0,0,1,0,0,1,1,-1,1,,10,"
               "0.785398185,1,200,0,0,0,0,0.5,0.5,0.5,Main\n"
               "H,2,Target,1,0,274,255,255,255,255,255,255,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,"
               "1,0,0,0,0,1,0,0,0,0,1,0,40,0,-1,1,2,2,2\n"
               "H,28,Eye,0,0,274,255,255,255,255,255,255,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,"
               "0,1,0,0,-1,0,0,0,0,0,1,0,30,0,0,1,1,0.785398185,10,0.5,200,0,0,1,10\n";
        return name;
    }
    vn_TextureStage* Stage(const char* imageName)
    {
        for (vn_Material* m : scene->materials)
            for (auto& stage : m->stages)
                if (stage && stage->imageName == imageName) return stage.get();
        return nullptr;
    }
};
} // namespace

TEST_F(OwnImagesTest, ASnapshotOfTheScenesOwnObjectsIsMadeAfterTheyAreBuilt)
{
    ASSERT_TRUE(scene->DoLoadScene(OwnImagesScene().c_str()));
    ASSERT_NE(scene->FindObjectByName("Eye"), nullptr);
    // The snapshot's definition renders the scene; the solid fill's does not.
    EXPECT_TRUE(qk_SceneImageMaker().ImageRendersScene(scene.get(), "Seen"));
    EXPECT_FALSE(qk_SceneImageMaker().ImageRendersScene(scene.get(), "Plain"));
    EXPECT_FALSE(qk_SceneImageMaker().ImageRendersScene(scene.get(), "Missing"));

    vn_TextureStage* seen = Stage("Seen");
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(seen->image, nullptr);
    const Pixels shot = Read(seen->image);
    ASSERT_EQ(shot.w, 32);
    // The box, seen from the camera 10 units away, fills the middle of the picture; the corners
    // keep the definition's background, the clear colour.
    int white = 0, square = 0;
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x)
        {
            const uint8_t* p = shot.At(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
            {
                ++white;
                square += std::abs(x - 16) <= 5 && std::abs(y - 16) <= 5;
            }
        }
    EXPECT_GE(square, 60) << "the box is in the snapshot";
    EXPECT_LE(white, square + 8);
    const uint8_t* corner = shot.At(0, 0);
    EXPECT_EQ(corner[0], 250);
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 0);

    // The plain image is loaded as before.
    vn_TextureStage* plain = Stage("Plain");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(plain->image, nullptr);
    const Pixels fill = Read(plain->image);
    const uint8_t* middle = fill.At(4, 4);
    EXPECT_EQ(middle[2], 255);
}
