// LoadRequest.h - what one load of a scene file asks for, handed to CSceneMgr::LoadScene and
// kept by the read context for the length of the load.
//
// A load's options travel with it: a load nested in another (an External Ref built while its
// scene builds, an inserted file holding External Refs) makes its own request, so nothing is set
// on the manager and put back afterwards.
#pragma once

#include <string>

struct vn_Object;

struct vn_LoadRequest
{
    // The scene file (a name looked up as the user's, or the scene's names when merging).
    std::string file;
    // Merged into the open scene: the scene keeps its own file name, scene record and events,
    // and the file's names get "<prefix>-" (unless the prefix starts with '~' or keepNames).
    bool merge = false;
    // Inserted (a merge into a group): a name already in the scene stops the read, the file's
    // "<Default>" material and its image definitions already made are dropped, and the
    // materials made by the load are marked so a failed insert can take them away again.
    bool insert = false;
    // Object names compare byte for byte while the load runs.
    bool exactNames = false;
    bool keepNames = false;
    std::string prefix;
    // The group the file's top-level objects go into (null: the scene's top level).
    vn_Object* parent = nullptr;
    // The External Ref that receives the file's top-level objects. Its load reads and resolves
    // only; the received objects are built while the file is still being loaded. A material or
    // image name the scene already has may stand for the file's own (matchMaterials,
    // matchImages) instead of being prefixed.
    vn_Object* externalRef = nullptr;
    bool matchMaterials = false;
    bool matchImages = false;
};
