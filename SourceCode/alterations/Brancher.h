// Brancher.h - the Brancher: copies of a branch object grown as generated children along the
// object's vertex path, in cones about the path direction; Stick branches are rebuilt at their
// own size and may branch again, up to 17 levels.
#pragma once

#include <cstdint>

struct vn_Object;
struct vn_Alteration;

// The stack handler: scale is the rebuild's detail scale (a branch's size when a Brancher
// rebuilds a Stick it grew), nesting its nesting value (0 at top level, else the branch's running
// count with Randomize).
bool qk_AlterBrancher(vn_Object* object, vn_Alteration* alteration, float scale, int nesting);
bool qk_AlterBrancherPlain(vn_Object* object, vn_Alteration* alteration);

// Generated branches one top-level rebuild may make (kBranchBudget); tests lower it. Returns the
// previous value.
int64_t qk_SetBranchBudget(int64_t budget);
