// Handles.h - weak handles to scene records: serials that are never reused.
//
// Objects, materials, behaviours and alterations get a serial when made. A holder that does not
// own the record (the drag object, the overlay, trackers, a joint's contact exclusion, the player's
// remembered objects, a plug-in's pointer) keeps the serial and asks for the record each time; the
// answer is null once the record was deleted, or queued for deletion. One table per record type,
// process-wide, so pointers from plug-ins can be checked against it too.
#pragma once

#include <cstdint>

struct vn_Object;
struct vn_Material;
struct vn_Alteration;
struct vn_Animation;

// A new serial, entered for the record. Never 0.
uint64_t qk_RegisterHandle(vn_Object* object);
uint64_t qk_RegisterHandle(vn_Material* material);
uint64_t qk_RegisterHandle(vn_Alteration* alteration);
uint64_t qk_RegisterHandle(vn_Animation* animation);
// The record leaves the table; its handles answer null from now on.
void qk_ReleaseObjectHandle(uint64_t serial);
void qk_ReleaseMaterialHandle(uint64_t serial);
void qk_ReleaseAlterationHandle(uint64_t serial);
void qk_ReleaseAnimationHandle(uint64_t serial);
// The live record of a serial, or null (0, deleted, queued for deletion).
vn_Object* qk_ObjectFromHandle(uint64_t serial);
vn_Material* qk_MaterialFromHandle(uint64_t serial);
vn_Alteration* qk_AlterationFromHandle(uint64_t serial);
vn_Animation* qk_AnimationFromHandle(uint64_t serial);
// Whether a pointer (from a plug-in, say) is a live record.
bool qk_IsLiveObject(const vn_Object* object);
bool qk_IsLiveMaterial(const vn_Material* material);
// The serial of a record, 0 for null.
uint64_t qk_HandleOf(const vn_Object* object);
// Raised each time an object leaves the table: a holder that checked a pointer may trust that
// check while this number stays the same.
uint64_t qk_ObjectHandleGeneration();
