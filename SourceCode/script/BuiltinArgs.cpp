// BuiltinArgs.cpp - the argument rules and result shapes shared by the scene builtins, and the
// interpreter's conversions between cells and the engine values of the property entries.
#include "script/BuiltinArgs.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "foundation/TextFormat.h"
#include "win32/Names.h"

namespace
{
// ObjectNameCell's stack array is this long and its last byte is forced to zero, so a name reaches
// a script with at most 255 bytes.
constexpr size_t kObjectNameBuffer = 256; // slot 105's name buffer
} // namespace

// For a text, the pointer is put into bytes only at this call, because copying or moving the
// struct may move the characters. The result is valid until text changes or the value is
// destroyed.
const void* CLispEvaluator::ApiValue::Data()
{
    if (kind == VN_VALUE_TEXT)
    {
        const char* p = text.c_str();
        std::memcpy(bytes, &p, sizeof p);
    }
    return bytes;
}

// The first value picks the kind. Two integers after it turn the whole into a colour, whatever the
// first one was.
void CLispEvaluator::ApiValueFromArgs(vn_LispCell* args, ApiValue* out)
{
    *out = ApiValue{};
    vn_LispCell* v = Eval(Car(args));
    int32_t first = 0;
    switch (v->type)
    {
    // No bytes need setting: first is still 0, so nil is written below as the integer 0.
    case LISP_NIL: out->kind = VN_VALUE_INT; break;
    case LISP_T:
        out->kind = VN_VALUE_INT;
        first = 1;
        break;
    case LISP_INT:
        out->kind = VN_VALUE_INT;
        first = v->value.integer;
        break;
    case LISP_REAL:
    {
        out->kind = VN_VALUE_FLOAT;
        const float f = v->value.real;
        std::memcpy(out->bytes, &f, 4);
        // The truncated copy serves only as a possible red part. A lone 1.5 goes out as the float
        // 1.5, but 1.5 0 0 becomes a colour with red 1.
        first = qk_TruncToInt32(f);
        break;
    }
    case LISP_STRING:
        out->kind = VN_VALUE_TEXT;
        out->text = v->value.text ? v->value.text : "";
        break;
    default: break;
    }
    if (out->kind == VN_VALUE_INT) std::memcpy(out->bytes, &first, 4);
    vn_LispCell* rest = Cdr(args);
    if (IsNil(rest)) return;
    vn_LispCell* green = Eval(Car(rest));
    vn_LispCell* blue = Eval(Car(Cdr(rest)));
    // Without two integers the single value already stored stands, and no error is reported.
    if (green->type != LISP_INT || blue->type != LISP_INT) return;
    // Each part keeps its low byte: 255 128 0 gives 0x000080FF, 256 counts as 0 and -1 as 255. A
    // string in first place leaves first at 0, so red is 0.
    const uint32_t colour = (uint32_t(first) & 0xFFu) | ((uint32_t(green->value.integer) & 0xFFu) << 8) |
                            ((uint32_t(blue->value.integer) & 0xFFu) << 16);
    out->kind = VN_VALUE_COLOR;
    out->text.clear();
    std::memset(out->bytes, 0, sizeof out->bytes);
    std::memcpy(out->bytes, &colour, 4);
}

// The bytes are read with memcpy because value may point into an unaligned byte buffer. Null and
// unlisted kinds give nil.
vn_LispCell* CLispEvaluator::CellFromApiValue(int kind, const void* value)
{
    if (!value) return nil_;
    switch (kind)
    {
    case VN_VALUE_INT:
    {
        int32_t i = 0;
        std::memcpy(&i, value, 4);
        return MakeInt(i);
    }
    case VN_VALUE_FLOAT:
    {
        float f = 0;
        std::memcpy(&f, value, 4);
        return MakeReal(f);
    }
    // Only one byte is read, and the script gets the integer 1 or 0, not T or nil. A test in a
    // script therefore takes a false one as true, since 0 is not nil.
    case VN_VALUE_BOOL: return MakeInt(*static_cast<const uint8_t*>(value) ? 1 : 0);
    case VN_VALUE_TEXT:
    {
        // The buffer holds a pointer to the text, not its characters. TakeApiValue frees that text
        // right after this call, so the cell must own its copy.
        const char* text = nullptr;
        std::memcpy(&text, value, sizeof text);
        return MakeString(text ? text : "");
    }
    case VN_VALUE_COLOR:
    {
        uint32_t colour = 0;
        std::memcpy(&colour, value, 4);
        return builtin::ColourCell(*this, colour);
    }
    default: return nil_;
    }
}

