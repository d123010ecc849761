// BuiltinsPlacement.cpp - object placement and property builtins: moving, turning and scaling
// objects, their placement and bounds, physics pushes, display and collision switches, colours
// and opacity, and the properties of objects, behaviours, alterations and texture layers.

#include <cstring>

#include "script/BuiltinArgs.h"
#include "script/LispBuiltins.h"
#include "win32/Names.h"

using namespace builtin;

namespace
{
// Space and point of the placement queries: an integer, or a real truncated; else the default.
vn_LispCell* PlacementQuery(CLispEvaluator& ev, vn_LispCell* args,
                            bool (*entry)(vn_Object*, vn_Vector3*, int, int))
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    // The two options are positional: space is the second argument and defaults to 1, the mode is
    // the third and defaults to 2. A script that wants to set the mode has to fill the space
    // position as well.
    const int space = OptionalInt(ev, ev.Cdr(args), 1, false);
    const int mode = OptionalInt(ev, ev.Cdr(ev.Cdr(args)), 2, false);
    vn_Vector3 out{};
    return entry(object, &out, space, mode) ? PointCell(ev, out) : ev.Nil();
}

// One object, a point with both flags set.
vn_LispCell* FlaggedPoint(CLispEvaluator& ev, vn_LispCell* args,
                          bool (*entry)(vn_Object*, vn_Vector3*, bool, bool))
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    vn_Vector3 out{};
    // The flags are fixed, so a script cannot choose them, and arguments after the object are not
    // read.
    return entry(object, &out, true, true) ? PointCell(ev, out) : ev.Nil();
}

// The entry has no separate way to signal failure: whatever float it returns becomes the cell, and
// nil comes only from an unusable object argument.
vn_LispCell* ObjectReal(CLispEvaluator& ev, vn_LispCell* args, float (*entry)(vn_Object*))
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    return ev.MakeReal(entry(object));
}

// Success and value travel separately, the bool as the return and the packed colour through the
// pointer. A colour of 0 is thus a proper answer and is not mistaken for failure.
vn_LispCell* GetColour(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(vn_Object*, uint32_t*))
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    uint32_t colour = 0;
    return entry(object, &colour) ? ColourCell(ev, colour) : ev.Nil();
}

// The colour is read from all arguments after the object, and ApiValueFromArgs decides what kind
// they form. Only a value recognised as a colour is passed on; a plain number or text leaves the
// object unchanged.
vn_LispCell* SetColour(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(vn_Object*, uint32_t))
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    CLispEvaluator::ApiValue value;
    ev.ApiValueFromArgs(ev.Cdr(args), &value);
    if (value.kind != VN_VALUE_COLOR) return ev.Nil(); // no colour: nil without a report
    uint32_t colour = 0;
    // The value is held as raw bytes, so the four bytes are copied out; reading them through a
    // uint32_t pointer would rest on alignment and aliasing rules.
    std::memcpy(&colour, value.bytes, 4);
    return ev.MakeBool(entry(object, colour));
}

// The texture layer of the wrap property builtins: an integer index or a name.
struct WrapLayer
{
    // byIndex tells which of the other two fields counts. With it set, name stays null and must
    // not be used; without it, index is just the default 0. The name points at text owned
    // elsewhere and is not copied.
    bool byIndex = false;
    int32_t index = 0;
    const char* name = nullptr;
};
bool WrapLayerArg(CLispEvaluator& ev, vn_LispCell* args, WrapLayer* out)
{
    // The argument is evaluated once and then sorted by type. Trying it first as an integer and
    // then as a name would evaluate it twice and repeat any side effects of the expression.
    vn_LispCell* v = ev.Eval(ev.Car(args));
    if (v->type == LISP_INT)
    {
        // The cell's type alone decides: the integer 0 means the layer at index 0, while the
        // string "0" means a layer with that name.
        out->byIndex = true;
        out->index = v->value.integer;
        return true;
    }
    if (v->type == LISP_STRING)
    {
        // A string cell without text becomes an empty name, so a successful result by name carries
        // a non-null pointer.
        out->name = v->value.text ? v->value.text : "";
        return true;
    }
    // Nil is taken as an argument left out; any other type gets the non-string error. Reals fall
    // in that group: 1.0 is not truncated to index 1.
    ev.ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_STRING);
    return false;
}
} // namespace

// ---- Placement

