// SceneMgr.h - the scene manager: the object tree with its name index, the materials, the four
// views, the options of the scene record, the deletion queue and the kind registry's tables.
//
// The player window holds one manager (the scene); further managers are made to render an object
// into an image and share the player's kind registry. Each manager belongs to the thread that made
// it: its counters (walks in progress, rebuild nesting) are its own, never process-wide.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "foundation/Curve.h"
#include "scene/NameHash.h"
#include "scene/ObjectQueries.h"
#include "scene/Objects.h"
#include "scene/SceneReader.h"
#include "scene/Views.h"

class vn_ScenePhysics;
class vn_PhysicsWorld;
class CTextureMaker;
class CImageMgr;
struct vn_GlyphAtlas;
struct vn_TextBlit;
class vn_KindRegistry;
class vn_FieldReader;
struct vn_ViewLens;
struct vn_KindDef;
struct vn_FileBuffer;
struct vn_ReadContext;
struct vn_LoadRequest;
struct vn_Image;
struct vn_TextureStage;

// One object of the inventory ring: the object (a weak handle) and the matrix of its last ring
// draw, which the inventory pick tests against.
struct vn_InventoryEntry
{
    uint64_t object = 0;
    D3DXMATRIX matrix;
};

// One entry of the sorted name index: the offset of the object's name key (folded unless names
// compare byte for byte) in the index's own key text, so no entry points into an object's name.
struct vn_NameIndexEntry
{
    uint32_t key;
    vn_Object* object;
    // The key's first eight bytes, big-endian and zero-padded: most comparisons of a search are
    // settled on it without reading the key text.
    uint64_t prefix = 0;
};

struct vn_ShapeLink
{
    vn_Object* child;
    vn_Object* owner;
};

// The cached object lists of CSceneMgr::cachedLists.
enum vn_CachedList : int
{
    VN_LIST_UPDATE = 0,    // the update pass's order
    VN_LIST_LIGHTS = 1,    // Light objects with their light record
    VN_LIST_GROUND = 2,    // objects marked as ground (with a mesh)
    VN_LIST_COLLISION = 3, // collision objects and objects with a collision handler or behaviour
    VN_LIST_FORCES = 4,    // Current, Magnet and Gravity objects
};

// What the navigation steps of CSceneMgr::MoveViewCamera add up: the dolly distance (signed,
// positive towards the target), the pan distance, the pitch and yaw angles (radians). The
// Examine View Control zeroes them each frame and reads one frame's sum.
struct vn_NavigationTotals
{
    float zoom = 0.0f, slide = 0.0f, tip = 0.0f, spin = 0.0f;
};

// Where the last unique-name search from a given name stopped. While the index only gains
// names (its epoch unchanged) every candidate before the stop is still taken, so a search from
// the same name resumes there with the same answer.
struct vn_NameSearch
{
    std::string start;
    std::string candidate;
    std::unordered_set<std::string> seen; // the folded names the renumbering visited
    uint64_t epoch = ~uint64_t(0);
    int steps = 0;
    int counter = 0;
};

class CSceneMgr
{
public:
    explicit CSceneMgr(bool registerKinds);
    ~CSceneMgr();
    CSceneMgr(const CSceneMgr&) = delete;
    CSceneMgr& operator=(const CSceneMgr&) = delete;

    void ResetDefaults();
    int ClearScene();

    // ---- Objects
    // The top-level objects in list order (what the update pass, drawing and the walks start from).
    const std::vector<vn_Object*>& Objects() const { return objects; }
    // Whether the object is one of the top-level objects.
    bool HoldsAtTopLevel(const vn_Object* object) const;
    // Takes the object out of the top-level list without destroying it (moved under a parent);
    // the caller drops the name index and cached lists when it is done. False when it was not there.
    bool TakeFromTopLevel(const vn_Object* object);
    vn_Object* CreateObject(int kind, bool addToList);
    bool AddObject(vn_Object* object, vn_Object* before);
    bool AddObjectAtHead(vn_Object* object);
    vn_Object* FindObjectByName(const char* text);
    void ResetNameIndex();
    // Keeps a valid name index current without a rebuild: a renamed object is keyed again, an
    // object destroyed outside the tree's deletion leaves it (both answer as a rebuild would).
    void NameIndexRename(vn_Object* object);
    void NameIndexForget(const vn_Object* object);
    // Removes the object in *slot from the tree. Inside a walk the deletion waits for the
    // outermost walk's end, but the object's handle is null and *slot cleared at once.
    void DeleteObject(vn_Object** slot, bool detachOnly);
    void DeleteAllObjects();
    void DeleteAllLights();
    void ResetAllObjects(std::vector<vn_Object*>* list = nullptr, bool raiseStart = false);
    void StartObjectAnimations(std::vector<vn_Object*>* list = nullptr);
    void RebuildScreenSpaceObjects(std::vector<vn_Object*>* list = nullptr);
    void InvalidateObjectLists();
    void ClearSubObjectSelection();
    vn_Object* FindShapeOwner(const vn_Object* child) const;
    void FreeShapeLinks();
    void RebuildShapeLinks();
    void UpdateShapeOwners(const vn_Object* child);
    bool DropTemplateReferences(vn_Object* deleted, std::vector<vn_Object*>* list = nullptr,
                                vn_Object* parent = nullptr);
    void DestroyAllPhysics(std::vector<vn_Object*>* list = nullptr);

