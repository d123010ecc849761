// ReadContext.h - the state of one scene being read, handed to every reader it calls.
//
// A scene loaded on a worker thread and a scene rendered into an image on the UI thread each read
// with their own context, so two reads never share this state. The scene reader fills it as it
// goes (the instance whose values come next, the file's version, the merge settings); the
// parameter readers (Param.h, ParamList.h) take it. No plug-in reads it.
#pragma once

#include <string>

class CSceneMgr;
struct vn_Object;
struct vn_Alteration;
struct vn_Animation;
struct vn_LoadRequest;

struct vn_ReadContext
{
    CSceneMgr* scene = nullptr; // the scene being read; null for values read outside a scene
    int fileVersion = 0;        // version of the file being read
    // The instance whose parameter values are read next: at most one is set, and kind is its code
    // in that family (vn_ObjectKind, vn_AlterationKind or vn_BehaviourKind).
    vn_Object* object = nullptr;
    vn_Alteration* alteration = nullptr;
    vn_Animation* animation = nullptr;
    int kind = -1;
    // Merging a scene into another: names read get "<mergePrefix>-" unless keepNames.
    bool merging = false;
    bool keepNames = false;
    std::string mergePrefix;
    bool imageLibraryFlags[2] = {}; // both set: the scene's own procedural images keep their names
    // The load this read belongs to (its options; null for a read outside a load).
    const vn_LoadRequest* request = nullptr;
    // Set by a reader of an insert that met a name already in the scene: the read stops.
    mutable bool insertClash = false;
};