vn_LispCell* CLispEvaluator::BuiltinTransform(vn_LispCell* args, int selector)
{
    // The ten transform builtins share this body. It reads a name, a point and up to three
    // optional integers, and the selector picks both how many integers are read and which entry is
    // called.
    const char* name = nullptr;
    if (!ArgString(args, &name, true)) return nil_;
    // For selector 10 the name belongs to a sound and goes to its entry as text, so no object is
    // looked up.
    vn_Object* object = selector == 10 ? nullptr : VN_API(GetObjectByName)(name);
    vn_Vector3 p{};
    vn_LispCell* rest = nil_;
    if (!PointArgs(*this, Cdr(args), &p, &rest)) return nil_;
    // The optional integers follow the point (inside its list when it was one).
    int32_t a = 0, b = 0, c = 0;
    // This counts the trailing integers: three for selectors 8 and 9, one for 2, 4, 6 and 7, none
    // for 1, 3, 5 and 10. A new selector whose entry takes integers must be added here as well as
    // in the switch, or it will pass zeros.
    const int wanted = selector == 8 || selector == 9                                     ? 3
                       : selector == 2 || selector == 4 || selector == 6 || selector == 7 ? 1
                                                                                          : 0;
    // The first integer defaults to 123 when three are wanted and to 2 when one is. Selector 8
    // with just a name and a point thus passes 123, 2, 2; with one extra integer 7 it passes 7, 2,
    // 2.
    if (wanted > 0) a = OptionalInt(*this, rest, wanted == 3 ? 123 : 2, true);
    if (wanted > 1)
    {
        b = OptionalInt(*this, Cdr(rest), 2, true);
        c = OptionalInt(*this, Cdr(Cdr(rest)), 2, true);
    }
    bool ok = false;
    // ok starts false, so a selector without a case changes nothing and answers false.
    switch (selector)
    {
    // This entry takes three separate coordinates, unlike the others, which take a pointer to the
    // point.
    case 1: ok = VN_API(SetObjectOffset)(object, p.x, p.y, p.z); break;
    case 2: ok = VN_API(SetObjectRotation)(object, &p, a); break;
    case 3: ok = VN_API(SetObjectScale)(object, &p); break;
    case 4: ok = VN_API(SetObjectYawPitchRoll)(object, &p, a); break;
    case 5: ok = VN_API(SetObjectAxisOffset)(object, &p); break;
    case 6: ok = VN_API(SetObjectLocation)(object, &p, a); break;
    case 7: ok = VN_API(AddObjectOffset)(object, &p, a); break;
    case 8: ok = VN_API(AddObjectRotation)(object, &p, a, b, c); break;
    case 9: ok = VN_API(AddObjectYawPitchRoll)(object, &p, a, b, c); break;
    case 10: ok = VN_API(SetSoundPosition)(name, &p); break;
    default: break;
    }
    return MakeBool(ok);
}

// The wrappers from here to Builtin_setsoundposition differ only in the selector. The number must
// match the case in BuiltinTransform; a wrong one still compiles and calls another entry with the
// same arguments.
vn_LispCell* Builtin_setobjectoffset(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 1);
}
vn_LispCell* Builtin_setobjectrotation(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 2);
}
vn_LispCell* Builtin_setobjectscale(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 3);
}
vn_LispCell* Builtin_setobjectyawpitchroll(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 4);
}
vn_LispCell* Builtin_setobjectaxisoffset(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 5);
}
vn_LispCell* Builtin_setobjectlocation(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 6);
}
vn_LispCell* Builtin_addobjectoffset(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 7);
}
vn_LispCell* Builtin_addobjectrotation(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 8);
}
vn_LispCell* Builtin_addobjectyawpitchroll(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 9);
}
vn_LispCell* Builtin_setsoundposition(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinTransform(args, 10);
}

// ---- Placement and bounds queries

vn_LispCell* Builtin_getobjectlocation(CLispEvaluator& ev, vn_LispCell* args)
{
    return PlacementQuery(ev, args, VN_API(GetObjectLocation));
}
vn_LispCell* Builtin_getobjectrotation(CLispEvaluator& ev, vn_LispCell* args)
{
    return PlacementQuery(ev, args, VN_API(GetObjectRotation));
}
vn_LispCell* Builtin_getobjectyawpitchroll(CLispEvaluator& ev, vn_LispCell* args)
{
    return PlacementQuery(ev, args, VN_API(GetObjectYawPitchRoll));
}

