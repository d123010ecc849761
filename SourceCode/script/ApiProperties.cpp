// ApiProperties.cpp - plug-in entries that reach an object's settings by index or by the name the
// author sees: the object's own property names, then its kind's parameters by display name; the
// parameters of its behaviours and alterations; its UV wraps' properties; and its user variables.
// Also the value rows every property entry shares (ApiValues.h).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "foundation/Param.h"
#include "foundation/ParamList.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/PhysicsWorld.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"
#include "win32/Names.h"

// ---- Values, texts and names

namespace
{
// The kinds each value row accepts on a set.
bool RowAccepts(int type, int kind)
{
    // A parameter's own type picks the row, and the plug-in's kind is then tested against it. The
    // four scalar types share one range test, so a float parameter takes an int or a text but
    // refuses a pair. That test depends on the enum keeping the scalar kinds between VN_PK_INT and
    // VN_PK_TEXT.
    switch (qk_ParamPlugInKind(type))
    {
    case VN_PK_INT:
    case VN_PK_FLOAT:
    case VN_PK_BOOL:
    case VN_PK_TEXT: return kind >= VN_PK_INT && kind <= VN_PK_TEXT;
    case VN_PK_COLOR: return kind == VN_PK_COLOR || kind == VN_PK_INT; // the 4-byte word as given
    case VN_PK_PAIR: return kind == VN_PK_PAIR;
    case VN_PK_RAMP: return kind == VN_PK_RAMP;
    case VN_PK_CURVE: return kind == VN_PK_CURVE;
    default: return false;
    }
}
// Bytes of the value a kind occupies in the plug-in's 8-byte buffer.
size_t KindBytes(int kind)
{
    // Both directions copy exactly this many bytes, so a get never writes beyond the kind it
    // reports and a set never reads beyond the kind it was given.
    switch (kind)
    {
    case VN_PK_BOOL: return 1;
    case VN_PK_INT:
    case VN_PK_FLOAT:
    case VN_PK_COLOR: return 4;
    default: return 8; // pair, text, ramp, curve
    }
}
} // namespace

// Reads a parameter into the plug-in's buffer, which needs room for 8 bytes because the kind is
// only known afterwards. On failure neither kind nor value is written.
bool vn_ApiGetParam(const vn_Param* param, int* kind, void* value)
{
    if (!param || !kind || !value) return false;
    vn_ParamData data{};
    int got = VN_PK_NONE;
    if (!param->GetAsValue(&got, &data)) return false;
    *kind = got;
    // A bool writes one byte and leaves the other seven bytes of the caller's buffer as they were,
    // so the caller has to look at kind before reading the value.
    std::memcpy(value, &data, KindBytes(got));
    return true;
}

// The kind is checked against the parameter's type before value is read. A null parameter answers
// false, which lets callers pass the result of a failed lookup straight in.
bool vn_ApiSetParam(vn_Param* param, int kind, const void* value)
{
    if (!param || !value || !RowAccepts(param->valueType, kind)) return false;
    vn_ParamData data{};
    // The union is zeroed first, so after a one-byte bool the remaining bytes are zero rather than
    // stack contents.
    std::memcpy(&data, value, KindBytes(kind));
    return param->SetFromValue(kind, &data);
}

