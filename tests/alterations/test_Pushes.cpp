// Material Push and Image Push on Pillow-made images (tests/fixtures/pushes) loaded by the image
// manager from the search path, against a Python transcription that reads the same images with
// Pillow (tests/oracle/push_oracle.py); refusals, the held image, huge coordinates, selections.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "foundation/Utility.h"
#include "scene/Materials.h"
#include "tests/alterations/AlterationMesh.h"
#include "tests/alterations/OracleScript.h"
#include "tests/scene/ImageFiles.h"
#include "tests/support/LogCapture.h"

using alttest::AlterationMeshTest;

namespace
{
// Pushes the vertices of small sheets and grids by image colour and checks where they land. The
// two transcription tests describe each sheet as text before pushing it, keep the pushed
// positions, then run the script once over all the cases and match the answers by case id. The
// other tests need no script: they use a white or black image, whose push is known in full, or
// compare two runs or the mesh before and after. Objects, materials and held images hang on the
// scene, so TearDown takes the scene down before the image files. The returned folder ends in a
// slash because image names are appended to it directly.
std::string PushFixtures()
{
    return std::string(VN_SOURCE_DIR) + "/tests/fixtures/pushes/";
}

// Parameter positions of the two kinds (after "Alteration on?").
enum MaterialPushParam
{
    kMpIndex = 1,
    kMpStage = 2,
    kMpAmount = 3,
    kMpDirection = 4,
};
// These are indices for GetItem, so they have to follow the order in which the kind declares its
// parameters; a parameter inserted there shifts the numbers after it.
enum ImagePushParam
{
    kIpAmount = 1,
    kIpWrap = 2,
    kIpWrapDir = 3,
    kIpPushDir = 4,
    kIpImage = 5,
    kIpTileU = 6,
    kIpTileV = 7,
    kIpFlipU = 8,
    kIpFlipV = 9,
    kIpOffsetU = 10,
    kIpOffsetV = 11,
    kIpInvertDirection = 12,
    kIpInvertColour = 13,
};

// The fields stand in the order of the script's "image" case line, and the tables fill them by
// position, so a new field has to be added in the same place everywhere.
struct ImageCase
{
    // A bare file name; the case line for the script puts the fixture folder in front of it.
    const char* image;
    float amount;
    // Passed on unchecked, so a case can hold a choice outside the list, such as 5, -1 and 7.
    int wrap, axis, push;
    float tileU, tileV;
    bool flipU, flipV;
    float offsetU, offsetV;
    bool invertDirection, invertColour;
};

class PushTest : public AlterationMeshTest
{
protected:
    void SetUp() override
    {
        AlterationMeshTest::SetUp();
        // Comes after the base SetUp because it needs player.device.
        images_ = std::make_unique<scenetest::ImageFiles>(player.device, PushFixtures());
        log_ = std::make_unique<testsupport::LogCapture>();
    }
    void TearDown() override
    {
        // The capture was set up last and goes first, so what teardown logs is not part of it.
        log_.reset();
        // Takes the stages off the materials while the scene and the image files still exist.
        for (vn_Material* m : scene->materials)
            m->ClearStages();
        // The objects (and the images their alterations hold) go before the manager.
        delete scene;
        // Leaves the base TearDown a null pointer instead of one to the deleted scene.
        scene = nullptr;
        images_.reset();
        AlterationMeshTest::TearDown();
    }
    std::string Log() { return log_->Text(); }

