// Objects.h - the scene object record (vn_Object) and the records it owns.
//
// One record type serves all 65 object kinds; what differs by kind switches on `kind` and reads
// the kind's name and parameter definitions from the scene manager's registry. The record's
// operations are spread over Objects.cpp (construction, copy, destruction, names, variables),
// ObjectTree.cpp (children, templates, users), MeshStore.cpp (vertex storage and access) and
// Bounds.cpp (matrices, pivots, bounds, bakes). Plug-ins see the record as an opaque handle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "d3dx9/D3DX9Mesh.h"
#include "d3dx9/SkinInfo.h"
#include "foundation/Files.h"
#include "foundation/Kinds.h"
#include "foundation/ParamList.h"
#include "scene/Handles.h"
#include "scene/Materials.h"
#include "scene/MeshEdit.h"
#include "scene/TextureMapping.h"

class CSceneMgr;
class vn_FieldReader;
struct vn_ReadContext;
struct vn_Object;
struct vn_Material;
struct vn_Alteration;
struct vn_Animation;
struct vn_LightMap;
struct vn_ChartFaces;
struct vn_Image;
struct vn_AnimateFlags;
struct dxBody;
struct dxGeom;
struct dMass;

constexpr int kNoKind = VN_OBJ_NONE;
// Material slots an object may have: face attributes are 32-bit, but no mesh needs more groups.
constexpr int VN_MAX_MATERIAL_SLOTS = 0x10000;

// Object flags (`flags`).
enum vn_ObjectFlag : uint32_t
{
    VN_OF_VISIBLE = 0x1,
    VN_OF_NOT_PICKABLE = 0x8,
    VN_OF_SOURCE_DIFFUSE = 0x200,
    VN_OF_SOURCE_SPECULAR = 0x400,
    VN_OF_SOURCE_NORMALS = 0x800,
    VN_OF_COLLISION = 0x1000,
    VN_OF_GROUND = 0x2000,
    VN_OF_MIRRORED = 0x4000,
    VN_OF_NO_BAKE = 0x8000,
    VN_OF_TANGENT_FRAME = 0x10000, // on a Group: the pick mode
    VN_OF_INVENTORY = 0x40000,
    VN_OF_SHADOW = 0x80000,
    VN_OF_SORT_FRONT_TO_BACK = 0x100000,
    VN_OF_SORT_BACK_TO_FRONT = 0x200000,
    VN_OF_OWN_OPACITY = 0x400000,
    VN_OF_CHILDREN_ONLY = 0x800000,
    VN_OF_WIDE_INDICES = 0x1000000, // 32-bit indices or a software mesh
    VN_OF_REBUILD_REQUEST = 0x2000000,
    VN_OF_BRANCHES_PENDING = 0x4000000,
    VN_OF_GENERATED = 0x8000000,
    VN_OF_WHEEL_AXLE_BODY = 0x10000000,
    VN_OF_ANIMATE_WHEN_DRAWN = 0x20000000,
    VN_OF_BLEND_WEIGHTS = 0x40000000,
    VN_OF_POST_MULTIPLY = 0x80000000,
};
// The flags every geometry rebuild clears before the generator sets them again.
constexpr uint32_t kRebuildClearedFlags = VN_OF_SORT_FRONT_TO_BACK | VN_OF_SORT_BACK_TO_FRONT |
                                          VN_OF_OWN_OPACITY | VN_OF_CHILDREN_ONLY | VN_OF_BLEND_WEIGHTS;

// A Group's order of drawing its children (its sort parameter; SortChildrenByDepth's mode).
enum vn_ChildSort : int
{
    VN_SORT_NONE = 0,
    VN_SORT_FRONT_TO_BACK = 1,
    VN_SORT_BACK_TO_FRONT = 2,
};

// `flags2`.
enum vn_ObjectFlag2 : uint32_t
{
    VN_OF2_LOCAL_TRANSFORM = 0x1,
    VN_OF2_BUILT_FOR_IMAGE = 0x2, // a screen object's last rebuild was for a render-to-image target
    VN_OF2_NOT_PICKABLE = 0x4,
};

// Collision shapes (`collisionShape`).
enum vn_CollisionShape : int
{
    VN_SHAPE_MESH = 0,
    VN_SHAPE_BOX = 1,
    VN_SHAPE_SPHERE = 2,
    VN_SHAPE_CYLINDER = 3,
    VN_SHAPE_PLANE = 4,
    VN_SHAPE_CONE = 5,
    VN_SHAPE_CAPSULE = 6,
};

// Per-kind data (`kindData`): the light record, the particle state, a text blit ... Each owner
// derives its record from this, so destroying the object frees it whatever it is.
struct vn_KindData
{
    virtual ~vn_KindData() = default;
};

// The light record of a Light object (its kind data), made by its first build; the render pass
// puts it on the device.
struct vn_LightRecord : vn_KindData
{
    D3DLIGHT9 light{};
};

// A user variable: name and value, both texts; names compare without regard to case.
struct vn_ObjectVariable
{
    std::string name;
    std::string value;
};

// An object's mesh in system memory when its counts exceed what the device takes.
struct vn_SoftwareMesh
{
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices; // three per face
    std::vector<uint32_t> attributes;
};

// The skin of a skinned object: the skin information, the blended mesh and its bone combinations
// (released here), and the bone object of each slot, kept as a weak handle (0 while the slot is
// free; a deleted bone reads as missing).
struct vn_SkinData
{
    int32_t hardwareCombinationCount = 0; // leading combinations the device blends in hardware
    int32_t influenceCount = 0;           // blend matrices per vertex of the blended mesh
    int32_t combinationCount = 0;
    D3DXBONECOMBINATION* combinationTable = nullptr; // inside combinationBuffer
    ID3DXBuffer* combinationBuffer = nullptr;
    ID3DXSkinInfo* skinInfo = nullptr;
    ID3DXMesh* blendedMesh = nullptr;
    int32_t lastBone = 0; // slot of the latest Add Bone
    std::vector<uint64_t> bones;
    int32_t BoneCount() const { return int32_t(bones.size()); }
    // The live bone object of a slot, or null.
    vn_Object* Bone(size_t slot) const;
    void ReleaseResources();
};

// The display settings of one object (OBJVARS records), overriding the view's while the object
// is drawn. The field names are the property names scripts and plug-ins use.
struct vn_ObjectVars
{
    int FillMode = 0;  // device fill mode, 0 = the view's
    int ShadeMode = 0; // device shade mode, 0 = the view's
    uint8_t Lighting = 1;
    uint32_t AmbientColor = 0; // ARGB
    uint8_t SpecHighlights = 1;
    uint8_t CamSpecHighlights = 1;
    uint8_t Dithering = 1;
    uint8_t NeverCull = 0;
    uint8_t ZBuffer = 1;
    uint8_t FogEnabled = 1;

    // Reads the OBJVARS fields after the keyword; fields the file's version lacks keep their values.
    bool Read(vn_FieldReader& reader, const vn_ReadContext& context);
};

// Measured collision sizes, the collision volume and the inventory settings are records of the
// physics and inventory; the object keeps them as opaque owned records.
struct vn_CollisionSizes : vn_KindData
{
    // Extents along the collision shape's own axes (x, y, z) and its radius, as last measured;
    // the property names reach them by index.
    float size[4] = {0, 0, 0, 0};
};
// The collision volume's extra placement of the collision shape (OBJECT records fill offset,
// scale and rotation); centre caches the volume's centre until the bounds change.
struct vn_CollisionVolume
{
    D3DXVECTOR3 centre{0, 0, 0};
    uint8_t valid = 0;
    D3DXVECTOR3 offset{0, 0, 0};
    D3DXQUATERNION rotation{0, 0, 0, 1};
    D3DXVECTOR3 scale{1, 1, 1};
};
// An object's inventory settings (OBJECT records of inventory objects, the cursor behaviours).
struct vn_InventoryData : vn_KindData
{
    float cursorSize = 1.0f;
    float inventorySize = 1.0f;
    float cursorOffsetX = 0.0f, cursorOffsetY = 0.0f; // percent of the viewport
    D3DXVECTOR3 cursorAngles{0, 0, 0};                // radians
    uint8_t spinWhileMoving = 1;
    uint8_t addToInventory = 1;
    uint8_t defaultCursor = 0;
};

