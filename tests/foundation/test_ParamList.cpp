// Parameter lists: sequential reads, lookup, and reading record lines of every file version.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"
#include "foundation/FieldReader.h"
#include "foundation/ParamList.h"
#include "foundation/ReadContext.h"

namespace
{
// Definitions of a made-up kind: one letter per parameter (i integer, f float, b bool, c choice,
// l label, _ integer without a name), defaults 100 + index.
struct Kind
{
    explicit Kind(const std::string& layout)
    {
        defaults.reserve(layout.size());
        for (size_t i = 0; i < layout.size(); ++i)
            defaults.push_back(std::to_string(100 + i));
        for (size_t i = 0; i < layout.size(); ++i)
        {
            const char t = layout[i];
            const int type = t == 'f' ? 1 : t == 'b' ? 2 : t == 'c' ? 6 : t == 'l' ? 7 : 0;
            vn_ParamDef d;
            d.Init(type, t == '_' ? "" : "Param", t == 'b' ? "0" : defaults[i].c_str(), "", -1e9f, 1e9f, 0);
            defs.push_back(d);
        }
    }
    std::vector<std::string> defaults;
    std::vector<vn_ParamDef> defs;
};

enum Family
{
    NONE,
    OBJECT,
    ALTERATION,
    BEHAVIOUR
};

// Reads the line for an instance of the family and kind from a file of the version.
struct Reading
{
    Reading(Family family, int kind, int version, const std::string& layout, const char* line) : kind_(layout)
    {
        static char instance;
        vn_ReadContext context;
        context.fileVersion = version;
        context.kind = kind;
        context.object = family == OBJECT ? reinterpret_cast<vn_Object*>(&instance) : nullptr;
        context.alteration = family == ALTERATION ? reinterpret_cast<vn_Alteration*>(&instance) : nullptr;
        context.animation = family == BEHAVIOUR ? reinterpret_cast<vn_Animation*>(&instance) : nullptr;
        list.InitFromDefs(int(kind_.defs.size()), kind_.defs.data());
        vn_FieldReader reader;
        reader.SetText(line);
        list.ReadValues(reader, context);
        char* rest = nullptr;
        reader.ReadString(&rest);
        left = rest ? rest : "";
        free(rest);
    }
    int I(int i) const { return list.GetItem(i)->value.i; }
    float F(int i) const { return list.GetItem(i)->value.f; }
    bool B(int i) const { return list.GetItem(i)->value.b != 0; }
    Kind kind_;
    vn_ParamList list;
    std::string left; // the first field the list did not take
};

TEST(ParamList, SequentialReadsAndLookup)
{
    Kind k("ifb");
    vn_ParamList list;
    list.InitFromDefs(3, k.defs.data());
    EXPECT_EQ(list.ReadNextInt(), 100);
    EXPECT_EQ(list.ReadNextFloat(), 101.0f);
    EXPECT_FALSE(list.ReadNextBool());
    EXPECT_EQ(list.ReadNextInt(), 0); // past the end: 0, cursor stays
    EXPECT_EQ(list.m_Cursor, 3);
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);

    vn_ParamDef named[2];
    named[0].Init(2, "Alteration on?", "1", "", 0, 1, 0);
    named[1].Init(6, "Swap:X-Y,Y-Z,X-Z", "2", "", 0, 2, 0);
    list.InitFromDefs(2, named);
    EXPECT_EQ(list.FindParam("alteration on?"), list.GetItem(0));
    EXPECT_EQ(list.FindParam("SWAP"), list.GetItem(1));
    EXPECT_EQ(list.FindParam("Swap:X-Y"), nullptr);
    EXPECT_EQ(list.FindParam(""), nullptr);
    EXPECT_EQ(list.FindParam(nullptr), nullptr);

    vn_ParamList copy(list);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.m_Cursor, list.m_Cursor);
    EXPECT_EQ(copy.GetItem(1)->value.i, 2);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

// Each read carries its own context: a scene loading on a worker and another read on the UI thread
// at the same time each get the rules of their own file version.
TEST(ParamList, TwoThreadsReadWithTheirOwnVersions)
{
    auto readMany = [](int version, bool* allRight)
    {
        *allRight = true;
        for (int n = 0; n < 2000; ++n)
        {
            Reading r(OBJECT, 1, version, "bbi", "3,0,7");
            const bool packed = version >= 13; // from 13 on the two bools share one field
            const bool right = packed ? r.B(0) && r.B(1) && r.I(2) == 0 && r.left == "7"
                                      : r.B(0) && !r.B(1) && r.I(2) == 7 && r.left.empty();
            if (!right) *allRight = false;
        }
    };
    bool oldRight = false, newRight = false;
    std::thread oldFile(readMany, 12, &oldRight);
    std::thread newFile(readMany, 138, &newRight);
    oldFile.join();
    newFile.join();
    EXPECT_TRUE(oldRight);
    EXPECT_TRUE(newRight);
}

