// StackWalk.h - the pieces of the alteration stack walk that the rebuild's later passes share.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct vn_Object;
struct vn_Alteration;

// What the stack walk records for the end of one rebuild. Each rebuild makes its own, so a
// rebuild nested in another (a copy grown inside a rebuild, a target built while loading) never
// reaches the outer one's. The alterations are the object's (not owned here).
struct vn_BuildSlots
{
    vn_Alteration* sliceAndDice = nullptr;
    bool conformMark = false;
    vn_Alteration* lightMap = nullptr;
    vn_Alteration* shadowVertex = nullptr;
    std::unique_ptr<std::vector<std::string>> boneNames;
};

// Walks the object's active alteration list, recording into slots what only the end of the
// build applies; false without a list or at a kind above 60. The walk clears every record but
// the Shadow Vertex one first (a Group's walks over its members add up the Shadow Vertex).
bool qk_RunAlterationStack(vn_Object* object, float scale, int seedOffset, vn_BuildSlots& slots);

// The selection kinds (Select Sub-Objects, Volume Select, Select Faces By Material Index).
bool qk_IsSelectionAlteration(int kind);
// The selection rule: kinds 55 and 56 run their handler first; then the alteration becomes the
// object's current selection when it is on (else there is none); the selection list is deleted.
void qk_ApplySelectionRule(vn_Object* object, vn_Alteration* alteration);
// "Alteration on?" of an alteration, its cursor reset before and after.
bool qk_AlterationOn(vn_Alteration* alteration);