// Matrices whose presence means something.
using vn_MatrixPtr = std::unique_ptr<D3DXMATRIX>;

// The five vertex-blend matrices of a blended object.
struct vn_BlendMatrices
{
    D3DXMATRIX matrices[5];
    vn_BlendMatrices();
};

// Cached child centres for depth sorting: each drawn child with its pivot point in object space,
// taken once when the list is made.
struct vn_ChildCentres
{
    struct Entry
    {
        vn_Object* object;
        D3DXVECTOR3 centre;
    };
    std::vector<Entry> entries;
};

struct vn_Object
{
    explicit vn_Object(CSceneMgr* scene); // the bare record; fields as documented below
    ~vn_Object();                         // Destroy() when the owner has not called it
    vn_Object(const vn_Object&) = delete;
    vn_Object& operator=(const vn_Object&) = delete;

    // ---- Construction (Objects.cpp)
    // A new record of a kind: colours white when asked and the scene is not loading into a
    // parent, a unique name (or "~<kind>" with nameFromKind), parameters at their defaults.
    static vn_Object* ConstructKind(int kind, CSceneMgr* scene, bool whiteColours, bool nameFromKind);
    // A new record copying source (CopyFrom).
    static vn_Object* ConstructCopy(const vn_Object* source, bool setParent);
    // Makes the record a deep copy of source; what the record owned before is freed first.
    void CopyFrom(const vn_Object* source, bool setParent);
    // Frees everything the record owns and takes it off the statistics and the handle table;
    // the record stays a valid empty record. Called once; the destructor calls it otherwise.
    void Destroy();

    // ---- Names
    void MakeUniqueName(bool keepIfUnique);
    bool MakeUniqueNamesRecursive();
    // Renames the object; the scene's name index is discarded.
    void SetName(const char* text);
    const char* Name() const { return name.c_str(); }
    const char* KindName() const;

    // ---- User variables
    vn_ObjectVariable* FindVariable(const char* variable);
    const char* GetVariableText(const char* variable);
    int GetVariableInt(const char* variable);
    float GetVariableFloat(const char* variable);
    bool GetVariableBool(const char* variable);
    bool SetVariable(const char* variable, const char* value);
    void FreeVariables();
    void FreeAlterations();

    // ---- Alteration list (AlterationList.cpp)
    // A new alteration of kind (its values at their defaults), attached as AttachAlteration does.
    vn_Alteration* NewAlteration(int kind, vn_Alteration* after, bool atHead);
    // Takes the alteration into the list: immediately after `after` when that is in the list,
    // else at the head or the tail. A Shadow sets VN_OF_SHADOW. Returns the record now held.
    vn_Alteration* AttachAlteration(std::unique_ptr<vn_Alteration> alteration, vn_Alteration* after,
                                    bool atHead);
    // The first alteration whose display name equals text (without regard to case); null for none.
    vn_Alteration* FindAlterationByName(const char* text) const;
    // The list the stack walk runs: a Group's list lent while it deforms this member, else the
    // object's own. The lent list is never owned here (LendAlterations).
    const std::vector<std::unique_ptr<vn_Alteration>>& ActiveAlterations() const
    {
        return lentAlterations ? *lentAlterations : alterations;
    }
    void FreeAnimations();

    // ---- Events and behaviours (ObjectEvents.cpp)
    // Delivers an event (vn_ObjectEvent) to the object: a hit runs the Lisp handlers and the
    // plug-ins and goes up to the ancestors first; then the behaviours named so (every one for
    // none, "" or "<all>"), except skip, get it. Nested more than kMaxEventNesting deep: nothing.
    void DispatchEvent(int event, const char* behaviourName, vn_Object* hitter, vn_Animation* skip);
    // One frame of the behaviours; false when the object has none.
    bool EvaluateAnimations(bool rebuilt);
    // Resets the behaviours of that own name (every one for none or ""); countersOnly only clears
    // their repeat counts; activate sends each the start event afterwards. byDisplayName matches
    // the display name (the kind's name for a behaviour without its own) instead.
    void ResetAnimations(const char* ownName, bool countersOnly, bool activate, bool byDisplayName = false);
    bool SetGroupTime(float time, bool honourIgnore, bool clear);
    bool SetGroupTimeTree(float time, bool honourIgnore, bool clear);
    vn_Animation* AddAnimation(std::unique_ptr<vn_Animation> animation);
    vn_Animation* AddNewAnimation(int kind);
    vn_Animation* FindAnimation(const char* displayName) const;
    bool CopyAnimationsFrom(const vn_Object* source);
    // Takes a behaviour out of the list and destroys it; inside a walk of the scene it is kept
    // (its handle already null) until the walk ends. False when it is not in the list.
    bool RemoveAnimation(vn_Animation* animation);
    // Shared helpers of the colour and opacity behaviours and the plug-in interface (a Group
    // applies them to its children first). AdjustOpacity: mode 1 adds value to the opacity
    // percentage, 2 subtracts it (kept in 0..100), any other sets it; each vertex's diffuse
    // alpha becomes alpha (mode 0), or the old alpha plus (1) or minus (2) it, kept in 0..255.
    bool AdjustOpacity(float value, float alpha, int mode);
    // The diffuse (0) or specular (1) colour of every vertex to the low 24 bits of colour, each
    // vertex's alpha kept.
    bool SetVertexColors(int which, uint32_t colour);
    // The speed of the object's physics body; 0 without one.
    float GetBodySpeed();

    // ---- Queries
    std::vector<int>* GetSelectionList();
    bool HasActiveRigidBody();
    bool GetCameraSettings(bool* perspective, float* fieldOfView, float* nearPlane, float* farPlane,
                           D3DXVECTOR3* eye, D3DXVECTOR3* target, D3DXVECTOR3* up, float* viewHeight);

    // ---- Tree (ObjectTree.cpp)
    bool IsTemplateChild(int position) const;
    vn_Object* GetChild(int position) const;
    vn_Object* GetTopParent();
    bool IsInSubtree(const vn_Object* target, const std::vector<vn_Object*>* list, bool skipTemplates) const;
    // True when target is this object or one of its ancestors.
    bool IsSelfOrAncestor(const vn_Object* target) const;
    vn_Object* FindSharedDescendant(vn_Object* other, const std::vector<vn_Object*>* list);
    bool AddChild(vn_Object* child, bool setParent, bool checkDuplicate, bool registerUser, int position);
    // Stores object at position. An owned child already there is handed to *replaced when given,
    // else destroyed.
    bool SetChild(int position, vn_Object* object, bool setParent, bool registerUser,
                  vn_Object** replaced = nullptr);
    void UnregisterReference();
    // Takes user out of this object's users list (every entry).
    void RemoveUser(const vn_Object* user);
    // Takes this object out of the users list of every template child it registered with.
    void UnregisterFromSources();
    bool HasGeometry() const;
    // Reverses the winding of every face (the first and third index swapped). selectedOnly is
    // the sub-object form of the alterations; without it every face turns.
    bool FlipFaceWinding(bool selectedOnly = false);
    bool RemoveChildrenAfter(int position, bool keepUserAdded, bool destroy);
    bool DropGeneratedReferences(int position);
    bool RegenerateBranchChildren();
    bool RebuildTree();
    bool RebuildBones();
    void SetGroupTimeHeld(bool held);
    void FreeChildCentres();
    // The geometry rebuild (generators): the scene's rebuild hook, or, until one is installed,
    // the rebuild's flag handling and the bounds.
    bool RebuildGeometry(int view = -1, bool flag = true, float scale = 1.0f);
    void DestroyPhysics();

