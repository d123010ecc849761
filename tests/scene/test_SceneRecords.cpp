// The SCENE record and the view settings records: version gates, clamps, defaults, and every view
// record written and read back.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "tests/scene/ReaderFixture.h"

using scenetest::ReaderTest;

namespace
{
// Calls the record readers of the scene directly, without a file around them. Each helper takes a
// version and the fields without the keyword, so a test can give the same text to several
// versions.
class RecordTest : public ReaderTest
{
protected:
    // Reads the fields after the keyword of one record line in a file of that version.
    template <typename Read> void ReadLine(int version, const std::string& fields, Read read)
    {
        // The record methods are passed only the field reader, so the version reaches them through
        // the context set on the scene. The context is declared before the scope object and
        // therefore outlives it.
        vn_ReadContext context;
        context.scene = scene;
        context.fileVersion = version;
        const CSceneMgr::ReadContextScope reading(scene, &context);
        vn_FieldReader reader;
        reader.SetText(fields.c_str());
        read(reader);
    }
    void Scene(int version, const std::string& fields)
    {
        ReadLine(version, fields, [&](vn_FieldReader& r) { scene->ReadSceneRecord(r); });
    }
    void Settings(int version, const std::string& fields)
    {
        ReadLine(version, fields, [&](vn_FieldReader& r) { scene->ReadViewSettings(r); });
    }
    void Fog(int version, const std::string& fields)
    {
        ReadLine(version, fields, [&](vn_FieldReader& r) { scene->ReadFogSettings(r); });
    }
    void Viewport(int version, const std::string& fields)
    {
        ReadLine(version, fields, [&](vn_FieldReader& r) { scene->ReadViewportSettings(r); });
    }
};

// Twenty-one fields after the offsets, up to the option 13 flag.
const std::string kOptions = ",1,2,3,1,5,6,7,8,1,0,1,12,2,0,1";
} // namespace

TEST_F(RecordTest, SceneRecordWithSixFieldsLeavesTheRest)
{
    // Both values are set beforehand so that a reader filling absent fields with defaults would be
    // noticed. A record that ends after six fields must leave them alone.
    scene->SetWalkSpeed(7.0f);
    scene->maxContacts = 9;
    Scene(138, "2,1,10,20,1,0");
    EXPECT_EQ(scene->currentView, 2);
    EXPECT_EQ(scene->multiViewLayout, 1);
    EXPECT_EQ(scene->windowOffsetX, 10);
    EXPECT_EQ(scene->windowOffsetY, 20);
    EXPECT_EQ(scene->sceneFlagB, 1);
    EXPECT_EQ(scene->sceneFlagC, 0);
    EXPECT_EQ(scene->WalkSpeed(), 7.0f);
    EXPECT_EQ(scene->maxContacts, 9);
}

TEST_F(RecordTest, WindowOffsetsSurviveOnlyInsideTheBackBuffer)
{
    // An offset is kept only while it is smaller than half the back buffer in either direction.
    // With 800 by 600 the limits are 400 and 300: 399 and 299 stay, 400 and 300 become 0, not the
    // nearest allowed value.
    player.width = 800, player.height = 600;
    struct Case
    {
        int x, y, keptX, keptY;
    };
    for (const Case c : {Case{399, 299, 399, 299}, Case{-399, -299, -399, -299}, Case{400, 300, 0, 0},
                         Case{-400, -300, 0, 0}})
    {
        Scene(138, "0,0," + std::to_string(c.x) + "," + std::to_string(c.y) + ",0,0");
        EXPECT_EQ(scene->windowOffsetX, c.keptX) << c.x;
        EXPECT_EQ(scene->windowOffsetY, c.keptY) << c.y;
    }
}

