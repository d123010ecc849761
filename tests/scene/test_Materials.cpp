// Materials and texture stages: the MATERIAL and MSTAGE records by version, the device power,
// applying materials and stages on the device's state record, stage images prepared from Pillow
// fixtures (tests/fixtures/materials, made by make_stage_images.py), slots and default wraps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ImageFiles.h"
#include "SceneFixture.h"
#include "tests/support/KeptSceneSeams.h"
#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/FileNames.h"
#include "foundation/ReadContext.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"
#include "scene/LoadRequest.h"

using scenetest::SceneTest;

namespace
{
// The environment variable is looked up at run time and wins over the path of the same name built
// in at compile time, so a moved source tree can still be tested. The result ends in a slash.
std::string MaterialFixtures()
{
    const char* root = getenv("VN_SOURCE_DIR");
    return std::string(root ? root : VN_SOURCE_DIR) + "/tests/fixtures/materials/";
}

// Reads one material line as if it came from a file of the given version. The base context is
// copied and its fileVersion overwritten, so a caller passes base only for other settings, such as
// merging. Whatever Read sets in the context is lost on return; a test that wants such a flag must
// keep its own context, as the insert case does with insertClash.
bool ReadInto(vn_Material& material, const char* line, int version, const vn_ReadContext* base = nullptr)
{
    vn_FieldReader reader;
    // A line the reader refuses gives the same false as a record that fails to read, so
    // ASSERT_TRUE on the result covers both.
    if (!reader.SetText(line)) return false;
    vn_ReadContext context = base ? *base : vn_ReadContext{};
    context.fileVersion = version;
    return material.Read(reader, context);
}

// The same for a stage. There is no base context here, so only the version can differ from a
// default context.
bool ReadInto(vn_TextureStage& stage, const char* line, int version)
{
    vn_FieldReader reader;
    if (!reader.SetText(line)) return false;
    vn_ReadContext context;
    context.fileVersion = version;
    return stage.Read(reader, context);
}

// An MSTAGE line in field order: name, image, mirrors, colour op, 3, alpha op, 3, flips, 4, blur,
// rotation centre, scales, rotation, 1, filters, 1, bias, anisotropy, 1, set, texGen, tile, then
// the optional tail.
std::string StageLine(int texGen, float tile, const char* tail = "")
{
    char text[512];
    // With the order given above, the fixed part holds mirrors 1,1, colour op 7, alpha op 2, flips
    // 1,1, blur 3, centre 0.5,0.5, scales 3,4, rotation 30, filters 1,2,0, bias 0.5, anisotropy 4
    // and set 2. The tail brings its own leading comma, so an empty tail ends the line right after
    // the tile value.
    std::snprintf(text, sizeof text,
                  "S,wood.png,1,1,7,0,0,0,2,0,0,0,1,1,0,0,0,0,3,0.5,0.5,3,4,30,0,1,2,0,0,0.5,4,0,2,%d,%g%s",
                  texGen, tile, tail);
    return text;
}

// Fixture that adds an image manager over the material fixtures to the scene and fake player of
// SceneTest. The helpers read states back from the device, so tests check what Apply really set
// and not what the stage holds.
class MaterialTest : public SceneTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the player's device and the scene, both used below, come
        // from it.
        SceneTest::SetUp();
        images_ = std::make_unique<scenetest::ImageFiles>(player.device, MaterialFixtures());
        mgr = images_->mgr;
        device = player.device;
        // Drawing leaves the stages as it found them between tests.
        scene->ResetRenderStates();
    }
    void TearDown() override
    {
        // Stages hold images of the manager that images_ keeps, so they let go of them while it
        // still exists. Only then is images_ reset, and the scene goes last, since this loop needs
        // its material list.
        for (vn_Material* m : scene->materials)
            m->ClearStages();
        images_.reset();
        SceneTest::TearDown();
    }

    DWORD Render(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        return value;
    }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD value = 0;
        device->GetTextureStageState(stage, type, &value);
        return value;
    }
    // The value comes back as a raw DWORD. A float state such as the mip bias must be copied bit
    // for bit into a float by the caller, not converted.
    DWORD Sampler(DWORD stage, D3DSAMPLERSTATETYPE type)
    {
        DWORD value = 0;
        device->GetSamplerState(stage, type, &value);
        return value;
    }
    // A material of the scene with n stages of the kind and percent, each holding an image.
    vn_Material* WithStages(int n, int kind, float percent)
    {
        // n must not exceed VN_MAX_MATERIAL_STAGES, past which AddNewStage returns null.
        vn_Material* material = scene->CreateMaterial();
        for (int i = 0; i < n; ++i)
        {
            vn_TextureStage* stage = material->AddNewStage();
            // Kind and percent are set before LoadImage because loading also prepares the image
            // according to them. Set afterwards, they would leave an image prepared for the
            // defaults.
            stage->kind = kind;
            stage->percent = percent;
            stage->imageName = "stage_opaque.png";
            stage->LoadImage();
        }
        return material;
    }
    // Level 0 of an image as ARGB words (X8 formats read with alpha 255, one-bit alpha widened).
    static std::vector<uint32_t> Pixels(vn_Image* image)
    {
        std::vector<uint32_t> out;
        int pitch = 0;
        void* bits = nullptr;
        // A null image or a failed lock gives an empty list. Two empty lists compare equal, so a
        // test that expects equality should check the size first.
        if (!image || !image->Lock(nullptr, &pitch, &bits, 0, false, 0)) return out;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                // The pitch is in bytes and can be larger than the width times the pixel size, so
                // each row is found from the pitch and not by running on from the last pixel.
                const uint8_t* row = static_cast<const uint8_t*>(bits) + y * pitch;
                uint32_t argb = 0;
                if (image->format == D3DFMT_A1R5G5B5)
                {
                    uint16_t p;
                    std::memcpy(&p, row + 2 * x, 2);
                    // Repeats the top three of the five bits in the low end, so that the range
                    // ends meet: 31 becomes 248 | 7 = 255 and 0 stays 0. A plain shift would leave
                    // full white at 248 and never match an eight-bit fixture.
                    auto widen = [](int c) { return uint32_t((c << 3) | (c >> 2)); };
                    // Bit 15 is the alpha: set gives 255, clear gives 0. Red, green and blue
                    // follow in five bits each, from bit 10, bit 5 and bit 0.
                    argb = ((p & 0x8000) ? 0xFF000000u : 0u) | widen((p >> 10) & 31) << 16 |
                           widen((p >> 5) & 31) << 8 | widen(p & 31);
                }
                else
                {
                    std::memcpy(&argb, row + 4 * x, 4);
                    // The top byte of an X8 pixel has no defined content, so it is forced to 255
                    // to make comparisons repeatable.
                    if (image->format == D3DFMT_X8R8G8B8) argb |= 0xFF000000u;
                }
                out.push_back(argb);
            }
        image->Unlock(0, 0);
        return out;
    }
    // Loads a reference picture through the same manager and reads it with the same helper, so
    // both sides of a comparison go through the same conversion. The pixels are copied out before
    // the release, so the list outlives the image. A file that does not load gives an empty list.
    std::vector<uint32_t> Expected(const char* file)
    {
        vn_Image* image = mgr->LoadImage(VN_IMAGE_TEXTURE, file, 0, 1);
        std::vector<uint32_t> out = Pixels(image);
        if (image) mgr->ReleaseImage(&image, true);
        return out;
    }

    // Borrowed from images_, and so valid only until TearDown resets it.
    CImageMgr* mgr = nullptr;
    IDirect3DDevice9* device = nullptr;

