// ObjectDraw.h - the steps of object drawing that its files share: the distance test and the
// drawing of an object's own geometry by kind and storage.
#pragma once

struct IDirect3DDevice9;
struct vn_Object;
struct vn_ObjectVars;
struct vn_View;

// The object lies outside its far or inside its near distance from the view's eye (squared
// distances; objects without them are never outside).
bool qk_ObjectOutsideDistance(vn_Object* object, const vn_View& view);
// Puts an object's own display settings on the device (fill and shade mode when set, lighting,
// ambient, specular, local viewer, dithering, fog; the depth test off when its flag is clear).
// The caller re-applies the view's states afterwards. False when a device call failed.
bool qk_ApplyObjectVars(IDirect3DDevice9* device, const vn_ObjectVars& vars);
// Draws the object's own geometry (rule 11 of the object drawing): skinned, particles, 2D text,
// mirror, the attribute groups or the simple drawing. lighting is the draw's lighting value.
// False when a device call that ends the draw failed (a Point's ambient colour).
bool qk_DrawObjectGeometry(vn_Object* object, int view, bool lighting);
// The simple drawing of an object without material slots (SimpleDraw.cpp).
bool qk_DrawSimple(vn_Object* object, int view);
// The attribute-group drawing of an object with material slots (AttribGroups.cpp).
bool qk_DrawAttributeGroups(vn_Object* object, int view, bool lighting);
// A Mirror: the scene reflected in its plane, then its own surface (SimpleDraw.cpp).
bool qk_DrawMirror(vn_Object* object, int view);
// A vertex buffer's own primitives (point, line strip or screen quad strip); attributeGroups
// selects that drawing's differences. False when a Point's ambient colour failed.
bool qk_DrawVertexBuffer(vn_Object* object, int view, bool attributeGroups);
// Vertex blending of an object with blend weights (SkinnedDraw.cpp): its blend matrices into the
// device's world slots and the blend count by its vertex format. True when it set the device up.
bool qk_SetupVertexBlending(vn_Object* object);
// The device's blend matrices as the scene counts them: the capability copy of the application
// (vn_DeviceFacts), else the device's own capabilities; 0 without a device.
unsigned qk_MaxVertexBlendMatrices();
