// Cleanup.h - the topology and clean-up alterations: normals, deletion, welding, un-sharing,
// Clean Mesh, flips, Make Planar, polyline re-division and reversal, inside faces.
#pragma once

struct vn_Object;
struct vn_Alteration;

bool qk_AlterComputeNormals(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterDeleteSubObjects(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterFlipFaces(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterCleanMesh(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterRemoveIsolatedVertices(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterDivideLine(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterDeleteFacesBySize(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterJoinSelectedVertices(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterFlipEdges(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterMakePlanar(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterReverseVertexOrder(vn_Object* object, vn_Alteration* alteration);
// Deletes the selected faces that lie inside the mesh's other closed parts (InsideFaces.cpp).
bool qk_AlterDeleteInsideFaces(vn_Object* object, vn_Alteration* alteration);