vn_LispCell* Builtin_getobjectaxisoffset(CLispEvaluator& ev, vn_LispCell* args)
{
    // This query is written out because its entry takes neither a space nor a mode, so its type
    // does not fit PlacementQuery.
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    vn_Vector3 out{};
    return VN_API(GetObjectAxisOffset)(object, &out) ? PointCell(ev, out) : ev.Nil();
}

vn_LispCell* Builtin_getobjectbasepoint(CLispEvaluator& ev, vn_LispCell* args)
{
    return FlaggedPoint(ev, args, VN_API(GetObjectBasePoint));
}
vn_LispCell* Builtin_getobjectboundscenterpoint(CLispEvaluator& ev, vn_LispCell* args)
{
    return FlaggedPoint(ev, args, VN_API(GetObjectBoundsCenterPoint));
}

vn_LispCell* Builtin_getobjectxyzaxisvector(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    // The axis has to be an integer cell. A missing argument and one of another type, such as 1.0,
    // both report a missing argument; an integer outside 0 to 2 reports an invalid one.
    vn_LispCell* v = ev.Eval(ev.Car(ev.Cdr(args)));
    if (v->type != LISP_INT)
    {
        ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT);
        return ev.Nil();
    }
    const int axis = v->value.integer;
    if (axis < 0 || axis > 2)
    {
        ev.ReportErrorCode(LISP_ERR_INVALID_ARGUMENT);
        return ev.Nil();
    }
    vn_Vector3 out{};
    // The entry has one output pointer per axis, and only the chosen one is set: axis 1 passes
    // null, &out, null. The range test above matters here, since axis 3 would pass three nulls and
    // leave out at zero.
    const bool ok =
        VN_API(GetObjectXYZAxisVector)(object, axis == 0 ? &out : nullptr, axis == 1 ? &out : nullptr,
                                       axis == 2 ? &out : nullptr, true, true);
    return ok ? PointCell(ev, out) : ev.Nil();
}

vn_LispCell* Builtin_getobjectboundsradius(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectReal(ev, args, VN_API(GetObjectBoundsRadius));
}
vn_LispCell* Builtin_getdistancetocamera(CLispEvaluator& ev, vn_LispCell* args)
{
    return ObjectReal(ev, args, VN_API(GetDistanceToCamera));
}
vn_LispCell* Builtin_getobjectlinearvelocity(CLispEvaluator& ev, vn_LispCell* args)
{
    // The entry answers a single float, so the script receives one number and not a vector.
    return ObjectReal(ev, args, VN_API(GetObjectLinearVelocity));
}

// ---- Physics

vn_LispCell* CLispEvaluator::BuiltinPhysicsPush(vn_LispCell* args, int selector)
{
    // The push is read as three separate reals after the object, not as a point that may be a
    // list, which is how BuiltinTransform differs.
    vn_Object* object = nullptr;
    if (!ObjectArg(*this, args, &object)) return nil_;
    float xyz[3] = {};
    vn_LispCell* cursor = Cdr(args);
    for (float& component : xyz)
    {
        // The first component that cannot be read ends the call, so an incomplete push does not
        // reach the entry. The cursor moves on only after a successful read.
        if (!ArgReal(cursor, &component, true)) return nil_;
        cursor = Cdr(cursor);
    }
    // After three steps the cursor stands on the fifth argument, the flag. It is evaluated last,
    // once the object and all components are known to be usable.
    const bool local = IntFlagValue(Eval(Car(cursor)));
    // Selector 0 is the force, and any other value the twist. Choosing the entry this way requires
    // both to have the same signature.
    auto entry = selector == 0 ? VN_API(AddObjectPhysicsForce) : VN_API(AddObjectPhysicsTwist);
    return MakeBool(entry(object, xyz[0], xyz[1], xyz[2], local));
}

vn_LispCell* Builtin_addobjectphysicsforce(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPhysicsPush(args, 0);
}
vn_LispCell* Builtin_addobjectphysicstwist(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinPhysicsPush(args, 1);
}

// ---- Switches

