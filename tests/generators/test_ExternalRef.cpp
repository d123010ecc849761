// The External Ref: another scene file's objects as prefixed children, loaded once per file name,
// with the placement baked into them; the "@" materials and images of a previous load dropped
// when nothing uses them; files from the search folders or the scene package only, each at most
// once on the stack of files being loaded, at most eight deep; damaged and missing files logged.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foundation/AppContext.h"
#include "foundation/Files.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "imagemaker/TextureMaker.h"
#include "scene/LoadRequest.h"
#include "scene/Materials.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;

namespace
{
// A version-138 object line: kind, name, no collision volume, the material slots, a matrix and
// the parameter values (each given as its field text).
std::string ObjectLine(int kind, const std::string& name, const std::string& slots, const std::string& tail)
{
    return "H," + std::to_string(kind) + "," + name +
           ",1,4,82,255,255,255,0,0,0,0,0,0,0,0,0,1,100,0,1,500,0.1,0,0," + slots + "," + tail + "\n";
}
// An External Ref line naming a scene file, placed at the identity.
std::string ReferenceLine(const std::string& name, const std::string& file)
{
    return ObjectLine(VN_OBJ_EXTERNAL_REF, name, "0", "I," + file + ",0,0,");
}

class ExternalRefTest : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        qk_InstallImageMaker();
        if (!scene->textureMaker) scene->textureMaker = qk_SceneImageMaker().MakeImageLibrary(scene);
        dir = std::filesystem::temp_directory_path() / ("vn-extref-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "inner");
        savedLists = qk_App().settings.searchLists[VN_KIND_SCENES];
        qk_App().settings.searchLists[VN_KIND_SCENES] = {(dir / "inner").string() + "/"};
        log = std::tmpfile();
        qk_SetLogStream(log);
    }
    void TearDown() override
    {
        qk_SetLogStream(nullptr);
        std::fclose(log);
        qk_App().settings.searchLists[VN_KIND_SCENES] = savedLists;
        qk_App().player.scenePackage = nullptr;
        qk_App().player.userFileOpen = false;
        GeneratorTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / "inner" / name, std::ios::binary) << text;
    }
    std::string Log()
    {
        std::fflush(log);
        std::string text;
        std::rewind(log);
        for (int c; (c = std::fgetc(log)) != EOF;)
            text += char(c);
        return text;
    }
    vn_Object* Reference(const char* name, const char* file, D3DXVECTOR3 at = {0, 0, 0})
    {
        vn_Object* o = Make(VN_OBJ_EXTERNAL_REF);
        o->SetName(name);
        Scene(o, file);
        D3DXMatrixTranslation(&o->local, at.x, at.y, at.z);
        return o;
    }
    static void Scene(vn_Object* o, const char* file) { o->params->GetItem(0)->SetFromText(file, 1.0f); }
    static std::vector<std::string> Names(const vn_Object* o)
    {
        std::vector<std::string> names;
        for (const vn_Object* c : o->children)
            names.push_back(c ? c->name : "(null)");
        return names;
    }
    std::filesystem::path dir;
    std::vector<std::string> savedLists;
    FILE* log = nullptr;
};

// The door file as an author writes it: a material and a plane using it, at the origin.
const std::string kDoor = "VER,138\nD,Paint\n" + ObjectLine(VN_OBJ_PLANE, "Door", "1,Paint", "I") +
                          ObjectLine(VN_OBJ_PLANE, "Frame", "0", "I");
const std::string kWindow = "VER,138\nD,Glass\n" + ObjectLine(VN_OBJ_PLANE, "Window", "1,Glass", "I");
} // namespace

TEST_F(ExternalRefTest, LoadsTheFilesObjectsAsPrefixedChildrenOnceWithThePlacementBakedIn)
{
    Write("door.scn", kDoor);
    vn_Object* house = Reference("House", "door.scn", {10, 0, 0});
    house->RebuildGeometry();
    ASSERT_EQ(Names(house), (std::vector<std::string>{"@House-Door", "@House-Frame"}));
    vn_Object* door = house->children[0];
    EXPECT_EQ(door->parent, house);
    EXPECT_TRUE(door->HasStore());
    // The placement went into the children; the External Ref is untransformed.
    EXPECT_FLOAT_EQ(door->local._41, 10.0f);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(house->local, identity);
    // The file's material came in under the prefix and the door uses it.
    vn_Material* paint = scene->FindMaterialByName("@House-Paint");
    ASSERT_NE(paint, nullptr);
    ASSERT_FALSE(door->materials.empty());
    EXPECT_EQ(door->materials[0], paint);
    // The scene's own file name is not the referenced one's.
    EXPECT_NE(scene->SceneFileName(), (dir / "inner" / "door.scn").string());
    // Rebuilding with the same name keeps the same children: no reload.
    house->RebuildGeometry();
    ASSERT_EQ(house->children.size(), 2u);
    EXPECT_EQ(house->children[0], door);
    EXPECT_FLOAT_EQ(door->local._41, 10.0f) << "placed once";
}

