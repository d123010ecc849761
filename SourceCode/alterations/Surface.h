// Surface.h - closing an object's vertex outline into a surface: a best-fit ear-clipped cap or
// a fan about the mean point, one- or two-sided.
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterSurface(vn_Object* object, vn_Alteration* alteration);
