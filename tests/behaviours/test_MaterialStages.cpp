// The material stage kinds on a real device: Material Stage Image puts its image into the chosen
// stage (acquired by name or held from the load), keeps the stage's own image aside and gives it
// back on reset or an un-trigger; Material Movie Control and Distance start, stop, pause and
// rewind a real movie (FFmpeg's test pattern) playing in a material's stage.
#include <vector>

#include "foundation/AppContext.h"
#include "generators/Rebuild.h"
#include "images/AVIReader.h"
#include "images/Draw.h"
#include "images/ImageMgr.h"
#include "scene/Materials.h"
#include "tests/behaviours/BehaviourFixture.h"
#include "tests/scene/SceneFixture.h"

using behaviourtest::BehaviourTest;

namespace
{
class MaterialStages : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        savedFacts = qk_App().deviceFacts;
        savedSearch = qk_App().settings.searchLists[VN_KIND_IMAGES];
        qk_App().deviceFacts.device = scenetest::SharedDevice();
        ASSERT_NE(qk_App().deviceFacts.device, nullptr);
        qk_App().deviceFacts.imageMgr = &images;
        qk_App().deviceFacts.backBufferWidth = 640;
        qk_App().deviceFacts.backBufferHeight = 480;
        qk_App().settings.searchLists[VN_KIND_IMAGES] = {std::string(VN_SOURCE_DIR) +
                                                         "/tests/fixtures/images/"};
        qk_InstallMovieTextures();
        qk_App().player.playState = VN_PLAY_RUNNING;
        screen = Make(VN_OBJ_BOX, "Screen");
        film = scene->CreateMaterial();
        film->name = "Film";
        film->AddNewStage();
        film->AddNewStage();
    }
    void TearDown() override
    {
        BehaviourTest::TearDown(); // the scene's stages let their images go first
        qk_App().player.playState = VN_PLAY_STOPPED;
        qk_App().deviceFacts = savedFacts;
        qk_App().settings.searchLists[VN_KIND_IMAGES] = savedSearch;
    }
    vn_Animation* OnFilm(int kind)
    {
        vn_Animation* a = Add(screen, kind);
        a->params.FindParam("Material")->SetFromText("Film", 1.0f);
        SetIndex(a, 1, 1); // Triggered
        return a;
    }
    void Event(vn_Animation* a, int event)
    {
        bool rebuild = false;
        a->HandleActivationEvent(event, rebuild, screen, nullptr);
    }
    void Run(vn_Animation* a, uint32_t ms)
    {
        player.clock += ms;
        vn_AnimateFlags flags;
        bool rebuilt = false;
        a->Animate(flags, rebuilt, screen);
    }
    vn_Image* Blank(const char* name) { return images.CreateImage(VN_IMAGE_TEXTURE, 4, 4, name, 21, 1); }
    // A movie in stage 0 of the film, its first frame in the texture.
    CAVIReader* Movie()
    {
        vn_Image* img = images.CreateImage(VN_IMAGE_TEXTURE, 1, 1, nullptr, 22, 1);
        EXPECT_NE(img, nullptr);
        if (!img) return nullptr;
        EXPECT_TRUE(img->OpenMovie(nullptr, VN_SOURCE_DIR "/tests/fixtures/movies/testsrc_mjpeg.avi"));
        film->stages[0]->image = img;
        CAVIReader* r = img->movie;
        if (r) r->movie->Pause();
        Poll(r);
        return r;
    }
    static void Poll(CAVIReader* r, int rounds = 50)
    {
        for (int i = 0; r && i < rounds; ++i)
        {
            r->movie->WaitFrame(20);
            r->CheckForEnd();
        }
    }
    static std::vector<uint32_t> Texels(vn_Image* img)
    {
        std::vector<uint32_t> out;
        vn_Canvas c(img);
        if (!c.Lock()) return out;
        for (int y = 0; y < img->height; ++y)
            for (int x = 0; x < img->width; ++x)
            {
                int r, g, b;
                c.ReadPixelRGB(x, y, &r, &g, &b);
                out.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
            }
        c.Unlock();
        return out;
    }

    CImageMgr images;
    vn_DeviceFacts savedFacts;
    std::vector<std::string> savedSearch;
    vn_Object* screen = nullptr;
    vn_Material* film = nullptr;
};
} // namespace

TEST_F(MaterialStages, StageImageSwapsTheStagesTextureAndTheResetPutsItBack)
{
    vn_Image* before = Blank("Before");
    vn_TextureStage& stage = *film->stages[1];
    stage.image = before;
    vn_Animation* a = OnFilm(VN_BEH_MATERIAL_STAGE_IMAGE);
    SetIndex(a, 4, 1); // "Stage Idx" 2
    a->params.FindParam("Image")->SetFromText("png_rgb.png", 1.0f);
    Set(a, "Animate Time Sec", 2.0f);
    Event(a, 4);
    Run(a, 20);
    ASSERT_NE(stage.image, nullptr);
    EXPECT_EQ(stage.image, a->image) << "the image acquired by its name";
    EXPECT_EQ(stage.savedImage, before);
    EXPECT_NE(film->stages[0]->image, a->image);
    // The loop keeps it there across wraps, the stage's own image aside once.
    for (int i = 0; i < 5; ++i)
        Run(a, 900);
    EXPECT_TRUE(a->Started);
    EXPECT_EQ(stage.image, a->image);
    EXPECT_EQ(stage.savedImage, before);
    bool rebuild = false, bounds = false;
    a->Reset(screen, rebuild, bounds);
    EXPECT_EQ(stage.image, before);
    EXPECT_EQ(stage.savedImage, nullptr);
    EXPECT_EQ(a->image, nullptr) << "the reset releases the acquired image";
}

