// TextureMaker.cpp - the registry and library instances, definitions, layer items and their copies.
#include "imagemaker/TextureMaker.h"

#include <cstdio>
#include <cstring>

#include "foundation/AppContext.h"
#include "foundation/FileNames.h"
#include "foundation/Utility.h"
#include "images/ImageMgr.h"
#include "imagemaker/Registration.h"
#include "imagemaker/Ops.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"

// ---- Held images

void vn_HeldImage::Hold(vn_Image* img)
{
    // Only the handle changes here: an image held before is overwritten without being released, so
    // a caller that still owns one must call Release first.
    image = img;
    manager = qk_ImageMgr();
    generation = manager ? manager->generation : 0;
}

// All other access to a held image goes through here, since the raw pointer alone cannot tell
// whether the manager has freed the image meanwhile.
vn_Image* vn_HeldImage::Get()
{
    // The order of the tests matters: the stored manager is compared by address before its
    // generation is read, so a manager that has been replaced is not dereferenced. The null test
    // covers the case where neither manager exists.
    if (image && (manager != qk_ImageMgr() || !manager || manager->generation != generation)) image = nullptr;
    return image;
}

void vn_HeldImage::Release()
{
    // A stale image makes Get return null, so the block is skipped and the handle is just emptied;
    // manager is known to be current and non-null inside the block.
    if (vn_Image* img = Get())
    {
        img->keepAlive = false;
        manager->ReleaseImage(&img, true);
    }
    image = nullptr;
}

vn_Image* vn_HeldImage::Take()
{
    // Unlike Release, this leaves keepAlive as it was; the new holder must clear it if the image
    // should become releasable.
    vn_Image* img = Get();
    image = nullptr;
    return img;
}

// ---- Layer items

vn_ImageLayerItem::~vn_ImageLayerItem()
{
    // vn_HeldImage has no destructor, so without this call the snapshot would stay with its
    // manager after the item is gone.
    snapshot.Release();
}

// Builds the values in definition order, value i for definition i. The Next readers depend on that
// order, because they find a value by cursor position alone.
void vn_ImageLayerItem::InitParameters(CTextureMaker*)
{
    const int n = operation ? int(operation->parameters.size()) : 0;
    params.AllocateItems(n);
    params.m_Cursor = 0;
    // The sum is halved in integers before the conversion: an owner of 256 by 129 gives 385 / 2 =
    // 192, hence 192.0. An item without an owner uses 256.
    const float size = owner ? float((owner->width + owner->height) / 2) : 256.0f;
    for (int i = 0; i < n; ++i)
    {
        vn_ParamDef* def = operation->parameters[i].get();
        vn_Param* value = params.GetItem(i);
        value->definition = def;
        value->valueType = def->valueType;
        if (def->valueType == VN_PT_PROCIMAGE)
        {
            // The default text names what a user would start from; the nested image starts empty.
            delete value->image;
            // The parameter value owns this image; it is later copied and freed through the hooks
            // in ImageMakerRecords.
            auto* nested = new vn_ProcImage;
            // The comma joins both assignments under the one if. Without an owner the nested image
            // keeps its default of 256 by 256.
            if (owner) nested->width = owner->width, nested->height = owner->height;
            value->image = nested;
            continue;
        }
        // A stored text takes precedence; when the lookup gives null, the definition's own default
        // is parsed.
        const char* stored = qk_StoredDefaultText(def->key);
        value->SetFromText(stored ? stored : def->defaultText, size);
    }
}

// The operation pointer is shared with the source, not cloned, so the copy also depends on the
// registry's records staying alive. The owner is the one passed in, as the source's owner would be
// the wrong parent.
std::unique_ptr<vn_ImageLayerItem> vn_ImageLayerItem::CopyFrom(const vn_ImageLayerItem& source,
                                                               vn_ProcImage* owner)
{
    auto item = std::make_unique<vn_ImageLayerItem>();
    item->enabled = source.enabled;
    item->operation = source.operation;
    item->owner = owner;
    item->name = source.name;
    item->params.CopyFrom(source.params);
    return item;
}

vn_Param* vn_ImageLayerItem::PeekItem() const
{
    // The cursor equals Count() once the last value has been read: with three values, cursors 0 to
    // 2 give a value and 3 gives null.
    return params.m_Cursor < params.Count() ? params.GetItem(params.m_Cursor) : nullptr;
}