TEST_F(ExternalRefTest, ChangingTheFileDropsTheOldContentAndWhatNothingElseUses)
{
    Write("door.scn", kDoor);
    Write("window.scn", kWindow);
    vn_Object* house = Reference("House", "door.scn");
    house->RebuildGeometry();
    ASSERT_NE(scene->FindMaterialByName("@House-Paint"), nullptr);
    // The scene's own "@" material used by a top-level object stays, as do plain names.
    vn_Material* kept = scene->CreateMaterial();
    kept->name = "@Kept";
    vn_Material* plain = scene->CreateMaterial();
    plain->name = "Plain";
    vn_Object* wall = Make(VN_OBJ_BOX);
    wall->materials = {kept};
    // Image definitions: an "@" one nothing uses goes, one a material stage names stays, and a
    // plain one stays unused.
    CTextureMaker* library = scene->textureMaker;
    ASSERT_NE(library, nullptr);
    library->CreateImage("@House-Grain");
    library->CreateImage("@Wallpaper");
    library->CreateImage("Brick");
    kept->AddNewStage()->imageName = "@wallpaper";
    const int objectsBefore = scene->objectCount;

    Scene(house, "window.scn");
    house->RebuildGeometry();
    EXPECT_EQ(Names(house), (std::vector<std::string>{"@House-Window"}));
    EXPECT_EQ(scene->objectCount, objectsBefore - 1) << "two objects went, one came";
    EXPECT_EQ(scene->FindMaterialByName("@House-Paint"), nullptr);
    EXPECT_NE(scene->FindMaterialByName("@House-Glass"), nullptr);
    EXPECT_EQ(scene->FindMaterialByName("@Kept"), kept);
    EXPECT_EQ(scene->FindMaterialByName("Plain"), plain);
    EXPECT_EQ(library->FindItem("@House-Grain"), nullptr);
    EXPECT_NE(library->FindItem("@Wallpaper"), nullptr);
    EXPECT_NE(library->FindItem("Brick"), nullptr);
    // An empty name keeps the children and answers false.
    Scene(house, "");
    house->RebuildGeometry();
    EXPECT_EQ(Names(house), (std::vector<std::string>{"@House-Window"}));
    // Deleting the External Ref takes its loaded objects with it.
    vn_Object* slot = house;
    scene->DeleteObject(&slot, false);
    EXPECT_EQ(scene->objectCount, objectsBefore - 3);
}

TEST_F(ExternalRefTest, AScenePackageEntryIsLoadedFromThePackage)
{
    const std::string path = (dir / "scene.tvx").string();
    {
        CPackage writer;
        ASSERT_TRUE(writer.Open(path.c_str(), true));
        ASSERT_TRUE(writer.AddEntry("room.scn", kWindow.data(), int32_t(kWindow.size()), 0));
        ASSERT_TRUE(writer.Close());
    }
    CPackage package;
    ASSERT_TRUE(package.Open(path.c_str(), false));
    qk_App().player.scenePackage = &package;
    qk_App().player.userFileOpen = true;
    vn_Object* house = Reference("Shed", "room.scn");
    house->RebuildGeometry();
    EXPECT_EQ(Names(house), (std::vector<std::string>{"@Shed-Window"})) << Log();
    qk_App().player.scenePackage = nullptr;
    qk_App().player.userFileOpen = false;
    package.Close();
}

