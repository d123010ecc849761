// BuiltinsObjects.cpp - scene object builtins: finding and walking objects, their counts, kinds,
// material slots and texture layers, making and removing them, picking, and the inventory. Each
// is the plug-in entry of the same name behind the Lisp argument rules of BuiltinArgs.h.
#include <cstring>
#include <string>

#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "script/ApiValues.h"
#include "script/BuiltinArgs.h"
#include "script/LispBuiltins.h"

using namespace builtin;

namespace
{
constexpr size_t kUniqueNameBuffer = 512; // slot 120's buffer: names of at most 511 characters

// The display name of a kind code in a family of the player scene's registry; nil outside it.
vn_LispCell* KindNameCell(CLispEvaluator& ev, vn_KindFamily family, int kind)
{
    // The scene is fetched afresh on each call. The tests run left to right, so scene->kinds is
    // read only once scene is known to be set, and Kind() is asked only for codes from 0 to
    // KindCount - 1; an answer of -1 from an entry therefore ends as nil.
    CSceneMgr* scene = vn_ApiScene();
    if (kind < 0 || !scene || !scene->kinds || kind >= scene->kinds->KindCount(family)) return ev.Nil();
    const vn_KindDef* def = scene->kinds->Kind(family, kind);
    // A code in range can still lack a definition or a name, and an empty name counts as none, so
    // a script gets either readable text or nil.
    return def && def->name && *def->name ? ev.MakeString(def->name) : ev.Nil();
}

// One object argument, the entry's answer as an integer.
template <class Entry> vn_LispCell* ObjectCount(CLispEvaluator& ev, vn_LispCell* args, Entry entry)
{
    // Nil means the object argument was unusable, while a count of zero comes back as the integer
    // 0, so a script can tell the two apart.
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    return ev.MakeInt(entry(object));
}

// Object and index: the entry's text (the engine's own, copied into the cell).
template <class Entry> vn_LispCell* ObjectIndexText(CLispEvaluator& ev, vn_LispCell* args, Entry entry)
{
    vn_Object* object = nullptr;
    int32_t index = 0;
    // The tests short-circuit: the index is not looked at when the object fails. Its range is not
    // tested here, so the entry receives negative or large values as given.
    if (!ObjectArg(ev, args, &object) || !ev.ArgInt(ev.Cdr(args), &index, true)) return ev.Nil();
    return TextCell(ev, entry(object, index));
}

// Object and name: the display name of the kind the entry answers.
template <class Entry>
vn_LispCell* NamedKind(CLispEvaluator& ev, vn_LispCell* args, Entry entry, vn_KindFamily family)
{
    vn_Object* object = nullptr;
    const char* name = nullptr;
    // The family must be the one the entry's codes belong to. The code goes straight into
    // KindNameCell, whose range test also covers an entry that answers a negative code.
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &name)) return ev.Nil();
    return KindNameCell(ev, family, entry(object, name));
}

// Two objects, the entry's true or false.
template <class Entry> vn_LispCell* ObjectPair(CLispEvaluator& ev, vn_LispCell* args, Entry entry)
{
    vn_Object* a = nullptr;
    vn_Object* b = nullptr;
    // Both objects must resolve before the entry runs, and they reach it in script order. The same
    // object given twice is not filtered out here.
    if (!ObjectArg(ev, args, &a) || !ObjectArg(ev, ev.Cdr(args), &b)) return ev.Nil();
    return ev.MakeBool(entry(a, b));
}
} // namespace

vn_LispCell* Builtin_getscenenumberobjects(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    // The argument list is not read, so expressions a script adds to the call are not evaluated by
    // this builtin.
    return ev.MakeInt(VN_API(GetSceneNumberObjects)());
}

vn_LispCell* Builtin_getobjectbyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t index = 0;
    if (!ev.ArgInt(args, &index, true)) return ev.Nil();
    return ObjectNameCell(ev, VN_API(GetObjectByIndex)(index));
}

vn_LispCell* Builtin_getobjecttype(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    // The code is turned into text through the Object family, the same family in which
    // Builtin_addobjecttoscene looks up its kind name, so the answer can be used to add another
    // object of that kind.
    return KindNameCell(ev, vn_KindFamily::Object, VN_API(GetObjectType)(object));
}

vn_LispCell* Builtin_getobjectparent(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    return ObjectNameCell(ev, VN_API(GetObjectParent)(object));
}

