// Transforms.h - Move, Scale, Rotate and Mirror of the selected part of a mesh (with copies and
// the soft selection of a Select Sub-Objects).
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterMove(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterScale(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterRotate(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterMirror(vn_Object* object, vn_Alteration* alteration);