// Every typed reader below advances through this method, so one call of any of them uses up
// exactly one value.
vn_Param* vn_ImageLayerItem::NextValue()
{
    vn_Param* value = PeekItem();
    if (value) ++params.m_Cursor;
    return value;
}

// The value's type is not checked, here or in the other typed readers, so an operation must call
// them in the order of its registered parameters. A 0 may be a stored value or the end of the
// list; PeekItem tells the two apart.
int32_t vn_ImageLayerItem::NextInt()
{
    const vn_Param* v = NextValue();
    return v ? v->value.i : 0;
}

float vn_ImageLayerItem::NextFloat()
{
    const vn_Param* v = NextValue();
    return v ? v->value.f : 0.0f;
}

bool vn_ImageLayerItem::NextBool()
{
    const vn_Param* v = NextValue();
    return v && v->value.b != 0;
}

// The returned pointer is the value's own text, not a copy, and must not outlive the value. The
// same holds for the ramp, curve, points and image readers.
const char* vn_ImageLayerItem::NextText()
{
    const vn_Param* v = NextValue();
    return v ? v->text : nullptr;
}

vn_ColorRamp* vn_ImageLayerItem::NextRamp()
{
    const vn_Param* v = NextValue();
    return v ? v->ramp : nullptr;
}

vn_Curve* vn_ImageLayerItem::NextCurve()
{
    const vn_Param* v = NextValue();
    return v ? v->curve : nullptr;
}

const vn_IntPointList* vn_ImageLayerItem::NextPoints()
{
    const vn_Param* v = NextValue();
    return v ? v->points : nullptr;
}

vn_ProcImage* vn_ImageLayerItem::NextImage()
{
    const vn_Param* v = NextValue();
    return v ? v->image : nullptr;
}

// ---- Definitions

vn_ProcImage::~vn_ProcImage()
{
    items.clear(); // values free their nested images, items their snapshots
    // The held output needs an explicit release, as the handle does nothing on destruction.
    output.Release();
    SetRegion(nullptr);
}

// On a null argument nothing is appended and the answer is false. The new item goes to the end of
// the list and is owned by this definition.
bool vn_ProcImage::AppendItem(vn_ImageOpDef* operation, CTextureMaker* maker)
{
    if (!operation || !maker) return false;
    auto item = std::make_unique<vn_ImageLayerItem>();
    item->operation = operation;
    // Must be set before InitParameters, which takes the reference size and the size of nested
    // images from the owner.
    item->owner = this;
    // A std::string cannot be assigned from null, and the operations added by RegisterAll have no
    // name, so their items start with an empty one.
    if (operation->name) item->name = operation->name;
    item->InitParameters(maker);
    items.push_back(std::move(item));
    return true;
}

// The result is allocated with new and belongs to the caller.
vn_ProcImage* vn_ProcImage::CopyFrom(const vn_ProcImage& source)
{
    auto* copy = new vn_ProcImage;
    // Just one tilde is dropped: "~wood" becomes "wood", and "~~wood" becomes "~wood".
    copy->name = !source.name.empty() && source.name[0] == '~' ? source.name.substr(1) : source.name;
    copy->width = source.width;
    copy->height = source.height;
    copy->background = source.background;
    copy->secondColor = source.secondColor;
    copy->definitionFlag = source.definitionFlag;
    copy->format = source.format;
    copy->storedValue1 = source.storedValue1;
    copy->storedValue2 = source.storedValue2;
    for (const auto& item : source.items)
        copy->items.push_back(vn_ImageLayerItem::CopyFrom(*item, copy));
    return copy;
}

namespace
{
// Calls visit on every value of every item of image and of its nested images; stops when visit
// answers true, and answers the same. Nesting deeper than kMaxNesting is not followed.
template <typename Visit> bool AnyValue(const vn_ProcImage& image, Visit&& visit, int depth = 0)
{
    // The outermost image has depth 0, so levels 0 to 15 are visited and a sixteenth level of
    // nesting is left out.
    if (depth >= kMaxNesting) return false;
    for (const auto& item : image.items)
        for (int i = 0; i < item->params.Count(); ++i)
        {
            const vn_Param* value = item->params.GetItem(i);
            // The value itself is visited before its nested image is entered, so visit can settle
            // the answer without the descent.
            if (visit(*item, *value)) return true;
            if (value->valueType == VN_PT_PROCIMAGE && value->image &&
                AnyValue(*value->image, visit, depth + 1))
                return true;
        }
    return false;
}
} // namespace

