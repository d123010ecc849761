// Param.h - typed parameter definitions and values (value types 0..46).
//
// Every object, alteration and behaviour kind and every image-maker operation describes its
// settings as an ordered list of vn_ParamDef; each instance carries one vn_Param per definition
// in a vn_ParamList (ParamList.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSceneMgr;
class vn_FieldReader;
struct vn_ColorRamp;
struct vn_Curve;
struct vn_ProcImage;

// Value type codes.
enum vn_ParamType : uint8_t
{
    VN_PT_INT = 0,
    VN_PT_FLOAT = 1,
    VN_PT_BOOL = 2,
    VN_PT_MULTILINE = 3,
    VN_PT_COLOR = 4,
    VN_PT_INTPAIR = 5,
    VN_PT_CHOICE = 6,
    VN_PT_LABEL = 7,
    VN_PT_RAMP = 8,
    VN_PT_TEXT = 9,
    VN_PT_INT10 = 10,
    VN_PT_INT11 = 11,
    VN_PT_INT12 = 12,
    VN_PT_COLOR13 = 13,
    VN_PT_RAMP14 = 14,
    VN_PT_PROCIMAGE = 15,
    VN_PT_BUTTON = 16,
    VN_PT_FORMULA = 17,
    VN_PT_INTPAIR18 = 18,
    VN_PT_POINTS = 19,
    VN_PT_PENSHAPE = 20,
    VN_PT_TEXT21 = 21,
    VN_PT_TRIPLES = 22,
    VN_PT_ANGLE = 23,
    VN_PT_FLOAT24 = 24,
    VN_PT_CURVE = 25,
    VN_PT_FONT = 26,
    VN_PT_SOUND = 27,
    VN_PT_VARINDEX = 28,
    VN_PT_OBJECTNAME = 29,
    VN_PT_IMAGENAME = 31,
    VN_PT_NOVALUE = 32,
    VN_PT_SCENEFILE = 36,
    VN_PT_ALIGNX = 41,
    VN_PT_MULTILINE44 = 44,
    VN_PT_BEHAVIOURNAME = 45,
    VN_PT_ALTERATIONNAME = 46,
    VN_PT_COUNT = 47
};

// Plug-in value kinds.
enum : int
{
    VN_PK_NONE = -1,
    VN_PK_INT = 0,
    VN_PK_FLOAT = 1,
    VN_PK_BOOL = 2,
    VN_PK_TEXT = 3,
    VN_PK_COLOR = 4,
    VN_PK_PAIR = 5,
    VN_PK_RAMP = 8,
    VN_PK_CURVE = 9,
};

// Role groups of the value types (false for codes 47 and up).
bool qk_IsIntParamType(int type);   // 0, 6, 10, 11, 12, 28
bool qk_IsFloatParamType(int type); // 1, 23, 24
bool qk_IsTextParamType(int type);  // every type held as an owned text
bool qk_IsNameParamType(int type);  // 29, 30, 33-35, 37-40: scene item names
// The plug-in kind of a value type, VN_PK_NONE when it cannot be exchanged.
int qk_ParamPlugInKind(int type);

struct vn_ParamDef
{
    uint8_t valueType = 0;
    const char* name = nullptr;        // static; choices as "Label:A,B,C"
    const char* defaultText = nullptr; // static
    std::string key;                   // the registry's key with ',' made '_'
    float minimum = 0.0f;
    float maximum = 0.0f;
    uint32_t flags = 0;

    void Init(int type, const char* name, const char* defaultText, const char* key, float minimum,
              float maximum, uint32_t flags);
};

struct vn_IntPoint
{
    int32_t x = 0;
    int32_t y = 0;
};
struct vn_IntTriple
{
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};
using vn_IntPointList = std::vector<vn_IntPoint>;
using vn_IntTripleList = std::vector<vn_IntTriple>;

// The 32-bit scalar slot; the pointers of owned records are kept apart from it.
union vn_ParamScalar
{
    int32_t i;
    float f;
    uint8_t b;
    uint32_t color;
};