vn_LispCell* CLispEvaluator::BuiltinOnOff(vn_LispCell* args, int selector)
{
    // The six switch builtins share this body: object first, state second. Only selector 0 goes on
    // to a third argument.
    vn_Object* object = nullptr;
    if (!ObjectArg(*this, args, &object)) return nil_;
    const bool state = StateValue(Eval(Car(Cdr(args))));
    bool ok = false;
    switch (selector)
    {
    case 0:
    {
        // The third argument is evaluated inside this case, so for the other selectors an extra
        // expression is not run.
        vn_LispCell* c = Eval(Car(Cdr(Cdr(args))));
        // Besides the values TrueFlagValue accepts, the text "on" in any letter case sets the
        // flag, so "ON" works too. The type is tested before the text is read, and the text for
        // null before it is compared.
        const bool children = TrueFlagValue(c) || (c->type == LISP_STRING && c->value.text &&
                                                   pl_CompareNoCase(c->value.text, "on") == 0);
        ok = VN_API(ObjectOnOff)(object, state, children);
        break;
    }
    case 1: ok = VN_API(SetObjectNormalOnOff)(object, state); break;
    case 2: ok = VN_API(SetObjectSpecColOnOff)(object, state); break;
    case 3: ok = VN_API(SetObjectDiffColOnOff)(object, state); break;
    case 4: ok = VN_API(SetObjectCollisionOnOff)(object, state); break;
    case 5: ok = VN_API(SetObjectGroundOnOff)(object, state); break;
    default: break;
    }
    return MakeBool(ok);
}

// The selectors 0 to 5 of these wrappers must stay in step with the cases in BuiltinOnOff.
vn_LispCell* Builtin_objectonoff(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinOnOff(args, 0);
}
vn_LispCell* Builtin_setobjectnormalonoff(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinOnOff(args, 1);
}
vn_LispCell* Builtin_setobjectspeccolonoff(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinOnOff(args, 2);
}
vn_LispCell* Builtin_setobjectdiffcolonoff(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinOnOff(args, 3);
}
vn_LispCell* Builtin_setobjectcollisiononoff(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinOnOff(args, 4);
}
vn_LispCell* Builtin_setobjectgroundonoff(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinOnOff(args, 5);
}

// ---- Colour and opacity

vn_LispCell* Builtin_getobjectdiffcolor(CLispEvaluator& ev, vn_LispCell* args)
{
    return GetColour(ev, args, VN_API(GetObjectDiffColor));
}
vn_LispCell* Builtin_getobjectspeccolor(CLispEvaluator& ev, vn_LispCell* args)
{
    return GetColour(ev, args, VN_API(GetObjectSpecColor));
}
vn_LispCell* Builtin_setobjectdiffcolor(CLispEvaluator& ev, vn_LispCell* args)
{
    return SetColour(ev, args, VN_API(SetObjectDiffColor));
}
vn_LispCell* Builtin_setobjectspeccolor(CLispEvaluator& ev, vn_LispCell* args)
{
    return SetColour(ev, args, VN_API(SetObjectSpecColor));
}

vn_LispCell* Builtin_setobjectopacity(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    float opacity = 0;
    // The opacity is required, while the mode may be left out and is then 0. The number is passed
    // on as read, without clamping.
    if (!ObjectArg(ev, args, &object) || !ev.ArgReal(ev.Cdr(args), &opacity, true)) return ev.Nil();
    const int mode = OptionalInt(ev, ev.Cdr(ev.Cdr(args)), 0, false);
    return ev.MakeBool(VN_API(SetObjectOpacity)(object, opacity, mode));
}

// ---- Properties

vn_LispCell* Builtin_getobjectvar(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    int32_t index = 0;
    if (!ObjectArg(ev, args, &object) || !ev.ArgInt(ev.Cdr(args), &index, true)) return ev.Nil();
    int kind = -1;
    // The entry reports the kind and writes the raw value into these eight bytes, which
    // TakeApiValue then reads according to that kind. The alignment lets an eight-byte value such
    // as a double be stored in place.
    alignas(8) uint8_t value[8] = {};
    const bool ok = VN_API(GetObjectVar)(object, index, &kind, value);
    return TakeApiValue(ev, ok, kind, value);
}

vn_LispCell* Builtin_setobjectvar(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    int32_t index = 0;
    if (!ObjectArg(ev, args, &object) || !ev.ArgInt(ev.Cdr(args), &index, true)) return ev.Nil();
    CLispEvaluator::ApiValue value;
    // The rest of the list is handed over, not one cell, so the value's kind follows from what the
    // script wrote. Kind and bytes go to the entry together; the property's own kind is not looked
    // up here.
    ev.ApiValueFromArgs(ev.Cdr(ev.Cdr(args)), &value);
    return ev.MakeBool(VN_API(SetObjectVar)(object, index, value.kind, value.Data()));
}