    // ---- Physics world (PhysicsWorld.cpp)
    // A fresh world for the scene that starts (the old one shut down first).
    bool InitPhysics();
    // Geometries of the collision and ground objects and the joints of the tree (none: the top).
    void CreatePhysicsObjects(std::vector<vn_Object*>* list = nullptr);
    // The clocked step: true when a step ran.
    bool StepPhysics();
    // Every body, geometry and joint destroyed, then the world; a shutdown asked for inside a
    // step waits for the step's end.
    void ShutdownPhysics();
    void DestroyDeferredPhysics();
    // 1 when the collision shapes of the two objects touch, 0 when they do not, -1 when their boxes
    // meet but no pair test applies to the shapes (no ODE involved).
    int CollideObjects(vn_Object* a, vn_Object* b);

    // ---- Collision queries without ODE (PhysicsQueries.cpp)
    // Fills out with the objects of the tree (start: a subtree, none: the top, out made anew)
    // that have a mesh and match the mask: 0x1000 the collision list (flag, collision handler or
    // a behaviour started by collisions), -1 the force objects, any other mask a flag test. An
    // object under a Reference is listed as the Reference. False without top-level objects.
    bool CollectObjectsWithFlags(int mask, std::unique_ptr<std::vector<vn_Object*>>* out,
                                 std::vector<vn_Object*>* start = nullptr, vn_Object* owner = nullptr);
    // The cached collision and force lists (built on first use, never null).
    std::vector<vn_Object*>* CollisionList();
    std::vector<vn_Object*>* ForceList();
    // The ground height under the point nearest to it (the largest float and false when no
    // ground object lies under it); ground gets the object.
    bool GetGroundElevation(const D3DXVECTOR3& point, float* height, vn_Object** ground = nullptr);
    // The first object of the collision list (ground: the ground list) that the moving object's
    // collision shape touches, or, without a moving object, whose faces meet the sphere; the hit
    // event goes to it. Every output may be null.
    bool FindCollidingObject(const D3DXVECTOR3& centre, float radius, bool* hit, float* slideAngle,
                             vn_Object** hitObject, bool ground, vn_Object* moving);

    // ---- Walks and the deletion queue
    // Walks over the tree (events, behaviours, physics, plug-in passes) are counted; a deletion
    // asked for inside one is queued and done when the outermost walk ends.
    void BeginWalk();
    void EndWalk();
    int WalksInProgress() const { return m_walks; }
    class WalkGuard
    {
    public:
        explicit WalkGuard(CSceneMgr* scene) : m_scene(scene) { m_scene->BeginWalk(); }
        ~WalkGuard() { m_scene->EndWalk(); }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        CSceneMgr* m_scene;
    };

    // ---- Materials
    vn_Material* CreateMaterial();
    vn_Material* FindMaterialByName(const char* text);
    bool DeleteMaterial(vn_Material** slot, std::vector<vn_Object*>* list, bool free);
    // Puts the material into every slot of the tree (or list) that holds it again; a user is
    // rebuilt once when asked or when it has a Material Push. False for no material or no objects.
    bool RefreshMaterialUsers(vn_Material* material, bool rebuild, std::vector<vn_Object*>* list = nullptr);
    void DeleteAllMaterials(bool recreateDefault, bool viaDelete);
    // The materials (never "<Default>"; with onlyAtNames only those named with a leading '@') that
    // no top-level object or its subtree has in a slot are deleted, or with renameInstead named
    // "~" and their name (unless it starts with '~'). The number collected.
    int DeleteUnusedMaterials(bool renameInstead, bool onlyAtNames);

    // Appends a stage to the background queue unless it is listed; a freed stage leaves it.
    void QueueBackgroundImage(vn_TextureStage* stage);
    void ForgetBackgroundImage(const vn_TextureStage* stage);