TEST(ParamList, TeapotBefore47HasEveryPart)
{
    Reading r(OBJECT, 5, 40, "ibbbbi", "3,9,rest");
    EXPECT_EQ(r.I(0), 3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(r.B(i));
    EXPECT_EQ(r.I(5), 9);
    EXPECT_EQ(r.left, "rest");
}

TEST(ParamList, ParticleSystemOf113)
{
    // 0, 1, 7, 13, 25 and 26 are not in the file; the other 22 values take the fields in order.
    std::string line;
    for (int i = 0; i < 22; ++i)
        line += std::to_string(i) + ",";
    line += "rest";
    Reading r(OBJECT, 40, 113, std::string(28, 'i'), line.c_str());
    int field = 0;
    for (int i = 0; i < 28; ++i)
    {
        const bool skipped = i == 0 || i == 1 || i == 7 || i == 13 || i == 25 || i == 26;
        EXPECT_EQ(r.I(i), skipped ? 100 + i : field++) << i;
    }
    EXPECT_EQ(r.left, "rest");
}

TEST(ParamList, PackedBools)
{
    Reading packed(NONE, 0, 20, "ibbbi", "1,5,2,rest");
    EXPECT_TRUE(packed.B(1));
    EXPECT_FALSE(packed.B(2));
    EXPECT_TRUE(packed.B(3));
    EXPECT_EQ(packed.I(4), 2);
    EXPECT_EQ(packed.left, "rest");

    Reading old(NONE, 0, 12, "ibbbi", "1,1,0,1,2,rest");
    EXPECT_TRUE(old.B(1));
    EXPECT_FALSE(old.B(2));
    EXPECT_TRUE(old.B(3));
    EXPECT_EQ(old.left, "rest");

    Reading single(NONE, 0, 20, "ibi", "1,1,2,rest");
    EXPECT_TRUE(single.B(1));
    EXPECT_EQ(single.I(2), 2);
    EXPECT_EQ(single.left, "rest");

    // A run stops at 32 values: the 33rd bool starts a run of its own (here of one).
    Reading many(NONE, 0, 20, std::string(33, 'b'), "-1,1,rest");
    EXPECT_TRUE(many.B(0));
    EXPECT_TRUE(many.B(31));
    EXPECT_TRUE(many.B(32));
    EXPECT_EQ(many.left, "rest");
}

TEST(ParamList, UnnamedParametersAndLabels)
{
    Reading v8(NONE, 0, 8, "i_li", "1,2,rest");
    EXPECT_EQ(v8.I(1), 101); // no name: not in the file
    EXPECT_EQ(v8.I(3), 2);
    Reading v7(NONE, 0, 7, "i_i", "1,2,3,rest");
    EXPECT_EQ(v7.I(1), 2);
    EXPECT_EQ(v7.left, "rest");
}

TEST(ParamList, ConversionRules)
{
    // Motion behaviours below version 39 kept three amounts; below 41 other choice numbers.
    Reading move(BEHAVIOUR, 0, 38, "icffffffi", "0,1,7,8,2,0,5,5,5,5,9,rest");
    EXPECT_EQ(move.I(1), 3);
    EXPECT_EQ(move.F(4), 5.0f); // A 2, B 0, C 5: C wins, B is 0
    EXPECT_EQ(move.F(5), 5.0f); // A is not 0
    EXPECT_EQ(move.F(6), 0.0f); // B is 0
    EXPECT_EQ(move.F(7), 5.0f);
    EXPECT_EQ(move.I(8), 9);
    EXPECT_EQ(move.left, "rest");

    struct Choice
    {
        int kind, old, now;
    } choices[] = {{0, 6, 1}, {9, 2, 7}, {12, 1, 3}, {30, 3, 2}, {17, 0, 3}, {22, 4, 5}, {22, 1, 1}};
    for (const Choice& c : choices)
    {
        const std::string line = "0," + std::to_string(c.old);
        Reading r(BEHAVIOUR, c.kind, 40, "ic", line.c_str());
        EXPECT_EQ(r.I(1), c.now) << c.kind << " " << c.old;
    }
    Reading newer(BEHAVIOUR, 0, 41, "ic", "0,6");
    EXPECT_EQ(newer.I(1), 6);

    Reading volume(ALTERATION, 55, 107, "iiiiffffff", "0,0,0,0,0.5,1,1,1,1,0.25");
    EXPECT_EQ(volume.F(4), 50.0f);
    EXPECT_EQ(volume.F(9), 25.0f);
    Reading inflate(ALTERATION, 19, 74, "iif", "0,0,100");
    EXPECT_FLOAT_EQ(inflate.F(2), 1.25f);
    Reading cone(OBJECT, 10, 46, "iiif", "0,0,0,120");
    EXPECT_EQ(cone.F(3), 30.0f);
}

TEST(ParamList, SkipRulesThatSetValues)
{
    Reading surface(ALTERATION, 32, 71, "ffffff", "1,2,3,4,rest");
    EXPECT_EQ(surface.F(2), 3.0f);
    EXPECT_EQ(surface.F(3), 103.0f); // not in the file
    EXPECT_EQ(surface.F(4), 0.0f);   // not in the file, set to 0
    EXPECT_EQ(surface.F(5), 4.0f);
    EXPECT_EQ(surface.left, "rest");

    Reading brancher(ALTERATION, 46, 99, "iiiiiiiiii", "1,2,3,4,5,rest");
    EXPECT_EQ(brancher.I(0), 1);
    EXPECT_EQ(brancher.I(4), 5);
    EXPECT_EQ(brancher.I(5), 105); // 5 and above: below 100
    EXPECT_EQ(brancher.I(9), 109);
    EXPECT_EQ(brancher.left, "rest");
    Reading older(ALTERATION, 46, 49, "iiiiiiiiii", "1,2,rest");
    EXPECT_EQ(older.I(1), 101); // below 50
    EXPECT_EQ(older.I(2), 2);

    // Play Sound before 55 holds none of 5..12 (and 14 only from 120 on).
    Reading sound(BEHAVIOUR, 10, 50, std::string(16, 'i'), "0,1,2,3,4,13,15,rest");
    EXPECT_EQ(sound.I(4), 4);
    EXPECT_EQ(sound.I(5), 105);
    EXPECT_EQ(sound.I(12), 112);
    EXPECT_EQ(sound.I(13), 13);
    EXPECT_EQ(sound.I(14), 114);
    EXPECT_EQ(sound.I(15), 15);
    EXPECT_EQ(sound.left, "rest");
}

TEST(ParamList, FinalRules)
{
    Reading camera(OBJECT, 28, 138, "fffffffff", "0,0,0,0,0,0,0,0,-1");
    EXPECT_EQ(camera.F(8), 40.0f);
    Reading light(OBJECT, 27, 76,
                  "ibbbbffffffffffff"
                  "f",
                  "1,1,2,3,4,5,6,7,8,9,10,11,12,13,rest");
    EXPECT_FALSE(light.B(1));
    EXPECT_TRUE(light.B(2));
    EXPECT_TRUE(light.B(3));
    EXPECT_TRUE(light.B(4));
    EXPECT_EQ(light.F(16), 1.0f);

    Reading blit(OBJECT, 64, 130, "ffff", "0,0,10,4");
    EXPECT_EQ(blit.F(2), 2.5f);
    Reading zero(OBJECT, 64, 130, "ffff", "0,0,10,0");
    EXPECT_EQ(zero.F(2), 10.0f); // no division by a zero width
    Reading current(OBJECT, 64, 131, "ffff", "0,0,10,4");
    EXPECT_EQ(current.F(2), 10.0f);
}
} // namespace

namespace
{
TEST(ParamList, RotationCurvesBefore65)
{
    vn_ParamDef defs[12];
    for (int i = 0; i < 12; ++i)
        defs[i].Init(i == 10 ? 25 : 0, "Param", "0", "", -1e9f, 1e9f, 0);
    static char instance;
    for (int version : {64, 65})
    {
        vn_ReadContext context;
        context.fileVersion = version;
        context.animation = reinterpret_cast<vn_Animation*>(&instance);
        context.kind = 2;
        vn_ParamList list;
        list.InitFromDefs(12, defs);
        vn_FieldReader reader;
        reader.SetText("0,1,0,0,0,0,0,0,0,0,0|-2|200|0|0|1|1,7");
        list.ReadValues(reader, context);
        const vn_Curve* c = list.GetItem(10)->curve;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->points[0].y, version < 65 ? -0.5f : 0.0f);
        EXPECT_EQ(c->points[1].y, version < 65 ? 0.0f : 1.0f);
        EXPECT_EQ(list.GetItem(11)->value.i, 7);
    }
}
} // namespace
