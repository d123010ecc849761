// Expand.h - the Expand alteration: the vertex path turned into a tube.
#pragma once

struct vn_Object;
struct vn_Alteration;

// scale is the rebuild's detail scale (1.0, or a Brancher branch's size); seedOffset is unused.
bool qk_AlterExpand(vn_Object* object, vn_Alteration* alteration, float scale, int seedOffset);
bool qk_AlterExpandPlain(vn_Object* object, vn_Alteration* alteration);