    // ---- Views (Views.cpp)
    void InitView(int view);
    bool ResetViewRenderSettings(int view);
    void SetViewType(int type, int view, bool resetDepth);
    void ReleaseViewTextures();
    void ResetViewports();
    bool SetupViewTransforms(int view);
    // One step of the path-following transition at t of its time (the current view).
    void FollowPathStep(vn_View& current, float t);
    void UpdateViewFrustum(int view);
    bool ScreenPointToRay(D3DXVECTOR3* origin, D3DXVECTOR3* direction, int x, int y, int view,
                          bool forceOrtho);
    bool ScreenPointToPlanePoint(D3DXVECTOR3* point, int x, int y, int view, bool groundPlane,
                                 bool faceCamera);
    void WorldToScreen(int* x, int* y, const D3DXVECTOR3* point, int view, bool forceOrtho);
    float GetWorldSizeOfPixels(int view, const D3DXVECTOR3* point, int pixels);
    // ---- Camera navigation (CameraNavigation.cpp)
    // One navigation step of the current view's camera: type 0 dolly, 1 pan by the vector, 2 roll,
    // 3 orbit, 4 (and above 7) look around, 5 walk, 6 walk limited to the wall distance, 7 field
    // of view; amounts in pixels of the viewport's height. With collide the eye slides along
    // collision objects and follows the ground. Nothing while a camera transition runs or the
    // inventory ring is up in a running scene.
    void MoveViewCamera(int type, bool collide, int dx, int dy, const D3DXVECTOR3* pan, float wallDistance,
                        float eyeHeight, float walkSpeed, float turnFactor, float runSpeed, int runKey,
                        float largestStep, float fallSpeed);
    // What the navigation steps added up since the last reset.
    const vn_NavigationTotals& NavigationTotals() const { return m_navigationTotals; }
    // A frame of the Examine View Control starts its sums from zero.
    void ResetNavigationTotals() { m_navigationTotals = {}; }
    bool SetCameraObjectFromView(vn_Object* camera, int view);
    bool SetOverlayCamera(int view);
    // The view of an index (-1: the current view); the current view for an index out of range.
    vn_View& View(int view) { return views[ViewIndex(view)]; }
    const vn_View& View(int view) const { return views[ViewIndex(view)]; }
    // Builds the view's matrices from its camera and lens without touching the device; false
    // (matrices kept) when the camera or the lens is degenerate.
    bool BuildViewMatrices(vn_View& view);

    // The lens of a view (-1: the current one) as the foundation's projection helpers see it:
    // filled from the view on each call, its matrices written back by SyncViewLens.
    vn_ViewLens* ViewLens(int view);
    void SyncViewLens(int view);
    // Rendering into an image: the current view's render setting, camera, lens and viewport are
    // kept and put back; a camera object's settings go into the current view.
    void SaveViewState();
    void RestoreViewState();
    void ApplyCameraSettings(vn_Object* camera);
    // The device's depth test (0 off, 1 on, 2 W-buffer, which falls back to 1 unless the device
    // offers it).
    void SetDeviceZEnable(int mode);
    // After drawing that is not the scene's: the current view's depth mode and material again.
    void RestoreSceneState();

    // ---- Reading a scene file (SceneReader.cpp)
    // Loads a scene file into this manager as the request asks; the player's manager loads on the
    // main worker when onWorker is set. False when the file cannot be found or an insert met a
    // name already in the scene (the read then stopped).
    bool LoadScene(const vn_LoadRequest& request, bool onWorker);
    bool DoLoadScene(const vn_LoadRequest& request);
    // A plain load of a scene file (not merged).
    bool LoadScene(const char* fileName, bool onWorker);
    bool DoLoadScene(const char* fileName);
    // The request of the load under way (null between loads, and while records are read outside
    // a load): what a nested load starts from, and what the readers' helpers ask.
    const vn_LoadRequest* LoadUnderWay() const;
    // Reads the records of the buffer from its position to its end (or, with a parent, to the
    // CHILDEND of that block). Inside a load the records are read as that load asks; outside one,
    // as the given request (none: records of this scene itself) asks. False when the load was
    // stopped or an insert clash stopped it.
    bool ReadSceneFile(vn_FileBuffer* file, vn_Object* parent, const vn_LoadRequest* request = nullptr);
    void ResolveReferences(std::vector<vn_Object*>* list = nullptr, vn_Object* parent = nullptr);
    int BuildObjects(std::vector<vn_Object*>* list = nullptr, vn_Object* parent = nullptr);
    // The read under way (null between loads): the file version, merge settings, the instance
    // whose values are read.
    vn_ReadContext* ReadContext() const { return m_readContext; }
    // Records read outside a load (a saved state file) are read under a context of their own for
    // the scope's length; the manager's previous read context comes back at its end.
    class ReadContextScope
    {
    public:
        ReadContextScope(CSceneMgr* scene, vn_ReadContext* context)
            : m_scene(scene), m_previous(scene->m_readContext)
        {
            m_scene->m_readContext = context;
        }
        ~ReadContextScope() { m_scene->m_readContext = m_previous; }
        ReadContextScope(const ReadContextScope&) = delete;
        ReadContextScope& operator=(const ReadContextScope&) = delete;

    private:
        CSceneMgr* m_scene;
        vn_ReadContext* m_previous;
    };
    // Set while LoadScene inserts a file into this manager's scene: another insert or a scene
    // load asked for meanwhile (a timer's script while the load pumps messages) is refused.
    bool InsertUnderWay() const { return m_inserting; }
    // REFOBJECT positions waiting for their objects (ResolveReferences).
    std::vector<vn_PendingReference> pendingReferences;
    // Set when the user (or a nesting too deep to follow) stopped the read under way.
    uint8_t loadStopped = 0;
    // "BT" .. "ET" blocks kept as read while no image maker reads them.
    std::vector<std::string> imageDefinitions;
    // Lines read by the outermost ReadSceneFile of the load under way.
    int64_t linesRead = 0;