    // A 16 x 8 grid of points over x 0..15, y 0..7 with a gentle z swell, normals tilted
    // outward from the middle, texture coordinates running past 0..1 on both sides.
    vn_Object* MakeSheet()
    {
        // Gives 128 vertices and 210 triangles. The points are slanted and uneven in x, y and z,
        // so a mix-up of axes or of rows and columns shows in the result.
        std::vector<D3DXVECTOR3> p;
        std::vector<uint32_t> f;
        const int w = 15, h = 7;
        // Rows are stored one after another, so point (x, y) has the number 16y + x, which the
        // face loop relies on.
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                p.emplace_back(float(x) + 0.13f * float(y), float(y) - 0.07f * float(x),
                               0.6f * std::sin(0.7f * float(x)) - 0.4f * float(y) + 1.1f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // For x = 2, y = 1 the corners are a = 18, b = 19, c = 34 and d = 35; the two
                // triangles share the edge from a to d.
                const uint32_t a = uint32_t(y * (w + 1) + x), b = a + 1, c = a + uint32_t(w + 1), d = c + 1;
                f.insert(f.end(), {a, b, d, a, d, c});
            }
        vn_Object* o = MakeMesh(p, f);
        o->LockVertices();
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            // Uses p[i] for vertex i, so the mesh must keep the points in the order given. The
            // fixed z of 4 keeps the length above zero, so normalising works at the middle too.
            D3DXVECTOR3 n(p[i].x - 7.0f, p[i].y - 3.0f, 4.0f);
            D3DXVec3Normalize(&n, &n);
            o->SetVertexNormal(i, &n);
            // u runs from -0.2 to about 1.16 and v from about -0.55 to about 1.36, which covers
            // both sides of the 0 to 1 range.
            const float u = p[i].x / 16.0f * 1.37f - 0.2f, v = p[i].y / 8.0f * 1.9f - 0.3f;
            o->SetVertexTexCoord(0, i, &u, &v);
        }
        o->UnlockVertices(true);
        // The box goes to the script through BoxLine, so it has to fit the sheet before a case is
        // written.
        o->ComputeBounds(true);
        return o;
    }
    // The sheet's vertices as the oracle's "v" lines.
    static std::string VertexLines(vn_Object* o)
    {
        std::ostringstream s;
        // Nine digits carry a float through text without loss.
        s.precision(9);
        o->LockVertices();
        for (uint32_t i = 0; i < o->vertexCount; ++i)
        {
            D3DXVECTOR3 p, n;
            float u = 0, v = 0;
            o->GetVertexPosition(i, &p);
            o->GetVertexNormal(i, &n);
            o->GetVertexTexCoord(0, i, &u, &v);
            s << "v " << p.x << ' ' << p.y << ' ' << p.z << ' ' << n.x << ' ' << n.y << ' ' << n.z << ' ' << u
              << ' ' << v << '\n';
        }
        o->UnlockVertices(false);
        return s.str();
    }
    // Reads the stored box rather than measuring the vertices, so it gives the box of the last
    // ComputeBounds or push.
    static std::string BoxLine(vn_Object* o)
    {
        std::ostringstream s;
        s.precision(9);
        s << "box " << o->boxMin.x << ' ' << o->boxMin.y << ' ' << o->boxMin.z << ' ' << o->boxMax.x << ' '
          << o->boxMax.y << ' ' << o->boxMax.z << '\n';
        return s.str();
    }
    // Runs the oracle over the case text; the pushed positions by case id and vertex.
    std::map<std::string, std::vector<D3DXVECTOR3>> Oracle(const std::string& cases)
    {
        std::map<std::string, std::vector<D3DXVECTOR3>> result;
        std::istringstream file(alttest::RunOracleScript("push_oracle.py", cases));
        std::string id;
        int index = 0;
        D3DXVECTOR3 q;
        // Reads five fields per vertex. The vertex number is read to get past it and the points
        // are appended as they come, so the script's output order is the vertex order that
        // ExpectNear compares.
        while (file >> id >> index >> q.x >> q.y >> q.z)
            result[id].push_back(q);
        return result;
    }
    // A material in slot 0 of the object with one stage showing the image.
    vn_Material* GiveStageImage(vn_Object* o, const char* image)
    {
        vn_Material* material = scene->CreateMaterial();
        vn_TextureStage* stage = material->AddNewStage();
        stage->imageName = image;
        // The slot has to exist before materials[0] can be assigned.
        o->SetMaterialSlotCount(1, true);
        o->materials[0] = material;
        // Returned so that a test can add more stages to the same material.
        return material;
    }
    bool RunImagePush(vn_Object* o, const ImageCase& c, vn_Alteration** made = nullptr)
    {
        vn_Alteration* a = o->NewAlteration(VN_ALT_IMAGE_PUSH, nullptr, false);
        SetImageCase(a, c);
        // Handed out before the handler runs, so the caller has the alteration even when the push
        // is refused, and can change it and run it again.
        if (made) *made = a;
        return qk_RunAlterationHandler(VN_ALT_IMAGE_PUSH, o, a);
    }
    // Sets all thirteen parameters, so an alteration that is run again keeps nothing from its
    // previous case.
    static void SetImageCase(vn_Alteration* a, const ImageCase& c)
    {
        vn_ParamList& p = a->params;
        p.GetItem(kIpAmount)->value.f = c.amount;
        p.GetItem(kIpWrap)->value.i = c.wrap;
        p.GetItem(kIpWrapDir)->value.i = c.axis;
        p.GetItem(kIpPushDir)->value.i = c.push;
        qk_SetString(&p.GetItem(kIpImage)->text, c.image);
        p.GetItem(kIpTileU)->value.f = c.tileU;
        p.GetItem(kIpTileV)->value.f = c.tileV;
        p.GetItem(kIpFlipU)->value.b = c.flipU;
        p.GetItem(kIpFlipV)->value.b = c.flipV;
        p.GetItem(kIpOffsetU)->value.f = c.offsetU;
        p.GetItem(kIpOffsetV)->value.f = c.offsetV;
        p.GetItem(kIpInvertDirection)->value.b = c.invertDirection;
        p.GetItem(kIpInvertColour)->value.b = c.invertColour;
        // Returns the cursor to the start, so that a second run begins with the list in the same
        // state as the first.
        p.m_Cursor = 0;
    }
    bool RunMaterialPush(vn_Object* o, int index, int stage, float amount, int direction)
    {
        // Sets the four parameters through the callback and returns the handler's answer, so a
        // refusal comes back as false.
        return Run(o, VN_ALT_MATERIAL_PUSH,
                   [&](vn_ParamList& p)
                   {
                       p.GetItem(kMpIndex)->value.i = index;
                       p.GetItem(kMpStage)->value.i = stage;
                       p.GetItem(kMpAmount)->value.f = amount;
                       p.GetItem(kMpDirection)->value.i = direction;
                   });
    }
    static void ExpectNear(const std::vector<D3DXVECTOR3>& got, const std::vector<D3DXVECTOR3>& want,
                           const std::string& what)
    {
        // An id missing from the script's output arrives here as an empty list and fails on the
        // size. The ASSERT leaves this helper alone, so the calling test goes on with its next
        // case.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << what << " vertex " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << what << " vertex " << i;
            EXPECT_NEAR(got[i].z, want[i].z, 1e-4) << what << " vertex " << i;
        }
    }

    std::unique_ptr<scenetest::ImageFiles> images_;
    std::unique_ptr<testsupport::LogCapture> log_;
};

