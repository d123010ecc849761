// Object scene records: OBJECT lines by version (names, flags, formats, distances, physics,
// collision volume, inventory, slots, parameters and the version fixes) and OBJVARS lines.
#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"

using scenetest::SceneTest;

namespace
{
// Builds comma-separated record lines and feeds them through a field reader into fresh scene
// objects, then checks which values arrive. The context given with a line carries the scene, the
// file version and the merge settings, so the same text can be tried under different version
// gates. One helper assembles a version-138 line and another reads it, while the older layouts are
// written out by hand in the tests. Null from the reading helper means that the record was
// refused, so tests assert on the pointer before they look at fields. The last test drives five
// record readers over damaged text and checks bounds rather than exact values.
class ObjectRecordTest : public SceneTest
{
protected:
    bool WantsDevice() const override { return false; }

    // Reads a line into a fresh object of the scene (kept by the scene); null when refused.
    vn_Object* Read(const std::string& line, int version, const vn_ReadContext* base = nullptr)
    {
        // The object belongs to the scene before the line is read, so a refused record stays there
        // and needs no delete here. It starts without a kind because the kind is the first field
        // of the line.
        vn_Object* o = scene->CreateObject(kNoKind, true);
        vn_FieldReader reader;
        EXPECT_TRUE(reader.SetText(line.c_str()));
        // The base context is copied, so the scene and version set below do not leak into the
        // caller's context, which the names test uses for several cases.
        vn_ReadContext context = base ? *base : vn_ReadContext{};
        context.scene = scene;
        context.fileVersion = version;
        return o->Read(reader, context) ? o : nullptr;
    }
    // A version-138 line: kind, name, flags, the middle fields given, no slots, identity matrix.
    static std::string Current(int kind, const std::string& name, uint32_t flags = 1, const char* far = "100",
                               const char* tail = "0,0,I")
    {
        // After the flags come a second flags word (4), the format (82), two colours of three
        // numbers, the pivot 1,2,3 and a rotation of four. After the far distance come 0, then
        // collision shape 1, friction 500 and two more numbers. The tail starts at the collision
        // volume switch, so the default "0,0,I" means no volume, no slots and an identity matrix.
        // Tests that add a volume, inventory sizes, slots or parameters replace the whole tail.
        return std::to_string(kind) + "," + name + "," + std::to_string(flags) +
               ",4,82,255,0,300,0,0,0,1,2,3,0,0,0,1," + far + ",0,1,500,0.1,0," + tail;
    }
};
} // namespace

// With no merge, "/" becomes the kind's name, so "Wall/1" read as a Box gives "WallBox1". Dots and
// brackets become underscores and the byte 0xFC becomes a plain u.
TEST_F(ObjectRecordTest, NamesAreExpandedPrefixedAndSanitised)
{
    vn_ReadContext merge;
    merge.merging = true;
    merge.mergePrefix = "Room2";
    // The copy keeps merging switched on, so the pair of Lamp cases differs in the prefix alone:
    // one that begins with "~" leaves the name without a prefix.
    vn_ReadContext tilde = merge;
    tilde.mergePrefix = "~Room2";
    const struct
    {
        std::string name;
        const vn_ReadContext* context;
        const char* expected;
    } cases[] = {
        {"Wall/1", nullptr, "WallBox1"},
        {"my.box", nullptr, "my_box"},
        {"M\xFC"
         "ller(1)",
         nullptr, "Muller_1_"},
        {"Lamp", &merge, "Room2-Lamp"},
        {"Lamp", &tilde, "Lamp"},
        {"", &merge, "Room2-"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vn_Object* o = Read(Current(VN_OBJ_BOX, c.name), 138, c.context);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name, c.expected);
        EXPECT_EQ(o->kind, VN_OBJ_BOX);
    }
}