private:
    std::unique_ptr<scenetest::ImageFiles> images_;
};
} // namespace

TEST_F(MaterialTest, MaterialRecordByVersion)
{
    vn_Material a(scene);
    // After the name come four colours of four components, then the power 25, the opacity 75 and
    // the additive flag 1. Diffuse is the first colour and specular the third, whose first
    // component is the 300 that is checked for the cut.
    ASSERT_TRUE(ReadInto(a, "Red,255,0,0,255,128,128,128,0,300,0,0,0,0,0,0,0,25,75,1", 90));
    EXPECT_EQ(a.name, "Red");
    EXPECT_FLOAT_EQ(a.deviceMaterial.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(a.deviceMaterial.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(a.deviceMaterial.Specular.r, 1.0f) << "a component of 300 is cut to 255";
    EXPECT_FLOAT_EQ(a.deviceMaterial.Power, 25.0f);
    EXPECT_FLOAT_EQ(a.opacity, 75.0f);
    EXPECT_EQ(a.additive, 1);
    // Only the mandatory fields: no extra texts, the default specular level, one-sided.
    EXPECT_TRUE(a.lightName.empty());
    EXPECT_TRUE(a.effectFile.empty());
    EXPECT_TRUE(a.techniqueName.empty());
    EXPECT_FLOAT_EQ(a.specularLevel, 100.0f);
    EXPECT_EQ(a.twoSided, 0);
    // Version 89 has an int after the power; 90 does not.
    vn_Material b(scene), c(scene);
    // Both lines describe the same record, and b has the additional 7 between the power 30 and the
    // opacity 60. If the reader did not step over it, the opacity would read 7 and the later
    // fields would all shift by one, which the shared checks below would show.
    ASSERT_TRUE(ReadInto(b, "B,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,30,7,60,0,Lamp,glow.fx,Main,50,1", 89));
    ASSERT_TRUE(ReadInto(c, "C,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,30,60,0,Lamp,glow.fx,Main,50,1", 90));
    for (vn_Material* m : {&b, &c})
    {
        EXPECT_FLOAT_EQ(m->opacity, 60.0f);
        EXPECT_EQ(m->lightName, "Lamp");
        EXPECT_EQ(m->effectFile, "glow.fx");
        EXPECT_EQ(m->techniqueName, "Main");
        EXPECT_FLOAT_EQ(m->specularLevel, 50.0f);
        EXPECT_EQ(m->twoSided, 1);
        EXPECT_TRUE(m->HasEffect());
    }
    // "<none>" is no effect.
    vn_Material d(scene);
    // The light name is left empty but keeps its comma, so that "<NONE>" lands in the effect
    // field. The capitals check that the comparison ignores case.
    ASSERT_TRUE(ReadInto(d, "D,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,30,60,0,,<NONE>", 90));
    EXPECT_FALSE(d.HasEffect());
    // Old opacities: 1 was half, 0 was opaque.
    const struct
    {
        int version;
        const char* opacity;
        float expected;
    } opacities[] = {{17, "1", 50}, {17, "0", 100}, {17, "40", 40}, {18, "1", 1}, {18, "0", 0}};
    for (const auto& o : opacities)
    {
        vn_Material m(scene);
        // The 0 after the power 30 is the int that versions before 90 carry, as 17 and 18 both do.
        // The opacity under test comes after it.
        std::string line = std::string("O,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,30,0,") + o.opacity + ",0";
        ASSERT_TRUE(ReadInto(m, line.c_str(), o.version));
        EXPECT_FLOAT_EQ(m.opacity, o.expected) << "version " << o.version << " opacity " << o.opacity;
    }
}

TEST_F(MaterialTest, MergedNamesInsertClashesAndTheDefault)
{
    vn_ReadContext merge;
    merge.merging = true;
    merge.mergePrefix = "Room2";
    vn_Material* m = scene->CreateMaterial();
    // The prefix and the name are joined by a hyphen, so "Room2" and "Wood" make "Room2-Wood". The
    // next case relies on that name being in the scene.
    ASSERT_TRUE(ReadInto(*m, "Wood,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,25,100,0", 138, &merge));
    EXPECT_EQ(m->name, "Room2-Wood");
    // An insert that brings a name the scene has: the clash is signalled.
    vn_LoadRequest insert;
    insert.insert = true;
    vn_ReadContext inserting;
    inserting.fileVersion = 138;
    inserting.request = &insert;
    vn_Material* again = scene->CreateMaterial();
    // Read is called directly here, not through ReadInto, because insertClash is set in the
    // context and ReadInto would set it in a copy.
    vn_FieldReader clashing;
    // Written in lower case against the scene's "Room2-Wood", so the clash must be found without
    // regard to case.
    ASSERT_TRUE(clashing.SetText("room2-wood,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,25,100,0"));
    ASSERT_TRUE(again->Read(clashing, inserting));
    EXPECT_TRUE(inserting.insertClash);
    // A "<Default>" outside an insert replaces the scene's default, whose users lose it.
    vn_Object* user = scene->CreateObject(VN_OBJ_BOX, true);
    // The slot is filled directly, without SetMaterial, so nothing but the pointer ties this
    // object to the old default. The replacement has to find it by searching, and it empties the
    // slot rather than putting the new default there.
    user->materials = {scene->defaultMaterial};
    vn_Material* fresh = scene->CreateMaterial();
    ASSERT_TRUE(ReadInto(*fresh, "<default>,9,9,9,0,0,0,0,0,0,0,0,0,0,0,0,0,25,100,0", 138));
    EXPECT_EQ(scene->defaultMaterial, fresh);
    EXPECT_EQ(user->materials[0], nullptr);
    // CreateMaterial already put fresh into the list. Becoming the default must not add it a
    // second time.
    EXPECT_EQ(std::count(scene->materials.begin(), scene->materials.end(), fresh), 1);
}

TEST_F(MaterialTest, StageRecordByVersion)
{
    const struct
    {
        const char* what;
        int version, texGen;
        float tile;
        const char* tail;
        int kind, expectTexGen;
        float percent, scaleU;
        int blur;
        uint8_t mirror, flip, invert;
    } cases[] = {
        {"133, texGen 5", 133, 5, 1, "", VN_STAGE_GENERATED, 5, 100, 3, 0, 0, 0, 0},
        {"133, texGen 0", 133, 0, 0, "", VN_STAGE_NORMAL, 0x30000, 100, 3, 0, 0, 0, 0},
        {"134 keeps the stage", 134, 0, 2, ",0,50,3,1", VN_STAGE_GREY_ALPHA, 0, 50, 2, 3, 1, 0, 1},
        {"136 without flips", 136, 0x20000, 1, ",0,50,10", VN_STAGE_CUTOUT, 0x20000, 50, 3, 3, 1, 0, 0},
        {"137 with flips", 137, 0, 1, ",0,100,99", VN_STAGE_NORMAL, 0, 100, 3, 3, 1, 1, 0},
    };
    // Each case checks one step between versions. At 133 the mirrors and the blur of the line are
    // dropped and a texGen of 5 alone makes the stage a generated one; from 134 they are kept and
    // the tail gives percent, kind and invert, in that order after its first field. The flips
    // count only from 137, so 136 reads the same 1,1 as no flip. A kind outside the set, such as
    // 99, becomes VN_STAGE_NORMAL.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        vn_TextureStage stage(0, scene);
        ASSERT_TRUE(ReadInto(stage, StageLine(c.texGen, c.tile, c.tail).c_str(), c.version));
        EXPECT_EQ(stage.name, "S");
        EXPECT_EQ(stage.imageName, "wood.png");
        EXPECT_EQ(stage.kind, c.kind);
        EXPECT_EQ(stage.texGen, c.expectTexGen);
        EXPECT_FLOAT_EQ(stage.percent, c.percent);
        EXPECT_FLOAT_EQ(stage.scaleU, c.scaleU);
        // The line holds the scales 3 and 4, which stay when the tile value is 0 or 1. A tile of 2
        // replaces both, so V is then expected to equal U.
        EXPECT_FLOAT_EQ(stage.scaleV, c.scaleU == 3 ? 4.0f : c.scaleU);
        EXPECT_EQ(stage.blur, c.blur);
        EXPECT_EQ(stage.mirrorU, c.mirror);
        EXPECT_EQ(stage.flipU, c.flip);
        EXPECT_EQ(stage.invert, c.invert);
        EXPECT_EQ(stage.colorOp, 7);
        EXPECT_EQ(stage.alphaOp, 2);
        EXPECT_FLOAT_EQ(stage.rotation, 30.0f);
        EXPECT_EQ(stage.minFilter, 2);
        EXPECT_EQ(stage.mipFilter, 0);
        EXPECT_FLOAT_EQ(stage.mipLodBias, 0.5f);
        EXPECT_EQ(stage.maxAnisotropy, 4);
        EXPECT_EQ(stage.coordSet, 2);
    }
    // Before 109 the alpha op is modulate whatever the field holds; values outside their sets take
    // the defaults.
    vn_TextureStage old(0, scene);
    // The alpha op here is 2, a value that version 133 keeps, so modulate can only come from the
    // version. The colour op 99, the filters 5 and 9 and the coordinate set 12 are the values
    // outside their sets.
    ASSERT_TRUE(
        ReadInto(old, "S,x,0,0,99,0,0,0,2,0,0,0,0,0,0,0,0,0,-4,0,0,1,1,0,0,5,2,9,0,0,1,0,12,0,1", 108));
    EXPECT_EQ(old.alphaOp, D3DTOP_MODULATE);
    EXPECT_EQ(old.colorOp, D3DTOP_MODULATE);
    EXPECT_EQ(old.magFilter, D3DTEXF_LINEAR);
    EXPECT_EQ(old.mipFilter, D3DTEXF_LINEAR);
    EXPECT_EQ(old.coordSet, 0);
    EXPECT_EQ(old.blur, 0);
}

TEST_F(MaterialTest, NinthStageIsRefused)
{
    vn_Material* material = scene->CreateMaterial();
    // Fills the material up to the limit. Names count from 1 while indices count from 0, so index
    // 7 is "Stage8".
    for (int i = 0; i < VN_MAX_MATERIAL_STAGES; ++i)
        ASSERT_NE(material->AddNewStage(), nullptr);
    EXPECT_EQ(material->stages[7]->name, "Stage8");
    EXPECT_EQ(material->AddNewStage(), nullptr);
    // The limit has to hold for a ready-made stage as well as for AddNewStage, and a refusal must
    // leave the list at eight.
    EXPECT_FALSE(material->AddTextureStage(std::make_unique<vn_TextureStage>(8, scene)));
    EXPECT_EQ(material->stages.size(), 8u);
}

TEST(MaterialPower, PercentToDevicePower)
{
    // The expected values follow 2 to the power of percent / 10 + 1: 25 gives 2^3.5, about
    // 11.3137, 0 gives 2 and 100 gives 2^11 = 2048. Percentages outside 0 to 100 are cut to the
    // nearer end, so 150 gives 2048 and -10 gives 2.
    EXPECT_NEAR(qk_MaterialDevicePower(25.0f), 11.3137f, 1e-3f);
    EXPECT_FLOAT_EQ(qk_MaterialDevicePower(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(qk_MaterialDevicePower(100.0f), 2048.0f);
    EXPECT_FLOAT_EQ(qk_MaterialDevicePower(150.0f), 2048.0f);
    EXPECT_FLOAT_EQ(qk_MaterialDevicePower(-10.0f), 2.0f);
    // The material has no scene, so filling the device material must work from its own fields
    // alone.
    vn_Material material(nullptr);
    material.specularLevel = 50.0f;
    D3DMATERIAL9 out;
    material.GetDeviceMaterial(&out);
    EXPECT_FLOAT_EQ(out.Specular.r, 0.225f);
    // The same power as for 25 percent above, which a new material therefore has. Halving the
    // specular level does not touch it.
    EXPECT_NEAR(out.Power, 11.3137f, 1e-3f);
}

TEST_F(MaterialTest, OpacityAndBlending)
{
    vn_Material* material = scene->CreateMaterial();
    ASSERT_TRUE(material->Apply(nullptr, nullptr, -1));
    D3DMATERIAL9 set{};
    device->GetMaterial(&set);
    // At the default opacity blending is off and the diffuse alpha reaches the device as 0, not 1.
    // Below 100 it is the opacity as a fraction, so 40 gives 0.4.
    EXPECT_EQ(set.Diffuse.a, 0.0f);
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    // The destination factor is set even while blending is off. The additive flag later changes it
    // to ONE, so the surface adds to what is behind it.
    EXPECT_EQ(Render(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_NEAR(set.Power, 11.3137f, 1e-3f);
    material->opacity = 40.0f;
    material->additive = 1;
    ASSERT_TRUE(material->Apply(nullptr, nullptr, -1));
    device->GetMaterial(&set);
    EXPECT_FLOAT_EQ(set.Diffuse.a, 0.4f);
    EXPECT_EQ(Render(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(Render(D3DRS_DESTBLEND), DWORD(D3DBLEND_ONE));
}

TEST_F(MaterialTest, StagesBeyondTheDeviceStartTheNextPass)
{
    player.maxTextureStages = 2;
    vn_Material* material = WithStages(3, VN_STAGE_NORMAL, 100.0f);
    int next = -1;
    // Apply fills device stages in order and writes the index of the first stage it could not
    // place into next. With two device stages, material stages 0 and 1 are set and next is 2.
    ASSERT_TRUE(material->Apply(&next, nullptr, -1));
    EXPECT_EQ(next, 2);
    EXPECT_EQ(scene->stagesInUse, 2);
    IDirect3DBaseTexture9* texture = nullptr;
    device->GetTexture(1, &texture);
    EXPECT_NE(texture, nullptr);
    // GetTexture adds a reference for the caller, which has to be given back or the texture would
    // outlive its image.
    if (texture) texture->Release();
    // Without a next pass the third stage is simply not set.
    ASSERT_TRUE(material->Apply(nullptr, nullptr, -1));
    EXPECT_EQ(scene->stagesInUse, 2);
    device->GetTexture(2, &texture);
    EXPECT_EQ(texture, nullptr);
    // A kind-0 stage at 50 % never goes into the material's pass when a next pass is wanted.
    vn_Material* half = WithStages(1, VN_STAGE_NORMAL, 50.0f);
    // next goes back to -1 before each call, because 0 is a real answer, the first stage, and a
    // value left from the last call could pass for a new one.
    next = -1;
    ASSERT_TRUE(half->Apply(&next, nullptr, -1));
    EXPECT_EQ(next, 0);
    EXPECT_EQ(scene->stagesInUse, 0);
    // A kind-3 stage at 50 % is applied, and the next pass begins after it.
    vn_Material* grey = WithStages(2, VN_STAGE_GREY_ALPHA, 50.0f);
    next = -1;
    ASSERT_TRUE(grey->Apply(&next, nullptr, -1));
    EXPECT_EQ(next, 1);
    EXPECT_EQ(scene->stagesInUse, 1);
}

TEST_F(MaterialTest, StageStatesAndTheTextureTransform)
{
    vn_Material* material = WithStages(1, VN_STAGE_NORMAL, 100.0f);
    vn_TextureStage& stage = *material->stages[0];
    stage.mirrorU = 1;
    stage.mipLodBias = -0.5f;
    int n = 0;
    // n is the device stage to use and moves on by one when the stage is set. With no scale or
    // rotation in play the texture transform stays disabled, and stage 0 takes the diffuse colour
    // as its second argument because no earlier stage has produced one.
    ASSERT_TRUE(stage.Apply(&n, 100.0f, -1));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(StageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_DISABLE));
    EXPECT_EQ(StageState(0, D3DTSS_COLORARG2), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(Sampler(0, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_MIRROR));
    EXPECT_EQ(Sampler(0, D3DSAMP_ADDRESSV), DWORD(D3DTADDRESS_WRAP));
    float bias = 0;
    DWORD bits = Sampler(0, D3DSAMP_MIPMAPLODBIAS);
    // The device keeps the bias as the bits of a float inside a DWORD, so it is copied back bit by
    // bit.
    std::memcpy(&bias, &bits, 4);
    EXPECT_EQ(bias, -0.5f);
    // The same stage of kind 1 always transforms; a second stage takes the current colour.
    stage.kind = VN_STAGE_GENERATED;
    // n is still 1 from the call above, so the same stage now goes to device stage 1, and the
    // checks look there.
    ASSERT_TRUE(stage.Apply(&n, 100.0f, -1));
    EXPECT_EQ(StageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT2));
    EXPECT_EQ(StageState(1, D3DTSS_COLORARG2), DWORD(D3DTA_CURRENT));
    // A scale, and a rotation about the centre.
    stage.kind = VN_STAGE_NORMAL;
    stage.scaleU = 0.0f; // set to 1
    stage.scaleV = 2.0f;
    n = 0;
    ASSERT_TRUE(stage.Apply(&n, 100.0f, -1));
    D3DMATRIX m;
    device->GetTransform(D3DTS_TEXTURE0, &m);
    // Apply corrects the stage itself and not just the matrix: a scale of 0 would flatten the
    // coordinate to a single value. V keeps its 2, which appears in _22 and turns the transform
    // on.
    EXPECT_EQ(stage.scaleU, 1.0f);
    EXPECT_FLOAT_EQ(m._22, 2.0f);
    EXPECT_EQ(StageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT2));
    // A hidden stage sets nothing; beyond the device's stages, nothing is set.
    stage.kind = VN_STAGE_HIDDEN;
    n = 3;
    // Hidden counts as success and leaves n alone, so the next stage takes the same device stage.
    // That differs from the last call, where n = 2 on a device with stages 0 and 1 is refused with
    // false.
    EXPECT_TRUE(stage.Apply(&n, 100.0f, -1));
    EXPECT_EQ(n, 3);
    player.maxTextureStages = 2;
    stage.kind = VN_STAGE_NORMAL;
    n = 2;
    EXPECT_FALSE(stage.Apply(&n, 100.0f, -1));
}

TEST_F(MaterialTest, StageImagesPreparedLikePillow)
{
    const struct
    {
        const char* what;
        const char* source;
        int kind;
        float percent;
        uint8_t flipU, flipV, invert;
        const char* expected;
        int format;
    } cases[] = {
        {"flip u", "stage_source.png", VN_STAGE_NORMAL, 100, 1, 0, 0, "expect_flip_u.png", 0},
        {"flip v", "stage_source.png", VN_STAGE_NORMAL, 100, 0, 1, 0, "expect_flip_v.png", 0},
        {"both flips", "stage_source.png", VN_STAGE_NORMAL, 100, 1, 1, 0, "expect_flip_uv.png", 0},
        {"kind 0 at 50 %", "stage_source.png", VN_STAGE_NORMAL, 50, 0, 0, 0, "expect_kind0_50.png",
         D3DFMT_A8R8G8B8},
        {"kind 7 grey at 40 %", "stage_opaque.png", VN_STAGE_GREY_PASS, 40, 0, 0, 0, "expect_kind7_40.png",
         D3DFMT_A8R8G8B8},
        {"kind 3 at 80 %, inverted", "stage_source.png", VN_STAGE_GREY_ALPHA, 80, 0, 0, 1,
         "expect_kind3_80_invert.png", D3DFMT_A8R8G8B8},
        {"kind 10 threshold", "stage_source.png", VN_STAGE_CUTOUT, 100, 0, 0, 0, "expect_kind10.png",
         D3DFMT_A1R5G5B5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The stage belongs to no material and gets its settings before loading, because LoadImage
        // prepares the pixels from them. It is freed at the end of each round, since several cases
        // start from the same source file.
        vn_TextureStage stage(0, scene);
        stage.imageName = c.source;
        stage.kind = c.kind;
        stage.percent = c.percent;
        stage.flipU = c.flipU;
        stage.flipV = c.flipV;
        stage.invert = c.invert;
        stage.mipFilter = D3DTEXF_NONE;
        ASSERT_TRUE(stage.LoadImage());
        ASSERT_NE(stage.image, nullptr);
        EXPECT_EQ(stage.loaded, 1);
        // A format of 0 in the table means the case does not check it. The flips are judged by
        // their pixels alone.
        if (c.format)
        {
            EXPECT_EQ(stage.image->format, c.format);
        }
        EXPECT_TRUE(stage.image->options.prepared);
        const std::vector<uint32_t> expected = Expected(c.expected);
        // Makes sure the reference picture was really read. Without it, two failed reads would
        // give two empty lists that compare equal.
        ASSERT_EQ(expected.size(), 16u);
        EXPECT_EQ(Pixels(stage.image), expected);
        stage.Free();
    }
}

TEST_F(MaterialTest, AFailedLoadIsNotRetriedUnlessAsked)
{
    vn_TextureStage stage(0, scene);
    stage.imageName = "missing.png";
    // A missing file is not an error for the caller: the result is true, the image stays null and
    // loaded becomes 1 to record that the attempt was made.
    ASSERT_TRUE(stage.LoadImage());
    EXPECT_EQ(stage.image, nullptr);
    EXPECT_EQ(stage.loaded, 1);
    stage.imageName = "stage_opaque.png";
    // Assigning a new name does not clear loaded, so the stage still counts as tried and the good
    // file is not opened. The setting below lets a stage without an image try again.
    ASSERT_TRUE(stage.LoadImage());
    EXPECT_EQ(stage.image, nullptr) << "not retried";
    qk_App().settings.retryMissingImages = true;
    ASSERT_TRUE(stage.LoadImage());
    EXPECT_NE(stage.image, nullptr);
}

TEST_F(MaterialTest, FreeingAStageReleasesBothImagesAndLeavesTheQueue)
{
    vn_Material* material = scene->CreateMaterial();
    vn_TextureStage* stage = material->AddNewStage();
    stage->imageName = "stage_opaque.png";
    stage->mipFilter = D3DTEXF_NONE;
    stage->LoadImage();
    vn_Image* original = stage->image;
    ASSERT_NE(original, nullptr);
    // A behaviour shows another image and keeps the first aside.
    vn_Image* other = mgr->CreateImage(VN_IMAGE_TEXTURE, 2, 2, "Other", D3DFMT_A8R8G8B8, 1);
    ASSERT_NE(other, nullptr);
    // The fields are exchanged by hand: the stage now holds two images, the one it shows and the
    // one it set aside, and must release both when it goes.
    stage->savedImage = original;
    stage->image = other;
    scene->QueueBackgroundImage(stage);
    // Queueing the same stage again must change neither the queue nor the count.
    scene->QueueBackgroundImage(stage);
    EXPECT_EQ(scene->backgroundImageQueue.size(), 1u);
    EXPECT_EQ(scene->backgroundImageCount, 1);
    const int before = mgr->count;
    // This ends the stage's life, so it also has to leave the background queue, where the loader
    // would otherwise reach a stage that no longer exists. The stage pointer must not be used
    // after this line.
    material->ClearStages();
    EXPECT_TRUE(scene->backgroundImageQueue.empty());
    EXPECT_FALSE(mgr->Owns(other)) << "the replacement's reference is released too";
    // Only the replacement is certain to leave the manager's count. The bound leaves open whether
    // the original goes as well.
    EXPECT_LE(mgr->count, before - 1);
}

TEST_F(MaterialTest, SlotsAndTheDefaultWrap)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Material* material = scene->CreateMaterial();
    material->AddNewStage()->coordSet = 2;
    // Valid slots run from 0 to VN_MAX_MATERIAL_SLOTS - 1, and both neighbours of that range are
    // refused.
    EXPECT_FALSE(o->SetMaterial(material, -1));
    EXPECT_FALSE(o->SetMaterial(material, VN_MAX_MATERIAL_SLOTS));
    // The object has no slots yet. Setting slot 2 grows the list to three and leaves slots 0 and 1
    // null, so readers of the list must expect empty slots. The new default wrap takes its
    // coordinate index, 2, from the material's stage.
    ASSERT_TRUE(o->SetMaterial(material, 2));
    EXPECT_EQ(o->MaterialCount(), 3u);
    EXPECT_EQ(o->materials[0], nullptr);
    ASSERT_EQ(o->uvWraps.size(), 1u);
    EXPECT_EQ(o->uvWraps[0]->coordIndex, 2);
    ASSERT_TRUE(o->SetMaterial(material, 0));
    EXPECT_EQ(o->uvWraps.size(), 1u) << "an object with a wrap gets no other";
    // An effect without stages gets a default wrap; "<none>" is no effect.
    vn_Object* plain = scene->CreateObject(VN_OBJ_BOX, true);
    vn_Material* none = scene->CreateMaterial();
    none->effectFile = "<none>";
    ASSERT_TRUE(plain->SetMaterial(none, 0));
    EXPECT_TRUE(plain->uvWraps.empty());
    // Slot counts.
    EXPECT_FALSE(o->SetMaterialSlotCount(-1, true));
    // The object has three slots at this point, so two would drop one. Shrinking needs the second
    // argument, and with it even 0 is accepted.
    EXPECT_FALSE(o->SetMaterialSlotCount(2, false)) << "not larger, not forced";
    EXPECT_TRUE(o->SetMaterialSlotCount(1, true));
    EXPECT_EQ(o->MaterialCount(), 1u);
    EXPECT_TRUE(o->SetMaterialSlotCount(0, true));
    EXPECT_EQ(o->MaterialCount(), 0u);
}

TEST_F(MaterialTest, StageCoordinateSetFromTheWraps)
{
    vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
    vn_TextureStage stage(0, scene);
    stage.coordSet = 5;
    // The second argument is matched with a wrap's materialIndex and the third with its
    // stageIndex. Without wraps the stage's own set, 5, is not used either.
    ASSERT_TRUE(o->SetStageTexCoordIndex(&stage, 0, 0, 0));
    EXPECT_EQ(StageState(0, D3DTSS_TEXCOORDINDEX), 0u) << "no wrap: set 0";
    // A new wrap matches whatever material and stage are asked for, as the later checks show, so
    // it serves as the fallback with set 3.
    vn_UVWrap* any = o->AddUVWrap();
    any->coordIndex = 3;
    vn_UVWrap* second = o->AddUVWrap();
    second->coordIndex = 4;
    second->stageIndex = 1;
    // Both wraps match stage 1, and the later one wins with 4. For stage 0 below only the first
    // matches, which gives 3.
    ASSERT_TRUE(o->SetStageTexCoordIndex(&stage, 0, 1, 0));
    EXPECT_EQ(StageState(0, D3DTSS_TEXCOORDINDEX), 4u) << "a later wrap overrides";
    ASSERT_TRUE(o->SetStageTexCoordIndex(&stage, 0, 0, 0));
    EXPECT_EQ(StageState(0, D3DTSS_TEXCOORDINDEX), 3u);
    second->stageIndex = VN_UVWRAP_OWN_SET;
    second->materialIndex = 7;
    // Only material index 7 reaches the wrap that defers to the stage, giving the stage's set 5.
    // The last check asks for index 0 and is back at 3 from the first wrap.
    ASSERT_TRUE(o->SetStageTexCoordIndex(&stage, 7, 0, 0));
    EXPECT_EQ(StageState(0, D3DTSS_TEXCOORDINDEX), 5u) << "the stage's own set";
    stage.kind = VN_STAGE_GENERATED;
    stage.texGen = D3DTSS_TCI_SPHEREMAP;
    ASSERT_TRUE(o->SetStageTexCoordIndex(&stage, 0, 0, 0));
    // The generation mode sits in the high half of the state and the coordinate index in the low
    // half, so the two are combined with a bitwise or, and the wrap's 3 survives next to the mode.
    EXPECT_EQ(StageState(0, D3DTSS_TEXCOORDINDEX), DWORD(D3DTSS_TCI_SPHEREMAP | 3));
}

TEST_F(MaterialTest, BumpAndBlurPreparations)
{
    vn_TextureStage bump(0, scene);
    bump.imageName = "stage_opaque.png";
    bump.kind = VN_STAGE_BUMP;
    ASSERT_TRUE(bump.LoadImage());
    ASSERT_NE(bump.image, nullptr);
    EXPECT_EQ(bump.image->format, 63) << "a normal map";
    EXPECT_EQ(bump.image->mipLevels, 1) << "loaded without mip levels";
    EXPECT_TRUE(bump.image->options.prepared);
    bump.Free();
    vn_TextureStage blurred(0, scene);
    blurred.imageName = "stage_opaque.png";
    blurred.blur = 1;
    blurred.mipFilter = D3DTEXF_NONE;
    ASSERT_TRUE(blurred.LoadImage());
    ASSERT_NE(blurred.image, nullptr);
    EXPECT_TRUE(blurred.image->options.prepared);
    EXPECT_EQ(blurred.image->options.blur, 1);
    EXPECT_NE(Pixels(blurred.image), Expected("stage_opaque.png"));
    // A second stage asking for the same preparation shares the prepared image.
    vn_TextureStage same(1, scene);
    same.imageName = "stage_opaque.png";
    same.blur = 1;
    same.mipFilter = D3DTEXF_NONE;
    ASSERT_TRUE(same.LoadImage());
    // Sharing goes by image name and preparation settings. The stage index, 1 here and 0 before,
    // plays no part. Each stage frees its own use of the image.
    EXPECT_EQ(same.image, blurred.image);
    same.Free();
    blurred.Free();
}

TEST_F(MaterialTest, AStageKeepsItsImageWhenTheConvertedOneCannotBeMade)
{
    vn_TextureStage stage(0, scene);
    stage.imageName = "stage_opaque.png";
    stage.mipFilter = D3DTEXF_NONE;
    ASSERT_TRUE(stage.LoadImage());
    vn_Image* original = stage.image;
    ASSERT_NE(original, nullptr);
    EXPECT_FALSE(original->options.prepared) << "an opaque kind-0 image needs nothing";
    // A copy of the pixels, not a view, so a change made in place by the failed preparation below
    // would show.
    const std::vector<uint32_t> before = Pixels(original);
    // Kind 7 needs an A8R8G8B8 copy; without a device no blank texture can be made.
    stage.kind = VN_STAGE_GREY_PASS;
    // The device is taken away only around this one call and put back at once, because reading the
    // pixels and freeing the stage come after it. PrepareImage still returns true: the stage stays
    // usable with the image it had.
    qk_App().deviceFacts.device = nullptr;
    EXPECT_TRUE(stage.PrepareImage());
    qk_App().deviceFacts.device = device;
    EXPECT_EQ(stage.image, original) << "the original is kept, not released";
    EXPECT_TRUE(mgr->Owns(original));
    EXPECT_EQ(Pixels(original), before);
    stage.Free();
}

TEST_F(MaterialTest, AlphaImagesEndThePassAndBumpStagesNeedTheFlag)
{
    vn_Material* material = scene->CreateMaterial();
    // The order matters: the image with alpha comes first, so that there is a later stage for the
    // next pass to begin with.
    for (const char* file : {"stage_source.png", "stage_opaque.png"})
    {
        vn_TextureStage* stage = material->AddNewStage();
        stage->imageName = file;
        stage->LoadImage();
    }
    // Confirms that the first image really kept its alpha channel, which the pass break below
    // depends on.
    ASSERT_EQ(material->stages[0]->image->format, D3DFMT_A8R8G8B8);
    int next = -1;
    ASSERT_TRUE(material->Apply(&next, nullptr, -1));
    EXPECT_EQ(next, 1) << "a stage with alpha ends the material's pass";
    EXPECT_EQ(scene->stagesInUse, 1);
    EXPECT_EQ(Render(D3DRS_ALPHATESTENABLE), DWORD(TRUE));
    EXPECT_EQ(StageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1)) << "opaque material, texture alpha";
    // A bump stage is skipped without the "BumpMap" flag, and nothing reports a bump.
    vn_Material* bumpy = scene->CreateMaterial();
    vn_TextureStage* bump = bumpy->AddNewStage();
    bump->imageName = "stage_opaque.png";
    bump->kind = VN_STAGE_BUMP;
    bump->LoadImage();
    bool bumpSeen = false;
    next = -1;
    ASSERT_TRUE(bumpy->Apply(&next, &bumpSeen, -1));
    EXPECT_FALSE(bumpSeen);
    // A skipped bump stage is not put off to another pass: next stays -1, no device stage is taken
    // and the call still succeeds.
    EXPECT_EQ(next, -1);
    EXPECT_EQ(scene->stagesInUse, 0);
    // Outside solid fill only kind-0 stages are set.
    scene->View(-1).FillMode = D3DFILL_WIREFRAME;
    vn_Material* grey = WithStages(1, VN_STAGE_GREY_ALPHA, 100.0f);
    ASSERT_TRUE(grey->Apply(nullptr, nullptr, -1));
    EXPECT_EQ(scene->stagesInUse, 0);
}

// The materials no object uses: renamed with a '~' (an existing one and "<Default>" left alone),
// or deleted, only those named with '@' when asked; a material in a child's slot counts as used.
TEST_F(MaterialTest, UnusedMaterialsAreRenamedOrDeleted)
{
    auto make = [this](const char* name)
    {
        vn_Material* m = scene->CreateMaterial();
        m->name = name;
        return m;
    };
    vn_Material* wood = make("Wood");
    vn_Material* old = make("~Old");
    vn_Material* used = make("@Used");
    vn_Object* group = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* child = scene->CreateObject(VN_OBJ_BOX, false);
    ASSERT_TRUE(group->AddChild(child, true, true, true, -1));
    // The slot belongs to a child, so the search for users has to go below the top-level objects
    // to spare "@Used".
    child->materials = {used};
    // The first argument asks for renaming instead of deleting. The count is 2 although "Wood" is
    // the only one of these names that changes.
    EXPECT_EQ(scene->DeleteUnusedMaterials(true, false), 2);
    EXPECT_EQ(wood->name, "~Wood");
    EXPECT_EQ(old->name, "~Old");
    EXPECT_EQ(used->name, "@Used");
    EXPECT_EQ(scene->defaultMaterial->name, "<Default>");
    make("@Gone");
    // With the second argument set, deletion needs both conditions, unused and named with '@'.
    // "@Used" fails the first and "~Wood" the second, so only "@Gone" goes.
    EXPECT_EQ(scene->DeleteUnusedMaterials(false, true), 1);
    EXPECT_EQ(scene->FindMaterialByName("@Gone"), nullptr);
    EXPECT_EQ(scene->FindMaterialByName("@Used"), used);
    EXPECT_EQ(scene->FindMaterialByName("~Wood"), wood);
    EXPECT_EQ(scene->DeleteUnusedMaterials(false, false), 2) << "~Wood and ~Old";
    EXPECT_NE(scene->defaultMaterial, nullptr);
}

// An asset is used through a stage's image name (whatever the kind asked) or through an image
// parameter of an alteration or behaviour whose tag gives the kind asked, anywhere below.
TEST_F(MaterialTest, AssetsAreFoundInStagesAndTaggedParametersOfTheSubtree)
{
    // The asset users all sit on the child while the search starts at the group, so each hit
    // proves that the search goes down the tree.
    vn_Object* top = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* child = scene->CreateObject(VN_OBJ_BOX, false);
    ASSERT_TRUE(top->AddChild(child, true, true, true, -1));
    vn_Material* brick = scene->CreateMaterial();
    brick->AddNewStage()->imageName = "Bricks";
    child->materials = {brick};
    auto alteration = std::make_unique<vn_Alteration>(scene);
    alteration->params.AllocateItems(2);
    for (int i = 0; i < 2; ++i)
        alteration->params.GetItem(i)->valueType = VN_PT_IMAGENAME;
    // The tag in front of the name gives the kind and is not part of the name. This parameter
    // answers to "marble" with VN_ASSET_SC, but not to its whole text. "Plain" has no tag and
    // answers only to VN_ASSET_UNTAGGED.
    qk_SetString(&alteration->params.GetItem(0)->text, "(SC) Marble");
    qk_SetString(&alteration->params.GetItem(1)->text, "Plain");
    child->alterations.push_back(std::move(alteration));
    const struct
    {
        const char* name;
        int kind;
        bool used;
    } cases[] = {
        {"bricks", VN_ASSET_SC, true},       {"BRICKS", VN_ASSET_IMAGE, true},
        {"marble", VN_ASSET_SC, true},       {"marble", VN_ASSET_IMAGE, false},
        {"plain", VN_ASSET_UNTAGGED, true},  {"plain", VN_ASSET_SC, false},
        {"(SC) Marble", VN_ASSET_SC, false}, {"other", VN_ASSET_SC, false},
    };
    // Names are compared without regard to case. "bricks" is found under two different kinds
    // because it comes from a stage, where the kind is ignored.
    for (const auto& c : cases)
        EXPECT_EQ(scene->IsAssetReferenced(c.name, c.kind, top), c.used) << c.name << " " << c.kind;
    // Without an object to start from nothing is searched, so even an asset that is in use is not
    // found.
    EXPECT_FALSE(scene->IsAssetReferenced("bricks", VN_ASSET_SC, nullptr));
}

// Refreshing a material's users sets it into their slots again; a user is rebuilt once, when
// asked or when it carries a Material Push, and objects without the material are left alone.
TEST_F(MaterialTest, RefreshingUsersRebuildsThemOnceWhenAskedOrWithAMaterialPush)
{
    testsupport::RecordingRebuild recording;
    // Rebuilds go to the recorder while this object lives. It is declared after recording and so
    // is destroyed first, which keeps the recorder valid for as long as it is installed.
    const vn_SeamInstall<vn_SceneGenerators> install(qk_SceneGenerators, qk_SetSceneGenerators, &recording);
    std::vector<vn_Object*>& rebuilt = recording.rebuilt;
    vn_Material* paint = scene->CreateMaterial();
    vn_Material* other = scene->CreateMaterial();
    vn_Object* plain = scene->CreateObject(VN_OBJ_BOX, true);
    // The material fills two slots of one object, to check that such a user is rebuilt once and
    // not once per slot, and that the slot between keeps its own material.
    plain->materials = {paint, other, paint};
    vn_Object* holder = scene->CreateObject(VN_OBJ_GROUP, true);
    vn_Object* pushed = scene->CreateObject(VN_OBJ_BOX, false);
    ASSERT_TRUE(holder->AddChild(pushed, true, true, true, -1));
    pushed->materials = {paint};
    auto push = std::make_unique<vn_Alteration>(scene);
    push->kind = VN_ALT_MATERIAL_PUSH;
    pushed->alterations.push_back(std::move(push));
    vn_Object* unused = scene->CreateObject(VN_OBJ_BOX, true);
    unused->materials = {other};
    // A Material Push alone must not cause a rebuild: this object carries one but does not use
    // paint, so it appears in neither list.
    unused->alterations.push_back(std::make_unique<vn_Alteration>(scene));
    unused->alterations.back()->kind = VN_ALT_MATERIAL_PUSH;

    EXPECT_TRUE(scene->RefreshMaterialUsers(paint, false));
    // Without the request only the object with the push is rebuilt, although both users have their
    // slots set again.
    EXPECT_EQ(rebuilt, std::vector<vn_Object*>{pushed});
    EXPECT_EQ(plain->materials, (std::vector<vn_Material*>{paint, other, paint}));
    rebuilt.clear();
    EXPECT_TRUE(scene->RefreshMaterialUsers(paint, true));
    EXPECT_EQ(rebuilt, (std::vector<vn_Object*>{plain, pushed})) << "each user once";
    rebuilt.clear();
    EXPECT_FALSE(scene->RefreshMaterialUsers(nullptr, true));
    std::vector<vn_Object*> none;
    // The third argument limits the refresh to a given list of objects. An empty list holds no
    // users, so the result is false, as it is for a null material.
    EXPECT_FALSE(scene->RefreshMaterialUsers(paint, true, &none));
    EXPECT_TRUE(rebuilt.empty());
}
