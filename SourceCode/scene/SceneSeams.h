// SceneSeams.h - what the scene needs of the player window above it, and the seams that the
// subsystems built on the scene (generators, alterations, behaviours, image maker) implement.
//
// What the scene reads of the player window is vn_ScenePlayer (ScenePlayer.h).
// qk_InstallSceneSeams(scene) makes a scene manager the one that the lower subsystems' seams reach
// (frame helpers, debug drawing, view lenses, rendering into an image, the canvas hooks).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// What the scene reaches of the subsystems above it: one seam class per owner, each with defaults
// that answer "nothing there", each installed in its own slot by its owner (the accessor never
// gives null; the installer's null puts the defaults back).

// The generators (qk_InstallGenerators): the geometry rebuild.
class vn_SceneGenerators
{
public:
    virtual ~vn_SceneGenerators() = default;
    // False without generators: no object has geometry yet, vn_Object::RebuildGeometry does only
    // its own bookkeeping and a Mesh without geometry stays a Mesh.
    virtual bool GeneratesGeometry() { return false; }
    virtual bool RebuildGeometry(vn_Object* /*object*/, int /*view*/, bool /*flag*/, float /*scale*/)
    {
        return false;
    }
};
vn_SceneGenerators& qk_SceneGenerators();
void qk_SetSceneGenerators(vn_SceneGenerators* generators);

// The mesh alterations (qk_InstallAlterationReaders, qk_InstallAlterationHandlers).
class vn_SceneAlterations
{
public:
    virtual ~vn_SceneAlterations() = default;
    // Reading a scene file: the rest of a MODIFIER line after the kind, into a fresh instance of
    // the current object. False when not read: the instance keeps its kind, own name and the raw
    // rest of the line (vn_RawRecord).
    virtual bool ReadAlteration(vn_Alteration* /*alteration*/, vn_FieldReader& /*reader*/,
                                const vn_ReadContext& /*context*/)
    {
        return false;
    }
    // The faces of the object's current face-mode sub-object selection, in the selection's order;
    // false when no face-mode selection is current.
    virtual bool SelectedFaces(vn_Object* /*object*/, std::vector<uint32_t>& /*faces*/) { return false; }
    // The object's vertex normals recomputed as the averages of their faces' normals; false when
    // they could not be.
    virtual bool AverageNormals(vn_Object* /*object*/) { return false; }
};
vn_SceneAlterations& qk_SceneAlterations();
void qk_SetSceneAlterations(vn_SceneAlterations* alterations);

// The behaviours (qk_InstallBehaviours).
class vn_SceneBehaviours
{
public:
    virtual ~vn_SceneBehaviours() = default;
    // Reading a scene file: the rest of an ANIMATION line after the kind (0..70; the reader drops
    // any other kind and its key lines). False when not read: the raw rest is kept.
    virtual bool ReadAnimation(vn_Animation* /*animation*/, vn_FieldReader& /*reader*/,
                               const vn_ReadContext& /*context*/)
    {
        return false;
    }
    // One behaviour of a screen object's scan as its draw runs it (Opacity Adjust, Set Object
    // Color, Object Color Change, the wrap moves); with drawText the edit box's text.
    virtual void ScreenBehaviour(vn_Object* /*object*/, vn_Animation* /*behaviour*/, int /*view*/,
                                 bool /*drawText*/)
    {
    }
};
vn_SceneBehaviours& qk_SceneBehaviours();
void qk_SetSceneBehaviours(vn_SceneBehaviours* behaviours);

// The particle systems (qk_InstallParticleHooks, by the generators): the update pass's update and
// the draw of an emitter's particles. Without them particles neither move nor draw.
class vn_SceneParticles
{
public:
    virtual ~vn_SceneParticles() = default;
    virtual void UpdateParticles(vn_Object* /*object*/) {}
    virtual bool DrawParticles(vn_Object* /*object*/, int /*view*/) { return true; }
};
vn_SceneParticles& qk_SceneParticles();
void qk_SetSceneParticles(vn_SceneParticles* particles);