TEST_F(ExternalRefTest, RefusedFilesAreLoggedAndNotRetriedUnderTheSameName)
{
    Write("door.scn", kDoor);
    const struct
    {
        const char* file;
        const char* logged;
    } cases[] = {
        {"missing.scn", "Can't load or find 3D Scene file (missing.scn)."},
        {"../door.scn", "File name leaves the scene and search folders"},
        {"/etc/passwd", "File name leaves the scene and search folders"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        vn_Object* ref = Reference("Gate", c.file);
        ref->RebuildGeometry();
        EXPECT_TRUE(ref->children.empty());
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        vn_Object* slot = ref;
        scene->DeleteObject(&slot, false);
    }
    // A missing file that appears later is not tried again until the name changes.
    vn_Object* late = Reference("Late", "later.scn");
    late->RebuildGeometry();
    Write("later.scn", kWindow);
    late->RebuildGeometry();
    EXPECT_TRUE(late->children.empty());
    Scene(late, "other.scn");
    late->RebuildGeometry();
    Scene(late, "later.scn");
    late->RebuildGeometry();
    EXPECT_EQ(Names(late), (std::vector<std::string>{"@Late-Window"}));
}

TEST_F(ExternalRefTest, DamagedFilesLoadWhatTheyHoldAndNoMore)
{
    // A cut binary block, an unknown kind, a line of bytes: the reader logs and goes on.
    Write("damaged.scn", "VER,138\n" + ObjectLine(VN_OBJ_PLANE, "Good", "0", "I") +
                             "H,99,Bad\nCkA,4000,2,3,0,0\n\x01\x02\xff\n" +
                             ObjectLine(VN_OBJ_MESH, "Cut", "0", "I") + "CkA,100000,12,36,0,1,0,1\nab");
    vn_Object* ref = Reference("Ruin", "damaged.scn");
    ref->RebuildGeometry();
    ASSERT_FALSE(ref->children.empty());
    EXPECT_EQ(ref->children[0]->name, "@Ruin-Good");
    EXPECT_NE(Log().find("object kind 99 is not known"), std::string::npos) << Log();
}

TEST_F(ExternalRefTest, FilesReferringToThemselvesOrEachOtherStop)
{
    Write("self.scn",
          "VER,138\n" + ReferenceLine("Again", "self.scn") + ObjectLine(VN_OBJ_PLANE, "Tile", "0", "I"));
    Write("a.scn", "VER,138\n" + ReferenceLine("ToB", "b.scn"));
    Write("b.scn", "VER,138\n" + ReferenceLine("ToA", "a.scn") + ObjectLine(VN_OBJ_PLANE, "Leaf", "0", "I"));
    vn_Object* self = Reference("Self", "self.scn");
    self->RebuildGeometry();
    // One level: the file's own reference to itself is refused, its other object is there.
    ASSERT_EQ(Names(self), (std::vector<std::string>{"@Self-Again", "@Self-Tile"}));
    EXPECT_TRUE(self->children[0]->children.empty());
    EXPECT_NE(Log().find("is already being loaded"), std::string::npos) << Log();

    vn_Object* pair = Reference("Pair", "a.scn");
    pair->RebuildGeometry();
    ASSERT_EQ(Names(pair), (std::vector<std::string>{"@Pair-ToB"}));
    vn_Object* toB = pair->children[0];
    ASSERT_EQ(Names(toB), (std::vector<std::string>{"@@Pair-ToB-ToA", "@@Pair-ToB-Leaf"}));
    EXPECT_TRUE(toB->children[0]->children.empty()) << "a.scn is not loaded inside itself";
}

TEST_F(ExternalRefTest, ANestingOfReferencedFilesStopsAtEightFiles)
{
    // level0 refers to level1, ... each one more file deep.
    for (int i = 0; i < 12; ++i)
        Write("level" + std::to_string(i) + ".scn",
              "VER,138\n" + ReferenceLine("Next", "level" + std::to_string(i + 1) + ".scn"));
    vn_Object* top = Reference("L", "level0.scn");
    top->RebuildGeometry();
    int depth = 0;
    for (vn_Object* walk = top; !walk->children.empty(); walk = walk->children[0])
        ++depth;
    EXPECT_EQ(depth, 8) << "eight files loaded, the ninth refused";
    EXPECT_NE(Log().find("nest deeper than 8"), std::string::npos) << Log();
}

// A scene written by the independent codec (tests/oracle/scene_codec.py): its four top-level
// objects come in prefixed (a child of one with them), its scene events stay out, and its
// materials, which no object uses, go at the next load.
TEST_F(ExternalRefTest, ASceneFromTheIndependentWriterLoadsWholeAndItsMaterialsGoWhenUnused)
{
    const std::string file = (dir / "inner" / "codec.scn").string();
    const std::string command = "/usr/bin/python3 " + std::string(VN_SOURCE_DIR) +
                                "/tests/oracle/scene_codec.py write '" + file + "' 5";
    ASSERT_EQ(std::system(command.c_str()), 0);
    vn_Object* hall = Reference("Hall", "codec.scn");
    hall->RebuildGeometry();
    ASSERT_EQ(Names(hall),
              (std::vector<std::string>{"@Hall-Obj0", "@Hall-Obj1", "@Hall-Obj2", "@Hall-Obj3"}));
    EXPECT_EQ(Names(hall->children[1]), (std::vector<std::string>{"@Hall-Child1"}));
    for (const char* material : {"@Hall-Mat0", "@Hall-Mat1", "@Hall-Mat2"})
        EXPECT_NE(scene->FindMaterialByName(material), nullptr) << material;
    Write("empty.scn", "VER,138\n");
    Scene(hall, "empty.scn");
    hall->RebuildGeometry();
    EXPECT_TRUE(hall->children.empty());
    for (const char* material : {"@Hall-Mat0", "@Hall-Mat1", "@Hall-Mat2"})
        EXPECT_EQ(scene->FindMaterialByName(material), nullptr) << material;
}

// Inside the load of a scene that holds them: the reference is built with the scene's objects,
// its placement from the file, and a reference to the scene being loaded is refused.
TEST_F(ExternalRefTest, AReferenceInTheLoadedSceneIsBuiltWithItAndCannotLoadThatScene)
{
    Write("door.scn", kDoor);
    Write("outer.scn", "VER,138\n" +
                           ObjectLine(VN_OBJ_EXTERNAL_REF, "House", "0",
                                      "1,0,0,0,0,1,0,0,0,0,1,0,10,0,0,1,door.scn,0,0,") +
                           ReferenceLine("Loop", "outer.scn"));
    ASSERT_TRUE(scene->DoLoadScene((dir / "inner" / "outer.scn").string().c_str()));
    vn_Object* house = scene->FindObjectByName("House");
    vn_Object* loop = scene->FindObjectByName("Loop");
    ASSERT_TRUE(house && loop);
    ASSERT_EQ(Names(house), (std::vector<std::string>{"@House-Door", "@House-Frame"}));
    EXPECT_FLOAT_EQ(house->children[0]->local._41, 10.0f);
    EXPECT_TRUE(loop->children.empty());
    EXPECT_NE(Log().find("(outer.scn) is already being loaded"), std::string::npos) << Log();
    EXPECT_TRUE(scene->loadingFiles.empty());
}

// Inside an insert: the reference's file is merged under the reference's own prefix and its names
// are tested against the scene's as the insert's are, so a clash in it refuses the insert; no
// load option is left behind.
TEST_F(ExternalRefTest, AReferenceInsideAnInsertLoadsUnderItsPrefixAndItsClashRefusesTheInsert)
{
    Write("door.scn", kDoor);
    Write("wing.scn", "VER,138\n" + ReferenceLine("House", "door.scn"));
    vn_Object* group = Make(VN_OBJ_GROUP);
    group->SetName("Wing");
    vn_LoadRequest insert;
    insert.file = "wing.scn";
    insert.merge = insert.insert = insert.exactNames = true;
    insert.prefix = "W";
    insert.parent = group;
    ASSERT_TRUE(scene->DoLoadScene(insert));
    ASSERT_EQ(Names(group), (std::vector<std::string>{"W-House"}));
    EXPECT_EQ(Names(group->children[0]), (std::vector<std::string>{"@W-House-Door", "@W-House-Frame"}));
    EXPECT_EQ(scene->LoadUnderWay(), nullptr);

    // The same file under another prefix, with that reference's door already in the scene.
    vn_Object* taken = Make(VN_OBJ_PLANE);
    taken->SetName("@V-House-Door");
    vn_Object* second = Make(VN_OBJ_GROUP);
    second->SetName("Wing2");
    insert.prefix = "V";
    insert.parent = second;
    EXPECT_FALSE(scene->DoLoadScene(insert));
    EXPECT_NE(Log().find("an object named @V-House-Door is already in the scene"), std::string::npos)
        << Log();
    EXPECT_EQ(scene->LoadUnderWay(), nullptr);
}