    // ---- The scene record (SceneRecord.cpp)
    void ReadSceneRecord(vn_FieldReader& reader);

    // ---- View settings records (ViewSettings.cpp): the readers take the fields after the
    // keyword; the writers write the whole line (short keyword first) of one view.
    void ReadViewSettings(vn_FieldReader& reader);
    void ReadFogSettings(vn_FieldReader& reader);
    void ReadViewportSettings(vn_FieldReader& reader);
    void WriteViewSettings(std::string& line, int view);
    void WriteFogSettings(std::string& line, int view);
    void WriteViewportSettings(std::string& line, int view);
    // The file version of the read under way (0 outside a read).
    int FileVersion() const;

    // ---- Load passes (LoadPasses.cpp)
    bool LoadSceneImages();
    bool LoadAnimationImages(vn_Object* object, bool load, int* counter);
    void StepBackgroundLoader();
    void LoadStageImageThread(vn_TextureStage* stage);
    void RebuildPathsAndBones(std::vector<vn_Object*>* list = nullptr);
    void ResolveAnimationReferences(std::vector<vn_Object*>* list = nullptr);
    // Set while the main worker loads a queued image (the progress display stays quiet).
    bool backgroundLoading = false;
    uint8_t loadPhase2 = 0, pathsPhase = 0;

    // ---- Inventory (Inventory.cpp)
    bool AddInventoryObject(vn_Object* object);
    vn_InventoryEntry* FindInventoryEntry(vn_Object* object);
    bool RemoveInventoryObject(vn_Object* object);
    bool SelectInventoryObject(vn_Object* object);
    bool EmptyInventory();
    // While the inventory is shown, a cursor object taken from it goes back into the list and
    // the default cursor object takes its place; false when nothing changed.
    bool ReturnCursorToInventory();
    vn_Object* PickInventoryObject(const D3DXVECTOR3& direction, const D3DXVECTOR3& origin);
    bool DrawInventory(int view);
    bool DrawCursorObject();
    std::unique_ptr<std::vector<vn_InventoryEntry>> inventory;
    float ringAngle = 0.0f;
    // The screen shot the shown inventory is drawn over (null: none taken yet); the manager
    // holds it until it is released.
    vn_Image* InventoryBackdrop() const { return m_inventoryBackdrop; }
    void SetInventoryBackdrop(vn_Image* image) { m_inventoryBackdrop = image; }
    // The backdrop goes back to the image manager (nothing without either).
    void ReleaseInventoryBackdrop(CImageMgr* images);

    // ---- Device states (RenderStates.cpp) and the render pass (RenderPass.cpp)
    // Sets the world transform (kept as WorldMatrix() and the current view's last world); false
    // without a device.
    bool SetWorldTransform(const D3DXMATRIX& world);
    // The world transform the device was last given.
    const D3DXMATRIX& WorldMatrix() const { return m_worldMatrix; }
    void ResetRenderStates();
    bool ApplyViewRenderStates(int view);
    // The fixed states after the device is made or reset, then the current view's.
    void InitDeviceRenderStates();
    // Draws the scene into a view; skipUpdates (rendering into an image) leaves out the clear,
    // physics, the update pass, ScenePreDraw and the background loader. False without a device.
    bool RenderView(int view, bool skipUpdates);
    // Runs the behaviours and particle updates of the update list (built on first use).
    void RunUpdatePass();
    // Puts the scene's dynamic lights on the device from light index *counter on.
    void ApplySceneLights(int* counter);
    bool DisableLights();
    // The scene's lights, or the headlight along the view (or the given direction) on light 0.
    bool SetViewLights(int view, const D3DXVECTOR3* direction);
    // After a device reset, creation, or an image rendered by the image maker.
    void RestoreDeviceState();
    // Three axis lines through point, size pixels across, with an optional label.
    bool DrawCrossMarker(int view, const D3DXVECTOR3& point, int size, D3DCOLOR colour, const char* label);
    // Objects met by the update pass, in update order (objects with car controls first), and
    // the Light objects; each built on first use and dropped by InvalidateObjectLists.
    std::vector<vn_Object*>* UpdateList();
    std::vector<vn_Object*>* LightList();
    // The objects marked as ground (flag 0x2000), for ground following; built on first use.
    std::vector<vn_Object*>* GroundList();