    // ---- Physics (ObjectPhysics.cpp)
    // The collision centre: the volume's centre (its offset added for every shape but the mesh),
    // carried by the animation and physics matrices. Always true.
    bool ComputeCollisionVolume(D3DXVECTOR3* out);
    // Poses the geometry at the collision centre and orientation; with an output it only writes
    // the orientation's rotation. False with neither a geometry nor an output.
    bool UpdatePhysicsGeomPose(D3DXMATRIX* rotation);
    // Measures the collision sizes; unless measureOnly (or both outputs given) creates the
    // geometry of the shape in the scene's space, replacing any held before.
    bool CreatePhysicsGeom(float* radiusOut, D3DXVECTOR3* sizesOut, bool measureOnly);
    // A body at the collision centre and orientation (replacing any held before); no mass, no
    // geometry attached. False without a world.
    bool CreatePhysicsBody();
    // The mass of the collision shape at the density (unit sizes: the unit shape). False without
    // a world or a geometry, or for a density or size ODE cannot take.
    bool SetPhysicsMass(dMass* mass, float density, bool unitSizes);
    // A Joint object's joint between its two bodies (made once, stops set every call). False
    // when none can be made.
    bool UpdateJoint();

    // ---- Light maps (LightMaps.cpp)
    // Bakes the object's light map (charts, images, the light-map coordinate set, face attributes
    // by chart). unshared records that the caller gave every face its own vertices (the texels
    // then take normals blended from the face's corners). Texel size below 0.001, sizes outside
    // 1..8192 and blurs outside 0..512 are brought into range.
    void ComputeLightMap(uint32_t ambient, float texelSize, int maxWidth, int maxHeight, int blurU, int blurV,
                         int lmpQuality, bool singleMap, int alphaMode, bool wide, bool unshared);
    // Fills the chart images from the cache package, else by lighting each texel.
    void BakeLightMapTexels(uint64_t totalTexels, int blurU, int blurV, int alphaMode);
    // Gathers the untaken faces of the seed's material and plane (normals within 0.99, plane
    // distances of the reference point within radius / 100) into faces, marking them taken; the
    // seed's normal goes to *normal. A seed without an area only gets marked. Returns the count.
    // table: the faces measured once (null: measured here, with the vertices and indices locked).
    int CollectPlanarChart(uint32_t seed, std::vector<uint8_t>& taken, D3DXVECTOR3* normal,
                           std::vector<uint32_t>* faces, const vn_ChartFaces* table = nullptr);
    // The vertex format's texture-coordinate count: the highest set the UV wraps write plus one,
    // one more with a light map (a count outside 1..8 clears it); the layout follows. Returns the
    // light-map set with a light map, else the highest wrap set (-1 without wraps).
    int UpdateTexCoordCount();
    // The light-map cache package's name: the scene file's name without a "tvs" extension, "_",
    // the object's name (separators and ".." taken out), extension "lmp". False without a scene
    // file name.
    bool GetLightMapCacheName(std::string* out) const;
    // Frees the light map: the faces get back their attributes from before the bake and the
    // chart images are released.
    void ReleaseLightMap();
    // ---- Drawing (ObjectDraw.cpp, AttribGroups.cpp, SimpleDraw.cpp)
    // Draws the object and its children into a view and leaves the device as it found it;
    // arrayInstance: drawn as an instance inside an array. False only when a device call of the
    // object's render states, the normal normalisation or a Point's ambient colour failed.
    bool Draw(int view, bool force, bool arrayInstance = false);
    // The view-frustum test of the object's (animated) box; view -1 is the current view.
    bool IsInViewFrustum(int view);
    // Orders the children for drawing along the view direction: mode 1 front to back, 2 back to
    // front.
    void SortChildrenByDepth(int mode, int view);
    bool DrawPoint();
    bool DrawSubset(uint32_t attribute, bool twoSided);
    bool DrawSubsetBumped(uint32_t attribute, bool bump, bool twoSided, int view, vn_Object* light);
    // The skinned mesh, bone combination by combination (SkinnedDraw.cpp); false without skin
    // information or when a combination fails. The device's blending, world slots and vertex
    // processing are put back on every path. view -1 is the current view.
    bool DrawSkinned(int view);

