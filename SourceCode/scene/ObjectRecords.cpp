// ObjectRecords.cpp - the OBJECT and OBJVARS records of the scene file: an object's kind, name,
// flags, format, colours, distances, physics values, collision volume, inventory sizes, material
// slots, matrix and parameter values, and its display settings.
//
// Every field is read in file order with the file version's gates; a line that ends early leaves
// the remaining fields at 0, as the field reader gives them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/FieldReader.h"
#include "foundation/FileNames.h"
#include "foundation/ReadContext.h"
#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/LoadRequest.h"
#include "scene/SceneMgr.h"

namespace
{
// A far distance written this way (the editor's "no limit") and a zero far distance mean none.
constexpr char kNoFarLimitText[] = "9.99998e+007";
constexpr float kNoFarLimit = 1e12f;
constexpr float kZeroDistance = 0.00001f;

// Flags an OBJECT record may carry; the others belong to the running object.
constexpr uint32_t kStoredFlagMask = 0x0807FFFF;

bool NearZero(float value)
{
    return value > -kZeroDistance && value < kZeroDistance;
}

// Three colour components, each cut to 0..255, as 0xFF000000 + r x 65536 + g x 256 + b.
uint32_t ReadArgbColour(vn_FieldReader& reader)
{
    int rgb[3] = {0, 0, 0};
    for (int& c : rgb)
    {
        reader.ReadInt(&c);
        c = std::clamp(c, 0, 255);
    }
    return 0xFF000000u + uint32_t(rgb[0]) * 65536u + uint32_t(rgb[1]) * 256u + uint32_t(rgb[2]);
}

// A usable merge prefix: merging, names not kept, the prefix neither empty nor "~...".
bool MergePrefixApplies(const vn_ReadContext& context)
{
    return context.merging && !context.keepNames && !context.mergePrefix.empty() &&
           context.mergePrefix[0] != '~';
}

// Moves bit `from` to bit `to` when it is set.
void MoveFlag(uint32_t& flags, uint32_t from, uint32_t to)
{
    if (!(flags & from)) return;
    flags &= ~from;
    flags |= to;
}

// A format the store can hold: a known position type and at most eight coordinate sets.
bool UsableFvf(uint32_t fvf)
{
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: break;
    default: return false;
    }
    return ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) <= 8;
}

void SetParamFloat(vn_ParamList& params, int index, float value)
{
    if (vn_Param* param = params.GetItem(index)) param->value.f = value;
}

float ParamFloat(const vn_ParamList& params, int index)
{
    const vn_Param* param = params.GetItem(index);
    return param ? param->value.f : 0.0f;
}

// The value type of a parameter is its definition's; the version fix writes only floats and
// integers (the ninth value of the Pyramid is an integer in some tables).
void ZeroParam(vn_ParamList& params, int index)
{
    if (vn_Param* param = params.GetItem(index)) param->value.i = 0;
}
} // namespace

