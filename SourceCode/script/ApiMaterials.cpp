// ApiMaterials.cpp - plug-in entries of the scene's materials and their texture stages, which
// cross the interface as the flat records vn_MaterialInfo and vn_TextureStageInfo, and the
// material slots of objects. Materials are named case-insensitively; "<Default>" is the scene's
// default material.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene/Materials.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"
#include "win32/Names.h"

namespace
{
// Compared without regard to case by the two delete entries, so "<default>" is refused as well.
constexpr const char* kDefaultMaterial = "<Default>";

// Null stands for three cases alike: no scene, a null name, and a name no material has. Callers
// can pass a plug-in's pointer straight in and test only the result.
vn_Material* FindMaterial(const char* name)
{
    CSceneMgr* scene = vn_ApiScene();
    return scene && name ? scene->FindMaterialByName(name) : nullptr;
}
// Indices count from 0 in the order of the scene's material list. The sign is tested before the
// cast to size_t, since a negative int would turn into a huge unsigned value.
vn_Material* MaterialAt(int index)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene || index < 0 || size_t(index) >= scene->materials.size()) return nullptr;
    return scene->materials[size_t(index)];
}

// A component 0..1 as a byte: clamped first, so a value outside the range saturates instead of
// wrapping, then times 255 truncated.
uint32_t ComponentByte(float c)
{
    // Written as a negated test so that NaN, which fails every comparison, also gives 0 and never
    // reaches the float-to-integer conversion below.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return uint32_t(c * 255.0f);
}
// Red goes in the lowest byte, giving 0x00BBGGRR; alpha is dropped. For example r = 1.0, g = 0.5,
// b = 0 gives 255, 127 (127.5 truncated) and 0, so 0x007FFF.
uint32_t ColourOf(const D3DCOLORVALUE& v)
{
    return ComponentByte(v.r) | (ComponentByte(v.g) << 8) | (ComponentByte(v.b) << 16);
}
// The reverse of ColourOf: 0x007FFF becomes r = 1.0, g = 127/255 (about 0.498), b = 0. The top
// byte is ignored and alpha is always 1, because the record's colours carry none.
D3DCOLORVALUE ValueOf(uint32_t colour)
{
    return {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
            float((colour >> 16) & 0xFF) / 255.0f, 1.0f};
}

// Overwrites the whole record, name included. A caller that looks the material up by the record's
// name must therefore have taken the name out first, as GetMaterial does.
void FillInfo(const vn_Material& material, vn_MaterialInfo* info)
{
    // Clearing first means padding and the unused tail of the name field reach the plug-in as
    // zeros, not as leftovers of its own memory.
    std::memset(info, 0, sizeof *info);
    vn_ApiCopyName(info->name, sizeof info->name, material.name.c_str());
    info->diffuse = ColourOf(material.deviceMaterial.Diffuse);
    info->ambient = ColourOf(material.deviceMaterial.Ambient);
    info->specular = ColourOf(material.deviceMaterial.Specular);
    info->emissive = ColourOf(material.deviceMaterial.Emissive);
    info->power = material.deviceMaterial.Power;
    info->stageCount = int32_t(material.stages.size());
    info->opacity = material.opacity;
    // The material keeps its switches as integers; comparing with 0 turns any nonzero value into a
    // plain true for the record, and WriteInfo turns it back into 1 or 0.
    info->additive = material.additive != 0;
    info->secondPercent = material.specularLevel;
    info->drawOption = material.twoSided != 0;
}
// Every field but the name and the stage count.
void WriteInfo(vn_Material* material, const vn_MaterialInfo& info)
{
    material->deviceMaterial.Diffuse = ValueOf(info.diffuse);
    material->deviceMaterial.Ambient = ValueOf(info.ambient);
    material->deviceMaterial.Specular = ValueOf(info.specular);
    material->deviceMaterial.Emissive = ValueOf(info.emissive);
    material->deviceMaterial.Power = info.power;
    material->opacity = info.opacity;
    material->additive = info.additive ? 1 : 0;
    material->specularLevel = info.secondPercent;
    material->twoSided = info.drawOption ? 1 : 0;
}