    // ---- Picking and ray casts (Picking.cpp)
    // The object under a window point (the ray from ScreenPointToRay of the current view).
    vn_Object* PickObjectAt(int x, int y, const D3DXVECTOR3& direction, const D3DXVECTOR3& origin);
    // The nearest object the ray from origin meets, ground objects included and without the
    // view's distance culling; lastPickPoint and lastPickFace (-1 without a face) tell the hit.
    vn_Object* PickAlongGroundRay(const D3DXVECTOR3& direction, const D3DXVECTOR3& origin);
    // Adds the hits of one object and its subtree; testOnly answers true at the first hit.
    bool PickObjectHits(vn_Object* object, const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                        std::vector<std::unique_ptr<vn_PickHit>>* hits, int x, int y, bool includeHidden,
                        bool testOnly);
    vn_Object* RayCastScene(const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                            const D3DXVECTOR3* boxMin, const D3DXVECTOR3* boxMax, D3DXVECTOR3* hitPoint,
                            float* squaredDistance, const vn_Object* excluded);
    void CollectRayHits(vn_Object* object, const D3DXVECTOR3* boxMin, const D3DXVECTOR3* boxMax,
                        const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                        std::vector<std::unique_ptr<vn_PickHit>>* hits, bool includeHidden,
                        const vn_Object* excluded);
    bool RayMissesObjectBounds(vn_Object* object, const D3DXVECTOR3& direction, const D3DXVECTOR3& origin,
                               const D3DXMATRIX& world);
    bool AddGroundHit(vn_Object* object, const D3DXVECTOR3& point);
    bool IsMaterialUsedBy(const vn_Material* material, const vn_Object* object, int depth = 0);
    // Whether the object or a child uses the named asset: an image a stage of its materials names
    // (any asset kind), or a parameter of an image reference of its behaviours or alterations
    // whose asset tag gives that name and assetKind (vn_AssetKind). Names compare without case.
    bool IsAssetReferenced(const char* name, int assetKind, const vn_Object* object, int depth = 0);
    // Keeps the current view's eye on the ground objects; false without ground objects.
    bool FollowGround(float eyeHeight, float largestStep, float fallSpeed);
    // Grows a face selection from the seed to its quad partner (type 4) or its flat surface (5).
    int CollectCoplanarFaces(std::vector<int>* faceList, std::vector<int>* vertexList, int type, bool remove,
                             vn_Object* object, int seed, bool firstOnly);
    D3DXVECTOR3 lastPickPoint{0, 0, 0};
    int lastPickFace = -1;
    float blitPickDepth = 0.0f;
    uint8_t groundRayPick = 0, windowResized = 0;
    struct vn_GroundHitEntry
    {
        vn_Object* object;
        float height;
    };
    std::vector<vn_GroundHitEntry> groundHits;
    uint64_t groundObject = 0, previousGroundObject = 0; // weak handles
    // The canvas's screen-vertex buffers, made once (0 rectangles and triangles, 1 lines).
    IDirect3DVertexBuffer9** CanvasVertexBuffer(int which);
    IDirect3DVertexBuffer9** DebugVertexBuffer(int shape);

    // ---- Kind registry access
    // The object kind of a code, null (logged) outside 0..64; its display name, "" outside.
    const vn_KindDef* ObjectKind(int kind) const;
    const char* ObjectKindName(int kind) const;

    // ---- Statistics
    void CountObject(int delta);
    // What the scene did in the current frame (the player zeroes them as a frame starts and
    // shows them as "Rend", "Ani" and "Col"): objects drawn, behaviours run, collision tests.
    struct FrameStats
    {
        int rendered = 0, animated = 0, collisionTests = 0;
    };
    FrameStats frameStats;
    // A frame starts counting from zero.
    void ResetFrameStats() { frameStats = FrameStats(); }

