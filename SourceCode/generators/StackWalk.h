// StackWalk.h - the pieces of the alteration stack walk that the rebuild's later passes share.
#pragma once

struct vn_Object;
struct vn_Alteration;

// The selection kinds (Select Sub-Objects, Volume Select, Select Faces By Material Index).
bool qk_IsSelectionAlteration(int kind);
// The selection rule: kinds 55 and 56 run their handler first; then the alteration becomes the
// object's current selection when it is on (else there is none); the selection list is deleted.
void qk_ApplySelectionRule(vn_Object* object, vn_Alteration* alteration);
// "Alteration on?" of an alteration, its cursor reset before and after.
bool qk_AlterationOn(vn_Alteration* alteration);