// Disabled items count as well, since only the operation number is tested.
bool vn_ProcImage::HasSceneRenderItem() const
{
    // The image's own items are tested directly because AnyValue reports values, and an item
    // without parameters would go unnoticed. Nested images are covered by calling this method on
    // each of them.
    for (const auto& item : items)
        if (item->operation && (item->operation->number == VN_IMGOP_SCENE_SNAPSHOT ||
                                item->operation->number == VN_IMGOP_CAMERA_VIEW))
            return true;
    return AnyValue(
        *this, [](const vn_ImageLayerItem&, const vn_Param& value)
        { return value.valueType == VN_PT_PROCIMAGE && value.image && value.image->HasSceneRenderItem(); });
}

// Looks at image-name values in this definition and its nested images, whether or not their items
// are enabled. A definition that names itself therefore references itself.
bool vn_ProcImage::ReferencesImage(const char* wanted) const
{
    if (!wanted) return false;
    return AnyValue(*this,
                    [wanted](const vn_ImageLayerItem&, const vn_Param& value)
                    {
                        if (value.valueType != VN_PT_IMAGENAME || !value.text) return false;
                        char plain[MAX_PATH];
                        // The stored text can carry an asset tag, so the plain name is split off
                        // first; comparing the raw text would miss tagged references. The
                        // comparison is case-sensitive.
                        qk_SplitAssetTag(plain, sizeof plain, value.text);
                        return std::strcmp(plain, wanted) == 0;
                    });
}

// ---- The maker

namespace
{
// Not an owning pointer: whoever made the registry deletes it, and the destructor then clears
// this.
CTextureMaker* g_Registry = nullptr;
}

CTextureMaker* qk_ImageRegistry()
{
    return g_Registry;
}

void qk_SetImageRegistry(CTextureMaker* registry)
{
    g_Registry = registry;
}

const char* qk_StoredDefaultText(const std::string&)
{
    return nullptr;
}

CTextureMaker::CTextureMaker(CSceneMgr* owner_, bool registry_, const CTextureMaker* registryInstance)
    : owner(owner_), registry(registry_)
{
    if (registry)
    {
        // Libraries borrow these two containers by pointer, and the definitions in them point at
        // records in m_Owned, so the registry must outlive every library made from it.
        m_Map = new std::map<std::string, vn_ImageOpDef*>;
        m_List = new std::vector<vn_ImageOpDef*>;
        // A default only: MakeImageRegistry replaces it when it is given a non-empty name. A base
        // of "player" gives "player.tdf".
        cacheBaseName = qk_App().settings.exeBaseName + ".tdf";
        RegisterAll();
        return;
    }
    if (!registryInstance) registryInstance = qk_ImageRegistry();
    if (registryInstance)
    {
        m_Map = registryInstance->m_Map;
        m_List = registryInstance->m_List;
    }
    else
    {
        // Without a registry the library holds definitions whose items cannot be read.
        vn_LogMessage("Image library made before the image maker's registry: no operations");
        // Shared empty containers keep m_Map and m_List non-null, so the lookups and accessors
        // need no null test. They are static and not deleted by the destructor, which frees
        // containers for a registry only.
        static std::map<std::string, vn_ImageOpDef*> noMap;
        static std::vector<vn_ImageOpDef*> noList;
        m_Map = &noMap;
        m_List = &noList;
    }
}

CTextureMaker::~CTextureMaker()
{
    // Images go first, while the operation records their items and values point to still exist.
    DeleteAllImages();
    if (registry)
    {
        for (auto& record : m_Owned)
            record->FreeParameters();
        delete m_Map;
        delete m_List;
        // Another registry may have been installed since; its pointer must stay.
        if (g_Registry == this) g_Registry = nullptr;
    }
}

std::string CTextureMaker::NextKey()
{
    // Separators and operations draw from the same counter. RegisterAll gives none of them a
    // usable name, so the keys run "0", "1", "2" and equal the registration positions.
    return std::to_string(registrationCounter++);
}