vn_LispCell* Builtin_getobjectvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    const char* name = nullptr;
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &name)) return ev.Nil();
    int kind = -1;
    alignas(8) uint8_t value[8] = {};
    // The path is the same as in Builtin_getobjectvar, with the property chosen by display name
    // instead of index.
    const bool ok = VN_API(GetObjectVarByDesc)(object, name, &kind, value);
    return TakeApiValue(ev, ok, kind, value);
}

vn_LispCell* Builtin_setobjectvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    const char* name = nullptr;
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &name)) return ev.Nil();
    CLispEvaluator::ApiValue value;
    ev.ApiValueFromArgs(ev.Cdr(ev.Cdr(args)), &value);
    return ev.MakeBool(VN_API(SetObjectVarByDesc)(object, name, value.kind, value.Data()));
}

vn_LispCell* Builtin_getobjectwrapvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    WrapLayer layer;
    const char* name = nullptr;
    // The layer is the second argument and the property name the third. The layer is resolved
    // first, so a bad layer ends the call before the property name is looked at.
    if (!ObjectArg(ev, args, &object) || !WrapLayerArg(ev, ev.Cdr(args), &layer) ||
        !NameArg(ev, ev.Cdr(ev.Cdr(args)), &name))
        return ev.Nil();
    int kind = -1;
    alignas(8) uint8_t value[8] = {};
    // An integer layer and a named one go to different entries: 0 calls the AtIndex entry with
    // index 0, a string calls the other with that text. Only the field that WrapLayerArg filled is
    // used.
    const bool ok = layer.byIndex
                        ? VN_API(GetObjectWrapVarByDescAtIndex)(object, layer.index, name, &kind, value)
                        : VN_API(GetObjectWrapVarByDesc)(object, layer.name, name, &kind, value);
    return TakeApiValue(ev, ok, kind, value);
}

vn_LispCell* Builtin_setobjectwrapvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    WrapLayer layer;
    const char* name = nullptr;
    if (!ObjectArg(ev, args, &object) || !WrapLayerArg(ev, ev.Cdr(args), &layer) ||
        !NameArg(ev, ev.Cdr(ev.Cdr(args)), &name))
        return ev.Nil();
    CLispEvaluator::ApiValue value;
    // Three steps skip the object, the layer and the property name, so the value starts at the
    // fourth argument.
    ev.ApiValueFromArgs(ev.Cdr(ev.Cdr(ev.Cdr(args))), &value);
    const bool ok =
        layer.byIndex
            ? VN_API(SetObjectWrapVarByDescAtIndex)(object, layer.index, name, value.kind, value.Data())
            : VN_API(SetObjectWrapVarByDesc)(object, layer.name, name, value.kind, value.Data());
    return ev.MakeBool(ok);
}

vn_LispCell* Builtin_getobjectxdata(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    const char* key = nullptr;
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &key)) return ev.Nil();
    // Here the kind is an input, unlike in the other property getters: the script says how the
    // data is to be read, and leaving it out means an integer.
    int kind = OptionalInt(ev, ev.Cdr(ev.Cdr(args)), VN_VALUE_INT, false);
    // A kind outside the range falls back to integer without a report, so VN_VALUE_TEXT + 1 is
    // read as VN_VALUE_INT. The test relies on these two constants being the lowest and highest
    // kinds.
    if (kind < VN_VALUE_INT || kind > VN_VALUE_TEXT) kind = VN_VALUE_INT;
    alignas(8) uint8_t value[8] = {};
    const bool ok = VN_API(GetObjectXData)(object, key, kind, value);
    return TakeApiValue(ev, ok, kind, value);
}

vn_LispCell* Builtin_setobjectxdata(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_Object* object = nullptr;
    const char* key = nullptr;
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &key)) return ev.Nil();
    CLispEvaluator::ApiValue value;
    ev.ApiValueFromArgs(ev.Cdr(ev.Cdr(args)), &value);
    // The kind comes from the value given. Builtin_getobjectxdata asks for an integer unless told
    // otherwise, so a script reading back another kind should name it there.
    return ev.MakeBool(VN_API(SetObjectXData)(object, key, value.kind, value.Data()));
}

