// Param.cpp - typed parameter values: made from texts, copied, freed, exchanged with plug-ins.
#include "foundation/Param.h"

#include "foundation/ColorRamp.h"
#include "foundation/Curve.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/AppContext.h"
#include "foundation/ReadContext.h"
#include "foundation/SceneSeam.h"
#include "foundation/SeamSlot.h"
#include "foundation/TextFormat.h"
#include "foundation/Utility.h"
#include "win32/CRuntime.h"
#include "win32/Names.h"

namespace
{
// The integer and float of a text, as the C conversions read them.
int32_t TextInt(const char* text)
{
    // A null text reads as 0 here and as 0.0 in TextFloat, so callers needn't test for a missing
    // text first.
    return text ? qk_DecimalInt(text, text + strlen(text)) : 0;
}
float TextFloat(const char* text)
{
    return text ? float(qk_DecimalPrefix(text, text + strlen(text))) : 0.0f;
}

// Packs up to three numbers with red in the low byte: "255,128,0" gives 0x0080FF. Components that
// are missing stay 0, so "255" alone is pure red, and a null or empty text gives 0.
uint32_t ColorFromText(const char* text)
{
    if (!text || !*text) return 0;
    int rgb[3] = {0, 0, 0};
    int n = 0;
    // Pieces between ','; empty pieces are skipped.
    for (const char* p = text; *p && n < 3;)
    {
        // n doesn't advance here, so ",,5" puts 5 into red, not blue.
        if (*p == ',')
        {
            ++p;
            continue;
        }
        rgb[n++] = TextInt(p);
        while (*p && *p != ',')
            ++p;
    }
    // Tested before the masking below, which would turn -1 into 255 and -2 into 254. One such
    // number in any position makes the whole colour white.
    for (int c : rgb)
        if (c == -1 || c == -2) return 0xFFFFFF;
    // Numbers outside 0..255 wrap instead of being clamped: 256 becomes 0.
    return uint32_t((rgb[2] & 255) << 16 | (rgb[1] & 255) << 8 | (rgb[0] & 255));
}

// Resolves the codes -1 to -4 into a half, a third, two thirds or all of size, and returns other
// numbers unchanged, negative ones such as -5 included. With size 100.9, s is 100 and the codes
// give 50, 33, 66 and 100.
int32_t PairNumber(int32_t n, float size)
{
    const int32_t s = qk_TruncToInt32(size);
    switch (n)
    {
    case -1: return qk_TruncToInt32(s * 0.5);
    case -2: return qk_TruncToInt32(s * 0.333);
    case -3: return qk_TruncToInt32(s * 0.666);
    case -4: return s;
    default: return n;
    }
}

// True only while merging with a usable prefix, and only for a real name: the three bracketed
// words are compared without case and stay as they are. A true result also guarantees that name is
// non-null and non-empty, which Prefix and the strchr in qk_ApplyImageMergePrefix rely on.
bool PrefixApplies(const vn_ReadContext& context, const char* name)
{
    if (!name || !*name || !context.merging || context.keepNames) return false;
    if (context.mergePrefix.empty() || context.mergePrefix[0] == '~') return false;
    return pl_CompareNoCase(name, "<none>") != 0 && pl_CompareNoCase(name, "<this>") != 0 &&
           pl_CompareNoCase(name, "<all>") != 0;
}

// With prefix "car", "Wheel" becomes "car-Wheel". Nothing here detects a prefix that is already
// there, so each name must come through once per merge.
void Prefix(const vn_ReadContext& context, char** name)
{
    // The joined string is finished before *name is replaced, because it is built from the old
    // name.
    const std::string prefixed = context.mergePrefix + "-" + *name;
    qk_SetString(name, prefixed.c_str());
}
} // namespace

// The types whose value lives in value.i as a plain number. SetFromText, SetFromValue and
// qk_ParamPlugInKind all branch on this test, so adding a type here changes all three together.
bool qk_IsIntParamType(int type)
{
    return type == VN_PT_INT || type == VN_PT_CHOICE || type == VN_PT_INT10 || type == VN_PT_INT11 ||
           type == VN_PT_INT12 || type == VN_PT_VARINDEX;
}