    // ---- Intersection queries (ObjectQueries.cpp). Faces are placed by the hierarchy matrix in
    // local-transform mode, then by the extra matrix when given. The shape queries return their
    // contacts (at most maxContacts, written to the arrays given); maxContacts 0 answers 1 at the
    // first contact and writes nothing.
    bool RayPickFace(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, int* face, D3DXVECTOR3* hit,
                     D3DXVECTOR3* normal, const D3DXMATRIX* extra, bool frontOnly, bool backOnly);
    int IntersectTriangle(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, float* points,
                          int maxContacts);
    // This object's faces against the other object's mesh: the meeting points (at most maximum,
    // each face's last first); maximum 0 answers 1 when a face meets it. 0 without this object's
    // mesh, without the other object, or when their spheres or boxes are apart.
    int IntersectObject(vn_Object* other, float* points, int maximum);
    int IntersectSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, int* faces, float* points,
                         float* normals, int maxContacts, const D3DXMATRIX* extra);
    int IntersectLine(const D3DXVECTOR3& a, const D3DXVECTOR3& b, int* faces, float* points, float* normals,
                      int maxContacts, const D3DXMATRIX* extra);
    int IntersectSphere(const D3DXVECTOR3& centre, float radius, int* faces, float* points, float* normals,
                        float* depths, int maxContacts, const D3DXMATRIX* extra, bool frontOnly);
    int IntersectCapsule(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float radius, int* faces, float* points,
                         float* normals, float* depths, int maxContacts, const D3DXMATRIX* extra,
                         bool frontOnly);
    int IntersectCylinder(const D3DXVECTOR3& base, float length, float radius, const D3DXVECTOR3& axis,
                          int* faces, float* points, float* normals, float* depths, int maxContacts,
                          const D3DXMATRIX* extra, bool frontOnly);
    int IntersectCone(const D3DXVECTOR3& base, float height, float radius, const D3DXVECTOR3& axis,
                      int* faces, float* points, float* normals, float* depths, int maxContacts,
                      const D3DXMATRIX* extra, bool frontOnly);
    int IntersectPlane(const D3DXPLANE& plane, int* faces, float* points, float* normals, float* depths,
                       int maxContacts, const D3DXMATRIX* extra, bool frontOnly);
    int IntersectBox(const D3DXVECTOR3& base, const D3DXVECTOR3& xAxis, const D3DXVECTOR3& yAxis,
                     const D3DXVECTOR3& size, int* faces, float* points, float* normals, float* depths,
                     int maxContacts, const D3DXMATRIX* extra, bool frontOnly);
    int IntersectAlignedBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, int* faces, float* points,
                            float* normals, float* depths, int maxContacts, const D3DXMATRIX* extra,
                            bool frontOnly);
    // 1 inside the closed mesh, -1 outside, 0 on the surface, outside the box or without a mesh.
    int ContainsPoint(const D3DXVECTOR3& point, const D3DXMATRIX* extra);
    float FindVertexDistance(const D3DXVECTOR3& point, bool nearest);
    // The object a hit on this one is reported as (through its parents).
    vn_Object* FindPickOwner();

    // ---- Mesh storage (MeshStore.cpp)
    void ComputeVertexLayout();
    bool AllocateGeometry(uint32_t vertices, uint32_t faces);
    bool ClearGeometry();
    bool ReleaseGeometry();
    bool SyncMeshFormat();
    void TakeGeometryFrom(vn_Object* source);
    bool CopyVertexBytesFrom(const vn_Object* source);
    void FreeMeshSourceArrays();
    bool LockVertices();
    bool UnlockVertices(bool force);
    bool LockIndices();
    bool UnlockIndices(bool force);
    bool LockFaceAttributes();
    bool UnlockFaceAttributes();
    bool NextVertex();
    bool GetPositionAtCursor(D3DXVECTOR3* out) const;
    bool SetPositionAtCursor(const D3DXVECTOR3* value);
    bool SetNormalAtCursor(const D3DXVECTOR3* value);
    bool GetVertexPosition(uint32_t i, D3DXVECTOR3* out) const;
    bool SetVertexPosition(uint32_t i, const D3DXVECTOR3* value);
    bool GetVertexNormal(uint32_t i, D3DXVECTOR3* out) const;
    bool SetVertexNormal(uint32_t i, const D3DXVECTOR3* value);
    bool GetVertexDiffuse(uint32_t i, D3DCOLOR* out) const;
    bool SetVertexDiffuse(uint32_t i, D3DCOLOR value);
    bool GetVertexSpecular(uint32_t i, D3DCOLOR* out) const;
    bool SetVertexSpecular(uint32_t i, D3DCOLOR value);
    bool GetVertexTexCoord(int set, uint32_t i, float* u, float* v) const;
    bool SetVertexTexCoord(int set, uint32_t i, const float* u, const float* v);
    // Blend weight n (1..5) of vertex i.
    bool SetVertexBlendWeight(int n, uint32_t i, float weight);
    bool SetVertexBlendWeight1(uint32_t i, float w) { return SetVertexBlendWeight(1, i, w); }
    bool SetVertexBlendWeight2(uint32_t i, float w) { return SetVertexBlendWeight(2, i, w); }
    bool SetVertexBlendWeight3(uint32_t i, float w) { return SetVertexBlendWeight(3, i, w); }
    bool SetVertexBlendWeight4(uint32_t i, float w) { return SetVertexBlendWeight(4, i, w); }
    bool SetVertexBlendWeight5(uint32_t i, float w) { return SetVertexBlendWeight(5, i, w); }
    bool GetScreenVertex(uint32_t i, float* x, float* y, float* z, float* rhw) const;
    bool SetScreenVertex(uint32_t i, float x, float y, float z, float rhw);
    int GetIndex(uint32_t n) const;
    bool ReadIndex(uint32_t n, uint32_t* out) const;
    bool SetIndex(uint32_t n, uint32_t value);
    bool CopyIndicesFrom(const vn_Object* source, uint32_t n);
    bool GetFaceIndices(uint32_t f, uint32_t* a, uint32_t* b, uint32_t* c) const;
    bool SetFaceIndices(uint32_t f, uint32_t a, uint32_t b, uint32_t c);
    bool GetFacePositions(uint32_t f, D3DXVECTOR3* a, D3DXVECTOR3* b, D3DXVECTOR3* c) const;
    bool SetFaceVertexPositions(uint32_t f, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c);
    bool GetFaceNormals(uint32_t f, D3DXVECTOR3* a, D3DXVECTOR3* b, D3DXVECTOR3* c) const;
    bool SetFaceNormals(uint32_t f, const D3DXVECTOR3* a, const D3DXVECTOR3* b, const D3DXVECTOR3* c);
    uint32_t GetFaceAttribute(uint32_t f) const;
    bool SetFaceAttribute(uint32_t f, uint32_t value);
    bool HasStore() const { return mesh || vertexBuffer || softwareMesh; }
    // The vertex size of the present store (the declaration's, tangent bytes included).
    uint32_t StoreStride() const;

    // ---- Mesh editing (MeshEdit.cpp)
    // The second half of the faces (and with duplicateVertices of the vertices) becomes the back
    // side of the first; the caller allocated both halves and locked vertices and indices.
    // materialSlot -1 gives each back face its front face's attribute.
    bool AddBackFaces(bool duplicateVertices, int materialSlot);
    // Tangent and binormal elements on the D3DX mesh, computed from set 0; false when already there.
    bool AddTangentFrame();
    // Positions by m, normals by the inverse transpose of m's rotation part (then normalised).
    bool TransformGeometry(const D3DXMATRIX& m);
    // Rebuilds the mesh without the listed vertices (selection modes 2, 3) or faces (the others).
    bool DeleteSubObjects(const std::vector<int>* faceList, const std::vector<int>* vertexList,
                          int selectionMode);
    // Drops the vertices no face uses, compacting the vertices and renumbering the faces.
    bool RemoveUnusedVertices();
    // Cuts two triangles against each other (vn_TrianglePairResult).
    static int IntersectTrianglePair(vn_TrianglePair* record, bool boxTest, int splitFlags);
    // The placement at a distance along this Line or Path for a mover (or none); roll may be null.
    bool GetPathTransform(float distance, float angle, bool orient, bool absolute, bool smoothCorners,
                          bool curve, bool reverse, vn_Object* mover, D3DXMATRIX* out, D3DXMATRIX* roll);
    // Ordering of pointers to vn_VertexPair records, nearest first (for qsort).
    static int OrderPairsByDistance(const void* a, const void* b);

    // ---- Texture mappings (TextureMapping.cpp)
    // Appends a wrap with the defaults and returns it.
    vn_UVWrap* AddUVWrap();
    // Planar mapping of one vertex (-1: the vertex at the lock cursor), normalised to the box.
    bool ApplyPlanarUV(int vertex, const D3DXVECTOR3& position, const vn_UVWrap& wrap,
                       const D3DXVECTOR3& centre, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax,
                       const D3DXMATRIX& m, const D3DXMATRIX& r);
    // Planar mapping in world units.
    bool ApplyPlanarUVUnscaled(int vertex, const D3DXVECTOR3& position, const vn_UVWrap& wrap,
                               const D3DXVECTOR3& centre, const D3DXVECTOR3& boxMin,
                               const D3DXVECTOR3& boxMax, const D3DXMATRIX& m, const D3DXMATRIX& r);
    // Box mapping: the first of the six directions within 45 degrees of the normal chooses the
    // projection (the nearest direction when none is).
    bool ApplyBoxUV(int vertex, const D3DXVECTOR3& position, const D3DXVECTOR3& normal,
                    const D3DXVECTOR3 directions[6], const vn_UVWrap& wrap, const D3DXVECTOR3& centre,
                    const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax, const D3DXMATRIX& m,
                    const D3DXMATRIX& r, const D3DXMATRIX& n);
    // Rotates set `set` about (0.5, 0.5) by degrees: every vertex (attribute -1) or every vertex of
    // the faces of one attribute, each once.
    bool RotateTexCoords(int attribute, int set, float angle);
    bool ApplyUVWrapsToVertex(int vertex, int uAxis, int vAxis, float a, float b, const vn_WrapMatrices& m,
                              const vn_WrapMatrices& r, float offsetU, float offsetV, bool filterByAttribute,
                              int attribute);
    bool ApplyFlatUVWraps(const vn_WrapMatrices& m, const vn_WrapMatrices& r, float width, float height);
    bool ApplyUVWrapsToPoint(int vertex, float x, float y, const vn_WrapMatrices& m, const vn_WrapMatrices& r,
                             bool filterByAttribute, int attribute);
    // Zeroes the coordinates of the front or back half that no wrap covers.
    void ClearUnwrappedTexCoords(const vn_WrapMatrices& m);
    // Frees both arrays and marks the wraps that took part applied.
    void FreeUVWrapMatrices(vn_WrapMatrices& m, vn_WrapMatrices& r);

    // ---- Scene records (ObjectRecords.cpp)
    // Reads the OBJECT fields after the keyword into this object. False (the object untouched)
    // for a kind outside the registry: the caller skips the record and what hangs on it.
    bool Read(vn_FieldReader& reader, const vn_ReadContext& context);
    // Display settings from the current view's, unless the object has them.
    void CreateObjectVars();

    // ---- Materials (Materials.cpp)
    uint32_t MaterialCount() const { return uint32_t(materials.size()); }
    // Stores the material in slot (growing the slots), then gives the object a default UV wrap
    // when it has none. False for a slot outside 0..VN_MAX_MATERIAL_SLOTS - 1.
    bool SetMaterial(vn_Material* material, int slot);
    bool SetMaterialSlotCount(int count, bool force);
    bool SetStageTexCoordIndex(const vn_TextureStage* stage, int attribute, int position, int deviceStage);
    bool SetMaterialTexCoordIndices(const vn_Material* material, int attribute);

    // ---- Matrices, pivots, bounds, bakes (Bounds.cpp)
    bool GetHierarchyMatrix(D3DXMATRIX* out) const;
    bool ApplyAnimatedTransforms(D3DXMATRIX* m, bool* anyApplied) const;
    bool AppendAnimatedTransforms(D3DXMATRIX* m, bool* anyApplied) const;
    void ComposeGroupMatrices(const D3DXMATRIX* parentMatrix);
    void GetReferenceMatrix(D3DXMATRIX* out) const;
    bool ReleaseGroupTime();
    void GetPivotPoint(D3DXVECTOR3* out, int mode, bool world);
    void BakeTranslation(float x, float y, float z, bool rebuild);
    void ScaleAboutPivot(float sx, float sy, float sz, bool rebuild);
    void RotateAboutPivot(float ax, float ay, float az, bool rebuild);
    const D3DXVECTOR3& GetBoundsMin() const { return animBoxMin ? *animBoxMin : boxMin; }
    const D3DXVECTOR3& GetBoundsMax() const { return animBoxMax ? *animBoxMax : boxMax; }
    bool ComputeBounds(bool force);
    void UpdateRootBounds();
    bool UpdateAnimatedBounds(const vn_Object* source, bool postMultiply, const D3DXMATRIX* previous);
    void SetAnimatedBoxRecursive(const D3DXMATRIX& m);
    void GrowParentAnimatedBounds();
    void BakeTransform(const D3DXMATRIX* m, bool rebuild);
    void TransformKeyTracks(const D3DXMATRIX& m);
    bool IsLocalTransform() const { return (flags2 & VN_OF2_LOCAL_TRANSFORM) != 0; }

    // ---- The world rule (Bounds.cpp): the one composition of an object's matrices that drawing
    // applies level by level and the placement operations read. The world matrix of the object's
    // drawn vertices is before x placeMatrix x after, both made from the matrix its parent's
    // vertices get (the view's world matrix, or the identity, for a top-level object).
    struct WorldStep
    {
        D3DXMATRIX before, after;
        bool moves = false; // the object's own matrices take part (else before x after = parentWorld)
    };
    // running: the scene plays (behaviour and physics matrices apply); skinned: the object draws
    // as a skin (a Bone parent's pose matrix is then its skin's business); arrayInstance: drawn as
    // a copy inside an array, which places it.
    WorldStep ComposeWorldStep(const D3DXMATRIX& parentWorld, bool running, bool skinned = false,
                               bool arrayInstance = false) const;
    // The step's matrix: before x placement x after.
    D3DXMATRIX WorldStepMatrix(const WorldStep& step) const;
    // Whether the object's own matrices take part in its step (WorldStep::moves).
    bool OwnMatricesApply(bool running) const;
    // The matrix the object's vertices get, the rule walked from the topmost ancestor down with
    // the identity as the view's world matrix. False for a parent chain that loops.
    bool GetChainMatrix(D3DXMATRIX* out, bool running, WorldStep* own = nullptr) const;

    // ---- Placement (Placement.cpp): the one set of operations that place, turn and scale an
    // object, used by the plug-in entries, the scripts and the behaviours. Each setter changes the
    // object's world matrix and solves its placeMatrix so that, under the world rule with its
    // parents' matrices and its own animation and physics matrices, the object is drawn with that
    // world matrix from the next draw on (the same frame when it runs before drawing).
    // The object's frame: the orientation of its local matrix (with its rotation quaternion for
    // Mesh, Line and Group objects) and its base point; world: carried by the world rule.
    bool GetFrameMatrix(D3DXMATRIX* out, bool world);
    // Its pivot frame: normalised orientation, origin at the frame's origin plus the pivot offset.
    bool GetPivotFrame(D3DXMATRIX* out, bool world);
    // The matrix a getter reads: space 1 world, else local; point 1 the frame, else the pivot frame.
    bool GetPlacementMatrix(D3DXMATRIX* out, int space, int point);
    // Makes the object's world frame matrix the one given; false when a matrix is singular.
    bool SetWorldFrame(const D3DXMATRIX& world);
    // point 1: the world origin moves to position; else the pivot frame's origin does.
    bool SetLocation(const D3DXVECTOR3& position, int point);
    // frame 0 world axes, 1 the object's own world axes, else the pivot frame's axes.
    bool AddOffset(const D3DXVECTOR3& offset, int frame);
    // Orientation Rx x Ry x Rz (radians), axis lengths kept, about the origin (point 1) or pivot.
    bool SetRotation(const D3DXVECTOR3& angles, int point);
    // Turns by each angle about its axis in the order code (123, 132, 213, 231, 312, 321) through
    // the pivot (1 origin, 3 to 5 a bounds point, else the pivot frame's origin), about the world
    // axes (axis mode 0), the object's world axes (1) or the pivot frame's (else).
    bool AddRotation(const D3DXVECTOR3& angles, int order, int pivotMode, int axisMode);
    // point and axis as given (space 0), through the world frame (1) or the pivot frame (2); null:
    // that space's origin and Z axis.
    bool RotateAboutAxis(const D3DXVECTOR3* point, const D3DXVECTOR3* axis, float angle, int pointSpace,
                         int axisSpace);
    // Each axis row of the world frame scaled to the length given (rows near zero kept).
    bool SetScale(const D3DXVECTOR3& lengths);
    // ownAxes: row i times factor i; else each row's x, y, z times the factors.
    bool ScaleBy(const D3DXVECTOR3& factors, bool ownAxes);
    // The axis lengths of the local (false) or world frame matrix.
    bool GetScale(D3DXVECTOR3* out, bool world);
    // Rows of the world frame (point 1) or of the pivot frame, the object following.
    bool SetAxesAndLocation(const D3DXVECTOR3& position, const D3DXVECTOR3& x, const D3DXVECTOR3& y,
                            const D3DXVECTOR3& z, int point);
    // The reference point of a bounds code: 0, 1 base point, 2 pivot, 3 box centre, 4 centroid,
    // 5 the current view's grid centre; false for 5 without a scene; other codes leave out as is.
    bool GetBoundsPoint(D3DXVECTOR3* out, int code) const;
    // The placement matrix, made as the identity when create is set; null without one.
    D3DXMATRIX* PlacementMatrix(bool create);

    // ---- State changes (ObjectState.cpp): what the builders, the alterations, the behaviours and
    // the plug-in entries change on the record, each with the rule that goes with it.
    // Flag bits (vn_ObjectFlag; flags2: vn_ObjectFlag2).
    bool HasFlag(uint32_t bits) const { return (flags & bits) != 0; }
    void SetFlag(uint32_t bits, bool on = true) { flags = on ? flags | bits : flags & ~bits; }
    void ClearFlag(uint32_t bits) { flags &= ~bits; }
    void SetFlag2(uint32_t bits, bool on = true) { flags2 = on ? flags2 | bits : flags2 & ~bits; }
    void SetVisible(bool on) { SetFlag(VN_OF_VISIBLE, on); }
    // Children drawn in depth order (vn_ChildSort; every rebuild clears the order first); other
    // modes add nothing.
    void AddChildSortOrder(int mode);
    // A record a generator or an alteration made: dropped and made again with its maker's build,
    // never a rebuild request of its own.
    void MarkGenerated();
    // The object's own opacity percentage, which overrides its materials' (VN_OF_OWN_OPACITY).
    void SetOwnOpacity(float percent);
    // Texture-coordinate set 0..7 is kept in the source arrays across rebuilds (or no longer).
    void SetStoredTexCoordSet(int set, bool on);
    bool HasStoredTexCoordSet(int set) const;
    // The sub-object selection: the Select alteration in force (set by the stack walk) and the list
    // an alteration made of its own, which comes first (SelectionList; null: none).
    void SetSelectionAlteration(vn_Alteration* alteration) { selectionAlteration = alteration; }
    void SetOwnSelection(std::unique_ptr<std::vector<int>> list) { selection = std::move(list); }
    void ClearOwnSelection() { selection.reset(); }
    // The Select alteration's mode (its value 1), kNoSelection without one (scene/MeshEdit.h).
    int SelectionMode() const;
    std::vector<int>* SelectionList() const;
    // Whether the vertex walk yields every vertex in order (no selection, mode 0, or a vertex or
    // face mode without a list).
    bool SelectsEveryVertex() const;
    // The walk over the selected vertices (faces): the next one or -1; restart begins anew. The
    // vertex modes walk the list; edges and faces their distinct vertices in order of first
    // appearance; an entry outside the vertices (faces) is skipped (ends the edges, the faces).
    int NextSelectedVertex(bool restart);
    int NextSelectedFace(bool restart);
    // Leaves the vertex walk where it ends after index vertices of every-vertex mode.
    void LeaveVertexWalkAt(int index);
    // The local matrix: set, or placed further by m after it (local x m).
    void SetLocalMatrix(const D3DXMATRIX& m) { local = m; }
    void AppendLocal(const D3DXMATRIX& m) { D3DXMatrixMultiply(&local, &local, &m); }
    // A copy of base placed by m: base's local matrix times m, and base's centre carried by m.
    void PlaceCopyOf(const vn_Object& base, const D3DXMATRIX& m);
    void SetPivotOffset(const D3DXVECTOR3& offset) { pivotOffset = offset; }
    // Measures the bounds again although the geometry did not change (the matrices did).
    void RemeasureBounds();
    // While a Group's stack deforms a member, the member stands in the Group's frame (its box,
    // rotation, pivot, centre and base point) and sees the Group's list; the returned record puts
    // the member's own back (RestoreGroupFrame).
    struct GroupFrame
    {
        D3DXVECTOR3 boxMin, boxMax, pivotOffset, centre, basePoint;
        D3DXQUATERNION rotation;
        const std::vector<std::unique_ptr<vn_Alteration>>* lent;
        uint64_t group;
    };
    GroupFrame LendGroupFrame(const vn_Object& root);
    void RestoreGroupFrame(const GroupFrame& own);
    // The mark of a running rebuild of this object (dependants included): a rebuild asked for it
    // meanwhile is refused.
    void SetBeingRebuilt(bool on) { beingRebuilt = on ? 1 : 0; }
    bool IsBeingRebuilt() const { return beingRebuilt != 0; }
    // The Group whose stack deforms this member now (a weak handle; 0: none) and its lent list.
    uint64_t AlteringGroup() const { return alteringGroup; }
    const std::vector<std::unique_ptr<vn_Alteration>>* LentAlterations() const { return lentAlterations; }
    const std::vector<vn_Object*>& NamedSources() const { return namedSources; }
    int DepthBias() const { return zBias; }
    // The start of a build: the derived data of the last one go (light map, skin, collision
    // sizes, the flags outside keptFlags, a tangent frame but on a Group, child centres).
    void DropDerivedBuildData(uint32_t keptFlags);
    // Storage locked for the build and the geometry not valid, no own selection, no depth bias;
    // EndBuildStorage: the root bounds measured, the geometry valid, the storage unlocked (a
    // member's alteration pass alone only marks and unmarks the storage).
    void BeginBuildStorage();
    void EndBuildStorage();
    void SetStorageLocked(bool on) { rebuilding = on ? 1 : 0; }
    // A piece split off source takes its look, placement, physics values, behaviours and UV wraps:
    // format, local matrix, pivot offset, colours, draw distances, collision shape, friction and
    // bounce, display settings, the collision, ground and pick flags, local-transform mode,
    // materials, a stopped copy of each behaviour and of each wrap.
    void CopyPieceSettingsFrom(const vn_Object& source);
    // A work record for new storage like source's: its format, tangent frame and material slot
    // count (empty slots: the caller clears them before the record goes).
    void PrepareStorageLike(const vn_Object& source);
    // user joins this object's users list (once).
    void AddUser(vn_Object* user);
    // The object joins the users list of source, which it follows by name (Conform): each joins
    // the other's list once, so either one's destruction takes the link out of the other.
    void AddNamedSource(vn_Object* source);
    // The kind's own record (a light, a particle system, a text blit ...), replacing the last.
    void SetKindData(std::unique_ptr<vn_KindData> data) { kindData = std::move(data); }
    // The inventory settings, made at their defaults on first use.
    vn_InventoryData& InventoryRecord();
    // The measured collision sizes, made at 0 on first use.
    vn_CollisionSizes& CollisionSizesRecord();
    void SetCollisionShape(int shape) { collisionShape = shape; }
    // The extra matrix after the local one (the plug-ins' offset matrix), made on first use.
    void SetOffsetMatrix(const D3DXMATRIX& m);
    void SetRotationQuaternion(const D3DXQUATERNION& q) { rotation = q; }
    void SetBasePoint(const D3DXVECTOR3& point) { basePoint = point; }
    void SetOpacity(float percent) { opacity = percent; }
    void SetDepthBias(int bias) { zBias = bias; }
    void SetDrawDistances(float nearAt, float farAt)
    {
        nearDistance = nearAt;
        farDistance = farAt;
    }
    // The stored texture coordinates hold this many entries a set.
    void SetStoredTexCoordCount(uint32_t count) { sourceTexCoordCount = count; }
    // Destroys the physics body alone (through the world while it lives); a geometry stays,
    // without a body.
    void DestroyBody();
    // The object whose contacts this one ignores (a weak handle; 0: none).
    void SetIgnoredContact(uint64_t handle) { ignoreContactsWith = handle; }
    // The record stands at the top of the scene: no parent link (the old parent's list is not
    // touched; a fresh copy is in none).
    void ClearParentLink() { parent = nullptr; }
    // Drops the stored texture coordinates when their count no longer matches the vertices.
    void DropStaleStoredTexCoords();
    // A Mesh or Line without alterations whose mesh a plug-in made keeps that mesh as its source
    // geometry (positions, normals when it has them, faces), so the rebuild makes it again.
    void StoreMeshAsSource();
    // Vertex format bits (D3DFVF_...) on or off, and the format's texture-coordinate set count;
    // the store follows at the next rebuild.
    void SetFormatBits(uint32_t bits, bool on) { fvf = on ? fvf | bits : fvf & ~bits; }
    void SetTexCoordSetCount(int count);
    // The diffuse and specular colours of a new vertex (ARGB).
    void SetDiffuseColour(D3DCOLOR colour) { diffuseColour = colour; }
    void SetSpecularColour(D3DCOLOR colour) { specularColour = colour; }

    // ---- Fields
    CSceneMgr* scene = nullptr;
    int kind = 0;
    // Weak-handle serial; never reused (qk_ObjectFromHandle). Beside the scene and the kind:
    // every walk over objects reads the three together.
    uint64_t serial = 0;
    std::string name;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    std::unique_ptr<vn_ParamList> params;
    D3DXMATRIX local;
    vn_MatrixPtr animMatrix, prevAnimMatrix;
    std::unique_ptr<vn_BlendMatrices> blendMatrices;
    vn_MatrixPtr groupMatrix;
    uint8_t groupTimeHeld = 0;
    uint8_t inCollision = 0;
    vn_MatrixPtr physMatrix;
    // The placement the placement operations give the object, relative to its parent: kept
    // through the behaviours' evaluation, their resets and geometry rebuilds.
    vn_MatrixPtr placeMatrix;
    float groupTime = 0.0f; // the largest float: none
    std::unique_ptr<vn_ObjectVars> objectVars;
    D3DCOLOR diffuseColour = 0, specularColour = 0;
    std::vector<vn_Material*> materials;             // slots by face attribute; the materials are the scene's
    std::vector<std::unique_ptr<vn_UVWrap>> uvWraps; // null entries are empty slots
    std::vector<std::unique_ptr<vn_Alteration>> alterations;
    std::vector<std::unique_ptr<vn_Animation>> animations;
    vn_Alteration* selectionAlteration = nullptr;
    std::unique_ptr<std::vector<int>> selection;
    std::vector<vn_Object*> users;    // objects using this one as template or source
    std::vector<vn_Object*> children; // null entries are empty slots; template positions not owned
    std::vector<vn_ObjectVariable> variables;
    vn_Object* parent = nullptr;
    uint32_t faceCount = 0, vertexCount = 0, indexCount = 0;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    ID3DXMesh* mesh = nullptr;
    std::unique_ptr<vn_SoftwareMesh> softwareMesh;
    vn_LightMap* lightMap = nullptr; // owned by the light maps (ReleaseLightMap)
    std::unique_ptr<vn_SkinData> skin;
    std::unique_ptr<vn_ChildCentres> childCentres;
    vn_MatrixPtr storedPoseMatrix;
    vn_MatrixPtr offsetMatrix;
    std::unique_ptr<vn_KindData> kindData;
    void* kindData2 = nullptr; // not owned
    float opacity = 0.0f;
    dxBody* body = nullptr;
    dxGeom* geom = nullptr;
    int collisionShape = 0;
    float friction = 0.0f, bounce = 0.0f, bounceVelocity = 0.0f;
    std::unique_ptr<vn_CollisionSizes> collisionSizes;
    uint64_t ignoreContactsWith = 0; // weak handle (qk_ObjectFromHandle)
    std::unique_ptr<vn_InventoryData> inventoryData;
    float farDistance = 0.0f, nearDistance = 0.0f;
    uint32_t sourceFaceCount = 0, sourceVertexCount = 0, sourceTexCoordCount = 0, sourceDiffuseCount = 0,
             sourceSpecularCount = 0;
    std::vector<D3DXVECTOR3> sourcePositions, sourceNormals;
    std::vector<D3DXVECTOR4> sourceTexCoords[8];
    std::vector<uint32_t> sourceFaces; // three per face
    std::vector<uint32_t> sourceFaceAttributes;
    std::vector<D3DCOLOR> sourceDiffuse, sourceSpecular;
    std::vector<D3DXVECTOR3> linePoints; // a Line's points read from the scene file ("N", "CkH")
    D3DXVECTOR3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    std::unique_ptr<D3DXVECTOR3> animBoxMin, animBoxMax;
    D3DXQUATERNION rotation{0, 0, 0, 1};
    D3DXVECTOR3 pivotOffset{0, 0, 0};
    D3DXVECTOR3 centre{0, 0, 0};
    D3DXVECTOR3 basePoint{0, 0, 0};
    float radius = 0.0f;
    std::unique_ptr<vn_CollisionVolume> collisionVolume;
    // rebuilding: the storage stays locked (set from the rebuild's resets to its end of build).
    // Private below: beingRebuilt (IsBeingRebuilt).
    uint8_t geometryValid = 0, rebuilding = 0;
    uint32_t fvf = 0, allocatedFvf = 0;
    int stride = 0, posOffset = -1, normalOffset = -1, psizeOffset = -1, diffuseOffset = -1,
        specularOffset = -1;
    int texOffset[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<uint8_t> savedVertices, savedIndices, savedAttributes;
    // The mesh set aside while its device is reset (it lives on), taken back by the restore.
    ID3DXMesh* keptMesh = nullptr;
    vn_FileBuffer* onPick = nullptr;
    vn_FileBuffer* onAni = nullptr;
    vn_FileBuffer* onAniStop = nullptr;
    vn_FileBuffer* onColis = nullptr;
    vn_FileBuffer* onNewGround = nullptr;
    // Lock state.
    uint8_t verticesLocked = 0;
    uint32_t lockedVertexBytes = 0;
    uint8_t* vertexBase = nullptr;
    uint8_t* vertexCursor = nullptr;
    uint8_t indicesLocked = 0;
    uint32_t lockedIndexBytes = 0;
    uint16_t* indices16 = nullptr;
    uint32_t* indices32 = nullptr;
    uint8_t attributesLocked = 0;
    uint32_t lockedAttributeBytes = 0;
    uint32_t* faceAttributes = nullptr;

private:
    void FreeContents();
    void CopyChildrenFrom(const vn_Object* source, bool setParent);
    // Pointer to element offset of vertex i, checked against the locked bytes; null otherwise.
    uint8_t* ElementAt(uint32_t i, int offset, uint32_t bytes) const;
    bool destroyed = false;
    // A Group's list lent to this member while the Group's stack deforms it (not owned), and the
    // Group's weak handle (LendGroupFrame).
    const std::vector<std::unique_ptr<vn_Alteration>>* lentAlterations = nullptr;
    uint64_t alteringGroup = 0;
    std::vector<vn_Object*> namedSources; // objects whose users list this one joined by name (Conform)
    int zBias = 0;
    uint8_t beingRebuilt = 0;
    // The selection walk's cursor: the running index, the position in the list, and the distinct
    // vertices of selected edges or faces.
    int selectionIndex = 0;
    size_t selectionPosition = 0;
    std::unique_ptr<std::vector<int>> selectionWork;
};