    // 1. Scene content
    // The file the scene was loaded from (a load that does not merge names it; empty: none).
    const std::string& SceneFileName() const { return m_sceneFileName; }
    // Names the scene's file without loading it (tools and tests).
    void NameSceneFile(const std::string& file) { m_sceneFileName = file; }
    // The scene is cleared (ClearScene) and names no file any more.
    int CloseScene();
    std::vector<vn_Material*> materials;
    vn_Material* defaultMaterial = nullptr;
    // The material last applied to the device: a draw of it again skips its application.
    vn_Material* CurrentMaterial() const { return m_currentMaterial; }
    void NoteMaterialApplied(vn_Material* material) { m_currentMaterial = material; }
    // The device's material is not known any more (a reset, another drawer): the next draw
    // applies its material again.
    void ForgetCurrentMaterial() { m_currentMaterial = nullptr; }
    CTextureMaker* textureMaker = nullptr;
    // 2. Name index
    std::vector<vn_NameIndexEntry> nameIndex;
    std::vector<char> nameKeys;
    vn_NameHash nameHash; // each key of nameIndex once, with the entry a search of it finds first
    bool nameIndexValid = false;
    bool nameIndexExact = false; // the keys were made for byte-for-byte comparison
    // Objects created into a valid index since the last lookup: their names are checked again
    // at the next lookup, since a creator may name the object after CreateObject.
    std::vector<vn_Object*> nameIndexPending;
    size_t nameKeysUnused = 0;   // key bytes no entry points at any more
    uint64_t nameIndexEpoch = 0; // counts the resets and removals (not the insertions)
    vn_NameSearch nameSearch;
    // 3. Shape links, bake
    std::unique_ptr<std::vector<vn_ShapeLink>> shapeLinks;
    const D3DXMATRIX* bakeMatrix = nullptr;
    // 4. Cached object lists (vn_CachedList), dropped together; the generation counts the drops,
    // so a walk over a list can tell that it was dropped under it.
    std::unique_ptr<std::vector<vn_Object*>> cachedLists[5];
    uint64_t listGeneration = 0;
    // 5. Load state
    // The phase of the load under way (its options are its vn_LoadRequest).
    uint8_t loading = 0, reading = 0, resolving = 0, building = 0;
    // The scene files being loaded, outermost first (resolved paths or package entry names): a
    // file already on it is not loaded again inside itself.
    std::vector<std::string> loadingFiles;
    vn_Object* paramOwner = nullptr;
    uint8_t hasSceneLisp = 0;
    int objectsRead = 0, objectsBuilt = 0;
    // 6. Statistics
    int objectCount = 0;
    // The bytes of the object records alive, and the most they came to (CountObject keeps both).
    int64_t ObjectBytes() const { return m_objectBytes; }
    int64_t PeakObjectBytes() const { return m_peakObjectBytes; }
    // 7. Views
    int currentView = 0;
    // The camera motion in progress (mode 0: none); the Start methods below begin one.
    const vn_ViewTransition& Transition() const { return m_transition; }
    bool CameraMotionRunning() const { return m_transition.mode != 0; }
    // An interpolation of every camera value from `from` to `to` over `duration` ms of the scene
    // clock from `startTime`. With no time it lands on `to` at the next frame.
    void StartCameraMatch(const vn_CameraState& from, const vn_CameraState& to, uint32_t duration,
                          uint32_t startTime);
    // A camera put at once: the motion notes where the view stood (a mouse-up may put it back)
    // and takes no time; a motion already running ends at the next frame.
    void NoteInstantCameraMove(const vn_CameraState& from);
    void StartFollowPath(const vn_FollowPathStart& start);
    // Eye and target moved by `amount`, or the target and up turned about the eye by `angles`
    // (radians, x pitch, y yaw, z roll), over `duration` ms from `startTime`.
    void StartCameraMove(const vn_CameraState& from, const D3DXVECTOR3& amount, uint32_t duration,
                         uint32_t startTime);
    void StartCameraRotate(const vn_CameraState& from, const D3DXVECTOR3& angles, uint32_t duration,
                           uint32_t startTime);
    // A running match sent back from `current` to where it started, over the time it has run.
    void ReverseCameraMatch(const vn_CameraState& current, uint32_t now);
    // A running move or rotation sent back from `current` by the share of it done so far.
    void ReverseCameraMotion(const vn_CameraState& current, uint32_t now);
    void StopCameraMotion() { m_transition.mode = 0; }
    // The view control behaviour that last received an event keeps the player's own navigation
    // out. Held by its weak handle: null once the behaviour is deleted or queued for deletion.
    void TakeCameraControl(const vn_Animation* control);
    void ReleaseCameraControl(const vn_Animation* control);
    vn_Animation* CameraController() const;
    D3DXVECTOR3 retargetPoint{0, 0, 0};
    uint8_t retargetRequest = 0;
    // Set while this manager renders into an image (the image maker's scene renders).
    void SetRenderingIntoImage(bool on) { m_renderingIntoImage = on; }
    bool RenderingIntoImage() const { return m_renderingIntoImage; }
    // 8. Scene options
    uint8_t multiViewLayout = 0, sceneFlagB = 0, sceneFlagC = 1;
    int windowOffsetX = 0, windowOffsetY = 0;
    // The window goes back to where the scene record's offset did not move it.
    void ClearWindowOffset() { windowOffsetX = windowOffsetY = 0; }
    int sceneOption1 = 3, sceneOption2 = 3, sceneOption3 = 10;
    uint8_t sceneOption4 = 0;
    int sceneOption5 = 0, sceneOption6 = 1, sceneOption7 = 0, sceneOption8 = 0;
    uint8_t sceneOption9 = 0, sceneOption10 = 0, sceneOption11 = 0;
    int sceneOption12 = 0;
    uint8_t sceneOption13 = 0;
    int navigationMode = 1;
    // Walk (0) and strafe walk (3) change places; the other modes stay.
    void ToggleStrafeNavigation()
    {
        navigationMode = navigationMode == 0 ? 3 : navigationMode == 3 ? 0 : navigationMode;
    }
    // The walk speed of the player's navigation (the scene record's, or a script's).
    float WalkSpeed() const { return m_walkSpeed; }
    void SetWalkSpeed(float speed) { m_walkSpeed = speed; }
    float listenerDoppler = 1.0f, listenerRolloff = 1.0f, listenerDistance = 1.0f;
    int playSeconds = 0;
    int64_t playClockStart = 0;
    // Brings playSeconds up to date: the whole seconds since the play clock last started are
    // added, and the clock starts again now.
    void UpdatePlayTime();
    // The scene's gravity (towards -z for positive z); a change reaches a physics world that runs.
    const D3DXVECTOR3& Gravity() const { return m_gravity; }
    void SetGravity(const D3DXVECTOR3& gravity);
    int maxContacts = 8;
    uint8_t sceneFlagD = 1;
    vn_Curve sceneCurve{3};
    int spareOption = 10;
    uint8_t spareFlag = 0;
    // 14. Background image loading: stages waiting for their image (listed once each), and the
    // number the load queued. The phase flag is set while the loader's second image pass runs.
    std::vector<vn_TextureStage*> backgroundImageQueue;
    int backgroundImageCount = 0;
    uint8_t secondImagePass = 0;
    // 9. Inventory (weak handles)
    uint64_t cursorObject = 0, defaultCursorObject = 0;
    uint8_t inventoryMode = 0;
    void ShowInventory(bool on) { inventoryMode = on ? 1 : 0; }
    // The cursor object was taken out of the inventory list when it was selected.
    uint8_t cursorFromInventory = 0;
    // 10. Physics (null until the physics world exists)
    std::unique_ptr<vn_PhysicsWorld> physics;
    // Physics steps run once a physics behaviour has started in the scene; a reset stops them.
    bool PhysicsEnabled() const { return m_physicsEnabled; }
    void EnablePhysics(bool on = true) { m_physicsEnabled = on; }
    // 11. Trackers (weak handles)
    uint64_t lastGroundObject = 0, lastCollisionObject = 0;
    uint8_t cameraState = 0;
    // 12. Drawing state
    uint64_t overlayObject = 0; // weak handle
    uint64_t dragObject = 0;    // weak handle
    std::vector<int> subSelection[2];
    int stagesInUse = 0; // texture stages the last material application set
    // While a Reference is drawn: the material of its first slot, in place of every slot.
    vn_Material* overrideMaterial = nullptr;
    uint8_t mirrorPass = 0;            // the scene is being drawn reflected in a Mirror
    uint8_t normalizeNormalsState = 0; // D3DRS_NORMALIZENORMALS as drawing last set it
    int deviceLightsSet = 0, deviceLightsEnabled = 0;
    IDirect3DVertexBuffer9* markerBuffer = nullptr; // the cross marker's six vertices
    // Screen text: the atlases shared by the scene's texts, and the record of the scene's own
    // texts (loading progress, marker labels).
    std::vector<std::unique_ptr<vn_GlyphAtlas>> glyphAtlases;
    std::unique_ptr<vn_TextBlit> screenText;
    // The loading-progress text the player window draws with its progress bar (null before the
    // first progress line): made in the given font on first use, then only its text changes.
    void ShowProgressText(const std::string& text, const char* face, unsigned style, int height);
    vn_TextBlit* ProgressText() const { return m_progressText.get(); }
    // Dropped with the device's resources and the scene (the next progress line makes it again).
    void DropProgressText();
    // 16. Working members
    int autoNameCounter = 0;
    // Runs of the light-ray passes (vertex shadows, light maps).
    void CountLightRayPass() { ++m_lightRayPasses; }
    uint32_t LightRayPasses() const { return m_lightRayPasses; }
    // Set while light maps are made on request (vn_CreateLightMaps): the stack walk then bakes
    // every Light Map and keeps the cache files.
    uint8_t lightMapRequest = 0;
    vn_Object* boundsUpdateObject = nullptr;
    uint8_t skipBoundsUpdate = 0, booleanBake = 0;
    // Set while a generator grows an array's copies (their bounds wait for the array's end).
    bool ArraysGenerating() const { return m_arraysGenerating; }
    // Marks the generation of an array's copies for the scope's length (it nests).
    class ArrayGenerationScope
    {
    public:
        explicit ArrayGenerationScope(CSceneMgr* scene);
        ~ArrayGenerationScope();
        ArrayGenerationScope(const ArrayGenerationScope&) = delete;
        ArrayGenerationScope& operator=(const ArrayGenerationScope&) = delete;