bool qk_IsFloatParamType(int type)
{
    return type == VN_PT_FLOAT || type == VN_PT_ANGLE || type == VN_PT_FLOAT24;
}

bool qk_IsNameParamType(int type)
{
    switch (type)
    {
    case VN_PT_OBJECTNAME:
    case VN_PT_PATHNAME:
    case VN_PT_CAMERANAME:
    case VN_PT_MATERIALNAME:
    case VN_PT_LIGHTNAME:
    case VN_PT_MATERIALNAME37:
    case VN_PT_JOINTNAME:
    case VN_PT_ITEMNAME:
    case VN_PT_OBJECTNAME40: return true;
    default: return false;
    }
}

bool qk_IsTextParamType(int type)
{
    switch (type)
    {
    case VN_PT_MULTILINE:
    case VN_PT_TEXT:
    case VN_PT_FORMULA:
    case VN_PT_PENSHAPE:
    case VN_PT_TEXT21:
    case VN_PT_FONT:
    case VN_PT_SOUND:
    case VN_PT_IMAGENAME:
    case VN_PT_SCENEFILE:
    case VN_PT_MULTILINE44:
    case VN_PT_BEHAVIOURNAME:
    case VN_PT_ALTERATIONNAME: return true;
    // Every name type is a text type too, so a type added to qk_IsNameParamType needs no entry
    // here.
    default: return qk_IsNameParamType(type);
    }
}

// Maps the many parameter types onto the few kinds a plug-in exchanges. VN_PK_NONE, which point
// and triple lists get for example, makes GetAsValue and SetFromValue return false.
int qk_ParamPlugInKind(int type)
{
    if (qk_IsIntParamType(type)) return VN_PK_INT;
    if (qk_IsFloatParamType(type)) return VN_PK_FLOAT;
    if (qk_IsTextParamType(type)) return VN_PK_TEXT;
    switch (type)
    {
    case VN_PT_BOOL: return VN_PK_BOOL;
    case VN_PT_COLOR:
    case VN_PT_COLOR13: return VN_PK_COLOR;
    case VN_PT_INTPAIR:
    case VN_PT_INTPAIR18: return VN_PK_PAIR;
    case VN_PT_RAMP:
    case VN_PT_RAMP14: return VN_PK_RAMP;
    case VN_PT_CURVE: return VN_PK_CURVE;
    default: return VN_PK_NONE;
    }
}

// With this base version, CopyFrom leaves the copy without an image even when the source has one.
vn_ProcImage* vn_ParamRecordOps::CopyImage(const vn_ProcImage&)
{
    return nullptr;
}

void vn_ParamRecordOps::FreeImage(vn_ProcImage*) {}

VN_SEAM_ACCESSORS(vn_ParamRecordOps, qk_ParamRecordOps, qk_SetParamRecordOps)

void vn_ParamDef::Init(int type, const char* name_, const char* defaultText_, const char* key_,
                       float minimum_, float maximum_, uint32_t flags_)
{
    valueType = uint8_t(type);
    name = name_;
    defaultText = defaultText_;
    key = key_ ? key_ : "";
    // Commas become underscores, so "a,b" is kept as "a_b" and a key never contains a comma.
    for (char& c : key)
        if (c == ',') c = '_';
    minimum = minimum_;
    maximum = maximum_;
    if (qk_IsFloatParamType(type))
    {
        // For float types a bound of exactly -32000 or 32000 is widened to a billion. Each bound
        // is tested alone, and integer types keep 32000 as a real limit.
        if (minimum == -32000.0f) minimum = -1e9f;
        if (maximum == 32000.0f) maximum = 1e9f;
    }
    flags = flags_;
}

vn_Param& vn_Param::operator=(const vn_Param& source)
{
    if (this != &source) CopyFrom(source);
    return *this;
}

std::string vn_Param::Name() const
{
    // The name ends at the first colon: "Size:px" gives "Size". Without a definition or a name in
    // it the result is empty.
    if (!definition || !definition->name) return {};
    const char* colon = strchr(definition->name, ':');
    return colon ? std::string(definition->name, colon) : std::string(definition->name);
}