TEST_F(ObjectRecordTest, FieldsOfACurrentLine)
{
    // The tail reads in order: volume switch 1, offset 1,2,3, scale 4,5,6, rotation
    // 0,0,0.7071,0.7071, cursor size 4.5, inventory size 2, one slot named Nothing, then sixteen
    // matrix numbers whose last row is 8,9,10,12. The two sizes stand on the line because flag
    // 0x40000 is set. Leaving out one number would shift each later field.
    vn_Object* o =
        Read(Current(VN_OBJ_BOX, "B", 0xF0040001, "0.5",
                     "1,1,2,3,4,5,6,0,0,0.7071,0.7071,4.5,2,1,Nothing,1,0,0,0,0,1,0,0,0,0,1,0,8,9,10,12"),
             138);
    ASSERT_NE(o, nullptr);
    // The flags are written as 4026793985, beyond the range of a signed 32-bit int. The top four
    // bits are dropped and 0x40001 remains.
    EXPECT_EQ(o->flags, 0x00040001u) << "only the stored bits";
    EXPECT_EQ(o->flags2, 0u) << "bit 0x4 cleared";
    EXPECT_EQ(o->fvf, 82u);
    EXPECT_EQ(o->diffuseColour, 0xFFFF00FFu) << "red 255, blue 300 cut to 255";
    EXPECT_EQ(o->pivotOffset, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(o->rotation.w, 1.0f);
    EXPECT_FLOAT_EQ(o->farDistance, 0.5f);
    EXPECT_EQ(o->collisionShape, 1);
    EXPECT_FLOAT_EQ(o->friction, 500.0f);
    ASSERT_NE(o->collisionVolume, nullptr);
    EXPECT_EQ(o->collisionVolume->offset, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(o->collisionVolume->scale, D3DXVECTOR3(4, 5, 6));
    EXPECT_FLOAT_EQ(o->collisionVolume->rotation.w, 0.7071f);
    ASSERT_NE(o->inventoryData, nullptr) << "flag 0x40000";
    EXPECT_FLOAT_EQ(o->inventoryData->cursorSize, 4.5f);
    EXPECT_FLOAT_EQ(o->inventoryData->inventorySize, 2.0f);
    // A slot whose material is not found still counts, so later slot numbers stay in step with the
    // line.
    ASSERT_EQ(o->MaterialCount(), 1u);
    EXPECT_EQ(o->materials[0], nullptr) << "no material of that name";
    EXPECT_FLOAT_EQ(o->local._41, 8.0f);
    // The fourth column of the matrix comes from the file as well: 12 is kept and not forced to 1.
    EXPECT_FLOAT_EQ(o->local._44, 12.0f);
    // Format 82 is 0x52: position (12 bytes), normal (12) and diffuse colour (4), which makes 28
    // bytes per vertex.
    EXPECT_EQ(o->stride, 28);
}

TEST_F(ObjectRecordTest, FarDistances)
{
    const struct
    {
        const char* far;
        float expected;
    } cases[] = {{"9.99998e+007", 1e12f}, {"9.99998e+0071", 1e12f}, {"0", 1e12f}, {"0.000001", 1e12f},
                 {"0.5", 0.5f},           {"1e999", 3.40282347e38f}};
    for (const auto& c : cases)
    {
        vn_Object* o = Read(Current(VN_OBJ_BOX, "F", 1, c.far), 138);
        ASSERT_NE(o, nullptr);
        EXPECT_FLOAT_EQ(o->farDistance, c.expected) << c.far;
    }
}

TEST_F(ObjectRecordTest, OldFilesFlagsAndPhysics)
{
    // Version 4: kind, name, flags, format, colours, pivot, far, twelve ints, slots, matrix.
    vn_Object* v4 = Read("2,Old,1183745,82,1,2,3,4,5,6,0,0,0,100,0,0,0,0,0,0,0,0,0,0,0,0,0,I", 4);
    ASSERT_NE(v4, nullptr);
    EXPECT_EQ(v4->flags, 0x1000u | 0x1u) << "0x100000 became the collision flag; 0x40000 is dropped";
    EXPECT_EQ(v4->diffuseColour, 0xFF010203u);
    // Version 81: no physics fields; the mesh shape whatever the kind.
    vn_Object* v81 = Read("1,Ball,1,82,1,2,3,4,5,6,0,0,0,100,2,0,0,0,0,0,0,0,0,0,0,0,0,0,I", 81);
    ASSERT_NE(v81, nullptr);
    EXPECT_EQ(v81->collisionShape, VN_SHAPE_MESH);
    EXPECT_FLOAT_EQ(v81->nearDistance, 2.0f);
    // Version 74: the mirror bit is dropped; a Group loses its collision and ground bits.
    vn_Object* group = Read("12,G,28673,82,0,0,0,0,0,0,0,0,0,100,0,0,0,0,0,0,0,0,0,0,0,0,0,I", 74);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->flags, 0x1u);
}

TEST_F(ObjectRecordTest, VersionFixesOfKinds)
{
    // A version-0 Cylinder loses its ninth value ("Thickness 1").
    vn_Object* cylinder = Read("3,C,1,82,0,0,0,0,0,0,0,0,0,0,I,3,3,5,0,360,10,1,1,2.5", 0);
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->params->GetItem(8)->value.f, 0.0f);
    EXPECT_EQ(cylinder->params->GetItem(2)->value.f, 5.0f);
    // A Camera whose up vector is zero looks up along z.
    vn_Object* camera =
        Read(Current(VN_OBJ_CAMERA, "Cam", 1, "100", "0,0,I,1,0.785,10,0.5,1000,0,0,0,40"), 138);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->params->GetItem(7)->value.f, 1.0f);
    vn_Object* tilted =
        Read(Current(VN_OBJ_CAMERA, "Cam", 1, "100", "0,0,I,1,0.785,10,0.5,1000,0,1,0,40"), 138);
    ASSERT_NE(tilted, nullptr);
    EXPECT_EQ(tilted->params->GetItem(7)->value.f, 0.0f);
}

