// Extrude.h - the extrusion alterations: an outline swept along an offset (Extrude) and the
// selected vertices, edges or faces pushed out of the mesh (Extrude Sub-Objects).
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterExtrude(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterExtrudeSubObjects(vn_Object* object, vn_Alteration* alteration);