    private:
        CSceneMgr* m_scene;
        bool m_saved = false;
    };
    D3DXVECTOR3 lastRotation{0, 0, 0}, lastScale{1, 1, 1};
    uint64_t collisionMover = 0, lastCollidingObject = 0; // weak handles
    uint8_t collisionMovingOnly = 0;
    // The sphere test of one step of an object a behaviour moves (FindCollidingObject without a
    // moving object): the mover is not tested against itself and is the hitter of the hit events
    // the test raises. The answer of FindCollidingObject.
    bool FindMoverCollision(vn_Object* mover, const D3DXVECTOR3& centre, float radius, bool* hit);
    // The object whose step FindMoverCollision is testing (null outside such a test).
    vn_Object* MoverAsHitter() const;
    // Set while the object update pass evaluates behaviours (before the view of the drawing is
    // set up); the view-facing behaviours then wait for the draw-time evaluation.
    bool UpdatePassRunning() const { return m_updatePassRunning; }
    // The view target held while a view control looks around (Move to Viewport may face it).
    void HoldLookPoint(const D3DXVECTOR3& point)
    {
        m_heldLookPoint = point;
        m_holdsLookPoint = true;
    }
    void ReleaseLookPoint() { m_holdsLookPoint = false; }
    bool HoldsLookPoint() const { return m_holdsLookPoint; }
    const D3DXVECTOR3& HeldLookPoint() const { return m_heldLookPoint; }
    // The camera motion (transition) plays the manager's own copies of its speed and roll curves
    // (null: none) and holds its path by a weak handle: the behaviour that started it may be
    // deleted while it plays.
    void SetMotionSpeedCurve(const vn_Curve* speed);
    void SetMotionRollCurve(const vn_Curve* roll);
    void SetMotionPath(vn_Object* path);
    // Kind registry: the process registry, held by every manager (the player's fills it first).
    bool ownsKindTables = false;
    std::shared_ptr<const vn_KindRegistry> kinds;

