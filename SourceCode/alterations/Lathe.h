// Lathe.h - the Lathe alteration: the vertex profile revolved about an axis.
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterLathe(vn_Object* object, vn_Alteration* alteration);