// The user variables' and the kind table's view of the position kinds.
bool qk_IsPointLikeKind(int kind);
// The vertex format a new object of the kind starts with.
uint32_t qk_DefaultKindFvf(int kind);
// Kinds whose template child registers them as a user (Reference, the particle kinds, Flock).
bool qk_KindRegistersAsUser(int kind);

// ---- Minimal records of the alteration, behaviour and material issues (completed there).

// A MODIFIER or ANIMATION line as the scene reader found it, kept for the subsystem that parses
// it: the rest of the line after the kind and own name, with the read's file version and merge
// settings.
struct vn_RawRecord
{
    std::string text;
    int fileVersion = 0;
    bool merging = false;
    std::string mergePrefix;
};

// Key tracks of a Key Transform behaviour.
struct vn_TransformKeys
{
    struct PositionKey
    {
        float time, x, y, z;
    };
    struct RotationKey
    {
        float time, x, y, z, w;
    };
    struct ScaleKey
    {
        float time, x, y, z;
    };
    struct MatrixKey
    {
        float time;
        D3DXMATRIX matrix;
    };
    std::vector<PositionKey> positions;
    std::vector<RotationKey> rotations;
    std::vector<ScaleKey> scales;
    std::vector<MatrixKey> matrices;
    uint8_t groupTimeOverride = 0;
    float groupTime = 0.0f;
    // The copy does not take the group-time override.
    void CopyFrom(const vn_TransformKeys& source);
    // The largest last-key time of the four tracks, never below 0 (behaviours/KeysAndPath.cpp).
    float GetEndTime() const;
    // The keys' transform at a time (seconds; the group time when its override is on) about the
    // object's base point; out is left alone when there are no keys at all.
    void Evaluate(float time, D3DXMATRIX* out, vn_Object* object) const;
};