namespace
{
// The name field: "/" stands for the kind's name; sanitised; then the merge prefix. The prefix is
// clean already (an inserted scene's is sanitised when it is set, an External Ref's is its
// object's name): only its leading '@' would change, which marks what an External Ref loaded and
// is the form the names that refer to those objects take. An insert meeting the name in the scene
// marks the clash.
std::string ReadObjectName(vn_FieldReader& reader, const vn_ReadContext& context, CSceneMgr* scene,
                           const std::string& kindName)
{
    const char* field = reader.ReadField();
    std::string text;
    for (const char* p = field ? field : ""; *p; ++p)
        if (*p == '/')
            text += kindName;
        else
            text += *p;
    std::vector<char> sanitised(text.begin(), text.end());
    sanitised.push_back('\0');
    qk_SanitizeName(sanitised.data(), true);
    text = sanitised.data();
    if (MergePrefixApplies(context)) text = context.mergePrefix + "-" + text;
    const bool inserting = context.request && context.request->insert;
    if (scene && inserting && !text.empty() && scene->FindObjectByName(text.c_str()))
    {
        vn_LogMessage("OBJECT: an object named %s is already in the scene", text.c_str());
        context.insertClash = true;
    }
    return text;
}

// The flags with the corrections of old files.
void ReadObjectFlags(vn_FieldReader& reader, int version, uint32_t* flags, uint32_t* flags2)
{
    reader.ReadUInt(flags);
    if (version >= 137)
    {
        reader.ReadUInt(flags2);
        *flags2 &= ~uint32_t(VN_OF2_NOT_PICKABLE);
    }
    if (version < 78) *flags &= ~0x20000u;
    if (version < 5)
    {
        *flags &= ~uint32_t(0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x40000 | 0x80000 | 0x800000);
        MoveFlag(*flags, 0x100000, 0x1000);
        MoveFlag(*flags, 0x200000, 0x2000);
        MoveFlag(*flags, 0x1000000, 0x8000);
        MoveFlag(*flags, 0x2000000, 0x10000);
    }
    *flags &= kStoredFlagMask;
    if (version < 75) *flags &= ~uint32_t(VN_OF_MIRRORED);
}

// The far distance (the editor's "no limit" text and 0 mean none) and the near one.
void ReadObjectDistances(vn_FieldReader& reader, int version, vn_Object& o)
{
    o.farDistance = o.nearDistance = 0.0f;
    if (version >= 2)
    {
        const char* far = reader.ReadField();
        if (far && std::strncmp(far, kNoFarLimitText, sizeof kNoFarLimitText - 1) == 0)
            o.farDistance = kNoFarLimit;
        else if (far)
        {
            vn_FieldReader one;
            if (one.SetText(far)) one.ReadFloat(&o.farDistance);
        }
        if (NearZero(o.farDistance)) o.farDistance = kNoFarLimit;
    }
    if (version >= 27) reader.ReadFloat(&o.nearDistance);
}

// The physics values and the collision volume.
void ReadObjectPhysics(vn_FieldReader& reader, int version, vn_Object& o)
{
    if (version >= 82)
    {
        reader.ReadInt(&o.collisionShape);
        reader.ReadFloat(&o.friction);
        reader.ReadFloat(&o.bounce);
        reader.ReadFloat(&o.bounceVelocity);
    }
    else
        o.collisionShape = VN_SHAPE_MESH;
    if (version >= 113)
    {
        uint8_t hasVolume = 0;
        reader.ReadBool(&hasVolume);
        if (hasVolume)
        {
            o.collisionVolume = std::make_unique<vn_CollisionVolume>();
            vn_CollisionVolume& v = *o.collisionVolume;
            for (float* f : {&v.offset.x, &v.offset.y, &v.offset.z, &v.scale.x, &v.scale.y, &v.scale.z,
                             &v.rotation.x, &v.rotation.y, &v.rotation.z, &v.rotation.w})
                reader.ReadFloat(f);
        }
    }
}

// As many material names as the count says and the line holds, each with the merge prefix unless
// an External Ref matches the scene's own material.
void ReadMaterialSlots(vn_FieldReader& reader, const vn_ReadContext& context, vn_Object& o)
{
    CSceneMgr* scene = o.scene;
    int count = 0;
    reader.ReadInt(&count);
    o.materials.clear();
    for (int i = 0; i < count && i < VN_MAX_MATERIAL_SLOTS; ++i)
    {
        const char* slotName = reader.ReadField();
        if (!slotName) break;
        std::string materialName = slotName;
        const bool matchPlain = scene && context.request && context.request->externalRef &&
                                context.request->matchMaterials &&
                                scene->FindMaterialByName(materialName.c_str());
        if (!materialName.empty() && MergePrefixApplies(context) && !matchPlain)
            materialName = context.mergePrefix + "-" + materialName;
        o.materials.resize(size_t(i) + 1, nullptr);
        o.materials[size_t(i)] = scene ? scene->FindMaterialByName(materialName.c_str()) : nullptr;
    }
    if (count > VN_MAX_MATERIAL_SLOTS)
    {
        vn_LogMessage("OBJECT %s: %d material slots, the first %d kept", o.name.c_str(), count,
                      VN_MAX_MATERIAL_SLOTS);
        for (int i = VN_MAX_MATERIAL_SLOTS; i < count && reader.ReadField(); ++i)
        {
        }
    }
}

// The parameter values, read with the object as the context's and the scene's owner of them.
void ReadObjectParams(vn_FieldReader& reader, const vn_ReadContext& context, vn_Object& o)
{
    CSceneMgr* scene = o.scene;
    vn_ReadContext values = context;
    values.object = &o;
    values.alteration = nullptr;
    values.animation = nullptr;
    values.kind = o.kind;
    vn_Object* owner = scene ? scene->paramOwner : nullptr;
    if (scene) scene->paramOwner = &o;
    o.params->ReadValues(reader, values);
    if (scene) scene->paramOwner = owner;
}

// The parameter and flag fixes of old files and kinds.
void FixObjectValues(int version, vn_Object& o)
{
    vn_ParamList& params = *o.params;
    const int kind = o.kind;
    if (version == 0 && (kind == VN_OBJ_CYLINDER || kind == VN_OBJ_PYRAMID || kind == VN_OBJ_GENGON ||
                         kind == VN_OBJ_CONE || kind == VN_OBJ_SPINDLE))
        ZeroParam(params, 8);
    if (kind == VN_OBJ_CAMERA && ParamFloat(params, 5) == 0.0f && ParamFloat(params, 6) == 0.0f &&
        ParamFloat(params, 7) == 0.0f)
        SetParamFloat(params, 7, 1.0f);
    if (kind == VN_OBJ_GROUP) o.flags &= ~uint32_t(VN_OF_COLLISION | VN_OF_GROUND);
}
} // namespace

