// The output of the grid-surface solids and the long builders, pinned to the bit: for each kind a
// digest over a table of parameter sets (the defaults, then sets whose numbers, counts and
// switches are moved by a fixed sequence) of the counts, positions, normals, the texture
// coordinates of one generator-mapped layer, the indices and the face attributes. A change that
// only restructures a builder keeps every digest; a change of the output shows the new digest.
#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "tests/generators/MeshChecks.h"

using gentest::Digest;
using gentest::GeneratorTest;
using gentest::Sequence;

namespace
{
constexpr int kSetsPerKind = 40;

// Moves the parameters of set `n` (set 0 keeps the defaults): a number scaled or, at zero, set
// to a small value; a count moved by -2 .. +4; a switch turned.
void MoveParameters(vn_Object* o, int n)
{
    if (n == 0) return;
    Sequence seq(uint32_t(n) * 7919u + uint32_t(o->kind));
    for (int i = 0; i < o->params->Count(); ++i)
    {
        vn_Param* p = o->params->GetItem(i);
        const double pick = seq.Next(), amount = seq.Next();
        switch (p->valueType)
        {
        case VN_PT_FLOAT:
        case VN_PT_FLOAT24:
        case VN_PT_ANGLE:
            if (pick < 0.45)
                p->value.f =
                    p->value.f != 0.0f ? float(p->value.f * (0.25 + 1.5 * amount)) : float(amount * 4 - 1);
            break;
        case VN_PT_INT:
            if (pick < 0.4) p->value.i = std::max(0, p->value.i + int(amount * 7) - 2);
            break;
        case VN_PT_BOOL:
            if (pick < 0.3) p->value.b = p->value.b ? 0 : 1;
            break;
        default: break;
        }
    }
}

// Set n's layer: each flip by a bit of n, tiles other than 1, and a map rotation in every third set.
void MoveWrap(vn_UVWrap* w, int n)
{
    w->flipU = uint8_t(n & 1);
    w->flipV = uint8_t((n >> 1) & 1);
    w->flipW = uint8_t((n >> 2) & 1);
    w->flipX = uint8_t((n >> 3) & 1);
    w->tileU = 1.5f;
    w->tileV = 2.0f;
    w->tileW = 0.75f;
    w->tileX = 3.0f;
    if (n % 3 == 0) w->mapRotation = 30.0f;
}

class BuilderOutputTest : public GeneratorTest
{
protected:
    // The digest of the kind's sets; `built` counts the sets that made geometry. With
    // `movedWraps`, each set's layer flips, tiles and turns (MoveWrap).
    uint64_t DigestOf(int kind, int& built, bool movedWraps = false)
    {
        Digest d;
        built = 0;
        for (int n = 0; n < kSetsPerKind; ++n)
        {
            vn_Object* o = Make(kind);
            MoveParameters(o, n);
            vn_UVWrap* wrap = o->AddUVWrap();
            if (movedWraps) MoveWrap(wrap, n);
            o->RebuildGeometry();
            gentest::AddMeshToDigest(d, o);
            if (o->HasStore() && o->vertexCount > 0) ++built;
        }
        return d.Value();
    }

    // A Loft of a circle along a line, along a helix, or along its own straight path, for set n.
    vn_Object* MakeLoft(int n, bool movedWrap = false)
    {
        vn_Object* circle = Make(VN_OBJ_CIRCLE);
        circle->params->GetItem(0)->value.f = 1.0f + 0.25f * float(n % 5);
        circle->params->GetItem(1)->value.i = 5 + n % 7;
        circle->RebuildGeometry();
        vn_Object* path = nullptr;
        if (n % 3 == 0)
        {
            path = Make(VN_OBJ_LINE);
            path->linePoints = {{0, 0, 0}, {0, 1, 3}, {float(n % 4), 2, 6}, {1, 0, 9}};
            path->RebuildGeometry();
        }
        else if (n % 3 == 1)
        {
            path = Make(VN_OBJ_HELIX);
            path->RebuildGeometry();
        }
        vn_Object* loft = Make(VN_OBJ_LOFT);
        MoveParameters(loft, n);
        if (!path) loft->params->GetItem(0)->value.f = 4.0f + float(n % 3);
        if (path)
        {
            EXPECT_TRUE(loft->SetChild(0, path, false, false));
        }
        EXPECT_TRUE(loft->SetChild(1, circle, false, false));
        // The Loft goes first in the scene's list, so that it is destroyed before its sources.
        scene->TakeFromTopLevel(loft);
        scene->AddObjectAtHead(loft);
        vn_UVWrap* wrap = loft->AddUVWrap();
        if (movedWrap) MoveWrap(wrap, n);
        loft->RebuildGeometry();
        return loft;
    }
};
} // namespace