// Wrap kinds, axes, push directions, tiles, flips, offsets and the inversions, on the PNG and
// on ImageMagick's BMP of it; choices outside their lists act as their defaults.
TEST_F(PushTest, ImagePushMatchesThePythonTranscription)
{
    const ImageCase cases[] = {
        {"gradient.png", 10, 0, 2, 3, 1, 1, false, false, 0, 0, false, false},
        {"gradient.png", 4, 0, 2, 0, 2, 3, true, false, 0.3f, -0.7f, false, false},
        {"gradient.png", 6, 0, 1, 1, 0, 1, false, true, 0, 0, true, false},
        {"gradient.png", 3, 0, 0, 2, 1, 0.5f, false, false, 1.5f, 0, false, true},
        {"gradient.png", 5, 1, 2, 3, 1.5f, 2, false, false, 0, 0, false, false},
        {"gradient.png", 5, 1, 1, 2, 2, 1, false, false, -3, 2, false, false},
        {"gradient.png", 5, 1, 0, 0, 1, 1, true, true, 0.5f, 0.5f, true, true},
        {"gradient.bmp", 10, 0, 2, 3, 1, 1, false, false, 0, 0, false, false},
        {"gradient.png", 8, 5, -1, 7, 1, 1, false, false, 0, 0, false, false},
    };
    std::string text;
    std::vector<std::vector<D3DXVECTOR3>> got;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const ImageCase& c = cases[i];
        vn_Object* o = MakeSheet();
        char head[256];
        std::snprintf(
            head, sizeof head, "case c%zu image %s%s %.9g %d %d %d %.9g %.9g %d %d %.9g %.9g %d %d\n", i,
            PushFixtures().c_str(), c.image, c.amount, c.wrap, c.axis, c.push, c.tileU, c.tileV, int(c.flipU),
            int(c.flipV), c.offsetU, c.offsetV, int(c.invertDirection), int(c.invertColour));
        // The box and vertex lines have to be taken before the push on the next line, which moves
        // the vertices; otherwise the script would push them a second time.
        text += head + BoxLine(o) + VertexLines(o) + "end\n";
        EXPECT_TRUE(RunImagePush(o, c)) << "case " << i;
        // Copied now and compared later, since the script runs once after the loop for all nine
        // cases.
        got.push_back(Positions(o));
        ExpectSane(alttest::Read(o));
    }
    // The gradient gives the sheet's vertices many different pushes.
    std::set<float> moved;
    for (const D3DXVECTOR3& p : got[0])
        moved.insert(std::round(p.z * 1000.0f));
    EXPECT_GT(moved.size(), 40u);
    const auto want = Oracle(text);
    for (size_t i = 0; i < std::size(cases); ++i)
        ExpectNear(got[i],
                   want.count("c" + std::to_string(i)) ? want.at("c" + std::to_string(i))
                                                       : std::vector<D3DXVECTOR3>{},
                   "case " + std::to_string(i));
}