// Releases what the value points to and nulls each pointer, so a second call finds nothing to
// free. The definition and the plain numbers are left to Destroy.
void vn_Param::FreeOwned()
{
    qk_SetString(&text, nullptr);
    delete ramp;
    ramp = nullptr;
    delete curve;
    curve = nullptr;
    delete points;
    points = nullptr;
    delete triples;
    triples = nullptr;
    if (image) qk_ParamRecordOps().FreeImage(image);
    image = nullptr;
}

void vn_Param::Destroy()
{
    FreeOwned();
    // Only an owned definition is deleted; a borrowed one is merely forgotten. valueType survives
    // Destroy.
    if (ownsDefinition) delete definition;
    definition = nullptr;
    ownsDefinition = 0;
    value.i = 0;
    second = 0;
}

void vn_Param::CopyFrom(const vn_Param& source)
{
    // Without this test a self-copy would destroy its own contents before reading them.
    if (this == &source) return;
    Destroy();
    valueType = source.valueType;
    definition = source.definition;
    // The copy borrows the definition, so whoever owns it, possibly the source, must outlive the
    // copy. The text, ramp, curve and lists below are duplicated instead.
    ownsDefinition = 0;
    value = source.value;
    second = source.second;
    if (source.text) qk_SetString(&text, source.text);
    if (source.ramp) ramp = new vn_ColorRamp(*source.ramp);
    if (source.curve) curve = new vn_Curve(*source.curve);
    if (source.points) points = new vn_IntPointList(*source.points);
    if (source.triples) triples = new vn_IntTripleList(*source.triples);
    if (source.image) image = qk_ParamRecordOps().CopyImage(*source.image);
}

// Parses a text according to valueType, which must be set beforehand. A null source means the
// definition's default text; if that is null too, the value stays unchanged. size matters only for
// negative integers and for pairs.
void vn_Param::SetFromText(const char* source, float size)
{
    if (!source) source = definition ? definition->defaultText : nullptr;
    if (!source) return;
    const int type = valueType;
    if (qk_IsIntParamType(type))
    {
        const int32_t n = TextInt(source);
        // Choices and variable indexes keep negative numbers. For other integer types -32000 asks
        // for a random number, and any other negative n means a fraction of size: -2 with size 640
        // gives 320. INT32_MIN is caught because negating it would overflow.
        if (type == VN_PT_CHOICE || type == VN_PT_VARINDEX || n >= 0)
            value.i = n;
        else if (n == -32000)
            value.i = crt_rand();
        else
            value.i = n == INT32_MIN ? 0 : qk_TruncToInt32(size) / -n;
        return;
    }
    if (qk_IsFloatParamType(type))
    {
        value.f = TextFloat(source);
        return;
    }
    if (qk_IsTextParamType(type))
    {
        // An empty pen shape takes the one from the application settings; other text types store
        // the empty string.
        if (type == VN_PT_PENSHAPE && !*source) source = qk_App().settings.penShape.c_str();
        qk_SetString(&text, source);
        return;
    }
    switch (type)
    {
    case VN_PT_BOOL:
        value.i = 0;
        value.b = TextInt(source) != 0;
        break;
    case VN_PT_COLOR:
    case VN_PT_COLOR13: value.color = ColorFromText(source); break;
    case VN_PT_INTPAIR:
    case VN_PT_INTPAIR18:
    {
        value.i = PairNumber(TextInt(source), size);
        // Without a comma, second keeps its earlier number, which still goes through PairNumber.
        // "-1,-4" with size 100 gives 50 and 100.
        if (const char* comma = strchr(source, ',')) second = TextInt(comma + 1);
        second = PairNumber(second, size);
        break;
    }
    case VN_PT_RAMP:
    case VN_PT_RAMP14:
    {
        vn_ColorRamp* made = nullptr;
        // A comma marks a full ramp record; a text without one is a single number for the
        // constructor. The new ramp is finished before the old one is deleted.
        if (strchr(source, ','))
        {
            made = new vn_ColorRamp(0);
            qk_ReadRecordFromText(made, nullptr, source);
        }
        else
            made = new vn_ColorRamp(TextInt(source));
        delete ramp;
        ramp = made;
        break;
    }
    case VN_PT_CURVE:
    {
        vn_Curve* made = nullptr;
        // Curves work as ramps do, but the mark of a full record is '|'.
        if (strchr(source, '|'))
        {
            made = new vn_Curve(0);
            qk_ReadRecordFromText(nullptr, made, source);
        }
        else
            made = new vn_Curve(TextInt(source));
        delete curve;
        curve = made;
        break;
    }
    // Point and triple lists can't be read from a text here: any non-null source just replaces
    // them with an empty list.
    case VN_PT_POINTS:
        delete points;
        points = new vn_IntPointList();
        break;
    case VN_PT_TRIPLES:
        delete triples;
        triples = new vn_IntTripleList();
        break;
    default: break; // no value: labels, buttons, nested images, align buttons, 47 and up
    }
}