struct vn_Alteration
{
    explicit vn_Alteration(CSceneMgr* owner) : scene(owner) { serial = qk_RegisterHandle(this); }
    ~vn_Alteration()
    {
        Destroy();
        qk_ReleaseAlterationHandle(serial);
    }
    CSceneMgr* scene = nullptr;
    int kind = -1;
    std::string name;
    vn_ParamList params;
    D3DXVECTOR3 centre{0, 0, 0};
    std::unique_ptr<std::vector<int32_t>> entries; // kinds 12, 53, 55, 56
    std::unique_ptr<vn_KindData> kindData;         // the shadow record of kind 48
    std::string imageName;                         // the image of kind 43
    std::unique_ptr<vn_RawRecord> record;          // the scene line, until it is parsed
    vn_Image* image = nullptr;                     // the image its image parameter names (held)
    uint64_t serial = 0;
    // The kind and a fresh value list of its definitions at their defaults; -1 or a kind outside
    // the table gives an empty list (the walk stops at such a kind).
    void SetKind(int newKind);
    void CopyFrom(const vn_Alteration& source);
    void Destroy();
    // The own name when set, "" for kind -1 or an unknown kind, else the kind's display name.
    std::string GetDisplayName() const;
    // The rest of a MODIFIER line after its keyword; ReadAfterKind when the kind field was read
    // into `kind` already (alterations/Alterations.cpp).
    bool Read(vn_FieldReader& reader, const vn_ReadContext& context);
    bool ReadAfterKind(vn_FieldReader& reader, const vn_ReadContext& context);