// A plug-in value as GetAsValue writes it and SetFromValue reads it.
union vn_ParamData
{
    int32_t i;
    float f;
    uint8_t b;
    uint32_t color;
    int32_t pair[2];
    char* text;
    vn_ColorRamp* ramp;
    vn_Curve* curve;
};

// Colour ramps, response curves and nested procedural images are records of other components;
// these operations reach them. The ramp and curve entries are filled by the foundation itself,
// the image entries by the procedural image maker at start-up. A missing entry means the
// record is not available: values of that type then hold no record.
struct vn_ParamRecordOps
{
    vn_ColorRamp* (*newRamp)(int preset) = nullptr;
    vn_ColorRamp* (*copyRamp)(const vn_ColorRamp*) = nullptr;
    void (*freeRamp)(vn_ColorRamp*) = nullptr;
    bool (*readRamp)(vn_ColorRamp*, vn_FieldReader&) = nullptr;
    vn_Curve* (*newCurve)(int preset) = nullptr;
    vn_Curve* (*copyCurve)(const vn_Curve*) = nullptr;
    void (*freeCurve)(vn_Curve*) = nullptr;
    bool (*readCurve)(vn_Curve*, vn_FieldReader&) = nullptr;
    void (*mapCurveY)(vn_Curve*, float scale, float offset) = nullptr; // y = y * scale + offset
    vn_ProcImage* (*copyImage)(const vn_ProcImage*) = nullptr;
    void (*freeImage)(vn_ProcImage*) = nullptr;
};
vn_ParamRecordOps& qk_ParamRecordOps();

struct vn_Param
{
    uint8_t valueType = 0;
    vn_ParamDef* definition = nullptr;
    uint8_t ownsDefinition = 0; // destroying the value frees the definition too
    vn_ParamScalar value{};     // integer, float, bool byte, 0x00BBGGRR colour, pair's first
    int32_t second = 0;         // the pair's second number
    char* text = nullptr;       // owned (qk_SetString)
    vn_ColorRamp* ramp = nullptr;
    vn_Curve* curve = nullptr;
    vn_IntPointList* points = nullptr;
    vn_IntTripleList* triples = nullptr;
    vn_ProcImage* image = nullptr;

    vn_Param() = default;
    vn_Param(const vn_Param& source) { CopyFrom(source); }
    vn_Param& operator=(const vn_Param& source);
    ~vn_Param() { Destroy(); }

    // Makes the value from a text (null: the definition's default). size scales negative
    // integer defaults and pair fractions: 1.0 for kinds, the image's mean side in the maker.
    void SetFromText(const char* text, float size);
    // Reads the value from the next fields of a record line; scene is the scene being read (its
    // merge state is in qk_App()) or null. False when the line ran out before the value.
    bool ReadFromFields(vn_FieldReader& reader, CSceneMgr* scene);
    // Same type and definition, a deep copy of the owned part; the copy never owns the definition.
    void CopyFrom(const vn_Param& source);
    // Frees the owned part (and the definition when owned); the value is then empty.
    void Destroy();

    // Plug-in exchange. GetAsValue hands a new heap text (the receiver frees it with free()) or
    // a reference to the value's own ramp or curve. SetFromValue copies ramps and curves: the
    // plug-in keeps what it handed over.
    bool GetAsValue(int* kind, vn_ParamData* data) const;
    bool SetFromValue(int kind, const vn_ParamData* data);

    // The name of the definition, the text before ':' (empty without a definition).
    std::string Name() const;

private:
    void FreeOwned();
};

// Reads a ramp or a curve (either may be null) from a text of its fields.
void qk_ReadRecordFromText(vn_ColorRamp* ramp, vn_Curve* curve, const char* text);

// A plug-in value read as a bool, an integer or a float.
bool qk_ValueAsBool(int kind, const vn_ParamData* data);
int32_t qk_ValueAsInt(int kind, const vn_ParamData* data);
float qk_ValueAsFloat(int kind, const vn_ParamData* data);

// The merge prefix rules of names read while a scene is merged into another (state in qk_App()).
// Each replaces *name by "<prefix>-<name>" when the rule applies; true when it did.
bool qk_ApplyMergePrefix(char** name);
bool qk_ApplyImageMergePrefix(char** name);