TEST_F(MaterialStages, StageImageEdgeCases)
{
    vn_Image* before = Blank("Before");
    film->stages[0]->image = before;
    // A held image (the load acquired it), no time: applied at once and the behaviour stops;
    // an un-trigger of "Trigger/Reset UnTrig" resets it.
    vn_Animation* a = OnFilm(VN_BEH_MATERIAL_STAGE_IMAGE);
    SetIndex(a, 1, 4);
    a->image = Blank("Held");
    vn_Image* held = a->image;
    Set(a, "Animate Time Sec", 0.0f);
    Event(a, 4);
    Run(a, 20);
    EXPECT_EQ(film->stages[0]->image, held);
    EXPECT_FALSE(a->Started);
    Event(a, 7);
    EXPECT_EQ(film->stages[0]->image, before);
    EXPECT_EQ(film->stages[0]->savedImage, nullptr);

    // "Stage Idx" past the material's two stages and a name that finds nothing change nothing.
    vn_Animation* past = OnFilm(VN_BEH_MATERIAL_STAGE_IMAGE);
    SetIndex(past, 4, 7);
    past->params.FindParam("Image")->SetFromText("png_rgb.png", 1.0f);
    vn_Animation* missing = OnFilm(VN_BEH_MATERIAL_STAGE_IMAGE);
    missing->params.FindParam("Image")->SetFromText("no_such_image.png", 1.0f);
    for (vn_Animation* b : {past, missing})
    {
        Event(b, 4);
        Run(b, 20);
        Run(b, 20);
    }
    EXPECT_EQ(film->stages[0]->image, before);
    EXPECT_EQ(film->stages[1]->image, nullptr);
    EXPECT_EQ(film->stages[0]->savedImage, nullptr);
}

TEST_F(MaterialStages, MovieControlStartsPausesStopsAndRewinds)
{
    CAVIReader* movie = Movie();
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(movie->frameDrawn);
    const std::vector<uint32_t> first = Texels(movie->image);
    ASSERT_FALSE(first.empty());
    vn_Animation* control = OnFilm(VN_BEH_MATERIAL_MOVIE_CONTROL);
    auto Act = [&](int action)
    {
        Set(control, "Action", float(action));
        Event(control, 4);
        Run(control, 20);
        EXPECT_FALSE(control->Started) << "it acts once and stops";
    };
    Act(2); // Play Looped
    EXPECT_TRUE(movie->movie->Running());
    EXPECT_TRUE(movie->loop);
    Poll(movie, 10);
    EXPECT_NE(Texels(movie->image), first) << "later frames of the pattern differ";
    Act(3); // Pause
    EXPECT_FALSE(movie->movie->Running());
    Act(1); // Play Once
    EXPECT_TRUE(movie->movie->Running());
    EXPECT_FALSE(movie->loop);
    Act(4); // Rewind: position 0, paused
    EXPECT_FALSE(movie->movie->Running());
    Poll(movie, 10);
    EXPECT_EQ(Texels(movie->image), first);
    Act(5); // Restart
    EXPECT_TRUE(movie->movie->Running());
    Act(0); // Stop
    EXPECT_FALSE(movie->movie->Running());
}

TEST_F(MaterialStages, MovieDistancePlaysNearAndPausesFarOrOutOfView)
{
    CAVIReader* movie = Movie();
    ASSERT_NE(movie, nullptr);
    qk_InstallGenerators();
    screen->RebuildGeometry(-1, true, 1.0f);
    ASSERT_GT(screen->boxMax.x, screen->boxMin.x);
    scene->ResetViewports();
    vn_View& v = scene->View(-1);
    v.Up = D3DXVECTOR3(0, 0, 1);
    v.Target = D3DXVECTOR3(0, 0, 0);
    vn_Animation* a = OnFilm(VN_BEH_MATERIAL_MOVIE_DISTANCE);
    Set(a, "Start Dist", 50.0f);
    Set(a, "Play Looped?", 0.0f);
    Event(a, 4);
    struct Case
    {
        D3DXVECTOR3 eye, target;
        bool plays;
    } cases[] = {
        {{0, -30, 0}, {0, 0, 0}, true},    // near, in view
        {{0, -80, 0}, {0, 0, 0}, false},   // beyond "Start Dist"
        {{0, -30, 0}, {0, -60, 0}, false}, // near, looking away
        {{0, -20, 5}, {0, 0, 0}, true},    // near again
    };
    for (const Case& c : cases)
    {
        v.Eye = c.eye;
        v.Target = c.target;
        scene->SetupViewTransforms(scene->currentView);
        Run(a, 20);
        EXPECT_EQ(movie->movie->Running(), c.plays) << c.eye.y << " to " << c.target.y;
        EXPECT_FALSE(movie->loop);
        EXPECT_TRUE(a->Started) << "it never stops by itself";
    }
}
