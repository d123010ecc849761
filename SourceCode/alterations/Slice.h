// Slice.h - cutting a mesh with a plane (Slice) and breaking it into grid pieces (Slice And Dice).
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterSlice(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterSliceAndDice(vn_Object* object, vn_Alteration* alteration);
// The split into child pieces by an X x Y x Z grid over the box (the rebuild's deferred step).
bool qk_ObjectSliceAndDice(vn_Object* object, int x, int y, int z);
