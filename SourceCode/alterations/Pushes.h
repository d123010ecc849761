// Pushes.h - the image pushes: Material Push moves vertices by the brightness a material stage's
// image shows at their texture coordinates, Image Push by the brightness of an image wrapped
// over the object (planar or spherical).
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterMaterialPush(vn_Object* object, vn_Alteration* alteration);
// Keeps the image it acquires in the alteration until the name changes or the alteration goes.
bool qk_AlterImagePush(vn_Object* object, vn_Alteration* alteration);
