// ApiQueries.cpp - plug-in entries that ask the scene's objects geometric questions: shapes against
// an object's mesh and its children, a point inside an object, two objects' collision test, picking
// at a window point or straight down from a point.
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "scene/Objects.h"
#include "scene/SceneMgr.h"

namespace
{
// The helpers below cast pointers between these types instead of copying, and arrays of vectors
// are stepped through in the other type. A difference in size would misplace every element after
// the first, so it stops the build.
static_assert(sizeof(vn_Vector3) == sizeof(D3DXVECTOR3) && sizeof(vn_Matrix) == sizeof(D3DXMATRIX) &&
              sizeof(vn_Plane) == sizeof(D3DXPLANE));

// Returns a reference, so the pointer must have been tested for null before this is called. M and
// F pass null through and can be used on optional arguments.
const D3DXVECTOR3& V(const vn_Vector3* v)
{
    return *reinterpret_cast<const D3DXVECTOR3*>(v);
}
const D3DXMATRIX* M(const vn_Matrix* m)
{
    return reinterpret_cast<const D3DXMATRIX*>(m);
}
// Contact arrays are handed over as flat floats, three to a vector, so the third contact starts at
// float 6.
float* F(vn_Vector3* v)
{
    return reinterpret_cast<float*>(v);
}

// The object named by a live handle, or null.
vn_Object* Live(vn_Object* object)
{
    // Each entry runs its handle through here before using it, so a null or dead object is turned
    // away before any member is called.
    return object ? vn_ApiObject(object) : nullptr;
}

// ---- Shapes against an object (null or dead object: -1, or 0 where the entry counts so)

bool IntersectRayObject(vn_Object* object, const vn_Vector3* origin, const vn_Vector3* direction, int* face,
                        vn_Vector3* hit, vn_Vector3* normal, const vn_Matrix* extra, bool frontOnly)
{
    // The answer is a plain bool, so a missing argument looks the same as a ray that hits nothing.
    // The face, hit, normal and matrix pointers are passed on even when null.
    object = Live(object);
    if (!object || !origin || !direction) return false;
    return object->RayPickFace(V(origin), V(direction), face, reinterpret_cast<D3DXVECTOR3*>(hit),
                               reinterpret_cast<D3DXVECTOR3*>(normal), M(extra), frontOnly, false);
}
int IntersectSegmentObject(vn_Object* object, const vn_Vector3* a, const vn_Vector3* b, int* faces,
                           vn_Vector3* points, vn_Vector3* normals, int maxContacts, const vn_Matrix* extra)
{
    object = Live(object);
    // -1 separates a call that could not be made from one that found no contacts, so callers
    // should test for a negative result before using it as a count.
    if (!object || !a || !b) return -1;
    // The output arrays are passed on as given, along with maxContacts as their limit, so each
    // array supplied needs room for that many entries.
    return object->IntersectSegment(V(a), V(b), faces, F(points), F(normals), maxContacts, M(extra));
}
int IntersectLineObject(vn_Object* object, const vn_Vector3* p1, const vn_Vector3* p2, int* faces,
                        vn_Vector3* points, vn_Vector3* normals, int maxContacts, const vn_Matrix* extra)
{
    object = Live(object);
    if (!object || !p1 || !p2) return -1;
    return object->IntersectLine(V(p1), V(p2), faces, F(points), F(normals), maxContacts, M(extra));
}
int IntersectSphereObject(vn_Object* object, const vn_Vector3* centre, float radius, int* faces,
                          vn_Vector3* points, vn_Vector3* normals, float* depths, int maxContacts,
                          const vn_Matrix* extra, bool frontOnly)
{
    object = Live(object);
    // The radius is passed on unchanged; only the pointers needed to describe the shape are
    // tested.
    if (!object || !centre) return -1;
    return object->IntersectSphere(V(centre), radius, faces, F(points), F(normals), depths, maxContacts,
                                   M(extra), frontOnly);
}
int IntersectPlaneObject(vn_Object* object, const vn_Plane* plane, int* faces, vn_Vector3* points,
                         vn_Vector3* normals, float* depths, int maxContacts, const vn_Matrix* extra,
                         bool frontOnly)
{
    object = Live(object);
    if (!object || !plane) return -1;
    // The plane is taken by reference, which is why it has to be tested above, unlike the optional
    // matrix.
    return object->IntersectPlane(*reinterpret_cast<const D3DXPLANE*>(plane), faces, F(points), F(normals),
                                  depths, maxContacts, M(extra), frontOnly);
}
int IntersectAabbObject(vn_Object* object, const vn_Vector3* min, const vn_Vector3* max, int* faces,
                        vn_Vector3* points, vn_Vector3* normals, float* depths, int maxContacts,
                        const vn_Matrix* extra)
{
    object = Live(object);
    if (!object || !min || !max) return -1;
    // This entry has no frontOnly argument, so false is always passed, whereas the sphere, plane
    // and capsule entries let the plug-in choose.
    return object->IntersectAlignedBox(V(min), V(max), faces, F(points), F(normals), depths, maxContacts,
                                       M(extra), false);
}
int IntersectCapsuleObject(vn_Object* object, const vn_Vector3* a, const vn_Vector3* b, float radius,
                           int* faces, vn_Vector3* points, vn_Vector3* normals, float* depths,
                           int maxContacts, const vn_Matrix* extra, bool frontOnly)
{
    object = Live(object);
    // Both end points are required; the capsule is described by them and the radius.
    if (!object || !a || !b) return -1;
    return object->IntersectCapsule(V(a), V(b), radius, faces, F(points), F(normals), depths, maxContacts,
                                    M(extra), frontOnly);
}
int IntersectCylinderObject(vn_Object* object, const vn_Vector3* base, float length, float radius,
                            const vn_Vector3* axis, int* faces, vn_Vector3* points, vn_Vector3* normals,
                            float* depths, int maxContacts, const vn_Matrix* extra, bool frontOnly)
{
    object = Live(object);
    if (!object || !base || !axis) return -1;
    // The axis is passed on as given, without being normalised here, and length travels as a
    // separate argument.
    return object->IntersectCylinder(V(base), length, radius, V(axis), faces, F(points), F(normals), depths,
                                     maxContacts, M(extra), frontOnly);
}
int IntersectConeObject(vn_Object* object, const vn_Vector3* base, float height, float radius,
                        const vn_Vector3* axis, int* faces, vn_Vector3* points, vn_Vector3* normals,
                        float* depths, int maxContacts, const vn_Matrix* extra, bool frontOnly)
{
    object = Live(object);
    if (!object || !base || !axis) return -1;
    // Same argument order as the cylinder, with height in the place of length.
    return object->IntersectCone(V(base), height, radius, V(axis), faces, F(points), F(normals), depths,
                                 maxContacts, M(extra), frontOnly);
}
int IntersectBoxObject(vn_Object* object, const vn_Vector3* base, const vn_Vector3* xAxis,
                       const vn_Vector3* yAxis, const vn_Vector3* size, int* faces, vn_Vector3* points,
                       vn_Vector3* normals, float* depths, int maxContacts, const vn_Matrix* extra,
                       bool frontOnly)
{
    object = Live(object);
    // Two axes and a size describe the box together with its base point, and all four pointers
    // must be present. The plug-in supplies no third axis.
    if (!object || !base || !xAxis || !yAxis || !size) return -1;
    return object->IntersectBox(V(base), V(xAxis), V(yAxis), V(size), faces, F(points), F(normals), depths,
                                maxContacts, M(extra), frontOnly);
}
int IntersectTriangleObject(vn_Object* object, const vn_Vector3* c0, const vn_Vector3* c1,
                            const vn_Vector3* c2, vn_Vector3* points, int maxContacts)
{
    object = Live(object);
    // The mesh entries here and below answer 0 for a missing argument, so unlike the shapes above,
    // a bad call cannot be told from no contact.
    if (!object || !c0 || !c1 || !c2) return 0;
    return object->IntersectTriangle(V(c0), V(c1), V(c2), F(points), maxContacts);
}
int IntersectObjectMeshes(vn_Object* object, vn_Object* other, vn_Vector3* points, int maxContacts)
{
    object = Live(object);
    // Both handles are checked, since either object may have gone while the plug-in still held its
    // pointer.
    other = Live(other);
    if (!object || !other) return 0;
    return object->IntersectObject(other, F(points), maxContacts);
}
int IsPointInObject(vn_Object* object, const vn_Vector3* point, const vn_Matrix* extra)
{
    object = Live(object);
    // -1 counts as true in a plain condition, so a caller has to rule out a negative answer before
    // reading the result as inside or outside.
    if (!object || !point) return -1;
    return object->ContainsPoint(V(point), M(extra));
}

// Two objects' collision test: a hit, and also two shapes no test applies to (-1), answer true.
bool ObjectIntersectObject(vn_Object* a, vn_Object* b)
{
    // The test belongs to the scene, so without one the answer is false even for two live objects.
    CSceneMgr* scene = vn_ApiScene();
    a = Live(a);
    b = Live(b);
    if (!scene || !a || !b) return false;
    return scene->CollideObjects(a, b) != 0;
}

// ---- Picking

vn_Object* PickObjectAtPoint(int x, int y)
{
    CSceneMgr* scene = nullptr;
    // The call fills in scene as well as reporting whether there is a view, so scene must not be
    // used before it succeeds.
    if (!vn_ApiCurrentView(&scene)) return nullptr;
    D3DXVECTOR3 origin, direction;
    // The window point becomes a ray through the scene's current view first. Note that origin
    // comes before direction here, but after it in the pick call below.
    if (!scene->ScreenPointToRay(&origin, &direction, x, y, scene->currentView, false)) return nullptr;
    return scene->PickObjectAt(x, y, direction, origin);
}

// The object a ray from the point straight down (0, 0, -1) meets first, in the scene's ray-pick
// mode; the hit point, face and that face's attribute on a hit.
vn_Object* GetObjectOverInfo(const vn_Vector3* point, vn_Vector3* hit, int* face, uint32_t* attribute)
{
    CSceneMgr* scene = nullptr;
    if (!point || !vn_ApiCurrentView(&scene)) return nullptr;
    // On a miss the function returns before writing anything, so the caller's hit, face and
    // attribute keep their old values.
    vn_Object* found = scene->PickAlongGroundRay(D3DXVECTOR3(0, 0, -1), V(point));
    if (!found) return nullptr;
    // The pick leaves its details in the scene's lastPick fields, so they must be copied out
    // before another pick is made. Each output is optional.
    if (hit) *reinterpret_cast<D3DXVECTOR3*>(hit) = scene->lastPickPoint;
    if (face) *face = scene->lastPickFace;
    if (attribute)
    {
        *attribute = 0;
        // The attribute was set to 0 above and stays so if the face is out of range or the
        // attributes cannot be locked. The sign is tested before the conversion because -1 would
        // become a very large unsigned number.
        const int f = scene->lastPickFace;
        if (f >= 0 && uint32_t(f) < found->faceCount && found->LockFaceAttributes())
        {
            *attribute = found->GetFaceAttribute(uint32_t(f));
            // Reached only after a successful lock, so every lock is paired with one unlock.
            found->UnlockFaceAttributes();
        }
    }
    return found;
}

} // namespace

