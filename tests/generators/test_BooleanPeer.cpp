// The Boolean against CGAL's corefinement of the same triangles (exact predicates): two spheres,
// a box and a sphere, two turned boxes, a torus and a box; for each operation the volumes agree
// and the result's area vectors sum to zero. Built when CGAL is installed.
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>

#include "tests/generators/CgalPeer.h"
#include "tests/generators/MeshChecks.h"

using gentest::GeneratorTest;
using gentest::Read;

namespace
{
// Each helper makes one operand at a known place. The geometry is rebuilt from the parameters
// first, and the placement is then baked into the result.
class BooleanPeerTest : public GeneratorTest
{
protected:
    vn_Object* Sphere(float radius, int slices, int stacks, const D3DXVECTOR3& at)
    {
        vn_Object* o = Make(VN_OBJ_SPHERE);
        Set(o, 0, radius);
        SetInt(o, 7, slices);
        SetInt(o, 8, stacks);
        o->RebuildGeometry();
        o->BakeTranslation(at.x, at.y, at.z, true);
        return o;
    }
    vn_Object* Box(float side, int segments, const D3DXVECTOR3& turn, const D3DXVECTOR3& at)
    {
        vn_Object* o = Make(VN_OBJ_BOX);
        for (int k = 0; k < 3; ++k)
        {
            Set(o, k, side);
            SetInt(o, 3 + k, segments);
        }
        SetInt(o, 15, 2); // centred
        o->RebuildGeometry();
        D3DXMATRIX m, r;
        // D3DX takes yaw, pitch and roll in that order, which are the turns about Y, X and Z;
        // hence turn.y comes before turn.x.
        D3DXMatrixRotationYawPitchRoll(&r, turn.y, turn.x, turn.z);
        D3DXMatrixTranslation(&m, at.x, at.y, at.z);
        // D3DX transforms row vectors, so r * m turns the box about its own centre and then moves
        // it. The other order would swing the offset `at` around the origin as well.
        D3DXMatrixMultiply(&m, &r, &m);
        o->BakeTransform(&m, true);
        return o;
    }
    vn_Object* Torus(float ring, float tube, int sides, int rings)
    {
        vn_Object* o = Make(VN_OBJ_TORUS);
        Set(o, 0, ring);
        Set(o, 1, tube);
        SetInt(o, 6, sides);
        SetInt(o, 7, rings);
        o->RebuildGeometry();
        return o;
    }
};
} // namespace

TEST_F(BooleanPeerTest, VolumesMatchCorefinement)
{
    namespace PMP = CGAL::Polygon_mesh_processing;
    struct Pair
    {
        const char* name;
        // Factories rather than finished objects: corefinement changes its input meshes and the
        // Boolean takes its operands as children, so each of the 4 x 3 runs needs a new pair.
        std::function<vn_Object*()> a, b;
    };
    const Pair pairs[] = {
        {"two spheres",
         [&] {
             return Sphere(1.0f, 24, 16, {0, 0, 0});
         },
         [&] {
             return Sphere(0.8f, 20, 13, {0.7f, 0.1f, 0.05f});
         }},
        {"box and sphere",
         [&] {
             return Box(2.0f, 2, {0, 0, 0}, {0, 0, 0});
         },
         [&] {
             return Sphere(0.7f, 16, 11, {0.8f, 0.7f, 0.6f});
         }},
        {"turned boxes",
         [&] {
             return Box(2.0f, 1, {0, 0, 0}, {0, 0, 0});
         },
         [&] {
             return Box(1.5f, 2, {0.3f, 0.5f, 0.7f}, {0.8f, 0.3f, 0.2f});
         }},
        {"torus and box", [&] { return Torus(2.0f, 0.6f, 16, 12); },
         [&] {
             return Box(1.8f, 1, {0.2f, 0.1f, 0.4f}, {1.7f, 0.4f, 0.3f});
         }},
    };
    for (const Pair& pair : pairs)
        for (int operation : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message() << pair.name << ", operation " << operation);
            vn_Object* a = pair.a();
            vn_Object* b = pair.b();
            // The peer's meshes are read before a and b become children of the Boolean, so both
            // sides start from the same triangles.
            cgalpeer::Mesh ma = cgalpeer::FromObject(a), mb = cgalpeer::FromObject(b), out;
            // Corefinement needs operands that bound a volume, and an open mesh has no inside. A
            // failed ASSERT ends the whole test, not just this pair.
            ASSERT_TRUE(CGAL::is_closed(ma));
            ASSERT_TRUE(CGAL::is_closed(mb));
            // 0 is union, 1 intersection and 2 difference (a minus b). The same number goes into
            // parameter 1 of the Boolean below. Only the difference depends on the order of the
            // operands.
            const bool ok = operation == 0   ? PMP::corefine_and_compute_union(ma, mb, out)
                            : operation == 1 ? PMP::corefine_and_compute_intersection(ma, mb, out)
                                             : PMP::corefine_and_compute_difference(ma, mb, out);
            ASSERT_TRUE(ok);
            // A result without faces counts as volume 0 and is not measured.
            const double expected = out.number_of_faces() ? PMP::volume(out) : 0.0;

            vn_Object* r = Make(VN_OBJ_BOOLEAN);
            SetInt(r, 1, operation);
            // a goes in before b, matching ma and mb; swapped children would compare a - b with b
            // - a.
            r->AddChild(a, true, true, false, -1);
            r->AddChild(b, true, true, false, -1);
            r->RebuildGeometry();
            const gentest::Mesh m = Read(r);
            gentest::ExpectNoNaN(m);
            // The tolerance is relative above volume 1 and absolute below it: an expected 8 allows
            // 8e-5, an expected 0.3 allows 1e-5.
            EXPECT_NEAR(gentest::SignedVolume(m), expected, 1e-5 * std::max(1.0, std::fabs(expected)));
            const D3DXVECTOR3 sum = gentest::AreaVectorSum(m);
            // A lost triangle leaves its own area vector in this sum, and a flipped one leaves
            // twice that, even where the volume hardly moves.
            EXPECT_NEAR(D3DXVec3Length(&sum), 0, 1e-4);
        }
}