namespace builtin
{
bool NameArg(CLispEvaluator& ev, vn_LispCell* args, const char** out)
{
    return ev.ArgString(args, out, true);
}

// A string cell without text gives "", so null means only that the value was no string. Nothing is
// reported either way.
const char* OptionalName(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    return v->type == LISP_STRING ? (v->value.text ? v->value.text : "") : nullptr;
}

// On false, *out is left as it was. On true it may still be null, which callers pass on to the
// entry.
bool ObjectArg(CLispEvaluator& ev, vn_LispCell* args, vn_Object** out)
{
    const char* name = nullptr;
    if (!ev.ArgString(args, &name, true)) return false;
    *out = VN_API(GetObjectByName)(name);
    return true;
}

// Null stands both for a value that is no string and for a name nobody bears; the caller cannot
// tell them apart.
vn_Object* OptionalObject(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = OptionalName(ev, args);
    return name ? VN_API(GetObjectByName)(name) : nullptr;
}

// Even 2.0 is refused here, where NumberInt would take it. *out is written only on success.
bool StrictInt(CLispEvaluator& ev, vn_LispCell* args, int32_t* out)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    if (v->type == LISP_INT)
    {
        *out = v->value.integer;
        return true;
    }
    ev.ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_NUMBER);
    return false;
}

bool NumberInt(CLispEvaluator& ev, vn_LispCell* args, int32_t* out)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    if (v->type == LISP_INT || v->type == LISP_REAL)
    {
        *out = OptionalIntValue(v, 0, false);
        return true;
    }
    ev.ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_NUMBER);
    return false;
}

// Takes a value already evaluated, while OptionalInt evaluates the argument first. With fallback
// 100, T gives 1 or 100 depending on tAsOne, and a string gives 100.
int32_t OptionalIntValue(vn_LispCell* v, int32_t fallback, bool tAsOne)
{
    switch (v->type)
    {
    case LISP_INT: return v->value.integer;
    case LISP_REAL: return qk_TruncToInt32(v->value.real);
    case LISP_T: return tAsOne ? 1 : fallback;
    default: return fallback;
    }
}

int32_t OptionalInt(CLispEvaluator& ev, vn_LispCell* args, int32_t fallback, bool tAsOne)
{
    return OptionalIntValue(ev.Eval(ev.Car(args)), fallback, tAsOne);
}

bool StateValue(vn_LispCell* v)
{
    switch (v->type)
    {
    case LISP_NIL: return false;
    case LISP_INT: return v->value.integer != 0;
    // "OFF" is off, but "" and "0" are on, as is a string without text.
    case LISP_STRING: return !v->value.text || pl_CompareNoCase(v->value.text, "off") != 0;
    default: return true;
    }
}

// T and 1.0 are both off here; use TrueFlagValue where T has to count.
bool IntFlagValue(vn_LispCell* v)
{
    return v->type == LISP_INT && v->value.integer != 0;
}

bool TrueFlagValue(vn_LispCell* v)
{
    return v->type == LISP_T || IntFlagValue(v);
}

// Unlike TrueFlagValue, strings and reals are on here, even 0.0.
bool ShowFlagValue(vn_LispCell* v)
{
    return !(v->type == LISP_NIL || (v->type == LISP_INT && v->value.integer == 0));
}

namespace
{
bool Coordinate(CLispEvaluator& ev, vn_LispCell* v, float* out)
{
    switch (v->type)
    {
    case LISP_INT: *out = static_cast<float>(v->value.integer); return true;
    case LISP_REAL: *out = v->value.real; return true;
    case LISP_NIL: ev.ReportErrorCode(LISP_ERR_MISSING_ARGUMENT); return false;
    default: ev.ReportErrorCode(LISP_ERR_NON_NUMBER); return false;
    }
}
} // namespace

