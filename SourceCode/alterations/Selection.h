// Selection.h - the sub-object selection of a rebuild: the list in use, the vertex and face
// iterators and their counts, and the two selection alterations that build their lists
// (Volume Select Sub-Objects, Select Faces By Material Index).
//
// The current selection alteration's mode is its value 1, read by position. Modes outside 0..5
// select nothing, in both iterators and both counts.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/MeshEdit.h"

struct vn_Object;
struct vn_Alteration;

// The mode of the current selection, or kNoSelection (scene/MeshEdit.h) when none is current
// (everything is selected); the walk itself is the object's (vn_Object::NextSelectedVertex).
int qk_SelectionMode(const vn_Object* object);
// The own list when set, else the current selection alteration's list, else null.
std::vector<int>* qk_SelectionList(vn_Object* object);

// An upper bound of the selected vertices: the vertex count without a selection or in mode 0,
// three per listed face in the face modes, the list length in modes 2 and 3, else 0.
int qk_CountSelectedVertices(vn_Object* object);
// Whether the vertex iterator yields every vertex in order (no selection, mode 0, or a vertex or
// face mode without a list).
bool qk_SelectsEveryVertex(vn_Object* object);
// The next selected vertex or -1; restart begins anew (see the modes in Selection.cpp).
int qk_NextSelectedVertex(vn_Object* object, bool restart);
// The face count without a selection or in modes 0, 2, 3; the list length in the face modes.
int qk_CountSelectedFaces(vn_Object* object);
int qk_NextSelectedFace(vn_Object* object, bool restart);

// Every vertex (face) the iterator yields, in its order.
std::vector<uint32_t> qk_SelectedVertices(vn_Object* object);
std::vector<uint32_t> qk_SelectedFaces(vn_Object* object);
// The same with each one once, in order of first appearance.
std::vector<uint32_t> qk_DistinctSelectedFaces(vn_Object* object);

// Sets the current selection alteration aside for a scope and puts it back afterwards.
class vn_SelectionSetAside
{
public:
    explicit vn_SelectionSetAside(vn_Object* object, bool active = true);
    ~vn_SelectionSetAside();
    vn_SelectionSetAside(const vn_SelectionSetAside&) = delete;
    vn_SelectionSetAside& operator=(const vn_SelectionSetAside&) = delete;

private:
    vn_Object* m_object;
    vn_Alteration* m_saved = nullptr;
    bool m_active;
};

bool qk_AlterVolumeSelectSubObjects(vn_Object* object, vn_Alteration* alteration);
bool qk_AlterSelectFacesByMaterialIndex(vn_Object* object, vn_Alteration* alteration);