    // Per-manager counters of nested operations. A render into an image nests a second manager
    // on the same thread, so the counters are never shared between managers; the thread that
    // starts the outermost call owns the counter until it ends.
    int branchNesting = 0;
    int shapeOwnerDepth = 0;
    int usersRebuildDepth = 0; // the template users' rebuild of a rebuild's end does not nest
    int eventNesting = 0;      // object event dispatches in progress (vn_Object::DispatchEvent)
    // Counts deletions of objects and behaviours: a walk that sees it unchanged knows that every
    // record it held is still there.
    uint64_t deletionCount = 0;
    std::thread::id nestingThread;
    class NestingScope
    {
    public:
        NestingScope(CSceneMgr* scene, int& counter);
        ~NestingScope() { --m_counter; }
        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;

    private:
        int& m_counter;
    };

private:
    // Orbit (type 3: the eye about the target) or look around (the target about the eye).
    void LookAround(int type, int dx, int dy, float H);
    void BuildNameIndex();
    void IndexObjects(std::vector<vn_Object*>& list, vn_Object* parent);
    void IndexObjects(std::vector<vn_Object*>& list, vn_Object* parent, std::vector<vn_Object*>& out);
    void InsertIntoNameIndex(vn_Object* object);
    void RebuildNameHash();
    bool EraseFromNameIndex(const vn_Object* object);
    void CheckPendingNames();
    bool DeleteFromList(std::vector<vn_Object*>& list, vn_Object* parent, vn_Object* target, bool detachOnly,
                        bool& destroyed);
    void DoDeleteObject(vn_Object* object, bool detachOnly);

public:
    // A destroyed object leaves the deletion queue (it may die with its parent first).
    void ForgetQueued(const vn_Object* object);
    // A behaviour taken out of its list inside a walk lives until the outermost walk ends.
    void DeferAnimationDeletion(std::unique_ptr<vn_Animation> animation);

private:
    int ViewIndex(int view) const
    {
        return view >= 0 && view <= 3 ? view : currentView >= 0 && currentView <= 3 ? currentView : 0;
    }
    // The four views (View()): the current one draws, the others keep their settings.
    vn_View views[4];
    // The camera state this manager last sent to the network session (a manager rendering into
    // an image keeps its own, so its sends never make the player's camera send again).
    vn_CameraMessage lastSentCamera;
    // The top-level objects (Objects()); the tree's operations and the loader change the list.
    std::vector<vn_Object*> objects;
    int m_walks = 0;
    vn_NavigationTotals m_navigationTotals;
    int64_t m_objectBytes = 0, m_peakObjectBytes = 0;
    float m_walkSpeed = 50.0f;
    D3DXVECTOR3 m_gravity{0, 0, 80};
    bool m_physicsEnabled = false;
    uint32_t m_lightRayPasses = 0;
    bool m_arraysGenerating = false;
    vn_Image* m_inventoryBackdrop = nullptr;
    D3DXMATRIX m_worldMatrix;
    vn_Material* m_currentMaterial = nullptr;
    std::unique_ptr<vn_TextBlit> m_progressText;
    std::string m_sceneFileName;
    vn_ReadContext* m_readContext = nullptr;
    bool m_inserting = false;
    bool m_moverIsHitter = false;
    bool m_renderingIntoImage = false;
    bool m_updatePassRunning = false;
    D3DXVECTOR3 m_heldLookPoint{0, 0, 0};
    bool m_holdsLookPoint = false;
    vn_Curve m_motionSpeedCurve{2}, m_motionRollCurve{3};
    uint64_t m_motionPath = 0; // weak handle
    vn_ViewTransition m_transition;
    uint64_t m_cameraController = 0; // weak handle of the view control behaviour
    struct QueuedDeletion
    {
        vn_Object* object;
        bool detachOnly;
    };
    std::vector<QueuedDeletion> m_deletionQueue;
    std::vector<std::unique_ptr<vn_Animation>> m_deferredAnimations;
    std::unique_ptr<vn_ViewLens> m_lenses[4];
    std::unique_ptr<vn_View> m_savedView;
    IDirect3DVertexBuffer9* m_canvasBuffers[2] = {};
    IDirect3DVertexBuffer9* m_debugBuffers[3] = {};
};
