// BranchUsers.h - a Brancher's object as a user of the branch it grows copies of. The branch is
// not the object's child, so the object's destruction cannot find it among its children; the
// registration is remembered here and undone by whichever of the two goes first.
#pragma once

struct vn_Object;

// Adds holder to branch's users list once; a later call for the same pair does nothing.
void qk_RegisterBranchUser(vn_Object* branch, vn_Object* holder);
// Called as an object's contents are freed: as a holder it leaves the users lists of its
// branches; as a branch its holders forget it.
void qk_ForgetBranchUses(vn_Object* object);