// ---- Materials

bool NewMaterial(const std::string& name, const vn_MaterialInfo* info)
{
    // The name is checked before CreateMaterial, so a refused call leaves the scene unchanged. The
    // lookup is what keeps names unique, and the lookups by name depend on that.
    CSceneMgr* scene = vn_ApiScene();
    if (!scene || name.empty() || scene->FindMaterialByName(name.c_str())) return false;
    vn_Material* material = scene->CreateMaterial();
    material->name = name;
    // Without a record the new material keeps the values CreateMaterial gave it.
    if (info) WriteInfo(material, *info);
    return true;
}
bool AddMaterial(const char* name)
{
    // The null test has to come first, since building a std::string from a null pointer is
    // undefined.
    return name && NewMaterial(name, nullptr);
}
bool AddMaterialFromInfo(const vn_MaterialInfo* info)
{
    // The name travels in a fixed-size field, so its size goes along with it to bound the read.
    return info && NewMaterial(vn_ApiNameFromField(info->name, sizeof info->name), info);
}
bool GetMaterial(vn_MaterialInfo* info)
{
    if (!info) return false;
    // The record is both key and result: its name field is read into a temporary string here, and
    // FillInfo then replaces the whole record, with the name in the material's own spelling.
    vn_Material* material = FindMaterial(vn_ApiNameFromField(info->name, sizeof info->name).c_str());
    if (!material) return false;
    FillInfo(*material, info);
    return true;
}
bool GetMaterialByIndex(int index, vn_MaterialInfo* info)
{
    vn_Material* material = info ? MaterialAt(index) : nullptr;
    if (!material) return false;
    FillInfo(*material, info);
    return true;
}
// The name only selects the material and is not written; renaming goes through SetMaterialByIndex.
// The stage count in the record is ignored.
bool SetMaterial(const vn_MaterialInfo* info)
{
    vn_Material* material =
        info ? FindMaterial(vn_ApiNameFromField(info->name, sizeof info->name).c_str()) : nullptr;
    if (!material) return false;
    WriteInfo(material, *info);
    return true;
}
bool SetMaterialByIndex(int index, const vn_MaterialInfo* info)
{
    vn_Material* material = info ? MaterialAt(index) : nullptr;
    if (!material) return false;
    const std::string name = vn_ApiNameFromField(info->name, sizeof info->name);
    // The lookup may return the material being edited, which is allowed: this lets a call keep the
    // name or change only its letter case. A match on a different material refuses the call before
    // anything is written.
    vn_Material* other = FindMaterial(name.c_str());
    if (name.empty() || (other && other != material)) return false; // a rename keeps names unique
    material->name = name;
    WriteInfo(material, *info);
    return true;
}
float GetMaterialOpacity(const char* name)
{
    vn_Material* material = FindMaterial(name);
    // A negative result marks a material that was not found, as 0 is an opacity a material can
    // have.
    return material ? material->opacity : -1.0f;
}
bool SetMaterialOpacity(const char* name, float opacity)
{
    vn_Material* material = FindMaterial(name);
    if (!material) return false;
    material->opacity = opacity;
    return true;
}
bool DeleteMaterialFromScene(const char* name)
{
    CSceneMgr* scene = vn_ApiScene();
    // The default material is refused by name before the lookup, whatever case the plug-in uses.
    if (!scene || !name || pl_CompareNoCase(name, kDefaultMaterial) == 0 || scene->materials.empty())
        return false;
    vn_Material* material = scene->FindMaterialByName(name);
    // DeleteMaterial takes the address of the pointer, so a local copy is handed over and is not
    // used again afterwards.
    return material && scene->DeleteMaterial(&material, nullptr, true);
}
int GetObjectNumberMaterials(vn_Object* object)
{
    object = vn_ApiObject(object);
    // -1 means the handle was refused, which keeps it apart from 0 for an object without material
    // slots.
    return object ? int(object->materials.size()) : -1;
}
bool GetObjectMaterialByIndex(vn_Object* object, int slot, vn_MaterialInfo* info)
{
    object = vn_ApiObject(object);
    if (!object || !info || slot < 0 || size_t(slot) >= object->materials.size()) return false;
    vn_Material* material = object->materials[size_t(slot)];
    // A slot can exist and still hold no material; that is reported as a failure and the record
    // stays untouched.
    if (!material) return false;
    FillInfo(*material, info);
    return true;
}
bool SetObjectMaterialByIndex(vn_Object* object, int slot, const char* name)
{
    object = vn_ApiObject(object);
    vn_Material* material = FindMaterial(name);
    // Only a negative slot is refused here. The upper end is left to the object's SetMaterial,
    // whose answer is returned.
    return object && material && slot >= 0 && object->SetMaterial(material, slot);
}