TEST_F(RecordTest, SceneRecordVersionGates)
{
    // tail holds the fields behind the common part, which grow with the version; the other members
    // are the values expected after reading.
    struct Case
    {
        int version;
        std::string tail;
        D3DXVECTOR3 gravity;
        int contacts;
        uint8_t flagD;
        float doppler;
    };
    const Case cases[] = {
        {55, ",30", {0, 0, 96}, 6, 0, 1.0f},
        {81, ",2,3,4,30", {0, 0, 96}, 6, 0, 2.0f},
        {86, ",2,3,4,30,1,2,3,12", {12, 24, 36}, 12, 0, 2.0f},
        {87, ",2,3,4,30,1,2,3,12", {1, 2, 3}, 12, 0, 2.0f},
        {124, ",2,3,4,30,1,2,3,100,1", {1, 2, 3}, 64, 1, 2.0f},
        {138, ",2,3,4,30,1,2,3,0,1", {1, 2, 3}, 1, 1, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Up to version 86 gravity is multiplied by 12, so 1,2,3 becomes 12,24,36; from 87 on it
        // is taken as written. Files without gravity get 0,0,96 and six contacts. The contact
        // count is held within 1 to 64, so 100 gives 64 and 0 gives 1.
        Scene(c.version, "0,0,0,0,0,1" + kOptions + c.tail);
        EXPECT_EQ(scene->Gravity(), c.gravity);
        EXPECT_EQ(scene->maxContacts, c.contacts);
        EXPECT_EQ(scene->sceneFlagD, c.flagD);
        EXPECT_EQ(scene->listenerDoppler, c.doppler);
        EXPECT_EQ(scene->sceneOption12, 12);
        EXPECT_EQ(scene->navigationMode, 2);
        // The common fields give a walk speed of 0, which is raised to this smallest value.
        EXPECT_EQ(scene->WalkSpeed(), 0.0001f);
    }
}

TEST_F(RecordTest, WalkSpeedMarkerAndCurrentViewOutOfRange)
{
    scene->currentView = 1;
    // View 7 does not exist, so the current view stays at 1. R in the place of the walk speed
    // stores the random marker instead of a number.
    Scene(138, "7,0,0,0,0,1,1,2,3,1,5,6,7,8,1,0,1,12,2,R,1");
    EXPECT_EQ(scene->currentView, 1);
    EXPECT_EQ(scene->WalkSpeed(), VN_RANDOM_FLOAT);
}

TEST_F(RecordTest, SettingsVersionGates)
{
    // Colours are stored as three decimal components and get full alpha: 10,20,30 becomes
    // 0xFF0A141E.
    Settings(13, "0,1,10,20,30,3,2,1,1,2,3,1,1,1,0,0,2,1,0");
    const vn_View& v = scene->View(0);
    EXPECT_EQ(v.BackColor, 0xFF0A141Eu);
    EXPECT_EQ(v.DefLighting, 0);
    EXPECT_EQ(v.AmbientColor, 0xFF010203u);
    Settings(12, "1,1,0,0,0,3,2,1,0,0,0,1,1,1,0,0,0,0,0,0,5");
    EXPECT_EQ(scene->View(1).ZBufferMode, 1);
}

TEST_F(RecordTest, ModesOutsideTheirSetsTakeTheDefaults)
{
    // Fill mode 9, shade mode -1 and depth mode 7 are outside their sets, and each falls back to
    // 2; they are not moved to the nearest valid value.
    Settings(138, "2,1,0,0,0,9,-1,1,0,0,0,1,1,1,0,0,7,0,0,1");
    EXPECT_EQ(scene->View(2).FillMode, 2);
    EXPECT_EQ(scene->View(2).ShadeMode, 2);
    EXPECT_EQ(scene->View(2).ZBufferMode, 2);
    // Formula 12 falls back to 3. FogType comes out as 0 although the record has a 1 in front of
    // the formula.
    Fog(138, "2,1,0,0,0,1,12,1,2,0.5,1");
    EXPECT_EQ(scene->View(2).FogFormula, 3);
    EXPECT_EQ(scene->View(2).FogType, 0);
}

TEST_F(RecordTest, RecordsForViewsOutsideTheFourChangeNothing)
{
    const D3DCOLOR before = scene->View(0).BackColor;
    // Views are numbered 0 to 3. These lines carry another background colour, so an index forced
    // into the valid range would show up in view 0.
    Settings(138, "4,1,10,20,30");
    Settings(138, "-1,1,10,20,30");
    Viewport(138, "9,1,2,3,4");
    EXPECT_EQ(scene->View(0).BackColor, before);
}

TEST_F(RecordTest, ViewportGroupsByVersion)
{
    // Through field 48: groups A, B, C absent.
    const std::string upTo48 =
        "0,1,64,64,64,128,128,128,1,3,25,25,25,25,0,0,0,1,1,10,10,10,0,0,0,0,0,1,1,1,1,1,0,1,"
        "Cam,40,0.785,0.2,500,0,1,2,3,0.5,0.5,0.5,0,1";
    vn_View& v = scene->View(0);
    // These marks differ from the defaults, which shows what an absent group does: the two camera
    // distances keep their values, while the two flags are reset to 0.
    v.CameraHtFromGround = 11.0f;
    v.CameraDistFromWall = 12.0f;
    v.keptFlags[6] = v.keptFlags[5] = 1;
    Viewport(65, upTo48);
    EXPECT_EQ(v.CameraHtFromGround, 11.0f);
    EXPECT_EQ(v.CameraDistFromWall, 12.0f);
    EXPECT_EQ(v.keptFlags[6], 0);
    EXPECT_EQ(v.keptFlags[5], 0);
    EXPECT_EQ(v.SmoothRetarget, 1);
    EXPECT_EQ(v.keptVector1, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(v.keptFloat3, 5.0f);
    EXPECT_STREQ(v.Name, "Perspective");
    EXPECT_EQ(v.cameraName, "Cam");
    // The text is the same as before and only the version differs, yet SmoothRetarget is now 0
    // where version 65 gave 1. The default for an absent field thus depends on the version.
    Viewport(138, upTo48);
    EXPECT_EQ(v.SmoothRetarget, 0);
}

TEST_F(RecordTest, EveryViewRecordWrittenReadsBack)
{
    for (int index = 0; index < 4; ++index)
    {
        SCOPED_TRACE(index);
        vn_View& v = scene->View(index);
        v.ClearBack = 0;
        v.BackColor = 0xFF102030u + index;
        v.FillMode = 1, v.ShadeMode = 3, v.Lighting = 0, v.AmbientColor = 0xFF405060u;
        v.SpecHighlights = 0, v.Dithering = 0, v.ShowLightMaps = 1, v.ZBufferMode = 1, v.keptSetting18 = 1;
        v.DefLighting = 1;
        v.FogEnabled = 1, v.FogColor = 0xFF0A0B0Cu, v.FogFormula = 1, v.FogStart = 2.5f, v.FogEnd = 99.0f;
        v.FogDens = 0.125f, v.FogRangeBased = 0;
        // These two colours have no alpha bits set and must come back that way, unlike the
        // background colour with its full alpha.
        v.keptBool1 = 0, v.keptColour1 = 0x00030201u, v.keptColour2 = 0x00060504u, v.keptInt1 = 7;
        v.ConstructionPlane = 4, v.keptFloat1 = 1.5f, v.keptFloat2 = -2.25f, v.keptInt2 = 8, v.keptInt3 = 9;
        v.PlaneOrigin = D3DXVECTOR3(1, 2, 3);
        // Neighbouring flags differ, and each flag changes from one view to the next, so a swapped
        // pair or a flag stuck at one value is noticed.
        for (int k = 0; k < 8; ++k)
            v.keptFlags[k] = uint8_t((k + index) & 1);
        v.Eye = D3DXVECTOR3(10, 20, 30), v.Target = D3DXVECTOR3(1, 1, 1), v.Up = D3DXVECTOR3(0, 1, 0);
        v.FrustumCull = 0, v.DistanceCull = 1, v.Perspective = 0, v.keptBool2 = 0, v.FixedPlane = 2;
        v.ViewHeight = 33.0f, v.FieldOfView = 0.5f, v.MinZPlane = 0.75f, v.MaxZPlane = 900.0f,
        v.keptBool3 = 1;
        v.keptVector2 = D3DXVECTOR3(0.25f, 0.5f, 0.75f);
        v.SetName("My,View");
        v.keptBool4 = 1, v.keptFloat3 = 6.5f, v.keptInt4 = 51;
        v.CameraHtFromGround = 4.5f, v.CameraDistFromWall = 2.0f, v.keptFlag11 = 0, v.SmoothRetarget = 0;
        v.cameraName = "Cam1";
        // This has to be a copy: v refers to the live view, which is reset and read again below.
        const vn_View expected = v;

        std::string settings, fog, viewport;
        scene->WriteViewSettings(settings, index);
        scene->WriteFogSettings(fog, index);
        scene->WriteViewportSettings(viewport, index);
        // The view is reset between writing and reading, so a field that the records fail to carry
        // cannot pass on its old value. The camera name is cleared by hand for the same reason.
        scene->ResetViewRenderSettings(index);
        scene->InitView(index);
        v.cameraName.clear();
        // The written line begins with its one-letter keyword and a comma. Both are cut off,
        // because the readers expect to start at the view number.
        Settings(138, settings.substr(2));
        Fog(138, fog.substr(2));
        Viewport(138, viewport.substr(2));

        EXPECT_EQ(settings[0], 'B');
// The field name is added to the message, since a failure would otherwise not say which of the
// many fields differs.
#define SAME(field) EXPECT_EQ(v.field, expected.field) << #field
        SAME(ClearBack);
        SAME(BackColor);
        SAME(FillMode);
        SAME(ShadeMode);
        SAME(Lighting);
        SAME(AmbientColor);
        SAME(SpecHighlights);
        SAME(Dithering);
        SAME(ShowLightMaps);
        SAME(ZBufferMode);
        SAME(keptSetting18);
        SAME(DefLighting);
        SAME(FogEnabled);
        SAME(FogColor);
        EXPECT_EQ(v.FogType, 0);
        SAME(FogFormula);
        SAME(FogStart);
        SAME(FogEnd);
        SAME(FogDens);
        SAME(FogRangeBased);
        SAME(keptBool1);
        SAME(keptColour1);
        SAME(keptColour2);
        SAME(keptInt1);
        SAME(ConstructionPlane);
        // Reading also sets the working plane from the stored construction plane, and further down
        // its origin from PlaneOrigin.
        EXPECT_EQ(v.workingPlane, expected.ConstructionPlane);
        SAME(keptFloat1);
        SAME(keptFloat2);
        SAME(keptInt2);
        SAME(keptInt3);
        SAME(PlaneOrigin);
        EXPECT_EQ(v.workingPlaneOrigin, expected.PlaneOrigin);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(v.keptFlags[k], expected.keptFlags[k]) << k;
        SAME(Eye);
        SAME(Target);
        SAME(Up);
        SAME(FrustumCull);
        SAME(DistanceCull);
        SAME(Perspective);
        SAME(keptBool2);
        SAME(FixedPlane);
        EXPECT_EQ(v.cameraName, "Cam1");
        SAME(ViewHeight);
        SAME(FieldOfView);
        SAME(MinZPlane);
        SAME(MaxZPlane);
        SAME(keptBool3);
        EXPECT_EQ(v.keptVector1, D3DXVECTOR3(0, 0, 0));
        SAME(keptVector2);
        // A comma separates fields, so the one in the name is replaced by an underscore and the
        // name does not come back as it was set.
        EXPECT_STREQ(v.Name, "My_View");
        SAME(keptBool4);
        SAME(keptFloat3);
        SAME(keptInt4);
        SAME(CameraHtFromGround);
        SAME(CameraDistFromWall);
        SAME(keptFlag11);
        SAME(SmoothRetarget);
#undef SAME
    }
}
