// Generators.h - the generators of the object kinds built so far, one file per family.
//
// Each reads its kind's parameters in definition order from the object's list (the rebuild has
// reset the cursor), computes its counts in 64 bits (a count the storage cannot hold is refused
// with a log line), allocates, writes positions, normals, indices and its own texture layers,
// and returns false when it refused or could not allocate; the rebuild ignores the result.
#pragma once

#include <cstdint>
#include <span>

#include "d3dx9/D3DX9Math.h"
#include "generators/Rebuild.h"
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
// The Magnet's and the Gravity globe's icon points in icon units.
std::span<const D3DXVECTOR3> qk_MagnetIconPoints();
std::span<const D3DXVECTOR3> qk_GravityIconPoints();

// Shared by the generators (Flat.cpp).
// Allocates v vertices and f faces after checking that the storage can hold them (false, with
// a log line naming the generator, when a count does not fit).
bool qk_AllocateCounted(vn_Object* object, uint64_t vertices, uint64_t faces, const char* generator);
// The vertex multiplier of a two-sided shape: 2 when it is two-sided and the format has normals.
inline uint32_t qk_BackVertexFactor(const vn_Object* object, bool twoSided)
{
    return twoSided && object->normalOffset >= 0 ? 2u : 1u;
}