// Returns a malloc copy that the receiver owns and releases with free. Null text is copied as an
// empty string, so a null result means only that the allocation failed.
char* vn_ApiCopyText(const char* text)
{
    if (!text) text = "";
    const size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

// Cuts the name to fit and always terminates it: with capacity 4, "Light" becomes "Lig". A null
// name gives an empty string, and bytes after the terminator are left alone.
void vn_ApiCopyName(char* buffer, size_t capacity, const char* name)
{
    if (!buffer || capacity == 0) return;
    const size_t length = name ? strnlen(name, capacity - 1) : 0;
    if (length) std::memcpy(buffer, name, length);
    buffer[length] = 0;
}

// Reads a fixed-size field that may lack a terminator. At most capacity - 1 characters are taken,
// so four filled bytes "ABCD" with capacity 4 give "ABC".
std::string vn_ApiNameFromField(const char* field, size_t capacity)
{
    if (!field || capacity == 0) return std::string();
    return std::string(field, strnlen(field, capacity - 1));
}

// A behaviour without a name of its own goes by the name of its kind. The result is never null,
// and it points into the behaviour or the kind's definition, so it must not be freed or kept after
// either changes.
const char* vn_ApiBehaviourNameText(const vn_Animation& behaviour)
{
    if (!behaviour.name.empty()) return behaviour.name.c_str();
    // The range check comes before the registry lookup, so an unknown kind ends as an empty name.
    if (behaviour.kind < 0 || behaviour.kind >= VN_BEHAVIOUR_KIND_COUNT || !behaviour.scene ||
        !behaviour.scene->kinds)
        return "";
    const vn_KindDef* definition = behaviour.scene->kinds->AnimationKind(behaviour.kind);
    return definition && definition->name ? definition->name : "";
}

// Compares without regard to case. An empty or null wanted name is decided by the flag alone,
// before name is looked at: lookups that default to the first item pass true, those that insist on
// a name pass false.
bool vn_ApiNameTextMatches(const char* name, const char* wanted, bool emptyMatchesAll)
{
    if (!wanted || !*wanted) return emptyMatchesAll;
    return name && pl_CompareNoCase(name, wanted) == 0;
}

bool vn_ApiNameMatches(const std::string& name, const char* wanted, bool emptyMatchesAll)
{
    return vn_ApiNameTextMatches(name.c_str(), wanted, emptyMatchesAll);
}

// Returns the first match in list order, so of two behaviours with the same name only the earlier
// is reachable. A null or empty name matches everything and so gives the first behaviour present.
vn_Animation* vn_ApiFindBehaviour(vn_Object* object, const char* name)
{
    if (!object) return nullptr;
    for (const auto& behaviour : object->animations)
        if (behaviour && vn_ApiNameTextMatches(vn_ApiBehaviourNameText(*behaviour), name, true))
            return behaviour.get();
    return nullptr;
}

vn_Alteration* vn_ApiFindAlteration(vn_Object* object, const char* name)
{
    if (!object) return nullptr;
    // As with behaviours, no name means the first alteration. Here the front slot is returned as
    // it is, without looking further along the list.
    if (!name || !*name) return object->alterations.empty() ? nullptr : object->alterations.front().get();
    return object->FindAlterationByName(name);
}

namespace
{
// ---- Parameter lists

vn_Param* ParamAt(vn_ParamList* list, int index)
{
    // Any bad index, or a missing list, becomes a null parameter, which the value functions above
    // turn into false. The entries below therefore pass indexes on without checking them.
    return list && index >= 0 && index < list->Count() ? list->GetItem(index) : nullptr;
}
// Lets FindParam do the name matching and then searches for the pointer it returned, so the index
// leads to the same parameter as a lookup by name, even where names repeat. A missing list or name
// gives -1.
int IndexOf(const vn_ParamList* list, const char* name)
{
    if (!list) return -1;
    const vn_Param* found = list->FindParam(name);
    for (int i = 0; found && i < list->Count(); ++i)
        if (list->GetItem(i) == found) return i;
    return -1;
}

// ---- The object's own property names

// A property's value passes through a parameter of its type, so sets take the same kinds as a
// parameter of that type and gets write the same bytes.
struct TypedValue
{
    vn_Param param;
    // The type has to be set before any value goes through, since the value functions choose the
    // accepted kinds and the conversion from it.
    explicit TypedValue(int type) { param.valueType = uint8_t(type); }
};

// Used by setters only. Getters test objectVars themselves, so reading a setting does not give an
// object its own record.
vn_ObjectVars* SettingsForWrite(vn_Object* object)
{
    object->CreateObjectVars();
    return object->objectVars.get();
}
const vn_View* CurrentView(vn_Object* object)
{
    // An object outside any scene has no view, and the getters then use their fixed fallback.
    return object->scene ? &object->scene->View(-1) : nullptr;
}

// One row of the table of built-in names. The getter must fill the union member that belongs to
// type, because the value is read back out of the param by that type; the setter reads the same
// member.
struct Property
{
    const char* name;
    int type;                                             // the parameter type it is exchanged as
    std::function<void(vn_Object*, vn_Param&)> get;       // writes the current value into the param
    std::function<bool(vn_Object*, const vn_Param&)> set; // stores the param's value
    bool groupsOnly = false;                              // other kinds treat the name as a parameter's
};

// The display-settings properties: the object's record, else the view's value.
template <class Field>
Property Setting(const char* name, int type, Field vn_ObjectVars::*field,
                 std::function<Field(const vn_View&)> fromView, Field noView)
{
    // The getter looks in three places in order: the object's record, the view, then noView, which
    // counts only when the object has neither a record nor a scene.
    Property p{name, type, nullptr, nullptr};
    p.get = [field, fromView, noView](vn_Object* object, vn_Param& out)
    {
        Field v = noView;
        if (object->objectVars)
            v = (*object->objectVars).*field;
        else if (const vn_View* view = CurrentView(object))
            v = fromView(*view);
        // The field's size picks the union member, so a one-byte field must be declared with
        // VN_PT_BOOL and a wider one with VN_PT_INT in the table below.
        if constexpr (sizeof(Field) == 1)
            out.value.b = uint8_t(v);
        else
            out.value.i = int32_t(v);
    };
    p.set = [field](vn_Object* object, const vn_Param& in)
    {
        // Once this record exists, the getters of all display settings read from it. Writing one
        // setting therefore stops the object following the view for the others too.
        vn_ObjectVars* vars = SettingsForWrite(object);
        // Any non-zero byte is stored as 1.
        if constexpr (sizeof(Field) == 1)
            (*vars).*field = in.value.b ? 1 : 0;
        else
            (*vars).*field = Field(in.value.i);
        return true;
    };
    return p;
}

// The bit is written through SetFlag instead of into flags directly. With groupsOnly set,
// FindProperty hides the row from objects that are not groups.
Property FlagProperty(const char* name, uint32_t bit, bool groupsOnly = false)
{
    Property p{name, VN_PT_BOOL,
               [bit](vn_Object* object, vn_Param& out) { out.value.b = (object->flags & bit) != 0; },
               [bit](vn_Object* object, const vn_Param& in)
               {
                   object->SetFlag(bit, in.value.b != 0);
                   return true;
               },
               groupsOnly};
    return p;
}
// Reads and writes one bit of the vertex format; the change goes through SetFormatBits so that the
// object handles it rather than having fvf altered underneath it.
Property FormatProperty(const char* name, uint32_t bit)
{
    return {name, VN_PT_BOOL,
            [bit](vn_Object* object, vn_Param& out) { out.value.b = (object->fvf & bit) != 0; },
            [bit](vn_Object* object, const vn_Param& in)
            {
                object->SetFormatBits(bit, in.value.b != 0);
                return true;
            }};
}
// The member pointer is captured by the two lambdas, so one function serves every plain float
// field. The value is stored as given.
Property FloatProperty(const char* name, float vn_Object::*field)
{
    return {name, VN_PT_FLOAT, [field](vn_Object* object, vn_Param& out) { out.value.f = object->*field; },
            [field](vn_Object* object, const vn_Param& in)
            {
                object->*field = in.value.f;
                return true;
            }};
}
// A read of an object without a sizes record answers 0 and creates nothing. A write goes through
// CollisionSizesRecord and changes just the one axis.
Property CollisionSize(const char* name, int axis)
{
    return {name, VN_PT_FLOAT,
            [axis](vn_Object* object, vn_Param& out)
            { out.value.f = object->collisionSizes ? object->collisionSizes->size[axis] : 0.0f; },
            [axis](vn_Object* object, const vn_Param& in)
            {
                object->CollisionSizesRecord().size[axis] = in.value.f;
                return true;
            }};
}

// The table is built on the first call and shared from then on. FindProperty hands out pointers
// into it, so it must not grow or change after it has been built.
const std::vector<Property>& ObjectProperties()
{
    static const std::vector<Property> table = []
    {
        std::vector<Property> t;
        // The result of switching the object on or off is passed back, so this setter can fail,
        // unlike the ones that end in a plain true.
        auto show = [](vn_Object* object, const vn_Param& in)
        { return vn_ApiObjectOnOff(object, in.value.b != 0, false); };
        t.push_back({"Show", VN_PT_BOOL,
                     [](vn_Object* object, vn_Param& out)
                     { out.value.b = (object->flags & VN_OF_VISIBLE) != 0; },
                     show});
        // "On" is a second name for "Show". It copies the getter from the last row in the table,
        // so it has to stay directly after "Show"; a row placed between them would become what
        // "On" reads.
        t.push_back({"On", VN_PT_BOOL, t.back().get, show});
        t.push_back(FlagProperty("Anchor", 0x8000));
        // For an object of any other kind this name is looked up among its parameters instead.
        t.push_back(FlagProperty("Group Locked", 0x10000, true));
        t.push_back(FormatProperty("Normals", D3DFVF_NORMAL));
        t.push_back(FormatProperty("Specular Color", D3DFVF_SPECULAR));
        t.push_back(FormatProperty("Diffuse Color", D3DFVF_DIFFUSE));
        t.push_back(CollisionSize("CollisionSizeX", 0));
        t.push_back(CollisionSize("CollisionSizeY", 1));
        t.push_back(CollisionSize("CollisionSizeZ", 2));
        t.push_back(FloatProperty("PhysicsFriction", &vn_Object::friction));
        t.push_back(FloatProperty("PhysicsBouncy", &vn_Object::bounce));
        t.push_back(FloatProperty("PhysicsBounceVel", &vn_Object::bounceVelocity));
        t.push_back(FloatProperty("LODStartAt", &vn_Object::nearDistance));
        t.push_back(FloatProperty("LODStopAt", &vn_Object::farDistance));
        // Reads take the field directly, while writes go through SetCollisionShape.
        t.push_back({"CollisionShape", VN_PT_INT,
                     [](vn_Object* object, vn_Param& out) { out.value.i = object->collisionShape; },
                     [](vn_Object* object, const vn_Param& in)
                     {
                         object->SetCollisionShape(in.value.i);
                         return true;
                     }});
        t.push_back(Setting<int>(
            "FillMode", VN_PT_INT, &vn_ObjectVars::FillMode, [](const vn_View& v) { return v.FillMode; }, 0));
        t.push_back(Setting<int>(
            "ShadeMode", VN_PT_INT, &vn_ObjectVars::ShadeMode, [](const vn_View& v) { return v.ShadeMode; },
            0));
        t.push_back(Setting<uint8_t>(
            "SpecHighlights", VN_PT_BOOL, &vn_ObjectVars::SpecHighlights,
            [](const vn_View& v) { return v.SpecHighlights; }, 1));
        t.push_back(Setting<uint8_t>(
            "CamSpecHighlights", VN_PT_BOOL, &vn_ObjectVars::CamSpecHighlights,
            [](const vn_View& v) { return v.CamSpecHighlights; }, 1));
        t.push_back(Setting<uint8_t>(
            "Dithering", VN_PT_BOOL, &vn_ObjectVars::Dithering, [](const vn_View& v) { return v.Dithering; },
            1));
        // The view holds the opposite sense, so the value is turned round: FrustumCull 1 reads as
        // NeverCull 0, and FrustumCull 0 as 1. The object's own record already holds NeverCull and
        // is read unchanged.
        t.push_back(Setting<uint8_t>(
            "NeverCull", VN_PT_BOOL, &vn_ObjectVars::NeverCull,
            [](const vn_View& v) { return uint8_t(v.FrustumCull ? 0 : 1); }, 0));
        t.push_back(Setting<uint8_t>(
            "FogEnabled", VN_PT_BOOL, &vn_ObjectVars::FogEnabled,
            [](const vn_View& v) { return v.FogEnabled; }, 0));
        // The view is not consulted for this one: without a record of its own, an object reads as
        // 1.
        t.push_back(Setting<uint8_t>(
            "ZBuffer", VN_PT_BOOL, &vn_ObjectVars::ZBuffer, [](const vn_View&) { return uint8_t(1); }, 1));
        t.push_back(Setting<uint8_t>(
            "Lighting", VN_PT_BOOL, &vn_ObjectVars::Lighting, [](const vn_View& v) { return v.Lighting; },
            1));
        // Plug-ins exchange this colour with red and blue swapped relative to the stored word, and
        // without alpha. A stored 0xFF102030 reads as 0x302010, and setting 0x302010 stores
        // 0xFF102030 again.
        t.push_back({"AmbientColor", VN_PT_COLOR,
                     [](vn_Object* object, vn_Param& out)
                     {
                         uint32_t argb = 0;
                         if (object->objectVars)
                             argb = object->objectVars->AmbientColor;
                         else if (const vn_View* view = CurrentView(object))
                             argb = view->AmbientColor;
                         out.value.color = vn_ApiSwapRedBlue(argb) & 0xFFFFFFu;
                     },
                     [](vn_Object* object, const vn_Param& in)
                     {
                         // The top byte is forced to FF, so whatever the plug-in puts there has no
                         // effect.
                         SettingsForWrite(object)->AmbientColor =
                             vn_ApiSwapRedBlue(in.value.color) | 0xFF000000u;
                         return true;
                     }});
        return t;
    }();
    return table;
}

// The first row whose name matches settles the answer. If that row is for groups only and the
// object is not a group, the result is null at once and the caller goes on to the parameters.
const Property* FindProperty(const vn_Object* object, const char* name)
{
    for (const Property& p : ObjectProperties())
        if (pl_CompareNoCase(p.name, name) == 0)
            return p.groupsOnly && object->kind != VN_OBJ_GROUP ? nullptr : &p;
    return nullptr;
}

// ---- Object parameters

bool GetObjectVar(vn_Object* object, int index, int* kind, void* value)
{
    // The index counts the kind's parameters alone. The built-in property names have no index and
    // are reached only by name.
    object = vn_ApiObject(object);
    return object && vn_ApiGetParam(ParamAt(object->params.get(), index), kind, value);
}
bool SetObjectVar(vn_Object* object, int index, int kind, const void* value)
{
    object = vn_ApiObject(object);
    return object && vn_ApiSetParam(ParamAt(object->params.get(), index), kind, value);
}
bool GetObjectVarByDesc(vn_Object* object, const char* name, int* kind, void* value)
{
    object = vn_ApiObject(object);
    // All four arguments are tested before the property getter runs.
    if (!object || !name || !kind || !value) return false;
    // Built-in names are tried first, so a parameter with the same display name is hidden here and
    // can only be reached by its index.
    if (const Property* p = FindProperty(object, name))
    {
        // The value goes through a temporary parameter of the property's type, which gives it the
        // same conversions and byte counts as a real parameter.
        TypedValue v(p->type);
        p->get(object, v.param);
        return vn_ApiGetParam(&v.param, kind, value);
    }
    return object->params && vn_ApiGetParam(object->params->FindParam(name), kind, value);
}
bool SetObjectVarByDesc(vn_Object* object, const char* name, int kind, const void* value)
{
    object = vn_ApiObject(object);
    if (!object || !name || !value) return false;
    if (const Property* p = FindProperty(object, name))
    {
        TypedValue v(p->type);
        // The temporary starts from the current value, so any part the incoming kind does not
        // overwrite is written back as it was. The object itself is touched only after the new
        // value has been accepted.
        p->get(object, v.param);
        return vn_ApiSetParam(&v.param, kind, value) && p->set(object, v.param);
    }
    // An unknown name gives a null parameter, which vn_ApiSetParam refuses.
    return object->params && vn_ApiSetParam(object->params->FindParam(name), kind, value);
}
// The index lookups answer 0, not -1, for a null argument (plug-ins rely on it); the first such
// call is logged, since 0 is also a valid index.
int NullIndexArgument(const char* entry)
{
    // The flag is shared by all the index lookups, so a single line is logged per run, naming
    // whichever entry was called that way first.
    static bool logged = false;
    if (!logged) vn_LogMessage("%s: a null argument answers index 0", entry);
    logged = true;
    return 0;
}

// Three answers need telling apart: a null argument gives 0 and may be logged, a handle that is no
// longer valid gives 0 silently, and an unknown name gives -1. Built-in property names also give
// -1 unless a parameter shares the name.
int GetObjectVarIndexByDesc(vn_Object* object, const char* name)
{
    if (!object || !name) return NullIndexArgument("vn_GetObjectVarIndexByDesc");
    object = vn_ApiObject(object);
    if (!object) return 0;
    return IndexOf(object->params.get(), name);
}

// ---- Alteration and behaviour parameters

vn_ParamList* AlterationParams(vn_Object* object, const char* alteration)
{
    object = vn_ApiObject(object);
    // The name is required here; null does not fall back to the first alteration as it does in
    // vn_ApiFindAlteration.
    vn_Alteration* found = object && alteration ? object->FindAlterationByName(alteration) : nullptr;
    return found ? &found->params : nullptr;
}
bool GetAlterationVar(vn_Object* object, const char* alteration, int index, int* kind, void* value)
{
    // A dead object, an unknown alteration and a bad index all pass through as null and come out
    // as false, so the caller cannot tell them apart.
    return vn_ApiGetParam(ParamAt(AlterationParams(object, alteration), index), kind, value);
}
bool SetAlterationVar(vn_Object* object, const char* alteration, int index, int kind, const void* value)
{
    return vn_ApiSetParam(ParamAt(AlterationParams(object, alteration), index), kind, value);
}
bool GetAlterationVarByDesc(vn_Object* object, const char* alteration, const char* name, int* kind,
                            void* value)
{
    // The parameter name is tested first because FindParam is called on the list without another
    // check.
    vn_ParamList* list = name ? AlterationParams(object, alteration) : nullptr;
    return list && vn_ApiGetParam(list->FindParam(name), kind, value);
}
bool SetAlterationVarByDesc(vn_Object* object, const char* alteration, const char* name, int kind,
                            const void* value)
{
    vn_ParamList* list = name ? AlterationParams(object, alteration) : nullptr;
    return list && vn_ApiSetParam(list->FindParam(name), kind, value);
}
int GetAlterationVarIndexByDesc(vn_Object* object, const char* alteration, const char* name)
{
    if (!object || !alteration || !name) return NullIndexArgument("vn_GetAlterationVarIndexByDesc");
    // An invalid handle is tested separately so that it answers 0. A valid object without that
    // alteration, or without that parameter, answers -1.
    if (!vn_ApiObject(object)) return 0;
    vn_ParamList* list = AlterationParams(object, alteration);
    return list ? IndexOf(list, name) : -1;
}

// The named behaviour (a null name finds nothing here: these entries need one).
vn_Animation* NamedBehaviour(vn_Object* object, const char* behaviour)
{
    object = vn_ApiObject(object);
    if (!object || !behaviour) return nullptr;
    // Passing false makes an empty name match nothing as well. Unnamed behaviours can still be
    // found by the name of their kind.
    for (const auto& b : object->animations)
        if (b && vn_ApiNameTextMatches(vn_ApiBehaviourNameText(*b), behaviour, false)) return b.get();
    return nullptr;
}

// After a Rigid Body's mass settings change, the body's mass is made again from them.
constexpr int kRigidBodyMassIndex = 5, kRigidBodyCentreIndex = 8, kRigidBodyUseMassIndex = 15;
// Callers pass either the index or the name they used and leave the other as -1 or null, so both
// ways of setting a value lead to the same update. An object without a body has nothing to update.
void ApplyRigidBodyRule(vn_Object* object, vn_Animation* behaviour, int index, const char* name)
{
    if (behaviour->kind != VN_BEH_RIGID_BODY || !object->body) return;
    const bool byIndex =
        index == kRigidBodyMassIndex || index == kRigidBodyCentreIndex || index == kRigidBodyUseMassIndex;
    // These names must stay in step with the three indexes above, or a set by name and a set by
    // index would behave differently.
    const bool byName =
        name && (pl_CompareNoCase(name, "Density/Mass") == 0 || pl_CompareNoCase(name, "Grav Cen") == 0 ||
                 pl_CompareNoCase(name, "Use Mass") == 0);
    if (!byIndex && !byName) return;
    vn_ScenePhysics* physics = object->scene ? object->scene->physics.get() : nullptr;
    // The mass is fetched by name whichever setting changed. Setting index 8, for instance, sends
    // the existing Density/Mass value to the body again.
    vn_Param* mass = behaviour->params.FindParam("Density/Mass");
    if (!physics || !mass)
    {
        // The parameter has already been stored by now, so the plug-in's call still answers true;
        // only the body misses the update.
        static bool logged = false;
        if (!logged) vn_LogMessage("Rigid Body: no physics world to give the body its new mass");
        logged = true;
        return;
    }
    physics->SetMass(object, mass->value.f);
}

bool GetAnimationVar(vn_Object* object, const char* behaviour, int index, int* kind, void* value)
{
    vn_Animation* b = NamedBehaviour(object, behaviour);
    return b && vn_ApiGetParam(ParamAt(&b->params, index), kind, value);
}
bool SetAnimationVar(vn_Object* object, const char* behaviour, int index, int kind, const void* value)
{
    vn_Animation* b = NamedBehaviour(object, behaviour);
    // The rule reads the mass back from the parameter, so it must run after the store, and a
    // refused value never reaches the body.
    if (!b || !vn_ApiSetParam(ParamAt(&b->params, index), kind, value)) return false;
    ApplyRigidBodyRule(object, b, index, nullptr);
    return true;
}
bool GetAnimationVarByDesc(vn_Object* object, const char* behaviour, const char* name, int* kind, void* value)
{
    vn_Animation* b = name ? NamedBehaviour(object, behaviour) : nullptr;
    return b && vn_ApiGetParam(b->params.FindParam(name), kind, value);
}
bool SetAnimationVarByDesc(vn_Object* object, const char* behaviour, const char* name, int kind,
                           const void* value)
{
    vn_Animation* b = name ? NamedBehaviour(object, behaviour) : nullptr;
    if (!b || !vn_ApiSetParam(b->params.FindParam(name), kind, value)) return false;
    // Index -1 matches none of the mass indexes, which leaves the decision to the name.
    ApplyRigidBodyRule(object, b, -1, name);
    return true;
}
int GetAnimationVarIndexByDesc(vn_Object* object, const char* behaviour, const char* name)
{
    if (!object || !behaviour || !name) return NullIndexArgument("vn_GetAnimationVarIndexByDesc");
    // The same split as for alterations: 0 for a handle that is not valid, -1 for a behaviour or
    // parameter that is not found.
    if (!vn_ApiObject(object)) return 0;
    vn_Animation* b = NamedBehaviour(object, behaviour);
    return b ? IndexOf(&b->params, name) : -1;
}

// ---- UV-wrap properties

struct WrapField
{
    // Exactly one of the three member pointers is set in each row, and the readers and writers
    // below test them in the order f, i, b. byteNumber matters only for b, where it separates a
    // small integer from a bool.
    const char* name;
    int type;
    float vn_UVWrap::*f = nullptr;
    int vn_UVWrap::*i = nullptr;
    uint8_t vn_UVWrap::*b = nullptr;
    bool byteNumber = false; // an integer property held in one byte
};
// The rows are filled by position, so nulls stand in for the unused pointers: "Coord Index" skips
// f to set i, and "Type" skips f and i to set b.
const WrapField kWrapFields[] = {
    {"Tile U", VN_PT_FLOAT, &vn_UVWrap::tileU},
    {"Tile V", VN_PT_FLOAT, &vn_UVWrap::tileV},
    {"Tile W", VN_PT_FLOAT, &vn_UVWrap::tileW},
    {"Tile X", VN_PT_FLOAT, &vn_UVWrap::tileX},
    {"OffsetU", VN_PT_FLOAT, &vn_UVWrap::offsetU},
    {"OffsetV", VN_PT_FLOAT, &vn_UVWrap::offsetV},
    {"OffsetW", VN_PT_FLOAT, &vn_UVWrap::offsetW},
    {"RotationU", VN_PT_FLOAT, &vn_UVWrap::rotationU},
    {"RotationV", VN_PT_FLOAT, &vn_UVWrap::rotationV},
    {"RotationW", VN_PT_FLOAT, &vn_UVWrap::rotationW},
    {"Map Rotation", VN_PT_FLOAT, &vn_UVWrap::mapRotation},
    {"Coord Index", VN_PT_INT, nullptr, &vn_UVWrap::coordIndex},
    {"Stage Index", VN_PT_INT, nullptr, &vn_UVWrap::stageIndex},
    {"Material Index", VN_PT_INT, nullptr, &vn_UVWrap::materialIndex},
    {"Type", VN_PT_INT, nullptr, nullptr, &vn_UVWrap::type, true},
    {"Direction", VN_PT_INT, nullptr, nullptr, &vn_UVWrap::direction, true},
    {"Tile UFlip", VN_PT_BOOL, nullptr, nullptr, &vn_UVWrap::flipU},
    {"Tile VFlip", VN_PT_BOOL, nullptr, nullptr, &vn_UVWrap::flipV},
    {"Tile WFlip", VN_PT_BOOL, nullptr, nullptr, &vn_UVWrap::flipW},
    {"Tile XFlip", VN_PT_BOOL, nullptr, nullptr, &vn_UVWrap::flipX},
    {"Sub Object Bounds", VN_PT_BOOL, nullptr, nullptr, &vn_UVWrap::subObjectBounds},
};

const WrapField* FindWrapField(const char* name)
{
    if (!name) return nullptr;
    for (const WrapField& field : kWrapFields)
        if (pl_CompareNoCase(field.name, name) == 0) return &field;
    return nullptr;
}
// An unnamed wrap answers to this name.
constexpr const char* kUnnamedWrap = "UV Wrap for Index";
vn_UVWrap* WrapByName(vn_Object* object, const char* wrap)
{
    object = vn_ApiObject(object);
    if (!object || !wrap) return nullptr;
    // All unnamed wraps share one fallback name, so asking for it finds the first of them. The
    // others can be reached by index.
    for (const auto& w : object->uvWraps)
        if (w && pl_CompareNoCase(w->name.empty() ? kUnnamedWrap : w->name.c_str(), wrap) == 0)
            return w.get();
    return nullptr;
}
vn_UVWrap* WrapAt(vn_Object* object, int index)
{
    object = vn_ApiObject(object);
    if (!object || index < 0 || index >= int(object->uvWraps.size())) return nullptr;
    // The slot itself may be null, which the property functions treat like a bad index.
    return object->uvWraps[size_t(index)].get();
}
bool GetWrapProperty(vn_UVWrap* wrap, const char* property, int* kind, void* value)
{
    const WrapField* field = FindWrapField(property);
    if (!wrap || !field) return false;
    // The field is first widened into a parameter of the declared type, so a plug-in gets
    // "Direction" as an int although it is stored in one byte.
    TypedValue v(field->type);
    if (field->f)
        v.param.value.f = wrap->*field->f;
    else if (field->i)
        v.param.value.i = wrap->*field->i;
    else if (field->byteNumber)
        v.param.value.i = wrap->*field->b;
    else
        v.param.value.b = wrap->*field->b ? 1 : 0;
    return vn_ApiGetParam(&v.param, kind, value);
}
bool SetWrapProperty(vn_UVWrap* wrap, const char* property, int kind, const void* value)
{
    const WrapField* field = FindWrapField(property);
    if (!wrap || !field) return false;
    TypedValue v(field->type);
    // The value is converted in the temporary first, so a refused kind leaves the wrap unchanged.
    if (!vn_ApiSetParam(&v.param, kind, value)) return false;
    if (field->f)
        wrap->*field->f = v.param.value.f;
    else if (field->i)
        wrap->*field->i = v.param.value.i;
    else if (field->byteNumber)
        wrap->*field->b = uint8_t(v.param.value.i);
    else
        wrap->*field->b = v.param.value.b ? 1 : 0;
    return true;
}
bool GetObjectWrapVarByDesc(vn_Object* object, const char* wrap, const char* property, int* kind, void* value)
{
    return GetWrapProperty(WrapByName(object, wrap), property, kind, value);
}
bool GetObjectWrapVarByDescAtIndex(vn_Object* object, int wrap, const char* property, int* kind, void* value)
{
    return GetWrapProperty(WrapAt(object, wrap), property, kind, value);
}
bool SetObjectWrapVarByDesc(vn_Object* object, const char* wrap, const char* property, int kind,
                            const void* value)
{
    return SetWrapProperty(WrapByName(object, wrap), property, kind, value);
}
bool SetObjectWrapVarByDescAtIndex(vn_Object* object, int wrap, const char* property, int kind,
                                   const void* value)
{
    return SetWrapProperty(WrapAt(object, wrap), property, kind, value);
}
const char* GetObjectWrapNameByIndex(vn_Object* object, int index)
{
    vn_UVWrap* wrap = WrapAt(object, index);
    // An unnamed wrap answers null here, not the fallback name that WrapByName accepts. The text
    // belongs to the wrap and must not be freed.
    return wrap && !wrap->name.empty() ? wrap->name.c_str() : nullptr;
}

// ---- User variables

bool GetObjectXData(vn_Object* object, const char* name, int kind, void* value)
{
    object = vn_ApiObject(object);
    if (!object || !name || !value) return false;
    // The caller chooses the kind, and the variable is read in that form. Every kind without a
    // case of its own is answered as a 4-byte int.
    switch (kind)
    {
    case VN_PK_FLOAT:
    {
        const float f = object->GetVariableFloat(name);
        std::memcpy(value, &f, 4);
        return true;
    }
    case VN_PK_BOOL: *static_cast<uint8_t*>(value) = object->GetVariableBool(name) ? 1 : 0; return true;
    case VN_PK_TEXT:
    {
        // The buffer receives a pointer to a fresh copy, which the caller then owns. If the
        // allocation fails, a null pointer is written and the answer is false.
        char* copy = vn_ApiCopyText(object->GetVariableText(name));
        std::memcpy(value, &copy, sizeof copy);
        return copy != nullptr;
    }
    default:
    {
        const int32_t i = object->GetVariableInt(name);
        std::memcpy(value, &i, 4);
        return true;
    }
    }
}
bool SetObjectXData(vn_Object* object, const char* name, int kind, const void* value)
{
    object = vn_ApiObject(object);
    if (!object || !name || !value) return false;
    // Every kind is turned into text before it is stored, and this buffer holds the longest number
    // the formats below produce.
    char number[48];
    switch (kind)
    {
    case VN_PK_FLOAT:
    {
        float f = 0;
        std::memcpy(&f, value, 4);
        // %g keeps six significant digits, so 0.1234567 is stored as 0.123457 and 1234567 as
        // 1.23457e+06.
        std::snprintf(number, sizeof number, "%g", double(f));
        return object->SetVariable(name, number);
    }
    case VN_PK_BOOL:
        // The byte is written as a number, not reduced to 0 or 1: a byte of 5 is stored as "5".
        std::snprintf(number, sizeof number, "%i", int(*static_cast<const uint8_t*>(value)));
        return object->SetVariable(name, number);
    case VN_PK_TEXT:
    {
        const char* text = nullptr;
        // For text, value points to a pointer to the string. A null string is stored as an empty
        // one.
        std::memcpy(&text, value, sizeof text);
        return object->SetVariable(name, text ? text : "");
    }
    default:
    {
        int32_t i = 0;
        std::memcpy(&i, value, 4);
        std::snprintf(number, sizeof number, "%i", i);
        return object->SetVariable(name, number);
    }
    }
}
} // namespace

// Writes only the slots named here and leaves the rest of the table alone, so the table must
// already be large enough for the highest of them.
void vn_FillPropertyEntries(vn_ApiEntry* table)
{
    auto put = [table](int slot, auto function) { table[slot] = vn_ApiEntryOf(function); };
    put(VN_SLOT_GetObjectVar, &GetObjectVar);
    put(VN_SLOT_SetObjectVar, &SetObjectVar);
    put(VN_SLOT_GetObjectVarByDesc, &GetObjectVarByDesc);
    put(VN_SLOT_SetObjectVarByDesc, &SetObjectVarByDesc);
    put(VN_SLOT_GetObjectVarIndexByDesc, &GetObjectVarIndexByDesc);
    put(VN_SLOT_GetAlterationVar, &GetAlterationVar);
    put(VN_SLOT_SetAlterationVar, &SetAlterationVar);
    put(VN_SLOT_GetAlterationVarByDesc, &GetAlterationVarByDesc);
    put(VN_SLOT_SetAlterationVarByDesc, &SetAlterationVarByDesc);
    put(VN_SLOT_GetAlterationVarIndexByDesc, &GetAlterationVarIndexByDesc);
    put(VN_SLOT_GetAnimationVar, &GetAnimationVar);
    put(VN_SLOT_SetAnimationVar, &SetAnimationVar);
    put(VN_SLOT_GetAnimationVarByDesc, &GetAnimationVarByDesc);
    put(VN_SLOT_SetAnimationVarByDesc, &SetAnimationVarByDesc);
    put(VN_SLOT_GetAnimationVarIndexByDesc, &GetAnimationVarIndexByDesc);
    put(VN_SLOT_GetObjectWrapVarByDesc, &GetObjectWrapVarByDesc);
    put(VN_SLOT_GetObjectWrapVarByDescAtIndex, &GetObjectWrapVarByDescAtIndex);
    put(VN_SLOT_SetObjectWrapVarByDesc, &SetObjectWrapVarByDesc);
    put(VN_SLOT_SetObjectWrapVarByDescAtIndex, &SetObjectWrapVarByDescAtIndex);
    put(VN_SLOT_GetObjectWrapNameByIndex, &GetObjectWrapNameByIndex);
    put(VN_SLOT_GetObjectXData, &GetObjectXData);
    put(VN_SLOT_SetObjectXData, &SetObjectXData);
}
