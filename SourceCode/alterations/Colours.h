// Colours.h - the colour and material alterations: Vertex Colors, Color Gradient, Color Random,
// Opacity, Multi-Material Index, Force 2 Sided and Z Bias.
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterVertexColors(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterColorGradient(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterColorRandom(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterOpacity(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterMultiMaterialIndex(vn_Object* object, vn_Alteration* alteration);
// With a null alteration (the generators' use): normals kept valid, back faces of material 0.
bool qk_AlterForce2Sided(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterZBias(vn_Object* object, vn_Alteration* alteration);