// The stage's coordinates of set 0: fractions past 1 and below 0 (those stay), the directions.
TEST_F(PushTest, MaterialPushMatchesThePythonTranscription)
{
    // Covers a negative amount, which pushes the opposite way, and direction 9, which lies beyond
    // the 0 to 3 of the other choices.
    const struct
    {
        const char* image;
        float amount;
        int direction;
    } cases[] = {
        {"gradient.png", 7.5f, 3}, {"gradient.png", 2, 2}, {"gradient.bmp", -3, 0}, {"white.png", 1, 9}};
    std::string text;
    std::vector<std::vector<D3DXVECTOR3>> got;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        vn_Object* o = MakeSheet();
        // The push finds its image through material slot 0 and stage 0, so the material has to be
        // in place before it runs.
        GiveStageImage(o, cases[i].image);
        char head[256];
        // Ids here start with "m" and those of the image cases with "c", followed by the case
        // number; the lookup below builds the same string.
        std::snprintf(head, sizeof head, "case m%zu material %s%s %.9g %d\n", i, PushFixtures().c_str(),
                      cases[i].image, cases[i].amount, cases[i].direction);
        text += head + BoxLine(o) + VertexLines(o) + "end\n";
        EXPECT_TRUE(RunMaterialPush(o, 0, 0, cases[i].amount, cases[i].direction)) << "case " << i;
        got.push_back(Positions(o));
    }
    const auto want = Oracle(text);
    for (size_t i = 0; i < std::size(cases); ++i)
        ExpectNear(got[i],
                   want.count("m" + std::to_string(i)) ? want.at("m" + std::to_string(i))
                                                       : std::vector<D3DXVECTOR3>{},
                   "case " + std::to_string(i));
}

TEST_F(PushTest, MaterialPushOfAWhiteImageMovesEachVertexMaxAmountAlongItsNormal)
{
    vn_Object* o = MakeGrid(3, 2);
    // One coordinate for all the vertices is enough: the image is white throughout, so the place
    // sampled makes no difference.
    const float u = 0.5f, v = 0.5f;
    o->LockVertices();
    for (uint32_t i = 0; i < o->vertexCount; ++i)
        o->SetVertexTexCoord(0, i, &u, &v);
    o->UnlockVertices(true);
    GiveStageImage(o, "white.png");
    const std::vector<D3DXVECTOR3> before = Positions(o);
    ASSERT_TRUE(RunMaterialPush(o, 0, 0, 10, 3));
    const std::vector<D3DXVECTOR3> after = Positions(o);
    // Direction 3 pushes along the normal. The grid faces along z, so the full amount of 10 shows
    // up in z.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i].z - before[i].z, 10.0f, 1e-5) << i;
    // The box was made before the push, so a top of 10 shows that the handler computed it again.
    EXPECT_NEAR(o->boxMax.z, 10.0f, 1e-5) << "the bounds follow";
}

TEST_F(PushTest, ImagePushOfABlackImageWithInvertedColourMovesByMaxAmount)
{
    vn_Object* o = MakeSheet();
    const std::vector<D3DXVECTOR3> before = Positions(o);
    // Inverted black counts as white, so the full amount of 6 applies. The sheet's normals are
    // tilted, so a z change of exactly 6 also shows that direction 2 means the z axis and not the
    // normal.
    ASSERT_TRUE(RunImagePush(o, {"black.png", 6, 0, 2, 2, 1, 1, false, false, 0, 0, false, true}));
    const std::vector<D3DXVECTOR3> after = Positions(o);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(after[i].z - before[i].z, 6.0f, 1e-5) << i;
}