// The procedural image maker (imagemaker/, qk_InstallImageMaker). Each manager's image library is
// made by its constructor, emptied by ClearScene and destroyed with it; without the maker a
// manager has no library. The image-maker entries of the scene seam reach the maker through the
// rest.
class vn_SceneImageMaker
{
public:
    virtual ~vn_SceneImageMaker() = default;
    virtual CTextureMaker* MakeImageLibrary(CSceneMgr* /*scene*/) { return nullptr; }
    // The player window's registry of image operations, made before its scene manager (whose
    // library copies the operations) with the cache base name of the "TDF" setting, then told
    // its owner; freed with FreeImageLibrary.
    virtual CTextureMaker* MakeImageRegistry(const char* /*cacheBaseName*/) { return nullptr; }
    virtual void SetImageRegistryOwner(CTextureMaker* /*registry*/, CSceneMgr* /*owner*/) {}
    virtual void ClearImageLibrary(CTextureMaker* /*maker*/) {}
    virtual void FreeImageLibrary(CTextureMaker* /*maker*/) {}
    // Whether ReadImageBlock reads "BT" blocks: without the maker the scene keeps their lines.
    virtual bool ReadsImageBlocks() { return false; }
    // Reads the lines after a "BT" line up to its "ET" into the scene's library with the read's
    // context (file version, merging); lineCounter counts the lines read. False when nothing
    // could be read.
    virtual bool ReadImageBlock(CSceneMgr* /*scene*/, vn_FileBuffer* /*buffer*/, int* /*lineCounter*/,
                                vn_ReadContext* /*context*/)
    {
        return false;
    }
    // vn_SceneSeam::RenderProcImage, FindImageDefinition and SceneHasProcImage.
    virtual vn_Image* RenderProcImage(CSceneMgr* /*scene*/, const char* /*name*/, int /*kind*/,
                                      int /*mipLevels*/, bool /*lookInScene*/, bool /*useDefinitionMap*/,
                                      int* /*fileTime*/, int* /*fileSize*/)
    {
        return nullptr;
    }
    virtual vn_ProcImage* FindImageDefinition(CSceneMgr* /*scene*/, const char* /*name*/, int /*set*/)
    {
        return nullptr;
    }
    virtual bool SceneHasProcImage(CSceneMgr* /*scene*/, const char* /*name*/) { return false; }
    // The scene's library drops the definitions no top-level object uses and no definition
    // references (with onlyAtNames only those named with a leading '@'); the number removed.
    virtual int RemoveUnusedImages(CSceneMgr* /*scene*/, bool /*onlyAtNames*/) { return 0; }
    // After the file is read: the maker's per-load state is cleared.
    virtual void EndImageReading(CSceneMgr* /*scene*/) {}
    // The scene's own image definition of that name exists and renders the scene itself.
    virtual bool ImageRendersScene(CSceneMgr* /*scene*/, const char* /*name*/) { return false; }
};
vn_SceneImageMaker& qk_SceneImageMaker();
void qk_SetSceneImageMaker(vn_SceneImageMaker* maker);

// What tests observe of a frame: the defaults run the scene's own steps.
class vn_FrameObserver
{
public:
    virtual ~vn_FrameObserver() = default;
    // The update pass's and a text object's evaluation of an object's behaviours (tests observe
    // the order); the default is vn_Object::EvaluateAnimations(false).
    virtual void EvaluateAnimations(vn_Object* object);
    // Called by vn_Object::Draw (view, force) first: a value is the draw's result in place of
    // drawing; none (the default) draws.
    virtual std::optional<bool> DrawObject(vn_Object* /*object*/, int /*view*/, bool /*force*/)
    {
        return std::nullopt;
    }
};
vn_FrameObserver& qk_FrameObserver();
void qk_SetFrameObserver(vn_FrameObserver* observer);

// Makes scene the manager that the lower subsystems' seams reach (null: none).
void qk_InstallSceneSeams(CSceneMgr* scene);