    // The run cycle and activation (behaviours/RunCycle.cpp, behaviours/Activation.cpp).
    bool Animate(vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object);
    bool WaitStartDelay(int32_t delay);
    bool AdvanceClock(int action, int repeats, int32_t length, vn_Object* object);
    bool Start(int32_t delay, vn_Object* object, bool notifyOnly);
    void Stop(vn_Object* object);
    void Reset(vn_Object* object, bool& rebuildMesh, bool& recomputeBounds);
    void HandleActivationEvent(int event, bool& rebuild, vn_Object* object, vn_Object* other);
    bool ApplyActivationMode(int mode, int event, int32_t delay, int repeats, bool& rebuild,
                             vn_Object* object);
    bool IsBeyondActivationDistance(float distance, vn_Object* object);
};

// What a behaviour saved at first use so that its reset can put it back: an integer or a float
// value of a parameter, or a flag (visibility); nothing else is saved.
struct vn_SavedValue
{
    enum Type : uint8_t
    {
        None = 0,
        Int = 1,
        Float = 2,
    };
    Type type = None;
    int32_t intValue = 0;
    float floatValue = 0.0f;
};

// A parameter value a behaviour drives, named by its owner's weak handle and its index; it is
// resolved and range-checked every time it is used, so a deleted owner or a shortened list
// leaves nothing dangling.
struct vn_ParamRef
{
    enum Owner : uint8_t
    {
        None = 0,
        Object = 1,
        Alteration = 2,
        Animation = 3,
    };
    Owner owner = None;
    uint64_t serial = 0;
    int index = -1;
};