vn_LispCell* CLispEvaluator::BuiltinGetKindVar(vn_LispCell* args, int selector)
{
    // The owner is the name of the animation or alteration whose property is wanted, and the index
    // selects the property within it. Selector 0 means animation, anything else alteration.
    vn_Object* object = nullptr;
    const char* owner = nullptr;
    int32_t index = 0;
    if (!ObjectArg(*this, args, &object) || !NameArg(*this, Cdr(args), &owner) ||
        !ArgInt(Cdr(Cdr(args)), &index, true))
        return nil_;
    int kind = -1;
    alignas(8) uint8_t value[8] = {};
    const bool ok = selector == 0 ? VN_API(GetAnimationVar)(object, owner, index, &kind, value)
                                  : VN_API(GetAlterationVar)(object, owner, index, &kind, value);
    return TakeApiValue(*this, ok, kind, value);
}

vn_LispCell* CLispEvaluator::BuiltinGetKindVarByDesc(vn_LispCell* args, int selector)
{
    vn_Object* object = nullptr;
    const char* owner = nullptr;
    const char* name = nullptr;
    if (!ObjectArg(*this, args, &object) || !NameArg(*this, Cdr(args), &owner) ||
        !NameArg(*this, Cdr(Cdr(args)), &name))
        return nil_;
    int kind = -1;
    alignas(8) uint8_t value[8] = {};
    // The selector has the same meaning as in BuiltinGetKindVar; just the third argument differs,
    // a display name in place of the index.
    const bool ok = selector == 0 ? VN_API(GetAnimationVarByDesc)(object, owner, name, &kind, value)
                                  : VN_API(GetAlterationVarByDesc)(object, owner, name, &kind, value);
    return TakeApiValue(*this, ok, kind, value);
}

vn_LispCell* Builtin_getanimationvar(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinGetKindVar(args, 0);
}
vn_LispCell* Builtin_getalterationvar(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinGetKindVar(args, 1);
}
vn_LispCell* Builtin_getanimationvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinGetKindVarByDesc(args, 0);
}
vn_LispCell* Builtin_getalterationvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    return ev.BuiltinGetKindVarByDesc(args, 1);
}

namespace
{
// Object, owner name and index, then the value.
vn_LispCell* SetKindVar(CLispEvaluator& ev, vn_LispCell* args, bool behaviour)
{
    vn_Object* object = nullptr;
    const char* owner = nullptr;
    int32_t index = 0;
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &owner) ||
        !ev.ArgInt(ev.Cdr(ev.Cdr(args)), &index, true))
        return ev.Nil();
    CLispEvaluator::ApiValue value;
    // The value begins after object, owner and index. All three are checked first, so the value is
    // not parsed for a call that cannot go ahead.
    ev.ApiValueFromArgs(ev.Cdr(ev.Cdr(ev.Cdr(args))), &value);
    const bool ok = behaviour ? VN_API(SetAnimationVar)(object, owner, index, value.kind, value.Data())
                              : VN_API(SetAlterationVar)(object, owner, index, value.kind, value.Data());
    return ev.MakeBool(ok);
}

// Object, owner name and display name, then the value.
vn_LispCell* SetKindVarByDesc(CLispEvaluator& ev, vn_LispCell* args, bool behaviour)
{
    vn_Object* object = nullptr;
    const char* owner = nullptr;
    const char* name = nullptr;
    if (!ObjectArg(ev, args, &object) || !NameArg(ev, ev.Cdr(args), &owner) ||
        !NameArg(ev, ev.Cdr(ev.Cdr(args)), &name))
        return ev.Nil();
    CLispEvaluator::ApiValue value;
    // As in SetKindVar, the value is whatever follows the third argument, here the display name.
    ev.ApiValueFromArgs(ev.Cdr(ev.Cdr(ev.Cdr(args))), &value);
    const bool ok = behaviour ? VN_API(SetAnimationVarByDesc)(object, owner, name, value.kind, value.Data())
                              : VN_API(SetAlterationVarByDesc)(object, owner, name, value.kind, value.Data());
    return ev.MakeBool(ok);
}
} // namespace

// The setters pass true for an animation, while the getters pass selector 0 for it. Bool and int
// convert silently, so carrying a getter's 0 over to a setter would address the alteration
// instead.
vn_LispCell* Builtin_setanimationvar(CLispEvaluator& ev, vn_LispCell* args)
{
    return SetKindVar(ev, args, true);
}
vn_LispCell* Builtin_setalterationvar(CLispEvaluator& ev, vn_LispCell* args)
{
    return SetKindVar(ev, args, false);
}
vn_LispCell* Builtin_setanimationvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    return SetKindVarByDesc(ev, args, true);
}
vn_LispCell* Builtin_setalterationvarbydesc(CLispEvaluator& ev, vn_LispCell* args)
{
    return SetKindVarByDesc(ev, args, false);
}