// ---- Texture stages

// Stage fields that travel as the record's two kept words.
int& WordA(vn_TextureStage& stage)
{
    return stage.coordSet;
}
int& WordB(vn_TextureStage& stage)
{
    return stage.blur;
}

// With withName false the name field keeps the bytes the caller put there, so a plug-in that asked
// by name gets its own spelling back; with true it receives the stage's name.
void FillStageInfo(vn_TextureStage& stage, vn_TextureStageInfo* info, bool withName)
{
    char name[sizeof info->name];
    // Saved before the memset below, which would otherwise wipe the caller's name.
    std::memcpy(name, info->name, sizeof name);
    std::memset(info, 0, sizeof *info);
    if (withName)
        vn_ApiCopyName(info->name, sizeof info->name, stage.name.c_str());
    else
        std::memcpy(info->name, name, sizeof name);
    vn_ApiCopyName(info->imageName, sizeof info->imageName, stage.imageName.c_str());
    info->kind = stage.kind;
    info->percent = stage.percent;
    info->wordA = WordA(stage);
    info->invert = stage.invert != 0;
    info->mirrorU = stage.mirrorU != 0;
    info->mirrorV = stage.mirrorV != 0;
    // keepU and keepV map to the stage's flipU and flipV without inversion; WriteStageInfo uses
    // the same pairing, and the two must be changed together.
    info->keepU = stage.flipU != 0;
    info->keepV = stage.flipV != 0;
    info->coordGeneration = stage.texGen;
    info->rotationCentreU = stage.rotCentreU;
    info->rotationCentreV = stage.rotCentreV;
    info->scaleU = stage.scaleU;
    info->scaleV = stage.scaleV;
    info->rotation = stage.rotation;
    info->magFilter = stage.magFilter;
    info->minFilter = stage.minFilter;
    info->mipFilter = stage.mipFilter;
    info->mipBias = stage.mipLodBias;
    info->maxAnisotropy = stage.maxAnisotropy;
    info->colourOp = stage.colorOp;
    info->wordB = WordB(stage);
}