bool vn_Object::Read(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int version = context.fileVersion;
    int newKind = 0;
    reader.ReadInt(&newKind);
    const vn_KindDef* definition = scene ? scene->ObjectKind(newKind) : nullptr;
    if (!definition)
    {
        vn_LogMessage("OBJECT: kind %d outside the object kinds, record skipped", newKind);
        return false;
    }
    kind = newKind;
    params = std::make_unique<vn_ParamList>();
    definition->InitValues(*params);

    // 2-5. Name and flags.
    SetName(ReadObjectName(reader, context, scene, KindName()).c_str());
    ReadObjectFlags(reader, version, &flags, &flags2);

    // 6. Vertex format: one the store cannot hold gives the kind's own.
    unsigned format = 0;
    reader.ReadUInt(&format);
    if (!UsableFvf(format))
    {
        vn_LogMessage("OBJECT %s: vertex format 0x%x unusable, the kind's format used", name.c_str(), format);
        format = qk_DefaultKindFvf(kind);
    }
    fvf = format;

    // 7-10. Colours, pivot, rotation.
    diffuseColour = ReadArgbColour(reader);
    specularColour = ReadArgbColour(reader);
    reader.ReadFloat(&pivotOffset.x);
    reader.ReadFloat(&pivotOffset.y);
    reader.ReadFloat(&pivotOffset.z);
    if (version >= 129)
    {
        reader.ReadFloat(&rotation.x);
        reader.ReadFloat(&rotation.y);
        reader.ReadFloat(&rotation.z);
        reader.ReadFloat(&rotation.w);
    }

    // 11-14. Distances, physics values and the collision volume.
    ReadObjectDistances(reader, version, *this);
    ReadObjectPhysics(reader, version, *this);
    if (NearZero(farDistance) && NearZero(nearDistance)) farDistance = kNoFarLimit;

    // 16-17. Inventory sizes; the ignored groups of old files.
    if (flags & VN_OF_INVENTORY)
    {
        inventoryData = std::make_unique<vn_InventoryData>();
        reader.ReadFloat(&inventoryData->cursorSize);
        reader.ReadFloat(&inventoryData->inventorySize);
    }
    if (version >= 3 && version <= 101)
        for (int i = 0; i < 12; ++i)
            reader.ReadInt(nullptr);

    // 18-21. Material slots, matrix, parameter values and the version fixes.
    ReadMaterialSlots(reader, context, *this);
    qk_ReadMatrixFields(&reader, &local);
    ReadObjectParams(reader, context, *this);
    FixObjectValues(version, *this);
    ComputeVertexLayout();
    return true;
}

void vn_Object::CreateObjectVars()
{
    if (objectVars) return;
    objectVars = std::make_unique<vn_ObjectVars>();
    if (!scene) return;
    const vn_View& view = scene->View(-1);
    objectVars->Lighting = view.Lighting;
    objectVars->AmbientColor = view.AmbientColor;
    objectVars->SpecHighlights = view.SpecHighlights;
    objectVars->CamSpecHighlights = view.CamSpecHighlights;
    objectVars->Dithering = view.Dithering;
    objectVars->FogEnabled = view.FogEnabled;
}

bool vn_ObjectVars::Read(vn_FieldReader& reader, const vn_ReadContext& context)
{
    const int version = context.fileVersion;
    reader.ReadInt(&FillMode);
    reader.ReadInt(&ShadeMode);
    // 0 is the view's mode; the device knows modes 1..3.
    if (FillMode < 0 || FillMode > int(D3DFILL_SOLID)) FillMode = 0;
    if (ShadeMode < 0 || ShadeMode > int(D3DSHADE_PHONG)) ShadeMode = 0;
    reader.ReadBool(&Lighting);
    AmbientColor = ReadArgbColour(reader);
    reader.ReadBool(&SpecHighlights);
    reader.ReadBool(&CamSpecHighlights);
    reader.ReadBool(&Dithering);
    reader.ReadInt(nullptr);
    if (version >= 44) reader.ReadBool(&ZBuffer);
    if (version >= 54) reader.ReadBool(&FogEnabled);
    if (version >= 60) reader.ReadBool(&NeverCull);
    return true;
}
