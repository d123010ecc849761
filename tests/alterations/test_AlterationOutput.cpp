// The output of Slice, Extrude Sub-Objects and Tessellate pinned to the bit: for each a digest
// over a table of meshes (a box of shared corners, a bumped grid, a generated sphere with its
// seams), selections and options drawn from a fixed sequence, of the counts, positions, normals,
// the coordinates of layer 0, the indices, the face attributes and the selection left. A change
// that only restructures an alteration keeps its digest.
#include <cinttypes>
#include <cmath>

#include "alterations/Tessellate.h"
#include "tests/alterations/AlterationMesh.h"

using alttest::AlterationMeshTest;
using alttest::Mesh;
using alttest::Read;
using gentest::Sequence;

namespace
{
// Twelve rounds of the three meshes. The tests that choose the selection by (n / 3) % 4 meet each
// pair of mesh and choice three times, each with another seed.
constexpr int kCases = 36;

// Each test builds a mesh, perhaps selects part of it, runs one alteration and adds the outcome to
// a single digest. The order of cases, of draws from the sequence and of digest additions is
// therefore part of the expected value.
class AlterationOutputTest : public AlterationMeshTest
{
protected:
    // Mesh n % 3 of the table.
    vn_Object* MakeCaseMesh(int n)
    {
        switch (n % 3)
        {
        case 0: return MakeBox(D3DXVECTOR3(-1, -1, 0), D3DXVECTOR3(1, 1, 2));
        case 1:
        {
            // 42 vertices and 60 faces, centred on the origin in x and y. The sine and cosine
            // bumps keep the faces from lying in one plane.
            const int w = 6, h = 5;
            std::vector<D3DXVECTOR3> p;
            std::vector<uint32_t> f;
            for (int y = 0; y <= h; ++y)
                for (int x = 0; x <= w; ++x)
                    p.emplace_back(float(x) - 3, float(y) - 2.5f,
                                   0.4f * std::sin(float(x)) * std::cos(0.7f * float(y)));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // A row holds w + 1 = 7 vertices, so the first quad has corners 0, 1, 7 and 8
                    // and gives the faces 0, 1, 8 and 0, 8, 7.
                    const uint32_t a = uint32_t(y * (w + 1) + x), b = a + 1, c = a + uint32_t(w + 1),
                                   d = c + 1;
                    f.insert(f.end(), {a, b, d, a, d, c});
                }
            return MakeMesh(p, f);
        }
        default:
        {
            vn_Object* o = Make(VN_OBJ_SPHERE);
            o->params->GetItem(0)->value.f = 1.5f;
            o->AddUVWrap();
            o->RebuildGeometry();
            // Emptied only after the rebuild, so the built geometry stays while the list starts
            // empty, as it does for the meshes from MakeMesh.
            o->alterations.clear();
            return o;
        }
        }
    }

    // A selection of about a third of the faces (mode 1), of vertices (2) or of face edges (3);
    // none for mode 0.
    void SelectSome(vn_Object* o, int mode, Sequence& seq)
    {
        // Returns without drawing, so the values a test draws afterwards depend on whether there
        // was a selection.
        if (mode == 0) return;
        std::vector<int> list;
        const Mesh m = Read(o);
        const int faces = int(m.indices.size() / 3), vertices = int(m.positions.size());
        if (mode == VN_SEL_FACE)
        {
            // One draw for each face, in index order, so the mesh's face count also decides where
            // the sequence stands afterwards.
            for (int f = 0; f < faces; ++f)
                if (seq.Chance(0.35)) list.push_back(f);
            // When no draw hits, index 0 is taken, so a requested selection is not empty.
            if (list.empty()) list.push_back(0);
        }
        else if (mode == VN_SEL_VERTEX)
        {
            for (int v = 0; v < vertices; ++v)
                if (seq.Chance(0.3)) list.push_back(v);
            if (list.empty()) list.push_back(0);
        }
        else
            for (int e = 0; e < 4; ++e)
            {
                // Four edges, each stored as a pair of vertex indices, make eight entries. The % 3
                // joins the last corner back to the first: k = 2 gives corners 2 and 0. The same
                // edge may be drawn twice.
                const size_t f = size_t(seq.Below(faces)), k = size_t(seq.Below(3));
                list.push_back(int(m.indices[3 * f + k]));
                list.push_back(int(m.indices[3 * f + (k + 1) % 3]));
            }
        Select(o, mode, list);
    }

    // A case whose alteration reports failure is added as well, so a change in what it leaves
    // behind also shows.
    static void AddToDigest(gentest::Digest& d, vn_Object* o, bool done)
    {
        d.Add(done);
        gentest::AddMeshToDigest(d, o);
        const std::vector<int>* own = o->selection.get();
        // Whether there is a selection, and its length, go in before its entries, so no selection
        // and an empty one differ, and lists of different lengths cannot run together.
        d.Add(own != nullptr);
        if (own)
        {
            d.Add(own->size());
            d.Add(own->data(), own->size() * sizeof(int));
        }
    }