vn_ImageOpDef* CTextureMaker::AddSeparator(const char* name, int reserved)
{
    auto record = std::make_unique<vn_ImageOpDef>();
    record->number = VN_IMGOP_SEPARATOR;
    // Only the pointer is kept, so the text must live as long as the record; AddOperation has the
    // same rule.
    record->name = name;
    record->reserved = reserved;
    // A null, empty or single-space name cannot identify a separator, so it gets a numbered key
    // instead.
    record->key = (!name || !*name || std::strcmp(name, " ") == 0) ? NextKey() : std::string(name);
    vn_ImageOpDef* raw = record.get();
    (*m_Map)[raw->key] = raw;
    // The list keeps each record in order, while the map holds one record per key: registering a
    // key again replaces the earlier map entry but not the list entry.
    m_List->push_back(raw);
    m_Owned.push_back(std::move(record));
    return raw;
}

vn_ImageOpDef* CTextureMaker::AddOperation(int number, vn_ImageOpHandler handler, const char* name,
                                           int reserved, int alphaFlag)
{
    auto record = std::make_unique<vn_ImageOpDef>();
    record->number = number;
    record->handler = handler;
    record->name = name;
    record->reserved = reserved;
    record->alpha = alphaFlag;
    record->key = name ? std::string(name) : NextKey();
    vn_ImageOpDef* raw = record.get();
    (*m_Map)[raw->key] = raw;
    m_List->push_back(raw);
    m_Owned.push_back(std::move(record));
    // Makes this operation the target of the AddParameter calls that follow.
    m_Current = raw;
    return raw;
}

vn_ParamDef* CTextureMaker::AddParameter(int valueType, const char* name, const char* defaultText,
                                         float minimum, float maximum)
{
    // There is no target before the first operation, nor after RegisterAll has finished.
    if (!m_Current) return nullptr;
    char key[256];
    // Null names are spelled out because printing a null string with %s is undefined. An unnamed
    // parameter of type 3 on an unnamed operation gets "IM(null)(null)3"; longer keys are cut at
    // 255 characters.
    std::snprintf(key, sizeof key, "IM%s%s%i", m_Current->name ? m_Current->name : "(null)",
                  name ? name : "(null)", valueType);
    auto def = std::make_unique<vn_ParamDef>();
    def->Init(valueType, name, defaultText, key, minimum, maximum, 0);
    vn_ParamDef* raw = def.get();
    m_Current->parameters.push_back(std::move(def));
    return raw;
}

void CTextureMaker::RegisterAll()
{
    int position = 0;
    for (const vn_OpRegistration& reg : qk_OpRegistrations())
    {
        if (reg.number == VN_IMGOP_SEPARATOR)
            AddSeparator(" ", 0);
        else
        {
            // The position counts separators too, so position 0 gives 0, positions 1 to 16 give 1,
            // and 17 onwards give 0.
            const int alpha = position >= kFirstAlphaPosition && position <= kLastAlphaPosition ? 1 : 0;
            AddOperation(reg.number, qk_ImageOpHandlerFor(reg.number), nullptr, 0, alpha);
            for (int i = 0; i < reg.paramCount; ++i)
            {
                const vn_OpParamRow& row = reg.params[i];
                AddParameter(row.valueType, row.name, row.defaultText ? row.defaultText : "", row.minimum,
                             row.maximum);
            }
        }
        ++position;
    }
    // Stops a later AddParameter from extending the last operation of the table.
    m_Current = nullptr;
}

vn_ProcImage* CTextureMaker::FindItem(const char* name) const
{
    // An empty name finds nothing here, even though CreateImage accepts one and stores it under
    // "".
    if (!name || !*name) return nullptr;
    auto it = m_Images.find(name);
    return it == m_Images.end() ? nullptr : it->second.get();
}

// Answers null when the name is taken and leaves the existing definition alone. The library owns
// the new one; the returned pointer holds until the definition is removed.
vn_ProcImage* CTextureMaker::CreateImage(const char* name)
{
    if (!name) name = "";
    if (m_Images.count(name)) return nullptr;
    auto image = std::make_unique<vn_ProcImage>();
    image->name = name;
    vn_ProcImage* raw = image.get();
    m_Images[name] = std::move(image);
    return raw;
}

vn_ImageOpDef* CTextureMaker::FindOperation(int number) const
{
    // The list is walked to its end so that a number registered twice finds its later record.
    vn_ImageOpDef* found = nullptr;
    for (vn_ImageOpDef* record : *m_List)
        if (record->number == number) found = record;
    return found;
}