vn_LispCell* Builtin_getnextchildobject(CLispEvaluator& ev, vn_LispCell* args)
{
    // Neither argument is required, so there is no early nil and the entry runs even with both
    // left out. No position is kept here between calls: a script walks the children by passing the
    // last one it received as the second argument.
    vn_Object* parent = OptionalObject(ev, args);
    vn_Object* previous = OptionalObject(ev, ev.Cdr(args));
    return ObjectNameCell(ev, VN_API(GetNextChildObject)(parent, previous));
}

vn_LispCell* Builtin_addchildobject(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectPair(ev, args, VN_API(AddChildObject));
}

vn_LispCell* Builtin_getobjectnumberfaces(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCount(ev, args, VN_API(GetObjectNumberFaces));
}

vn_LispCell* Builtin_getobjectnumbervertexes(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCount(ev, args, VN_API(GetObjectNumberVertexes));
}

vn_LispCell* Builtin_getobjectnumbermaterials(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCount(ev, args, VN_API(GetObjectNumberMaterials));
}

vn_LispCell* Builtin_getobjectnumberalterations(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCount(ev, args, VN_API(GetObjectNumberAlterations));
}

vn_LispCell* Builtin_getobjectnumberanimations(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCount(ev, args, VN_API(GetObjectNumberAnimations));
}

vn_LispCell* Builtin_getobjectmaterialbyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    int32_t slot = 0;
    if (!ObjectArg(ev, args, &object) || !ev.ArgInt(ev.Cdr(args), &slot, true)) return ev.Nil();
    // The entry fills the struct, and its name field is passed on with its size. That works only
    // while the field is an array; were it a pointer, sizeof would give the size of the pointer.
    vn_MaterialInfo info{};
    if (!VN_API(GetObjectMaterialByIndex)(object, slot, &info)) return ev.Nil();
    return ev.MakeString(vn_ApiNameFromField(info.name, sizeof info.name));
}

vn_LispCell* Builtin_setobjectmaterialbyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    int32_t slot = 0;
    const char* material = nullptr;
    // The three arguments are checked in order, object, slot, material name, and nothing is
    // changed unless all of them are usable.
    if (!ObjectArg(ev, args, &object) || !ev.ArgInt(ev.Cdr(args), &slot, true) ||
        !NameArg(ev, ev.Cdr(ev.Cdr(args)), &material))
        return ev.Nil();
    return ev.MakeBool(VN_API(SetObjectMaterialByIndex)(object, slot, material));
}

vn_LispCell* Builtin_getobjectwrapnamebyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectIndexText(ev, args, VN_API(GetObjectWrapNameByIndex));
}

vn_LispCell* Builtin_addwraptoobject(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    const char* name = nullptr;
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &name)) return ev.Nil();
    return ev.MakeBool(VN_API(AddWrapToObject)(object, name));
}

vn_LispCell* Builtin_getobjectalterationnamebyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectIndexText(ev, args, VN_API(GetObjectAlterationNameByIndex));
}

vn_LispCell* Builtin_getobjectanimationnamebyindex(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectIndexText(ev, args, VN_API(GetObjectAnimationNameByIndex));
}

vn_LispCell* Builtin_getobjectalterationtype(CLispEvaluator& ev, vn_LispCell* args)
{
    // Entry and family have to be changed together: an alteration code looked up among the
    // animation kinds would name an unrelated kind.
    return NamedKind(ev, args, VN_API(GetObjectAlterationType), vn_KindFamily::Alteration);
}

vn_LispCell* Builtin_getobjectanimationtype(CLispEvaluator& ev, vn_LispCell* args)
{
    return NamedKind(ev, args, VN_API(GetObjectAnimationType), vn_KindFamily::Animation);
}

vn_LispCell* Builtin_createobject(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCall(ev, args, VN_API(CreateObject));
}

vn_LispCell* Builtin_cloneobject(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    // The script gets a name rather than a handle, and can use it to address the copy in later
    // calls.
    return ObjectNameCell(ev, VN_API(CloneObject)(object));
}

vn_LispCell* Builtin_addobjecttoscene(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* kindName = nullptr;
    const char* name = nullptr;
    if (!NameArg(ev, args, &kindName) || !NameArg(ev, ev.Cdr(args), &name)) return ev.Nil();
    CSceneMgr* scene = vn_ApiScene();
    // A missing scene or registry takes the same path as an unknown kind name, since all of them
    // leave kind null.
    const vn_KindDef* kind =
        scene && scene->kinds ? scene->kinds->FindKind(vn_KindFamily::Object, kindName) : nullptr;
    if (!kind) return ev.Nil(); // a kind the registry does not know: nil without a report
    // The entry wants the numeric code, not the definition. The new object is reduced to true or
    // false, as the script supplied the name itself.
    return ev.MakeBool(VN_API(AddObjectToScene)(kind->kind, name) != nullptr);
}