// A record a behaviour refers to at run time without owning it (an object, a camera object, a
// material, a sound): a weak handle, or for sounds the sound system's own handle.
struct vn_WorkRef
{
    enum Type : uint8_t
    {
        None = 0,
        Object = 1,
        Material = 2,
        Sound = 3,
        Stage = 4,
    };
    Type type = None;
    uint64_t serial = 0;
    void Clear() { *this = {}; }
};

struct vn_Animation
{
    explicit vn_Animation(CSceneMgr* owner) : scene(owner)
    {
        D3DXMatrixIdentity(&transform);
        serial = qk_RegisterHandle(this);
    }
    ~vn_Animation()
    {
        Destroy();
        qk_ReleaseAnimationHandle(serial);
    }
    vn_Animation(const vn_Animation&) = delete;
    vn_Animation& operator=(const vn_Animation&) = delete;

    // Identity (copied with the instance). The handle's serial sits with the kind and the values:
    // each frame's walk reads them together.
    CSceneMgr* scene = nullptr;
    int kind = -1;
    uint64_t serial = 0;
    std::string name; // the own name; empty: none
    vn_ParamList params;
    D3DXMATRIX transform;
    std::unique_ptr<vn_BlendMatrices> blendMatrices;

    // Run state (the run cycle and activation).
    uint32_t LastClock = 0; // scene clock at the last timing step; 0: not yet sampled
    int32_t Elapsed = 0;    // ms into the current cycle
    bool Reverse = false;
    bool Hold = false; // frozen: skipped, no time accumulates
    int32_t RepeatsDone = 0;
    float LastAmounts[3] = {0, 0, 0};
    int32_t PickX = 0, PickY = 0;
    D3DXVECTOR3 WorkPoint{0, 0, 0};
    D3DXVECTOR3 MoveVector{0, 0, 0};
    int32_t ToggleState = 0; // 0 not started since the reset, 1 forward or on, -1 reversed or off
    int32_t DelayLeft = 0;   // ms
    bool Started = false;
    vn_SavedValue SavedValue;
    vn_ParamRef TargetValue;

    // Per-kind working state, typed: each family documents what it keeps here. Owned records go
    // in `keys` (Key Transform) and `kindData`; references in WorkRef; never a pointer in a word.
    int32_t WorkInt = 0;
    int32_t WorkValue = 0;
    float WorkFloat = 0.0f;
    uint8_t KindBytes[4] = {0, 0, 0, 0};
    float KindValue = 0.0f;
    vn_WorkRef WorkRef;
    std::unique_ptr<vn_TransformKeys> keys;
    std::unique_ptr<vn_KindData> kindData;

    std::unique_ptr<vn_RawRecord> record; // the scene line, when no reader parsed it
    vn_Image* image = nullptr;            // the image its image parameter names (held)

    // The kind and a fresh value list at the definitions' defaults; -1 or a kind outside the
    // table gives an empty list.
    void SetKind(int newKind);
    // A stopped deep copy of source: identity, parameters, name, transform, Key Transform keys.
    void CopyFrom(const vn_Animation& source);
    void Destroy();
    // The own name when set, "" for kind -1 or an unknown kind, else the kind's display name.
    std::string GetDisplayName() const;
    // The same without a copy; valid while the name is not changed.
    const char* DisplayNameText() const;
    // Brings the run state back to its construction values (the reset's common part).
    void ClearRunState();
    // The rest of an ANIMATION line after its keyword (behaviours/Animation.cpp); ReadAfterKind
    // when the kind field was read into `kind` already. False for a kind outside 0..70.
    bool Read(vn_FieldReader& reader, const vn_ReadContext& context);
    bool ReadAfterKind(vn_FieldReader& reader, const vn_ReadContext& context);

    // The run cycle and activation (behaviours/RunCycle.cpp, behaviours/Activation.cpp).
    bool Animate(vn_AnimateFlags& flags, bool& rebuilt, vn_Object* object);
    bool WaitStartDelay(int32_t delay);
    bool AdvanceClock(int action, int repeats, int32_t length, vn_Object* object);
    bool Start(int32_t delay, vn_Object* object, bool notifyOnly);
    void Stop(vn_Object* object);
    void Reset(vn_Object* object, bool& rebuildMesh, bool& recomputeBounds);
    void HandleActivationEvent(int event, bool& rebuild, vn_Object* object, vn_Object* other);
    bool ApplyActivationMode(int mode, int event, int32_t delay, int repeats, bool& rebuild,
                             vn_Object* object);
    bool IsBeyondActivationDistance(float distance, vn_Object* object);
};