    static void ExpectDigest(const gentest::Digest& d, uint64_t expected, int done)
    {
        // At least 19 of the 36 cases must succeed; otherwise the digest would mostly pin
        // refusals.
        EXPECT_GT(done, kCases / 2);
        EXPECT_EQ(d.Value(), expected)
            << "digest 0x" << std::hex << d.Value() << std::dec << " from " << done << " cases";
    }
};
} // namespace

TEST_F(AlterationOutputTest, SliceKeepsItsOutput)
{
    gentest::Digest d;
    int done = 0;
    for (int n = 0; n < kCases; ++n)
    {
        // Each case starts its own sequence from its number, so the draws of one case do not shift
        // those of the next.
        Sequence seq(uint32_t(n) + 11u);
        vn_Object* o = MakeCaseMesh(n);
        SelectSome(o, seq.Chance(0.3) ? VN_SEL_FACE : 0, seq);
        const float ax = float(seq.Below(4)) * 30 + float(seq.Next()) * 20 - 10;
        const float ay = float(seq.Next()) * 90 - 45, az = float(seq.Below(3)) * 45;
        const float location = float(seq.Next()) * 1.6f - 0.6f;
        const int remove = seq.Below(3);
        // All three are drawn whatever the earlier values were. A draw added before them would
        // change them and with them the digest.
        const bool cap = seq.Chance(0.7), twoSided = seq.Chance(0.3), flip = seq.Chance(0.3);
        const bool ok = Run(o, VN_ALT_SLICE,
                            [&](vn_ParamList& p)
                            {
                                // Value 0, the on switch, keeps its default; the draws fill values
                                // 1 to 8 by position.
                                p.GetItem(1)->value.f = ax;
                                p.GetItem(2)->value.f = ay;
                                p.GetItem(3)->value.f = az;
                                p.GetItem(4)->value.f = location;
                                p.GetItem(5)->value.i = remove;
                                p.GetItem(6)->value.b = cap;
                                p.GetItem(7)->value.b = twoSided;
                                p.GetItem(8)->value.b = flip;
                            });
        done += ok;
        AddToDigest(d, o, ok);
    }
    ExpectDigest(d, 0xe4f328956d3d30d7ull, done);
}

TEST_F(AlterationOutputTest, ExtrudeSubObjectsKeepsItsOutput)
{
    gentest::Digest d;
    int done = 0;
    for (int n = 0; n < kCases; ++n)
    {
        Sequence seq(uint32_t(n) + 101u);
        vn_Object* o = MakeCaseMesh(n);
        // Dividing by 3 holds the mode through one round of the meshes: n = 7 gives 2, vertices on
        // the grid, and n = 9 to 11 give edges on all three. Results 0 and 1 both mean faces.
        const int mode = (n / 3) % 4 == 3 ? VN_SEL_EDGE : (n / 3) % 4 == 2 ? VN_SEL_VERTEX : VN_SEL_FACE;
        SelectSome(o, mode, seq);
        // The 0.5 taken off lets some amounts be negative, so extruding inwards is covered too: a
        // draw of 0.1 gives -0.3.
        const float amount = float(seq.Next()) * 2 - 0.5f;
        const int segments = 1 + seq.Below(3), direction = seq.Below(3);
        bool flags[6];
        for (bool& flag : flags)
            flag = seq.Chance(0.3);
        const bool ok = Run(o, VN_ALT_EXTRUDE_SUB_OBJECTS,
                            [&](vn_ParamList& p)
                            {
                                p.GetItem(1)->value.f = amount;
                                p.GetItem(2)->value.i = segments;
                                p.GetItem(3)->value.i = direction;
                                // The six flags fill values 4 to 9 in the order they were drawn.
                                for (int i = 0; i < 6; ++i)
                                    p.GetItem(4 + i)->value.b = flags[i] ? 1 : 0;
                            });
        done += ok;
        AddToDigest(d, o, ok);
    }
    ExpectDigest(d, 0x43a7c1991b443b20ull, done);
}

TEST_F(AlterationOutputTest, TessellateKeepsItsOutput)
{
    gentest::Digest d;
    int done = 0;
    for (int n = 0; n < kCases; ++n)
    {
        Sequence seq(uint32_t(n) + 1009u);
        vn_Object* o = MakeCaseMesh(n);
        // 1 selects faces and 3 edges; 0 and 2 leave the mesh without a selection, so half of the
        // cases have none.
        const int pick = (n / 3) % 4;
        SelectSome(o, pick == 1 ? VN_SEL_FACE : pick == 3 ? VN_SEL_EDGE : 0, seq);
        const int centres = seq.Below(2), passes = 1 + seq.Below(2);
        const bool flat = seq.Chance(0.5);
        const D3DXVECTOR3 centre(float(seq.Next()) - 0.5f, 0, float(seq.Next()));
        bool ok = true;
        // A second pass works on the mesh the first one left. A failed pass ends the loop, so ok
        // means that every pass succeeded. The function is called directly and not through Run, so
        // no Tessellate record joins the object's list.
        for (int i = 0; i < passes && ok; ++i)
            ok = qk_Tessellate(o, centres, flat, centre);
        done += ok;
        AddToDigest(d, o, ok);
    }
    ExpectDigest(d, 0x78a6e28aa1a32809ull, done);
}
