// SceneSeams.h - what the scene needs of the player window above it, and the hooks that the
// subsystems built on the scene (generators, behaviours) fill.
//
// What the scene reads of the player window is vn_ScenePlayer (ScenePlayer.h).
// qk_InstallSceneSeams(scene) makes a scene manager the one that the lower subsystems' seams reach
// (frame helpers, debug drawing, view lenses, rendering into an image, the canvas hooks).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "scene/ScenePlayer.h"

class CSceneMgr;
class CTextureMaker;
struct vn_Object;
struct vn_Image;
struct vn_ProcImage;
struct vn_FileBuffer;
class vn_FieldReader;
struct vn_Alteration;
struct vn_Animation;
struct vn_ReadContext;

// Hooks of the subsystems above the scene model; empty until they are installed.
struct vn_SceneHooks
{
    // The geometry rebuild of the generators.
    std::function<bool(vn_Object*, int view, bool flag, float scale)> rebuildGeometry;

    // The procedural image maker (imagemaker/). Each manager's image library is made by its
    // constructor, emptied by ClearScene and destroyed with it; without the hooks a manager has
    // no library. The image-maker entries of the scene seam reach the maker through the rest.
    std::function<CTextureMaker*(CSceneMgr*)> makeImageLibrary;
    // The player window's registry of image operations, made before its scene manager (whose
    // library copies the operations) with the cache base name of the "TDF" setting, then told
    // its owner; freed with freeImageLibrary.
    std::function<CTextureMaker*(const char* cacheBaseName)> makeImageRegistry;
    std::function<void(CTextureMaker*, CSceneMgr* owner)> setImageRegistryOwner;
    std::function<void(CTextureMaker*)> clearImageLibrary;
    std::function<void(CTextureMaker*)> freeImageLibrary;
    // Reads the lines after a "BT" line up to its "ET" into the scene's library with the read's
    // context (file version, merging); lineCounter counts the lines read. False when nothing
    // could be read.
    std::function<bool(CSceneMgr*, vn_FileBuffer*, int* lineCounter, vn_ReadContext* context)> readImageBlock;
    // vn_SceneSeam::RenderProcImage, FindImageDefinition and SceneHasProcImage.
    std::function<vn_Image*(CSceneMgr*, const char* name, int kind, int mipLevels, bool lookInScene,
                            bool useDefinitionMap, int* fileTime, int* fileSize)>
        renderProcImage;
    std::function<vn_ProcImage*(CSceneMgr*, const char* name, int set)> findImageDefinition;
    std::function<bool(CSceneMgr*, const char* name)> sceneHasProcImage;
    // The scene's library drops the definitions no top-level object uses and no definition
    // references (with onlyAtNames only those named with a leading '@'); the number removed.
    std::function<int(CSceneMgr*, bool onlyAtNames)> removeUnusedImages;

    // Reading a scene file: the rest of a MODIFIER or ANIMATION line after the keyword, into a
    // fresh instance of the current object (the mesh alterations and the behaviours). Without
    // them the instance keeps its kind, own name and the raw rest of the line (vn_RawRecord).
    std::function<void(vn_Alteration*, vn_FieldReader&, const vn_ReadContext&)> readAlteration;
    std::function<void(vn_Animation*, vn_FieldReader&, const vn_ReadContext&)> readAnimation;
    // After the file is read: the image maker's per-load counter is cleared.
    std::function<void(CSceneMgr*)> endImageReading;
    // The scene's own image definition of that name exists and renders the scene itself.
    std::function<bool(CSceneMgr*, const char* name)> imageRendersScene;
    // Observes vn_Object::Draw in tests: when installed it is called in place of the object
    // drawing (view, force) and its result returned.
    std::function<bool(vn_Object*, int view, bool force)> drawObject;
    // The faces of the object's current face-mode sub-object selection, in the selection's
    // order (the mesh alterations); false when no face-mode selection is current.
    std::function<bool(vn_Object*, std::vector<uint32_t>& faces)> selectedFaces;
    // The object's vertex normals recomputed as the averages of their faces' normals (the mesh
    // alterations); false when they could not be.
    std::function<bool(vn_Object*)> averageNormals;

    // What the drawing and the render pass reach in later subsystems; empty hooks do nothing.
    // The behaviours: evaluateAnimations replaces vn_Object::EvaluateAnimations when set (tests
    // observe the order with it), and one behaviour of a screen object's scan
    // (Opacity Adjust, Set Object Color, Object Color Change, the wrap moves; with drawText the
    // edit box's text).
    std::function<void(vn_Object*)> evaluateAnimations;
    std::function<void(vn_Object*, vn_Animation*, int view, bool drawText)> screenBehaviour;
    // The particle systems: the update pass's update and the draw of an emitter's particles.
    std::function<void(vn_Object*)> updateParticles;
    std::function<bool(vn_Object*, int view)> drawParticles;
};
vn_SceneHooks& qk_SceneHooks();

// Makes scene the manager that the lower subsystems' seams reach (null: none).
void qk_InstallSceneSeams(CSceneMgr* scene);