// Hands the value out by kind, and sets *kind even when it returns false. The text is a separate
// copy, but ramp and curve are this value's own objects: they stay valid only until it is changed
// or destroyed, and the receiver must not delete them.
bool vn_Param::GetAsValue(int* kind, vn_ParamData* data) const
{
    if (!kind || !data) return false;
    const int k = qk_ParamPlugInKind(valueType);
    *kind = k;
    switch (k)
    {
    case VN_PK_INT: data->i = value.i; return true;
    case VN_PK_FLOAT: data->f = value.f; return true;
    case VN_PK_BOOL: data->b = value.b; return true;
    case VN_PK_COLOR: data->color = value.color; return true;
    case VN_PK_PAIR:
        data->pair[0] = value.i;
        data->pair[1] = second;
        return true;
    case VN_PK_TEXT:
        // data may arrive uninitialised, and qk_SetString replaces an existing string, so the
        // pointer has to be null first.
        data->text = nullptr;
        qk_SetString(&data->text, text ? text : "");
        return true;
    case VN_PK_RAMP: data->ramp = ramp; return true;
    case VN_PK_CURVE: data->curve = curve; return true;
    default: return false;
    }
}

// Only bool and integer kinds convert; a float of 1.0 still gives false.
bool qk_ValueAsBool(int kind, const vn_ParamData* data)
{
    if (!data) return false;
    if (kind == VN_PK_BOOL) return data->b != 0;
    if (kind == VN_PK_INT) return data->i != 0;
    return false;
}

// Floats are truncated, so 2.9 gives 2. Bool and the remaining kinds give 0, as they do in
// qk_ValueAsFloat.
int32_t qk_ValueAsInt(int kind, const vn_ParamData* data)
{
    if (!data) return 0;
    if (kind == VN_PK_INT) return data->i;
    if (kind == VN_PK_FLOAT) return qk_TruncToInt32(data->f);
    return 0;
}

float qk_ValueAsFloat(int kind, const vn_ParamData* data)
{
    if (!data) return 0.0f;
    if (kind == VN_PK_INT) return float(data->i);
    if (kind == VN_PK_FLOAT) return data->f;
    return 0.0f;
}