vn_ImageOpDef* CTextureMaker::FindOperationByKey(const char* key) const
{
    if (!key) return nullptr;
    auto it = m_Map->find(key);
    return it == m_Map->end() ? nullptr : it->second;
}

// Empties the definition but does not delete it or touch its map entry, so callers erase the entry
// themselves.
void CTextureMaker::FreeImageDefinition(vn_ProcImage* image)
{
    if (!image) return;
    image->items.clear();
    image->name.clear();
    image->output.Release();
    image->SetRegion(nullptr);
}

void CTextureMaker::DeleteAllImages()
{
    for (auto& [name, image] : m_Images)
        FreeImageDefinition(image.get());
    m_Images.clear();
}

// The named image is among those searched, so a definition that references itself counts as
// referenced.
bool CTextureMaker::IsImageReferenced(const char* name) const
{
    for (const auto& [key, image] : m_Images)
        if (image && image->ReferencesImage(name)) return true;
    return false;
}

int CTextureMaker::RemoveUnusedImages(bool onlyAtNames)
{
    // Names are gathered first and erased afterwards: erasing inside the loop would invalidate its
    // iterator, and the reference test must see the whole library. If unused A references B, one
    // call removes A and returns 1; B goes only on the next call.
    std::vector<std::string> unused;
    for (const auto& [name, image] : m_Images)
    {
        // The definition with the empty name is not removed by this method.
        if (!image || name.empty()) continue;
        if (onlyAtNames && name[0] != '@') continue;
        if (imageAssetUsed && imageAssetUsed(owner, name.c_str())) continue;
        if (IsImageReferenced(name.c_str())) continue;
        unused.push_back(name);
    }
    for (const std::string& name : unused)
    {
        auto it = m_Images.find(name);
        FreeImageDefinition(it->second.get());
        m_Images.erase(it);
    }
    return int(unused.size());
}

const std::string& CTextureMaker::CacheBaseName() const
{
    // The registry uses its own text even after SetImageRegistryOwner has given it an owner. A
    // library without an owner falls back to its own cacheBaseName, empty unless someone sets it.
    return !registry && owner ? owner->SceneFileName() : cacheBaseName;
}

std::string CTextureMaker::CacheEntryName(const char* imageName, const int* counter) const
{
    const std::string& base = CacheBaseName();
    if (base.empty()) return {};
    std::string entry = base + "_" + (imageName ? imageName : "");
    // The suffix starts at the second image: base "data\town", image "wood" and counter 3 give
    // "data_town_wood_3", while a null counter or 1 gives "data_town_wood".
    if (counter && *counter > 1) entry += "_" + std::to_string(*counter);
    // Runs over the finished entry, so backslashes from the base and from the image name are both
    // replaced.
    for (char& c : entry)
        if (c == '\\') c = '_';
    return entry;
}

// ---- Hooks

CTextureMaker* qk_SceneImageLibrary(CSceneMgr* scene)
{
    return scene ? scene->textureMaker : nullptr;
}