TEST_F(ObjectRecordTest, DamagedLinesAreBoundedOrRefused)
{
    // The kind is checked at both ends, since 99 lies above the last kind and -1 below the first.
    EXPECT_EQ(Read(Current(99, "X"), 138), nullptr) << "a kind outside the registry";
    EXPECT_EQ(Read(Current(-1, "X"), 138), nullptr);
    // A format with an unknown position type or more than eight sets: the kind's own.
    vn_Object* format = Read("2,F,1,0,2306,0,0,0,0,0,0,0,0,0,0,0,0,1,100,0,1,500,0.1,0,0,0,I", 138);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->fvf, qk_DefaultKindFvf(VN_OBJ_BOX)) << "nine coordinate sets";
    // Format 1 sets none of the position bits, so a vertex would have no place for its
    // coordinates.
    vn_Object* unknown = Read("2,U,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,1,100,0,1,500,0.1,0,0,0,I", 138);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->fvf, qk_DefaultKindFvf(VN_OBJ_BOX)) << "no position type";
    // A slot count far beyond the names on the line reads the names that are there.
    vn_Object* slots = Read(Current(VN_OBJ_BOX, "S", 1, "100", "0,2147483647,<Default>,Other"), 138);
    ASSERT_NE(slots, nullptr);
    EXPECT_LE(slots->MaterialCount(), 3u);
    EXPECT_EQ(slots->materials[0], scene->defaultMaterial);
    // A line that ends early leaves the rest at 0.
    vn_Object* cut = Read("2,Cut,1", 138);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->MaterialCount(), 0u);
    // The missing far distance reads as 0 and then goes through the same rule as a written 0,
    // which turns it into 1e12.
    EXPECT_EQ(cut->farDistance, 1e12f);
}

TEST_F(ObjectRecordTest, MergedSlotNames)
{
    // The material must exist under its prefixed name before the line is read: the slot says
    // "Wood", the merge makes it "Room2-Wood", and that name is looked up in the scene.
    vn_Material* own = scene->CreateMaterial();
    own->name = "Room2-Wood";
    vn_ReadContext merge;
    merge.merging = true;
    merge.mergePrefix = "Room2";
    vn_Object* o = Read(Current(VN_OBJ_BOX, "B", 1, "100", "0,3,Wood,,Stone,I"), 138, &merge);
    ASSERT_NE(o, nullptr);
    // The empty name between the commas takes up a slot of its own, so Stone lands in slot 2. Both
    // end as null, one for want of a name and the other because no such material exists.
    ASSERT_EQ(o->MaterialCount(), 3u);
    EXPECT_EQ(o->materials[0], own);
    EXPECT_EQ(o->materials[1], nullptr);
    EXPECT_EQ(o->materials[2], nullptr);
    EXPECT_TRUE(o->uvWraps.empty()) << "slots read from a file give no default wraps";
}