// Stores a plug-in's value, converting between kinds where it can. True doesn't prove a change: a
// kind that a number, bool, text, ramp or curve type can't use leaves the old value and still
// returns true.
bool vn_Param::SetFromValue(int kind, const vn_ParamData* data)
{
    const int type = valueType;
    if (!data || qk_ParamPlugInKind(type) == VN_PK_NONE) return false;
    // Colours and pairs are exempt because they copy the raw bits of data and never follow the
    // text pointer.
    if (kind == VN_PK_TEXT && !data->text && type != VN_PT_COLOR && type != VN_PT_COLOR13 &&
        type != VN_PT_INTPAIR && type != VN_PT_INTPAIR18)
        return false;
    if (qk_IsIntParamType(type))
    {
        if (kind == VN_PK_INT)
            value.i = data->i;
        else if (kind == VN_PK_FLOAT)
            value.i = qk_TruncToInt32(data->f);
        else if (kind == VN_PK_BOOL)
            value.i = data->b;
        else if (kind == VN_PK_TEXT)
            value.i = TextInt(data->text);
        return true;
    }
    if (qk_IsFloatParamType(type))
    {
        if (kind == VN_PK_INT)
            value.f = float(data->i);
        else if (kind == VN_PK_FLOAT)
            value.f = data->f;
        else if (kind == VN_PK_BOOL)
            value.f = data->b;
        else if (kind == VN_PK_TEXT)
            value.f = TextFloat(data->text);
        return true;
    }
    if (type == VN_PT_BOOL)
    {
        // Starts from the current flag, so a kind without a conversion, such as a ramp, keeps it
        // even though value.i is zeroed below.
        uint8_t b = value.b;
        if (kind == VN_PK_INT)
            b = data->i != 0;
        else if (kind == VN_PK_FLOAT)
            b = data->f != 0;
        else if (kind == VN_PK_BOOL)
            b = data->b;
        else if (kind == VN_PK_TEXT)
            b = TextInt(data->text) != 0;
        value.i = 0;
        value.b = b;
        return true;
    }
    if (qk_IsTextParamType(type))
    {
        // Integer 3 becomes "3", float 0.5 becomes "0.500000" and a bool becomes "0" or "1".
        // number is filled for these three kinds only, hence the same three in the test before it
        // is stored.
        char number[32];
        if (kind == VN_PK_INT)
            snprintf(number, sizeof number, "%i", data->i);
        else if (kind == VN_PK_FLOAT)
            snprintf(number, sizeof number, "%f", double(data->f));
        else if (kind == VN_PK_BOOL)
            snprintf(number, sizeof number, "%i", int(data->b));
        if (kind == VN_PK_TEXT)
            qk_SetString(&text, data->text);
        else if (kind == VN_PK_INT || kind == VN_PK_FLOAT || kind == VN_PK_BOOL)
            qk_SetString(&text, number);
        return true;
    }
    switch (type)
    {
    case VN_PT_COLOR:
    case VN_PT_COLOR13:
        memcpy(&value.color, data, sizeof value.color); // the first 32 bits, whatever the kind
        return true;
    case VN_PT_INTPAIR:
    case VN_PT_INTPAIR18:
        // Both numbers are stored as given: -1 stays -1 here, whereas SetFromText would resolve it
        // to half the size.
        value.i = data->pair[0];
        second = data->pair[1];
        return true;
    case VN_PT_RAMP:
    case VN_PT_RAMP14:
        if (kind != VN_PK_RAMP) return true;
        if (!data->ramp) return false;
        // The plug-in keeps its ramp; the value owns a copy of it.
        if (data->ramp != ramp)
        {
            vn_ColorRamp* copy = new vn_ColorRamp(*data->ramp);
            delete ramp;
            ramp = copy;
        }
        return true;
    case VN_PT_CURVE:
        if (kind != VN_PK_CURVE) return true;
        if (!data->curve) return false;
        // GetAsValue hands out the value's own curve, so the same pointer can come back. It is
        // already in place then, and needs no copy. Otherwise the copy is made before the old
        // curve goes.
        if (data->curve != curve)
        {
            vn_Curve* copy = new vn_Curve(*data->curve);
            delete curve;
            curve = copy;
        }
        return true;
    default: return false;
    }
}

// Returns true only when *name was changed.
bool qk_ApplyMergePrefix(const vn_ReadContext& context, char** name)
{
    if (!name || !PrefixApplies(context, *name)) return false;
    Prefix(context, name);
    return true;
}

// Stricter than qk_ApplyMergePrefix: the player scene must exist, and a name with a dot, such as
// "wood.png", is left alone. The strchr must come after PrefixApplies, which rules out a null
// *name.
bool qk_ApplyImageMergePrefix(const vn_ReadContext& context, char** name)
{
    const vn_AppContext& app = qk_App();
    if (!name || !app.player.playerSceneExists || !PrefixApplies(context, *name) || strchr(*name, '.'))
        return false;
    // The scene's own procedural images keep their names while both library flags are set.
    if (context.imageLibraryFlags[0] && context.imageLibraryFlags[1] &&
        qk_SceneSeam().SceneHasProcImage(context.scene, *name))
        return false;
    Prefix(context, name);
    return true;
}
