// TextureMaker.h - the procedural image maker: the operation registry, the image library of a
// scene, and the records of a procedural image (definition, layer items, registrations).
//
// One registry instance (the player window's) registers every operation; each scene manager owns
// a library instance that shares the registry's operation records. A procedural image is a named
// definition (size, format, background) with an ordered list of layer items, each naming one
// operation and carrying one parameter value per definition of that operation.
#pragma once

#include <climits>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Param.h"
#include "foundation/ParamList.h"
#include "gdi/Region.h"
#include "imagemaker/OpNumbers.h"

class CSceneMgr;
class CImageMgr;
class CTextureMaker;
struct vn_Image;
struct vn_ImageLayerItem;
struct vn_ProcImage;
struct vn_FileBuffer;
struct vn_ReadContext;
struct vn_ColorRamp;
struct vn_Curve;

using vn_ImageOpHandler = bool (*)(vn_ProcImage* image, vn_ImageLayerItem* item);

// The revision stamp counts seconds from this Unix time (1 February 2002 21:46:40 UTC).
inline constexpr int64_t kStampEpoch = 1012600000;
// How deep nested images and nested definition blocks may go; deeper ones are not drawn or read.
inline constexpr int kMaxNesting = 16;

// An image held by the maker: the image and the manager generation it was made in, so that an
// image freed by CImageMgr::FreeAllImages is never touched again.
struct vn_HeldImage
{
    vn_Image* image = nullptr;
    CImageMgr* manager = nullptr;
    uint32_t generation = 0;

    void Hold(vn_Image* img);
    // The image while its manager still holds it, else null (and the handle is cleared).
    vn_Image* Get();
    // Clears the keep-alive flag and releases the image (forced); the handle is then empty.
    void Release();
    // Hands the image over to the caller; the handle is then empty.
    vn_Image* Take();
};

// One registration: an operation or a separator, with its parameter definitions.
struct vn_ImageOpDef
{
    int32_t number = VN_IMGOP_SEPARATOR;
    int32_t alpha = 0;
    const char* name = nullptr; // operations have none; separators keep theirs
    int32_t reserved = 0;
    vn_ImageOpHandler handler = nullptr;
    std::vector<std::unique_ptr<vn_ParamDef>> parameters;
    std::string key; // the registration key (position in decimal)

    void FreeParameters() { parameters.clear(); }
};

struct vn_ImageLayerItem
{
    bool enabled = true;
    vn_ImageOpDef* operation = nullptr; // not owned
    vn_ProcImage* owner = nullptr;      // not owned
    std::string name;
    vn_ParamList params;
    vn_HeldImage snapshot;

    vn_ImageLayerItem() = default;
    vn_ImageLayerItem(const vn_ImageLayerItem&) = delete;
    vn_ImageLayerItem& operator=(const vn_ImageLayerItem&) = delete;
    ~vn_ImageLayerItem();

    // One fresh value per definition of the operation, made from its default text with the owner's
    // mean side as the reference size; nested images start empty at the owner's size.
    void InitParameters(CTextureMaker* maker);
    // A deep copy of source's values and flags for the owner (no snapshot).
    static std::unique_ptr<vn_ImageLayerItem> CopyFrom(const vn_ImageLayerItem& source, vn_ProcImage* owner);

    // Parameter readers: the value at the cursor, then the cursor moves on; past the last value 0,
    // false or null, and the cursor stays.
    int32_t NextInt();
    float NextFloat();
    bool NextBool();
    vn_Param* NextValue(); // points and pairs: value.i is x, second is y
    const char* NextText();
    vn_ColorRamp* NextRamp();
    vn_Curve* NextCurve();
    const vn_IntPointList* NextPoints();
    vn_ProcImage* NextImage();
    vn_Param* PeekItem() const;
};

struct vn_ProcImage
{
    uint8_t definitionFlag = 1;
    int32_t storedValue1 = INT_MIN;
    int32_t storedValue2 = INT_MIN;
    std::vector<std::unique_ptr<vn_ImageLayerItem>> items;
    std::string name;
    vn_HeldImage output;
    std::vector<float> working; // a field an operation keeps within one run
    int32_t width = 256;
    int32_t height = 256;
    uint32_t background = 0; // 0x00BBGGRR
    uint32_t secondColor = 0;
    int32_t format = 23; // D3DFMT_R5G6B5
    HRGN region = nullptr;
    bool inside = true;
    bool fitToRegion = false;
    int32_t stamp = 0;
    int32_t renderTime = 0;
    // The maker whose render is running (operations that look other definitions up read it).
    CTextureMaker* renderMaker = nullptr;
    // On while this definition renders: a definition is never rendered inside its own render (an
    // image that inserts itself, directly or through others, sees its output as drawn so far).
    bool rendering = false;

    vn_ProcImage() = default;
    vn_ProcImage(const vn_ProcImage&) = delete;
    vn_ProcImage& operator=(const vn_ProcImage&) = delete;
    ~vn_ProcImage();

    bool AppendItem(vn_ImageOpDef* operation, CTextureMaker* maker);
    // A new definition copied from source (name without one leading '~'); no output, region,
    // stamp or render time.
    static vn_ProcImage* CopyFrom(const vn_ProcImage& source);
    bool HasSceneRenderItem() const;
    bool ReferencesImage(const char* name) const;