TEST_F(ObjectRecordTest, ObjectVarsByVersion)
{
    // Fog is on in the view and the line can turn it off, so the result tells which source won:
    // versions 43 and 44 keep the view's 1, versions 54 and 60 end with 0.
    scene->View(-1).FogEnabled = 1;
    scene->View(-1).AmbientColor = 0xFF102030;
    const struct
    {
        int version;
        uint8_t zBuffer, fog, neverCull;
    } cases[] = {{43, 1, 1, 0}, {44, 0, 1, 0}, {54, 0, 0, 0}, {60, 0, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        vn_Object* o = scene->CreateObject(VN_OBJ_BOX, true);
        o->CreateObjectVars();
        ASSERT_NE(o->objectVars, nullptr);
        EXPECT_EQ(o->objectVars->AmbientColor, 0xFF102030u) << "made from the current view";
        EXPECT_EQ(o->objectVars->FillMode, 0);
        vn_FieldReader reader;
        ASSERT_TRUE(reader.SetText("2,9,0,1,2,300,1,0,1,0,0,0,1"));
        vn_ReadContext context;
        context.fileVersion = c.version;
        ASSERT_TRUE(o->objectVars->Read(reader, context));
        EXPECT_EQ(o->objectVars->FillMode, 2);
        // Direct3D's shade modes run from 1 to 3. The bad value becomes 0 without making the whole
        // record fail.
        EXPECT_EQ(o->objectVars->ShadeMode, 0) << "shade mode 9 is none of the device's";
        EXPECT_EQ(o->objectVars->Lighting, 0);
        // The three numbers 1,2,300 become 01, 02 and FF: 300 is cut to 255, and alpha is set to
        // full.
        EXPECT_EQ(o->objectVars->AmbientColor, 0xFF0102FFu);
        EXPECT_EQ(o->objectVars->SpecHighlights, 1);
        EXPECT_EQ(o->objectVars->CamSpecHighlights, 0);
        EXPECT_EQ(o->objectVars->ZBuffer, c.zBuffer);
        EXPECT_EQ(o->objectVars->FogEnabled, c.fog);
        EXPECT_EQ(o->objectVars->NeverCull, c.neverCull);
    }
}

TEST_F(ObjectRecordTest, DamagedLinesInEveryRecordReader)
{
    // Each reader takes each line at the version gates without reading past what the line holds.
    std::string longLine(100000, '7');
    std::string garbage;
    // The formula yields 1 to 255 and no zero, so the C string is not cut short. Because 37 and
    // 255 share no factor, each run of 255 steps passes through every non-zero byte, commas and
    // control characters included.
    for (int i = 0; i < 4000; ++i)
        garbage += char((i * 37 + 11) % 255 + 1);
    std::string commas(5000, ',');
    // Among the lines, 262145 is 0x40001 and so carries the inventory flag. The last entry needs
    // its explicit length of 13 to keep the zero byte in the string; a C string ends at that byte,
    // so the readers get "2,Zero".
    const std::string lines[] = {
        "",
        "2",
        "2,Name,1e30,1e-30,1e999,99999999999,-99999999999,R,R,R,R",
        "28,C,1,4,82,1e999,1e999,1e999,1e999,1e999,1e999,1e999,1e999,1e999,1e999,1e999,1e999,1e999,1e999",
        "2,S,262145,0,82,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,1,1,1,1,1,1e30,1e30,2147483647",
        longLine,
        "2," + longLine,
        garbage,
        "2," + commas,
        std::string("2,Zero\0Byte,1", 13),
    };
    const int versions[] = {0, 4, 47, 89, 90, 107, 133, 137, 138};
    for (const std::string& line : lines)
        for (int version : versions)
        {
            SCOPED_TRACE(testing::Message() << "version " << version << ", line of " << line.size());
            vn_FieldReader reader;
            vn_ReadContext context;
            context.scene = scene;
            context.fileVersion = version;
            ASSERT_TRUE(reader.SetText(line.c_str()));
            vn_Object* o = scene->CreateObject(kNoKind, true);
            // Refusal is a valid outcome for these lines. The limits on slots and stride are
            // checked when the record was accepted.
            if (o->Read(reader, context))
            {
                EXPECT_LE(o->MaterialCount(), uint32_t(VN_MAX_MATERIAL_SLOTS));
                EXPECT_TRUE(o->stride >= 0 && o->stride <= 256);
            }
            o->CreateObjectVars();
            // Reading uses up the fields, so the text is set again before each further reader;
            // otherwise the later ones would start at the end of the line.
            ASSERT_TRUE(reader.SetText(line.c_str()));
            o->objectVars->Read(reader, context);
            ASSERT_TRUE(reader.SetText(line.c_str()));
            vn_UVWrap wrap;
            wrap.Read(reader, context);
            EXPECT_TRUE(wrap.coordIndex >= 0 && wrap.coordIndex <= 7);
            ASSERT_TRUE(reader.SetText(line.c_str()));
            vn_Material material(scene);
            material.Read(reader, context);
            // A NaN would fail both comparisons, so this also shows that the numbers beyond float
            // range did not leave one in the colour.
            EXPECT_TRUE(material.deviceMaterial.Diffuse.r >= 0.0f &&
                        material.deviceMaterial.Diffuse.r <= 1.0f);
            ASSERT_TRUE(reader.SetText(line.c_str()));
            vn_TextureStage stage(0, scene);
            stage.Read(reader, context);
            // The kind, set and blur of a stage are checked even though the result of its read is
            // ignored, so a refused line has to leave them in range too.
            EXPECT_TRUE(stage.kind >= 0 && stage.kind < VN_STAGE_KIND_COUNT);
            EXPECT_TRUE(stage.coordSet >= 0 && stage.coordSet <= 7);
            EXPECT_GE(stage.blur, 0);
        }
}