// Which groups of fields a stage write takes.
struct StageWrite
{
    // Adding a stage from a record takes all three groups. Writing by stage name leaves out the
    // name, which served as the key. Writing by stage number takes the name but leaves the stage's
    // filters and the two kept words as they were.
    bool name, filters, words;
};
void WriteStageInfo(vn_TextureStage& stage, const vn_TextureStageInfo& info, StageWrite what)
{
    // The image name first; the stage's current image goes, so the new one loads on next use.
    stage.imageName = vn_ApiNameFromField(info.imageName, sizeof info.imageName);
    // Runs on each write, even when the image name is unchanged.
    stage.ReleaseImage(false);
    if (what.name) stage.name = vn_ApiNameFromField(info.name, sizeof info.name);
    stage.kind = info.kind;
    stage.percent = info.percent;
    stage.invert = info.invert ? 1 : 0;
    stage.mirrorU = info.mirrorU ? 1 : 0;
    stage.mirrorV = info.mirrorV ? 1 : 0;
    stage.flipU = info.keepU ? 1 : 0;
    stage.flipV = info.keepV ? 1 : 0;
    stage.texGen = info.coordGeneration;
    stage.rotCentreU = info.rotationCentreU;
    stage.rotCentreV = info.rotationCentreV;
    stage.scaleU = info.scaleU;
    stage.scaleV = info.scaleV;
    stage.rotation = info.rotation;
    if (what.filters)
    {
        stage.magFilter = info.magFilter;
        stage.minFilter = info.minFilter;
        stage.mipFilter = info.mipFilter;
    }
    stage.mipLodBias = info.mipBias;
    stage.maxAnisotropy = info.maxAnisotropy;
    stage.colorOp = info.colourOp;
    if (what.words)
    {
        WordA(stage) = info.wordA;
        WordB(stage) = info.wordB;
    }
}

// Stage numbers start at 1: with three stages, 1 to 3 are accepted and 1 gives stages[0]. The
// material still owns the stage, so the pointer must not be kept past a deletion.
vn_TextureStage* StageNumbered(vn_Material* material, int number)
{
    if (!material || number < 1 || size_t(number) > material->stages.size()) return nullptr;
    return material->stages[size_t(number - 1)].get();
}
// The first match in stage order wins, as nothing here stops two stages from sharing a name. Later
// ones can be reached only by number. Both callers pass the c_str of a string, so the name is
// never null.
vn_TextureStage* StageNamed(vn_Material* material, const char* name)
{
    if (!material) return nullptr;
    for (const auto& stage : material->stages)
        if (stage && pl_CompareNoCase(stage->name.c_str(), name) == 0) return stage.get();
    return nullptr;
}

// A ninth stage is refused, and the call says so.
bool AddMaterialTextureStage(const char* material, const char* stage)
{
    // An empty stage name is refused before the material is looked up, so no nameless stage is
    // added.
    vn_Material* m = stage && *stage ? FindMaterial(material) : nullptr;
    vn_TextureStage* added = m ? m->AddNewStage() : nullptr;
    if (!added) return false;
    added->name = stage;
    return true;
}
bool AddMaterialTextureStageFromInfo(const char* material, const vn_TextureStageInfo* info)
{
    vn_Material* m = info ? FindMaterial(material) : nullptr;
    const std::string name = info ? vn_ApiNameFromField(info->name, sizeof info->name) : std::string();
    // Tested before AddNewStage, so a refused record leaves no half-made stage behind. A null info
    // ends here too, because it makes m null.
    if (!m || name.empty()) return false;
    vn_TextureStage* added = m->AddNewStage();
    if (!added) return false;
    WriteStageInfo(*added, *info, {true, true, true});
    return true;
}
bool GetMaterialTextureStageByIndex(const char* material, int number, vn_TextureStageInfo* info)
{
    vn_TextureStage* stage = info ? StageNumbered(FindMaterial(material), number) : nullptr;
    if (!stage) return false;
    FillStageInfo(*stage, info, true);
    return true;
}
bool GetMaterialTextureStage(const char* material, vn_TextureStageInfo* info)
{
    if (!info) return false;
    vn_TextureStage* stage =
        StageNamed(FindMaterial(material), vn_ApiNameFromField(info->name, sizeof info->name).c_str());
    if (!stage) return false;
    FillStageInfo(*stage, info, false);
    return true;
}
bool SetMaterialTextureStage(const char* material, const vn_TextureStageInfo* info)
{
    if (!info) return false;
    vn_TextureStage* stage =
        StageNamed(FindMaterial(material), vn_ApiNameFromField(info->name, sizeof info->name).c_str());
    if (!stage) return false;
    WriteStageInfo(*stage, *info, {false, true, true});
    return true;
}
bool SetMaterialTextureStageByIndex(const char* material, int number, const vn_TextureStageInfo* info)
{
    vn_TextureStage* stage = info ? StageNumbered(FindMaterial(material), number) : nullptr;
    if (!stage) return false;
    WriteStageInfo(*stage, *info, {true, false, false});
    return true;
}
bool SetStageImageByIndex(const char* material, int number, const char* image)
{
    vn_TextureStage* stage = image ? StageNumbered(FindMaterial(material), number) : nullptr;
    if (!stage) return false;
    // Same order as in WriteStageInfo: the new name is in place before the old image is released.
    // The other fields of the stage stay as they are.
    stage->imageName = image;
    stage->ReleaseImage(false);
    return true;
}