vn_LispCell* Builtin_deleteobjectfromscene(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCall(ev, args, VN_API(DeleteObjectFromScene));
}

vn_LispCell* Builtin_makeuniqueobjectname(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    const size_t length = std::strlen(name);
    // The terminator needs a byte too: 511 characters plus the zero fill the 512 bytes exactly,
    // while a name of 512 is refused with nil instead of being cut short.
    if (length >= kUniqueNameBuffer) return ev.Nil();
    char work[kUniqueNameBuffer];
    // The entry writes its answer over the text it is given, so it works on a local copy and the
    // const text from NameArg stays as it was. The extra byte copied is the terminator.
    std::memcpy(work, name, length + 1);
    if (!VN_API(MakeUniqueObjectName)(work)) return ev.Nil();
    // This bounds the text MakeString reads to the buffer, whatever the entry left in the last
    // byte.
    work[kUniqueNameBuffer - 1] = 0;
    return ev.MakeString(work);
}

vn_LispCell* Builtin_pickobjectatpoint(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t x = 0, y = 0;
    if (!ev.ArgInt(args, &x, true) || !ev.ArgInt(ev.Cdr(args), &y, true)) return ev.Nil();
    return ObjectNameCell(ev, VN_API(PickObjectAtPoint)(x, y));
}

vn_LispCell* Builtin_getobjectoverinfo(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Vector3 point{};
    if (!PointArgs(ev, args, &point, nullptr)) return ev.Nil();
    // The outputs start at zero, so a value the entry does not write shows up in the list as 0 and
    // not as stack contents.
    vn_Vector3 hit{};
    int face = 0;
    uint32_t attribute = 0;
    vn_Object* object = VN_API(GetObjectOverInfo)(&point, &hit, &face, &attribute);
    vn_LispCell* name = ObjectNameCell(ev, object);
    // Without an object name the hit data has no owner, so the whole answer is nil and not a list
    // that starts with nil.
    if (CLispEvaluator::IsNil(name)) return ev.Nil();
    // The list is built from its end, as each cons needs its tail first; the result reads (name
    // point face attribute). The attribute is unsigned but the cell holds a signed integer, so
    // 0xFFFFFFFF appears as -1.
    vn_LispCell* tail = ev.MakeCons(ev.MakeInt(face), ev.MakeCons(ev.MakeInt(int32_t(attribute)), ev.Nil()));
    return ev.MakeCons(name, ev.MakeCons(PointCell(ev, hit), tail));
}

vn_LispCell* Builtin_objectintersectobject(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectPair(ev, args, VN_API(ObjectIntersectObject));
}

vn_LispCell* Builtin_convertworldtoscreen(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Vector3 point{};
    if (!PointArgs(ev, args, &point, nullptr)) return ev.Nil();
    int x = 0, y = 0;
    // A point that cannot be converted gives nil, which stays distinct from the list for screen
    // position 0, 0.
    if (!VN_API(ConvertWorldToScreen)(&point, &x, &y)) return ev.Nil();
    return IntList(ev, {x, y});
}

vn_LispCell* Builtin_addobjecttoinventory(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCall(ev, args, VN_API(AddObjectToInventory));
}

vn_LispCell* Builtin_deleteobjectininventory(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    // The flag is evaluated only after the object has been resolved. No error is reported here for
    // a missing flag; ShowFlagValue decides what it means.
    const bool show = ShowFlagValue(ev.Eval(ev.Car(ev.Cdr(args))));
    return ev.MakeBool(VN_API(DeleteObjectInInventory)(object, show));
}

vn_LispCell* Builtin_isobjectininventory(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectCall(ev, args, VN_API(IsObjectInInventory));
}

vn_LispCell* Builtin_emptyinventory(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeBool(VN_API(EmptyInventory)());
}

vn_LispCell* Builtin_getinventorycount(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeInt(VN_API(GetInventoryCount)());
}

vn_LispCell* Builtin_setinventorymode(CLispEvaluator& ev, vn_LispCell* args)
{
    // The result is T for either mode and does not reflect any outcome; a script that needs the
    // current mode asks Builtin_isininventorymode.
    VN_API(SetInventoryMode)(ShowFlagValue(ev.Eval(ev.Car(args))));
    return ev.T();
}

vn_LispCell* Builtin_isininventorymode(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    return ev.MakeBool(VN_API(IsInInventoryMode)());
}
