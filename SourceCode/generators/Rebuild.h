// Rebuild.h - the geometry rebuild of a scene object: the kind's generator, the alteration stack,
// the texture layers, the transform bake and the dependants, in one entry.
//
// The scene reaches it through vn_SceneGenerators (qk_InstallGenerators), so scene
// code calls vn_Object::RebuildGeometry and never includes this folder.
#pragma once

#include <cstdint>

struct vn_Object;

// What the kind switch hands a generator: the view its icon is sized for (-1 the current one),
// and the Brancher's scale and seed offset.
struct vn_BuildArgs
{
    int view = -1;
    float scale = 1.0f;
    int seedOffset = 0;
};

using vn_Generator = bool (*)(vn_Object* object, const vn_BuildArgs& args);

// How the rebuild goes on after a kind's generator.
enum vn_GeneratorFlow : uint8_t
{
    VN_FLOW_FULL = 0, // colours, stack, texture layers, bake, the later passes
    VN_FLOW_ICON = 1, // helper icons and Flock: straight to the end of the build
};

struct vn_GeneratorEntry
{
    vn_Generator build = nullptr; // null: the kind keeps no geometry (logged once)
    vn_GeneratorFlow flow = VN_FLOW_FULL;
};

// The entry of a kind (0..64), null outside. Kinds whose generator comes later are filled by
// their owners with qk_SetGenerator.
const vn_GeneratorEntry* qk_GeneratorEntry(int kind);
bool qk_SetGenerator(int kind, vn_Generator build, vn_GeneratorFlow flow);

// The whole rebuild. groupRoot is internal (the Group whose stack deforms this member); callers
// pass null. False only for a generated child outside loading, or a rebuild asked for an object
// whose own rebuild is running.
bool qk_RebuildGeometry(vn_Object* object, int viewIndex = -1, bool notifyShapeOwners = true,
                        float scale = 1.0f, int seedOffset = 0, vn_Object* groupRoot = nullptr);

// Installs the rebuild into the scene's hooks, and the alteration readers with it.
void qk_InstallGenerators();
