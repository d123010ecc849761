// Copies.h - the generated Reference copies the Path, the arrays and the Random Placement add
// to their own children, and the limits every such build keeps.
#pragma once

#include <cstdint>

#include "d3dx9/D3DX9Math.h"
#include "scene/SceneMgr.h"

struct vn_Object;

// At most this many copies in one build of one object: enough for a 256 x 256 grid, and far
// below what a script's counts (up to 1000 on each of three axes) would ask.
constexpr uint32_t kMaxGeneratedCopies = 65536;

// A new Reference with the kind's defaults whose slot 0 holds the template (registered as its
// user), carrying the template's copyable behaviours and its far and near distances, appended
// at the holder's tail. Null when the holder refuses it (the copy is destroyed).
vn_Object* qk_MakeGeneratedReference(vn_Object* holder, vn_Object* source);
// Marks a placed copy as generated (flag 0x8000000): remade at every rebuild of its holder, left
// out of the scene's name index, and no longer baked or rebuilt from outside.
void qk_MarkGeneratedCopy(vn_Object* copy);

// The kinds whose copies keep the template's translation less its pivot (their own geometry is
// placed by their children or points): Line, Group, Loft, the arrays, Face, Path, Random
// Placement, Boolean.
bool qk_TakesTemplateOffset(int kind);

// The inverse of m, or identity with a log line naming the caller when m is singular.
D3DXMATRIX qk_InverseOrIdentity(const D3DXMATRIX& m, const char* caller);

// Raises the scene's child-generation flag for one build and lowers it on every path.
using vn_ChildGenerationScope = CSceneMgr::ArrayGenerationScope;

// One unit draw of the thread's seeded generator: rand() x (1/32767).
float qk_UnitRand();