TEST_F(PushTest, ImagePushTileZeroActsAsOne)
{
    vn_Object* a = MakeSheet();
    vn_Object* b = MakeSheet();
    // Both tiles are 0 here and 1 in the next call, with the rest equal. The offset of 0.2 is
    // there so that the two runs also have to agree on a shifted image.
    ASSERT_TRUE(RunImagePush(a, {"gradient.png", 5, 0, 2, 2, 0, 0, false, false, 0.2f, 0, false, false}));
    ASSERT_TRUE(RunImagePush(b, {"gradient.png", 5, 0, 2, 2, 1, 1, false, false, 0.2f, 0, false, false}));
    ExpectNear(Positions(a), Positions(b), "tile 0 against tile 1");
}

// Only the selected vertices move.
TEST_F(PushTest, PushesMoveOnlyTheSelectedVertices)
{
    vn_Object* o = MakeGrid(3, 2);
    const std::vector<D3DXVECTOR3> before = Positions(o);
    Select(o, 2, {1, 5, 6});
    ASSERT_TRUE(RunImagePush(o, {"white.png", 2, 0, 2, 2, 1, 1, false, false, 0, 0, false, false}));
    const std::vector<D3DXVECTOR3> after = Positions(o);
    // Vertices outside the list must show a change of 0, while the three listed ones get the whole
    // amount of a white image.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(after[i].z - before[i].z, (i == 1 || i == 5 || i == 6) ? 2.0f : 0.0f) << i;
}

// Refused: each gives false and a log line naming the kind, and leaves the mesh as it was.
TEST_F(PushTest, MaterialPushRefusalsKeepTheMesh)
{
    // Each row breaks one condition and keeps the rest valid, so a refusal can be put down to that
    // condition. For example, stage 3 is asked of a material that has a single stage.
    const struct
    {
        const char* what;
        int index, stage;
        int materials; // 0 none, 1 one with a stage, 2 an empty slot, 3 a material without stages
        const char* image;
    } cases[] = {
        {"index past the slots", 1, 0, 1, "white.png"},
        {"negative index", -1, 0, 1, "white.png"},
        {"empty slot", 0, 0, 2, "white.png"},
        {"no stages", 0, 0, 3, "white.png"},
        {"stage past the list", 0, 3, 1, "white.png"},
        {"stage below 0", 0, -2, 1, "white.png"},
        {"missing image file", 0, 0, 1, "no_such_image.png"},
    };
    for (const auto& c : cases)
    {
        // A new grid per row, so a material from one row can't satisfy the next.
        vn_Object* o = MakeGrid(2, 2);
        if (c.materials == 1) GiveStageImage(o, c.image);
        if (c.materials == 2) o->SetMaterialSlotCount(1, true);
        if (c.materials == 3)
        {
            o->SetMaterialSlotCount(1, true);
            o->materials[0] = scene->CreateMaterial();
        }
        const std::vector<D3DXVECTOR3> before = Positions(o);
        // The log keeps growing through the loop. Searching from this length on finds just the
        // message of the present row, not one left by an earlier refusal.
        const size_t logged = Log().size();
        EXPECT_FALSE(RunMaterialPush(o, c.index, c.stage, 10, 3)) << c.what;
        EXPECT_NE(Log().find("Material Push", logged), std::string::npos) << c.what;
        ExpectNear(Positions(o), before, c.what);
    }
}

TEST_F(PushTest, ImagePushWithoutItsImageKeepsTheMesh)
{
    vn_Object* o = MakeSheet();
    const std::vector<D3DXVECTOR3> before = Positions(o);
    EXPECT_FALSE(RunImagePush(o, {"", 5, 0, 2, 2, 1, 1, false, false, 0, 0, false, false})) << "no name";
    EXPECT_FALSE(RunImagePush(o, {"no_such_image.png", 5, 0, 2, 2, 1, 1, false, false, 0, 0, false, false}));
    // Checks the whole message with the object's and the image's name, so a change to the wording
    // in the handler has to be made here too.
    EXPECT_NE(Log().find("Image Push: \"" + std::string(o->Name()) + "\": no image \"no_such_image.png\""),
              std::string::npos)
        << Log();
    ExpectNear(Positions(o), before, "missing image");
}

