// ApiTable.h - the plug-in API table (498 engine functions handed to every plug-in) and the
// entries of its families built in this subsystem.
#pragma once

#include "vantrel/vn_plugin_api.h"

// An entry as the table stores it; the plug-in casts it back to the entry's own type. (Through
// the generic function type, which converts to and from every other without a warning.)
template <class Function> vn_ApiEntry vn_ApiEntryOf(Function* function)
{
    return reinterpret_cast<vn_ApiEntry>(reinterpret_cast<void (*)(void)>(function));
}

// The table: the same one for every plug-in and for the whole run.
vn_ApiEntry* vn_GetApiTable();

// Slot 497: frees memory the engine handed to a plug-in (malloc'd, the one allocator for all of
// it); false for null.
extern "C" bool vn_FreeFileData(void* data);

// The lens values a projection matrix stands for (slot 135's arithmetic): false, with nothing
// written, when the matrix cannot be one (a _33 of 0 or -1, a _22 of 0, or values that are not
// finite), never dividing by zero.
struct vn_ProjectionLens
{
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float fieldOfView = 0.0f; // perspective
    float viewHeight = 0.0f;  // orthographic
};
bool vn_LensFromProjection(const vn_Matrix* m, bool perspective, vn_ProjectionLens* out);

// Slot 139's decomposition of a view matrix into eye, target and up.
extern "C" bool vn_DecomposeViewMatrix(const vn_Matrix* view, float tolerance, vn_Vector3* eye,
                                       vn_Vector3* target, vn_Vector3* up);

// Slot 494: a reference point of the object by kind (0 and 1 base point, 2 pivot offset plus base
// point, 3 centre of the static box, 4 vertex centre, 5 the current view's grid centre; other kinds
// answer true without writing). False for a null argument, and for kind 5 without a scene.
extern "C" bool vn_GetObjectBoundsPoint(vn_Object* object, vn_Vector3* out, int kind);

// Puts a check in front of every entry that takes a handle (objects, images, curves, colour
// ramps, sounds): a handle that is not a live record is passed on as null, so the entry fails
// with the value it gives for null and reads nothing of it. (Where null has a meaning of its own,
// a dead handle fails with the entry's zero value instead.) Called once the table is filled.
void vn_GuardHandleEntries(vn_ApiEntry* table);

// Fills the entries of each family into the table.
void vn_FillTransformEntries(vn_ApiEntry* table);
void vn_FillSceneVarEntries(vn_ApiEntry* table);
void vn_FillObjectMatrixEntries(vn_ApiEntry* table);
void vn_FillPlacementEntries(vn_ApiEntry* table);
void vn_FillGeometryEntries(vn_ApiEntry* table);
void vn_FillQueryEntries(vn_ApiEntry* table);
void vn_FillMeshEntries(vn_ApiEntry* table);
void vn_FillPropertyEntries(vn_ApiEntry* table);
void vn_FillObjectEntries(vn_ApiEntry* table);
void vn_FillMaterialEntries(vn_ApiEntry* table);
void vn_FillImageEntries(vn_ApiEntry* table);
void vn_FillDrawingEntries(vn_ApiEntry* table);
void vn_FillBehaviourEntries(vn_ApiEntry* table);
void vn_FillSceneStateEntries(vn_ApiEntry* table);
void vn_FillSoundInputEntries(vn_ApiEntry* table);
void vn_FillBehaviourRunEntries(vn_ApiEntry* table);
