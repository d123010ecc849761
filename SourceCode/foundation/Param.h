// Param.h - typed parameter definitions and values (value types 0..46).
//
// Every object, alteration and behaviour kind and every image-maker operation describes its
// settings as an ordered list of vn_ParamDef; each instance carries one vn_Param per definition
// in a vn_ParamList (ParamList.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class vn_FieldReader;
struct vn_ReadContext;
struct vn_ColorRamp;
struct vn_Curve;
struct vn_ProcImage;

// Value type codes: what a value holds and how a file field gives it. Codes that share a role
// (10-12 with 0, 13 with 4, 14 with 8, 18 with 5, 21 with 9, 24 with 1, 44 with 3) behave alike; the
// kinds and the image maker chose among them for their editors. Codes 47 and up hold nothing.
enum vn_ParamType : uint8_t
{
    VN_PT_INT = 0,             // integer, clamped to the bounds
    VN_PT_FLOAT = 1,           // float, clamped to the bounds
    VN_PT_BOOL = 2,            // bool; runs of them share one field from version 13 on
    VN_PT_MULTILINE = 3,       // text whose field codes ',' and line ends
    VN_PT_COLOR = 4,           // 0x00BBGGRR colour from three fields
    VN_PT_INTPAIR = 5,         // two integers; defaults -1..-4 are fractions of the size
    VN_PT_CHOICE = 6,          // index into the choices after ':' in the name, not clamped
    VN_PT_LABEL = 7,           // a caption without a value
    VN_PT_RAMP = 8,            // colour ramp
    VN_PT_TEXT = 9,            // text
    VN_PT_INT10 = 10,          // integer, as VN_PT_INT
    VN_PT_INT11 = 11,          // integer, as VN_PT_INT
    VN_PT_INT12 = 12,          // integer, as VN_PT_INT
    VN_PT_COLOR13 = 13,        // colour, as VN_PT_COLOR
    VN_PT_RAMP14 = 14,         // colour ramp, as VN_PT_RAMP
    VN_PT_PROCIMAGE = 15,      // nested procedural image, no field
    VN_PT_BUTTON = 16,         // an action button without a value
    VN_PT_FORMULA = 17,        // script formula; its field codes ',' as '`'
    VN_PT_INTPAIR18 = 18,      // two integers, as VN_PT_INTPAIR
    VN_PT_POINTS = 19,         // list of integer points: a count, then the pairs
    VN_PT_PENSHAPE = 20,       // pen-shape image name; empty takes the game variables' pen
    VN_PT_TEXT21 = 21,         // text, as VN_PT_TEXT
    VN_PT_TRIPLES = 22,        // list of integer triples, no field
    VN_PT_ANGLE = 23,          // angle in degrees, as VN_PT_FLOAT
    VN_PT_FLOAT24 = 24,        // float, as VN_PT_FLOAT
    VN_PT_CURVE = 25,          // response curve
    VN_PT_FONT = 26,           // font description text
    VN_PT_SOUND = 27,          // sound name
    VN_PT_VARINDEX = 28,       // index of a value of another item, not clamped
    VN_PT_OBJECTNAME = 29,     // scene object name (merge prefix)
    VN_PT_PATHNAME = 30,       // Path object name (merge prefix)
    VN_PT_IMAGENAME = 31,      // image name (image merge prefix)
    VN_PT_NOVALUE = 32,        // no value
    VN_PT_CAMERANAME = 33,     // camera object name (merge prefix)
    VN_PT_MATERIALNAME = 34,   // material name (merge prefix)
    VN_PT_LIGHTNAME = 35,      // light object name (merge prefix)
    VN_PT_SCENEFILE = 36,      // scene file name
    VN_PT_MATERIALNAME37 = 37, // material name, as VN_PT_MATERIALNAME
    VN_PT_JOINTNAME = 38,      // Joint object name (merge prefix)
    VN_PT_ITEMNAME = 39,       // other scene item name (merge prefix)
    VN_PT_OBJECTNAME40 = 40,   // object name, as VN_PT_OBJECTNAME
    VN_PT_ALIGNX = 41,         // the align-to-parent X button
    VN_PT_ALIGNY = 42,         // the align-to-parent Y button
    VN_PT_ALIGNZ = 43,         // the align-to-parent Z button
    VN_PT_MULTILINE44 = 44,    // text, as VN_PT_MULTILINE
    VN_PT_BEHAVIOURNAME = 45,  // name of a behaviour of an object
    VN_PT_ALTERATIONNAME = 46, // name of an alteration of an object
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
bool qk_IsIntParamType(int type);   // the integers, choices and variable indexes
bool qk_IsFloatParamType(int type); // the floats and angles
bool qk_IsTextParamType(int type);  // every type held as an owned text
bool qk_IsNameParamType(int type);  // scene item names, which take the merge prefix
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

// Nested procedural images in parameter values are records of the image maker; these operations
// reach them (the image maker installs its own at start-up). The default holds no image: a copy
// gives none and there is nothing to free, since only the image maker makes them. Ramps and
// curves are the foundation's own records (foundation/ColorRamp.h, foundation/Curve.h).
class vn_ParamRecordOps
{
public:
    virtual ~vn_ParamRecordOps() = default;
    virtual vn_ProcImage* CopyImage(const vn_ProcImage& source);
    virtual void FreeImage(vn_ProcImage* image);
};
// Never null: the default until an implementation is installed (null puts the default back).
vn_ParamRecordOps& qk_ParamRecordOps();
void qk_SetParamRecordOps(vn_ParamRecordOps* ops);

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
    // Reads the value from the next fields of a record line of the read in context (names take
    // its merge prefix; a context without a scene prefixes only image names). False when the
    // line ran out before the value.
    bool ReadFromFields(vn_FieldReader& reader, const vn_ReadContext& context);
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

// The merge prefix rules of names read while a scene is merged into another (the context's merge
// settings). Each replaces *name by "<prefix>-<name>" when the rule applies; true when it did.
bool qk_ApplyMergePrefix(const vn_ReadContext& context, char** name);
bool qk_ApplyImageMergePrefix(const vn_ReadContext& context, char** name);