// With a list, *rest stays inside that list: '(1 2 3 4) leaves (4), while 1 2 3 "a" leaves ("a").
// Arguments following a list must be taken from args. On failure *rest is not set, and coordinates
// read before the bad one are already in *out.
bool PointArgs(CLispEvaluator& ev, vn_LispCell* args, vn_Vector3* out, vn_LispCell** rest)
{
    vn_LispCell* first = ev.Eval(ev.Car(args));
    float* xyz[3] = {&out->x, &out->y, &out->z};
    vn_LispCell* cursor;
    vn_LispCell* v = first;
    if (first->type == LISP_CONS)
    {
        cursor = first;
        // List elements are evaluated as well, so a symbol in a quoted list stands for its value.
        v = ev.Eval(ev.Car(cursor));
    }
    else
        cursor = args;
    for (int i = 0; i < 3; ++i)
    {
        // The first value was evaluated above; doing it again would repeat its side effects.
        if (i > 0) v = ev.Eval(ev.Car(cursor));
        if (!Coordinate(ev, v, xyz[i])) return false;
        cursor = ev.Cdr(cursor);
    }
    if (rest) *rest = cursor;
    return true;
}

vn_LispCell* NameCall(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(const char*))
{
    const char* name = nullptr;
    if (!NameArg(ev, args, &name)) return ev.Nil();
    return ev.MakeBool(entry(name));
}

vn_LispCell* ObjectCall(CLispEvaluator& ev, vn_LispCell* args, bool (*entry)(vn_Object*))
{
    vn_Object* object = nullptr;
    if (!ObjectArg(ev, args, &object)) return ev.Nil();
    return ev.MakeBool(entry(object));
}

// For a text, value must hold null or an owned pointer even when ok is false, since it is freed in
// both cases. The cell is made before the text is freed.
vn_LispCell* TakeApiValue(CLispEvaluator& ev, bool ok, int kind, uint8_t* value)
{
    vn_LispCell* cell = ok ? ev.CellFromApiValue(kind, value) : ev.Nil();
    if (kind == VN_VALUE_TEXT)
    {
        void* text = nullptr;
        std::memcpy(&text, value, sizeof text);
        if (text) VN_API(FreeFileData)(text);
    }
    return cell;
}

// Built from z back to x, because each cons needs its tail first.
vn_LispCell* PointCell(CLispEvaluator& ev, const vn_Vector3& p)
{
    vn_LispCell* z = ev.MakeCons(ev.MakeReal(p.z), ev.Nil());
    vn_LispCell* y = ev.MakeCons(ev.MakeReal(p.y), z);
    return ev.MakeCons(ev.MakeReal(p.x), y);
}

vn_LispCell* IntList(CLispEvaluator& ev, std::initializer_list<int32_t> values)
{
    vn_LispCell* list = ev.Nil();
    // Walking backwards and consing in front keeps the given order; no values give nil.
    for (auto it = std::rbegin(values); it != std::rend(values); ++it)
        list = ev.MakeCons(ev.MakeInt(*it), list);
    return list;
}

vn_LispCell* ObjectNameCell(CLispEvaluator& ev, vn_Object* object)
{
    if (!object) return ev.Nil();
    char name[kObjectNameBuffer] = {};
    if (!VN_API(GetObjectName)(object, name)) return ev.Nil();
    // Ends the name even if the entry filled the whole buffer.
    name[kObjectNameBuffer - 1] = 0;
    return ev.MakeString(name);
}

vn_LispCell* TextCell(CLispEvaluator& ev, const char* text)
{
    return text ? ev.MakeString(text) : ev.Nil();
}

// 0x000080FF gives (255 128 0 255). The top byte is ignored and the fourth element is a fixed 255.
vn_LispCell* ColourCell(CLispEvaluator& ev, uint32_t colour)
{
    return IntList(
        ev, {int32_t(colour & 0xFF), int32_t((colour >> 8) & 0xFF), int32_t((colour >> 16) & 0xFF), 255});
}
} // namespace builtin