    // ---- Rendering (ProcImage.cpp)
    bool Render(bool renderNested, vn_ImageLayerItem* startItem, int kind, CTextureMaker* maker,
                int mipLevels, int* counter);
    bool CreateOutputImage(int kind, int mipLevels);
    void FreeImages();
    bool ReferencedFileChanged(int32_t since) const;
    bool InRegion(int x, int y) const;
    void GetRegionRect(RECT* rect) const;
    void SetRegion(HRGN newRegion);
    // The output, made at the definition's size (texture, one level) when there is none.
    vn_Image* EnsureOutput();

    // ---- Shared drawing routines (OpDrawing.cpp)
    bool CompositeImage(vn_Image* source, const RECT* sourceRect, const POINT* destination, bool tile,
                        int opacity, bool skipBackground);
    std::vector<float> MakeBrightnessField(float* minimum, float* maximum, bool fill);
    bool PaintFieldThroughRamp(vn_ColorRamp* ramp, const float* values, float minimum, float maximum,
                               int opacity);
    bool WarpImageToQuad(vn_Image* destination, const POINT corners[4], vn_Image* source,
                         const RECT& sourceRect, int opacity);
    bool DrawRotatedImage(float angle, vn_Image* source, RECT sourceRect, POINT centre, bool tile,
                          int opacity, uint32_t keyColour, bool useKey);

private:
    bool RenderItems(bool renderNested, vn_ImageLayerItem* startItem, int kind, CTextureMaker* maker,
                     int* counter);
    void RenderNestedValues(vn_ImageLayerItem* item, int kind, CTextureMaker* maker, int* counter);
};

class CTextureMaker
{
public:
    // The registry (registry on, no owner) registers every operation; a library instance copies the
    // registry's operation map and list without owning them.
    CTextureMaker(CSceneMgr* owner, bool registry, const CTextureMaker* registryInstance = nullptr);
    ~CTextureMaker();
    CTextureMaker(const CTextureMaker&) = delete;
    CTextureMaker& operator=(const CTextureMaker&) = delete;

    vn_ProcImage* FindItem(const char* name) const;
    vn_ProcImage* CreateImage(const char* name);
    vn_ImageOpDef* FindOperation(int number) const;
    vn_ImageOpDef* FindOperationByKey(const char* key) const;
    void FreeImageDefinition(vn_ProcImage* image);
    void DeleteAllImages();
    bool IsImageReferenced(const char* name) const;
    // Removes the definitions no object of the owner scene uses and no definition references.
    int RemoveUnusedImages(bool onlyAtNames);
    // Reads definitions from text ("BT" block or definition file) into this library (ImageFiles.cpp).
    bool ReadImagesFile(vn_FileBuffer* buffer, vn_ProcImage* image, int* lineCounter,
                        vn_ReadContext* context = nullptr);

    // The text cached pixels are named after: the registry's own, a library's owner's file name.
    const std::string& CacheBaseName() const;
    // Whether an object of the owner scene uses an image asset of that name (CSceneMgr's asset
    // test, asset kind 5); without it nothing counts as used by objects.
    std::function<bool(CSceneMgr*, const char*)> imageAssetUsed;

    // The cache entry name of an image ("" without caching).
    std::string CacheEntryName(const char* imageName, const int* counter) const;

    const std::vector<vn_ImageOpDef*>& Operations() const { return *m_List; }
    const std::map<std::string, vn_ImageOpDef*>& OperationMap() const { return *m_Map; }
    const std::map<std::string, std::unique_ptr<vn_ProcImage>>& Images() const { return m_Images; }

    CSceneMgr* owner = nullptr;
    std::string cacheBaseName; // the registry's own copy; libraries follow the owner's file name
    bool keepSnapshots = false;
    bool skipBlock = false;
    vn_ImageLayerItem* currentItem = nullptr;
    bool registry = false;
    int32_t registrationCounter = 0;
    // During one top-level render: the nested image last rendered for each registered name.
    std::unique_ptr<std::map<std::string, vn_ProcImage*>> nestedByName;
    // Renders in progress on this maker (1 for a top-level render); one thread renders at a time.
    int renderDepth = 0;
    std::thread::id renderThread;
    // The reader's state of one ReadImagesFile call chain.
    int readDepth = 0;
    int messageBoxes = 0; // boxes shown by the current top-level read

    // Registration (the registry's constructor).
    vn_ImageOpDef* AddSeparator(const char* name, int reserved);
    vn_ImageOpDef* AddOperation(int number, vn_ImageOpHandler handler, const char* name, int reserved,
                                int alphaFlag);
    vn_ParamDef* AddParameter(int valueType, const char* name, const char* defaultText, float minimum,
                              float maximum);

private:
    void RegisterAll();
    std::string NextKey();

    std::map<std::string, std::unique_ptr<vn_ProcImage>> m_Images;
    std::map<std::string, vn_ImageOpDef*>* m_Map = nullptr;
    std::vector<vn_ImageOpDef*>* m_List = nullptr;
    std::vector<std::unique_ptr<vn_ImageOpDef>> m_Owned; // the registry's records
    vn_ImageOpDef* m_Current = nullptr;
};

// The player window's registry instance (null until it is made).
CTextureMaker* qk_ImageRegistry();
void qk_SetImageRegistry(CTextureMaker* registry);
// The library of a scene manager (null without one).
CTextureMaker* qk_SceneImageLibrary(CSceneMgr* scene);

// Installs the image maker's hooks: nested-image copies and frees of parameter values, the scene
// managers' libraries and the image-maker entries of the scene seam.
void qk_InstallImageMaker();

// The stored default text registered under a parameter key, or null (no texts are stored yet).
const char* qk_StoredDefaultText(const std::string& key);
