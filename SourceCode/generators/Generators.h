// Generators.h - the generators of the object kinds built so far, one file per family.
//
// Each reads its kind's parameters in definition order from the object's list (the rebuild has
// reset the cursor), computes its counts in 64 bits (a count the storage cannot hold is refused
// with a log line), allocates, writes positions, normals, indices and its own texture layers,
// and returns false when it refused or could not allocate; the rebuild ignores the result.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "d3dx9/D3DX9Math.h"
#include "generators/Rebuild.h"
#include "generators/TexLayers.h"
#include "scene/Objects.h"

struct vn_Object;

// Flat.cpp
bool qk_BuildPlane(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildDisk(vn_Object* object, const vn_BuildArgs& args);
bool qk_MakePlaneMesh(vn_Object* object, float length, float width, int segmentsL, int segmentsW,
                      bool twoSided, bool separateMaterials, bool flipSides, bool cornerOrigin);
bool qk_MakeDiskMesh(vn_Object* object, float radius, float startAngle, float totalAngle, int sides,
                     bool twoSided, bool separateMaterials, bool flipSides);
// Sphere.cpp (Sphere and Capsule)
bool qk_BuildSphere(vn_Object* object, const vn_BuildArgs& args);
// Box.cpp
bool qk_BuildBox(vn_Object* object, const vn_BuildArgs& args);
// StoredMesh.cpp: Mesh, Group, Reference and Flock
bool qk_BuildStoredMesh(vn_Object* object);
bool qk_BuildMeshKind(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildGroup(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildReference(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildFlock(vn_Object* object, const vn_BuildArgs& args);
// HelperIcons.cpp: Light, Camera, Null Object
bool qk_BuildLight(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildCamera(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildNullObject(vn_Object* object, const vn_BuildArgs& args);
// HelperIcons.cpp: the 3D Sound's loudspeaker (and its Play Sound range), the Mirror's quad
bool qk_Build3DSound(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildMirror(vn_Object* object, const vn_BuildArgs& args);
// Joint.cpp: the joint icon, or the physics joint while the scene runs
bool qk_BuildJoint(vn_Object* object, const vn_BuildArgs& args);
// The icon of a joint type (0..5): its point count and points in icon units (0, null outside).
int qk_JointIconPointCount(int type);
const D3DXVECTOR3* qk_JointIconPoints(int type);
// HelperForces.cpp: Distance, Bone, Current, Magnet and Gravity icons
bool qk_BuildDistance(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildBone(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildCurrent(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildMagnet(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildGravity(vn_Object* object, const vn_BuildArgs& args);
// The particle emitters (Emitters.cpp): a new particle state from the parameters, and the icon.
bool qk_BuildParticleSystem(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildPlaneParticles(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildProjectile(vn_Object* object, const vn_BuildArgs& args);
// The Magnet's and the Gravity globe's icon points in icon units.
std::span<const D3DXVECTOR3> qk_MagnetIconPoints();
std::span<const D3DXVECTOR3> qk_GravityIconPoints();

// Flat.cpp: Donut, Star, Face
bool qk_BuildDonut(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildStar(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildFace(vn_Object* object, const vn_BuildArgs& args);
// Cylinder.cpp: Cylinder, Pyramid, Cone, Tube, Spindle; Gengon with its radii equal
bool qk_BuildCylinder(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildGengon(vn_Object* object, const vn_BuildArgs& args);
// Torus.cpp: Torus and Spring
bool qk_BuildTorus(vn_Object* object, const vn_BuildArgs& args);
// Polyhedron.cpp: the five regular solids; the Geosphere inflates them
bool qk_BuildPolyhedron(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildGeosphere(vn_Object* object, const vn_BuildArgs& args);
// RoundedBox.cpp
bool qk_BuildRoundedBox(vn_Object* object, const vn_BuildArgs& args);
// Prism.cpp
bool qk_BuildPrism(vn_Object* object, const vn_BuildArgs& args);
// Outlines.cpp: the line kinds (Circle, Polygon, Point, ID, Line, Arc, Helix, Rectangle)
bool qk_BuildCircle(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildPoint(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildLine(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildArc(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildHelix(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildRectangle(vn_Object* object, const vn_BuildArgs& args);
// Frame.cpp
bool qk_BuildFrame(vn_Object* object, const vn_BuildArgs& args);
// Stick.cpp
bool qk_BuildStick(vn_Object* object, const vn_BuildArgs& args);
// Gear.cpp
bool qk_BuildGear(vn_Object* object, const vn_BuildArgs& args);
// Teapot.cpp (the part tables in TeapotData.cpp)
bool qk_BuildTeapot(vn_Object* object, const vn_BuildArgs& args);
// Text.cpp
bool qk_BuildText(vn_Object* object, const vn_BuildArgs& args);
// Loft.cpp: the shape child swept along the path child
bool qk_BuildLoft(vn_Object* object, const vn_BuildArgs& args);
// Stairway.cpp (its shared writers in Stairs.h)
bool qk_BuildStairway(vn_Object* object, const vn_BuildArgs& args);
// Boolean.cpp: union, intersection, subtraction, fracture or merge of the children, step by step
bool qk_BuildBoolean(vn_Object* object, const vn_BuildArgs& args);
// Archway.cpp: the Archway (upright) and the Rounded Frame (flat)
bool qk_BuildArchway(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildRoundedFrame(vn_Object* object, const vn_BuildArgs& args);
// SpiralStaircase.cpp
bool qk_BuildSpiralStaircase(vn_Object* object, const vn_BuildArgs& args);
// PathPlacement.cpp: copies of the template child along the path child
bool qk_BuildPath(vn_Object* object, const vn_BuildArgs& args);
// RandomPlacement.cpp: copies of the template child scattered in the outline child
bool qk_BuildRandomPlacement(vn_Object* object, const vn_BuildArgs& args);
// Moves the object along world axis 0..2 (the other way with reverse, rays cast both ways) until
// its point meets the target's surface: pointMode 0 its box minimum on the axis, 1 the maximum,
// 2 its base point, 3 its box centre. The target's generated children are tested instead of the
// target when it has them. False (nothing moved) when no surface is hit.
bool qk_SnapObjectAlongAxis(vn_Object* object, vn_Object* target, int pointMode, int axis, bool reverse);
// ScreenQuads.cpp: the Screen Blit and the 2D Text Blit in the pixels of the view drawn
bool qk_BuildScreenBlit(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildTextBlit(vn_Object* object, const vn_BuildArgs& args);
// Arrays.cpp: copies of the base children
bool qk_BuildPolarArray(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildRectArray(vn_Object* object, const vn_BuildArgs& args);
bool qk_BuildClumpArray(vn_Object* object, const vn_BuildArgs& args);
// ExternalRef.cpp: another scene file's objects as the object's children
bool qk_BuildExternalRef(vn_Object* object, const vn_BuildArgs& args);

// Angle parameters are degrees; a full turn as the generators compare it.
constexpr float kGenDegrees = 0.017453292522222223f;
constexpr float kGenTwoPi = 6.2831855f;
// An angle brought into [0, 2 pi) by one remainder and one correction, so a script's angle far
// past a full turn costs no loop.
inline float qk_WrapTurn(float angle)
{
    if (!std::isfinite(angle)) return 0.0f;
    angle = std::fmod(angle, kGenTwoPi);
    if (angle < 0.0f) angle += kGenTwoPi;
    if (angle >= kGenTwoPi) angle = 0.0f;
    return angle;
}
// A sweep from `start` over `total`: a negative total becomes its absolute value ending at the
// start, and the start is wrapped into [0, 2 pi); true when the pair was reversed.
inline bool qk_NormaliseSweep(float& start, float& total)
{
    bool reversed = false;
    if (total < 0)
    {
        total = -total;
        start -= total;
        reversed = true;
    }
    start = qk_WrapTurn(start);
    return reversed;
}
// a / b, 0 for a zero divisor: no NaN or infinity reaches a vertex from a degenerate size.
inline float qk_Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}
// The closing steps of a solid after its faces: back faces, the layers freed, the attributes and
// the storage unlocked (deferred during a rebuild), averaged normals when asked, face normals on
// own vertices without "Smooth", and the flip of a one-sided shape.
void qk_FinishSolid(vn_Object* object, vn_LayerMatrices& layers, bool twoSided, bool averageNormals,
                    bool smooth, bool flipSides);

// Mesh steps of the alterations the generators end with (MeshSteps.cpp), on the whole mesh.
// Splits every triangle into four at its edge midpoints, passes times.
bool qk_StepTessellate(vn_Object* object, int passes);
// Moves every vertex along its direction from the origin to the farthest vertex's distance.
bool qk_StepInflate(vn_Object* object);
// Merges vertices closer than distance (normals then point away from the centre).
bool qk_StepWeld(vn_Object* object, float distance);
// Merges vertices closer than 0.001 and averages their normals.
bool qk_StepWeldSmooth(vn_Object* object);
// Removes the faces whose area is at most share of the largest face of the object's bounds (as
// this build left them), and the vertices no face uses then; kept faces keep their materials.
bool qk_StepDeleteSmallFaces(vn_Object* object, float share);
// Adds a reversed copy of every face with vertices of its own.
bool qk_StepForce2Sided(vn_Object* object);

// A count computed in double (no product of segment counts a script set far past their maximum
// can overflow), saturated at 2^62 so that doubling it stays exact; qk_AllocateCounted refuses
// anything past the storage.
inline uint64_t qk_Count(double n)
{
    constexpr double kSaturated = 4611686018427387904.0; // 2^62
    if (!(n > 0)) return 0;
    return n >= kSaturated ? uint64_t(kSaturated) : uint64_t(n);
}

// Shared by the generators (Flat.cpp).
// Allocates v vertices and f faces after checking that the storage can hold them (false, with
// a log line naming the generator, when a count does not fit).
bool qk_AllocateCounted(vn_Object* object, uint64_t vertices, uint64_t faces, const char* generator);
// A refused build keeps no geometry of the one before, while a build that allocates the counts
// it had reuses that storage: the old geometry is released when the scope ends before Keep(),
// which a generator calls once its allocation succeeded.
class vn_ReleaseUnlessKept
{
public:
    explicit vn_ReleaseUnlessKept(vn_Object* object) : m_object(object) {}
    ~vn_ReleaseUnlessKept()
    {
        if (m_object) m_object->ReleaseGeometry();
    }
    vn_ReleaseUnlessKept(const vn_ReleaseUnlessKept&) = delete;
    vn_ReleaseUnlessKept& operator=(const vn_ReleaseUnlessKept&) = delete;
    void Keep() { m_object = nullptr; }

private:
    vn_Object* m_object;
};
// The vertex multiplier of a two-sided shape: 2 when it is two-sided and the format has normals.
inline uint32_t qk_BackVertexFactor(const vn_Object* object, bool twoSided)
{
    return twoSided && object->normalOffset >= 0 ? 2u : 1u;
}