namespace
{
// Renders a definition on request and hands the pixels to the caller. On failure it returns null
// and leaves fileTime and fileSize unwritten.
vn_Image* RenderForAcquisition(CSceneMgr* scene, const char* name, int kind, int mipLevels, bool lookInScene,
                               bool, int* fileTime, int* fileSize)
{
    CTextureMaker* maker = lookInScene ? qk_SceneImageLibrary(scene) : qk_ImageRegistry();
    vn_ProcImage* definition = maker ? maker->FindItem(name) : nullptr;
    if (!definition) return nullptr;
    int counter = 0;
    vn_Image* img = nullptr;
    // The output is taken before FreeImages runs, so that call finds the handle empty and cannot
    // reach the image being returned.
    if (definition->Render(true, nullptr, kind, maker, mipLevels, &counter)) img = definition->output.Take();
    definition->FreeImages();
    if (!img) return nullptr;
    // Clears the flag that Take leaves alone, so the image can be released like others once the
    // caller is done.
    img->keepAlive = false;
    // A rendered image has no file, so the definition's revision stamp and the byte size of the
    // top level stand in for time and size.
    if (fileTime) *fileTime = definition->stamp;
    if (fileSize) *fileSize = img->level0Bytes;
    return img;
}

vn_ProcImage* FindDefinition(CSceneMgr* scene, const char* name, int set)
{
    // Set 1 means the scene's library; any other number means the registry.
    CTextureMaker* maker = set == 1 ? qk_SceneImageLibrary(scene) : qk_ImageRegistry();
    return maker ? maker->FindItem(name) : nullptr;
}

// The nested images of parameter values are the image maker's records.
class ImageMakerRecords final : public vn_ParamRecordOps
{
public:
    // The copy is made with new and FreeImage uses delete, so the two must change together.
    vn_ProcImage* CopyImage(const vn_ProcImage& source) override { return vn_ProcImage::CopyFrom(source); }
    void FreeImage(vn_ProcImage* image) override { delete image; }
};

class ImageMakerSceneSeam final : public vn_SceneImageMaker
{
public:
    CTextureMaker* MakeImageLibrary(CSceneMgr* scene) override
    {
        // No registry instance is passed, so the constructor takes the installed one. The registry
        // has to be installed before the first library, which would otherwise keep the empty
        // operation lists for its whole life.
        auto* library = new CTextureMaker(scene, false);
        // An image counts as used when a top-level object of the owner scene (or its subtree)
        // uses it as an image asset.
        library->imageAssetUsed = [](CSceneMgr* owner, const char* name)
        {
            if (!owner) return false;
            // Stops at the first object that uses the name; a library without an owner scene
            // reports no use.
            for (vn_Object* object : owner->Objects())
                if (owner->IsAssetReferenced(name, VN_ASSET_SC, object)) return true;
            return false;
        };
        return library;
    }
    CTextureMaker* MakeImageRegistry(const char* cacheBaseName) override
    {
        auto* registry = new CTextureMaker(nullptr, true);
        if (cacheBaseName && *cacheBaseName) registry->cacheBaseName = cacheBaseName;
        qk_SetImageRegistry(registry);
        return registry;
    }
    void SetImageRegistryOwner(CTextureMaker* registry, CSceneMgr* owner) override
    {
        registry->owner = owner;
    }
    // Only the definitions go; the maker and its operation lists stay usable.
    void ClearImageLibrary(CTextureMaker* maker) override { maker->DeleteAllImages(); }
    void FreeImageLibrary(CTextureMaker* maker) override { delete maker; }
    bool ReadsImageBlocks() override { return true; }
    bool ReadImageBlock(CSceneMgr* scene, vn_FileBuffer* buffer, int* lineCounter,
                        vn_ReadContext* context) override
    {
        CTextureMaker* maker = qk_SceneImageLibrary(scene);
        // A scene without a library answers false and the buffer is not read.
        return maker && maker->ReadImagesFile(buffer, nullptr, lineCounter, context);
    }
    vn_Image* RenderProcImage(CSceneMgr* scene, const char* name, int kind, int mipLevels, bool lookInScene,
                              bool useDefinitionMap, int* fileTime, int* fileSize) override
    {
        return RenderForAcquisition(scene, name, kind, mipLevels, lookInScene, useDefinitionMap, fileTime,
                                    fileSize);
    }
    vn_ProcImage* FindImageDefinition(CSceneMgr* scene, const char* name, int set) override
    {
        return FindDefinition(scene, name, set);
    }
    bool SceneHasProcImage(CSceneMgr* scene, const char* name) override
    {
        CTextureMaker* maker = qk_SceneImageLibrary(scene);
        return maker && maker->FindItem(name) != nullptr;
    }
    int RemoveUnusedImages(CSceneMgr* scene, bool onlyAtNames) override
    {
        CTextureMaker* maker = qk_SceneImageLibrary(scene);
        return maker ? maker->RemoveUnusedImages(onlyAtNames) : 0;
    }
    // A scene's own definition that snapshots or views a scene waits for the scene's objects.
    bool ImageRendersScene(CSceneMgr* scene, const char* name) override
    {
        if (!scene || !name || !*name) return false;
        // Only the scene's own library is searched, so a name found just in the registry answers
        // false.
        const vn_ProcImage* definition = FindDefinition(scene, name, 1);
        return definition && definition->HasSceneRenderItem();
    }
};
} // namespace

void qk_InstallImageMaker()
{
    // Both hook objects are static because the setters receive only their addresses, which must
    // stay valid after this function returns.
    static ImageMakerRecords records;
    qk_SetParamRecordOps(&records);
    static ImageMakerSceneSeam seam;
    qk_SetSceneImageMaker(&seam);
}