TEST_F(BuilderOutputTest, EachKindKeepsItsOutput)
{
    struct Case
    {
        int kind;
        uint64_t digest;
        // The sets that must make geometry (a Prism's moved sides often close no triangle).
        int least = kSetsPerKind / 2 + 1;
    } cases[] = {
        {VN_OBJ_CYLINDER, 0xce779d04803d06afull},    {VN_OBJ_PYRAMID, 0x1fa9a7ca256934d4ull},
        {VN_OBJ_GENGON, 0x5017a382d443b074ull},      {VN_OBJ_CONE, 0x735f2e23520abd76ull},
        {VN_OBJ_TUBE, 0xb06962b50cb478ddull},        {VN_OBJ_SPINDLE, 0x1f23003e3aaaf1f5ull},
        {VN_OBJ_SPHERE, 0x07cc2efbc2c926ecull},      {VN_OBJ_CAPSULE, 0x03de5040ca108d32ull},
        {VN_OBJ_TORUS, 0xf736cd1902f15deaull},       {VN_OBJ_SPRING, 0xed4932f62ed96e31ull},
        {VN_OBJ_GEAR, 0x3ee73f670a67ae60ull},        {VN_OBJ_SPIRAL_STAIRCASE, 0xed33110f3e50cbe5ull},
        {VN_OBJ_ARCHWAY, 0x531e68fe7c8a20b1ull},     {VN_OBJ_ROUNDED_FRAME, 0x6235ee721df1a766ull},
        {VN_OBJ_FACE, 0xb9a86bacf8c5a057ull},        {VN_OBJ_POLYHEDRON, 0x68908d1c92bbf70cull},
        {VN_OBJ_GEOSPHERE, 0x9800cf8e38c37918ull},   {VN_OBJ_TEAPOT, 0x3622f67b579417efull},
        {VN_OBJ_STAIRWAY, 0x4f2d7911c4fa8029ull},    {VN_OBJ_FRAME, 0xe4201e8e100c0cf4ull},
        {VN_OBJ_BOX, 0xecb633f0325f3650ull},         {VN_OBJ_PRISM, 0xd8cdfed121bfa638ull, 20},
        {VN_OBJ_ROUNDED_BOX, 0xf86546eb89ade134ull},
    };
    for (const Case& c : cases)
    {
        int built = 0;
        const uint64_t digest = DigestOf(c.kind, built);
        EXPECT_GE(built, c.least) << "kind " << c.kind;
        EXPECT_EQ(digest, c.digest) << "kind " << c.kind << " digest 0x" << std::hex << digest << std::dec
                                    << " from " << built << " sets";
    }
}

TEST_F(BuilderOutputTest, TheLoftKeepsItsOutput)
{
    Digest d;
    int built = 0;
    for (int n = 0; n < kSetsPerKind; ++n)
    {
        vn_Object* loft = MakeLoft(n);
        gentest::AddMeshToDigest(d, loft);
        if (loft->HasStore() && loft->vertexCount > 0) ++built;
    }
    EXPECT_GT(built, kSetsPerKind / 2);
    EXPECT_EQ(d.Value(), 0x6b3e7353da85f2c0ull)
        << "digest 0x" << std::hex << d.Value() << std::dec << " from " << built << " sets";
}

// The flat layer coordinates (the ends and walls of a Prism, a Loft's caps, the shifted parts of a
// Teapot, a Face's corners, a Polyhedron's faces) under flips, tiles and a map rotation.
TEST_F(BuilderOutputTest, TheFlatLayerCoordinatesKeepTheirFlipsTilesAndTurns)
{
    const struct
    {
        int kind;
        uint64_t digest;
    } cases[] = {
        {VN_OBJ_PRISM, 0x7ec94f857ceaffe2ull},
        {VN_OBJ_TEAPOT, 0x5c891090626d0331ull},
        {VN_OBJ_FACE, 0xc3e627a2349cf007ull},
        {VN_OBJ_POLYHEDRON, 0x3dda59aee04aa7beull},
    };
    for (const auto& c : cases)
    {
        int built = 0;
        const uint64_t digest = DigestOf(c.kind, built, true);
        EXPECT_GE(built, kSetsPerKind / 2) << "kind " << c.kind;
        EXPECT_EQ(digest, c.digest) << "kind " << c.kind << " digest 0x" << std::hex << digest;
    }
    Digest d;
    for (int n = 0; n < kSetsPerKind; ++n)
        gentest::AddMeshToDigest(d, MakeLoft(n, true));
    EXPECT_EQ(d.Value(), 0x3a4bbffb8d0c6292ull) << "Loft digest 0x" << std::hex << d.Value();
}