// The alteration holds one reference: the same name reuses it, a new name lets it go.
TEST_F(PushTest, ImagePushHoldsItsImageUntilTheNameChanges)
{
    vn_Object* o = MakeSheet();
    vn_Alteration* a = nullptr;
    ImageCase c{"gradient.png", 1, 0, 2, 2, 1, 1, false, false, 0, 0, false, false};
    ASSERT_TRUE(RunImagePush(o, c, &a));
    vn_Image* first = a->image;
    ASSERT_NE(first, nullptr);
    // Taken as a starting point instead of expecting a fixed number, because the count may include
    // holders other than the alteration. The checks below look at differences from it.
    const int held = first->refCount;
    // Writes the same name into the parameter again, so the handler has to compare names to see
    // that nothing changed.
    SetImageCase(a, c);
    ASSERT_TRUE(qk_RunAlterationHandler(VN_ALT_IMAGE_PUSH, o, a));
    EXPECT_EQ(a->image, first);
    EXPECT_EQ(first->refCount, held) << "no second reference for the same name";
    // The same file name in capitals: the handler must neither load it again nor swap the image it
    // holds.
    c.image = "GRADIENT.PNG";
    SetImageCase(a, c);
    ASSERT_TRUE(qk_RunAlterationHandler(VN_ALT_IMAGE_PUSH, o, a));
    EXPECT_EQ(a->image, first) << "names compare without regard to case";
    c.image = "white.png";
    SetImageCase(a, c);
    ASSERT_TRUE(qk_RunAlterationHandler(VN_ALT_IMAGE_PUSH, o, a));
    ASSERT_NE(a->image, nullptr);
    // A different image shows that the handler follows the new name; the count on the next line
    // shows that it gave back the old one.
    EXPECT_NE(a->image, first);
    EXPECT_EQ(first->refCount, held - 1) << "the old reference is released";
}

// Coordinates far past the image (huge offsets and tiles) wrap in floating point: every vertex
// gets a pixel of the image, nothing overflows.
TEST_F(PushTest, ImagePushWrapsHugeCoordinates)
{
    // 3e38 is just below the largest float, about 3.4e38, so multiplying it by more than about
    // 1.13 no longer fits in a float. The other rows put the size into the offsets, and into both
    // tiles under the other wrap kind.
    const ImageCase cases[] = {
        {"gradient.png", 3, 0, 2, 2, 3e38f, 1, false, false, 0, 0, false, false},
        {"gradient.png", 3, 0, 2, 2, 1, 1, false, false, 1e30f, -1e30f, false, false},
        {"gradient.png", 3, 1, 1, 2, 1e20f, 1e20f, false, false, 0, 0, false, false},
    };
    for (const ImageCase& c : cases)
    {
        vn_Object* o = MakeSheet();
        const std::vector<D3DXVECTOR3> before = Positions(o);
        ASSERT_TRUE(RunImagePush(o, c));
        const std::vector<D3DXVECTOR3> after = Positions(o);
        for (size_t i = 0; i < after.size(); ++i)
        {
            // Checked first, so an infinite or undefined result is reported as such and ends the
            // test before the range checks.
            ASSERT_TRUE(std::isfinite(after[i].z));
            // Colour scales the amount between none and full, so a pixel from inside the image
            // moves z by 0 to 3. The exact pixel is left open, and the margin covers float
            // rounding.
            EXPECT_GE(after[i].z - before[i].z, -1e-4f);
            EXPECT_LE(after[i].z - before[i].z, 3.0f + 1e-4f);
        }
    }
}

// A layout without the stage's coordinate set leaves the vertices where they are.
TEST_F(PushTest, MaterialPushWithoutTheCoordinateSetMovesNothing)
{
    vn_Object* o = MakeGrid(2, 2);
    vn_Material* m = GiveStageImage(o, "white.png");
    // Adds stage index 1. Its image is valid, so the missing coordinate set is what keeps the
    // vertices in place.
    m->AddNewStage()->imageName = "white.png";
    const std::vector<D3DXVECTOR3> before = Positions(o);
    // The result is true here, unlike the refusals above: the stage and its image are found, there
    // is just no coordinate to sample with.
    EXPECT_TRUE(RunMaterialPush(o, 0, 1, 10, 2)) << "stage 2 reads set 1, which the layout lacks";
    ExpectNear(Positions(o), before, "no set 1");
}
} // namespace