// The index here starts at 0, unlike the stage numbers of the other entries: index 0 deletes the
// stage they call number 1. Stages behind the deleted one move down by one, so numbers a plug-in
// remembers for them no longer fit.
bool DeleteStageByIndex(const char* material, int index)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene || !material || pl_CompareNoCase(material, kDefaultMaterial) == 0) return false;
    vn_Material* m = scene->FindMaterialByName(material);
    if (!m || index < 0 || size_t(index) >= m->stages.size()) return false;
    // Free has to run while the list still holds the stage; erase then drops the entry, and the
    // material's users are refreshed last so that they see the shortened list.
    m->stages[size_t(index)]->Free();
    m->stages.erase(m->stages.begin() + index);
    scene->RefreshMaterialUsers(m, false);
    return true;
}
} // namespace

// Fills only the slots named below and leaves the rest of the table alone, so the table must reach
// at least to the highest of them. A new entry needs its own line here to become callable.
void vn_FillMaterialEntries(vn_ApiEntry* table)
{
    // The parameter is auto because the entries have different signatures; vn_ApiEntryOf brings
    // each to the table's common entry type.
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_AddMaterial, &AddMaterial);
    put(VN_SLOT_AddMaterialFromInfo, &AddMaterialFromInfo);
    put(VN_SLOT_GetMaterial, &GetMaterial);
    put(VN_SLOT_GetMaterialByIndex, &GetMaterialByIndex);
    put(VN_SLOT_SetMaterial, &SetMaterial);
    put(VN_SLOT_SetMaterialByIndex, &SetMaterialByIndex);
    put(VN_SLOT_GetMaterialOpacity, &GetMaterialOpacity);
    put(VN_SLOT_SetMaterialOpacity, &SetMaterialOpacity);
    put(VN_SLOT_DeleteMaterialFromScene, &DeleteMaterialFromScene);
    put(VN_SLOT_GetObjectNumberMaterials, &GetObjectNumberMaterials);
    put(VN_SLOT_GetObjectMaterialByIndex, &GetObjectMaterialByIndex);
    put(VN_SLOT_SetObjectMaterialByIndex, &SetObjectMaterialByIndex);
    put(VN_SLOT_AddMaterialTextureStage, &AddMaterialTextureStage);
    put(VN_SLOT_AddMaterialTextureStageFromInfo, &AddMaterialTextureStageFromInfo);
    put(VN_SLOT_GetMaterialTextureStageByIndex, &GetMaterialTextureStageByIndex);
    put(VN_SLOT_GetMaterialTextureStage, &GetMaterialTextureStage);
    put(VN_SLOT_SetMaterialTextureStage, &SetMaterialTextureStage);
    put(VN_SLOT_SetMaterialTextureStageByIndex, &SetMaterialTextureStageByIndex);
    put(VN_SLOT_SetStageImageByIndex, &SetStageImageByIndex);
    put(VN_SLOT_DeleteStageByIndex, &DeleteStageByIndex);
}
