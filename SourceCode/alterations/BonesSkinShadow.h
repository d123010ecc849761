// BonesSkinShadow.h - skinning a mesh to Bone objects (the skin information, Add Bone, Set Vertex
// Weight, the blended mesh), Add Blend Weight, the Shadow record and Shadow Vertex.
#pragma once

struct vn_Object;
struct vn_Alteration;

// The rebuild's skin steps: skin information with one slot per Add Bone that is on, every vertex
// on slot 0 at weight 1; and, after the bone pass, the blended mesh and its combinations.
bool qk_ObjectCreateSkinInfo(vn_Object* object, int boneCount);
bool qk_ObjectConvertToBlendedMesh(vn_Object* object);

bool qk_AlterAddBone(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterSetVertexWeight(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterAddBlendWeight(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterShadow(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterShadowVertex(vn_Object* object, vn_Alteration* alteration);

// Enters the handlers of kinds 48, 53, 57, 58 and 59 and the two skin steps.
void qk_InstallBoneSkinShadowHandlers();