// Builds the slot and the function type from the one name. The cast to the declared type makes the
// build fail if an entry's signature drifts from what plug-ins are given. It expects a variable
// called table in the calling scope.
#define VN_ENTRY(name) table[VN_SLOT_##name] = vn_ApiEntryOf(static_cast<vn_PFN_##name>(&name))

// A new query needs a slot constant and a vn_PFN_ type of the same name before it can be listed
// here. Slots not listed are left as they were.
void vn_FillQueryEntries(vn_ApiEntry* table)
{
    VN_ENTRY(IntersectRayObject);
    VN_ENTRY(IntersectSegmentObject);
    VN_ENTRY(IntersectLineObject);
    VN_ENTRY(IntersectSphereObject);
    VN_ENTRY(IntersectPlaneObject);
    VN_ENTRY(IntersectAabbObject);
    VN_ENTRY(IntersectCapsuleObject);
    VN_ENTRY(IntersectCylinderObject);
    VN_ENTRY(IntersectConeObject);
    VN_ENTRY(IntersectBoxObject);
    VN_ENTRY(IntersectTriangleObject);
    VN_ENTRY(IntersectObjectMeshes);
    VN_ENTRY(IsPointInObject);
    VN_ENTRY(ObjectIntersectObject);
    VN_ENTRY(PickObjectAtPoint);
    VN_ENTRY(GetObjectOverInfo);
}
