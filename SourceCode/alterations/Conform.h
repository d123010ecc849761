// Conform.h - Conform: the selected vertices dropped along an axis onto another object's surface.
// It runs in the rebuild's Conform pass and links this object to the target's users, so that a
// change of the target rebuilds it.
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterConform(vn_Object* object, vn_Alteration* alteration);
