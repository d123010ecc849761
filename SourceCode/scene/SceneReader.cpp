// SceneReader.cpp - the scene file: its lines and keywords, the records it reads itself (user
// variables, matrices, key tracks, entry lists, stored meshes in text and binary blocks, Lisp
// blocks, children and references), and the dispatch of the others to their readers.
//
// The reader trusts nothing it reads: every count is checked against what the file still holds
// before anything is allocated, every block against its announced size and the bytes left, and a
// record that does not fit is skipped with a log line, keeping what came before.
#include "scene/SceneReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/FileNames.h"
#include "foundation/ReadContext.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "scene/KindRegistry.h"
#include "scene/LoadRequest.h"
#include "scene/Materials.h"
#include "scene/TextureMapping.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "win32/Bytes.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"

namespace
{
// Files up to this version begin a UVWRAP record with its texture-coordinate set.
constexpr int kMappingSetVersion = 89;
// Files older than this flipped the cylindrical and planar mappings of kind 8 the other way.
constexpr int kMappingFlipVersion = 94;

enum class Key
{
    None,
    Version,
    Settings,
    Scene,
    Fog,
    Viewport,
    Material,
    Stage,
    EffectValue,
    Images,
    Alteration,
    Entries,
    Weights,
    Variable,
    Animation,
    PoseMatrix,
    OffsetMatrix,
    KeyTracks,
    UVWrap,
    ObjectVars,
    ChildStart,
    Ignored,
    Object,
    RefObject,
    ChildEnd,
    Positions,
    BinPositions,
    BinLinePoints,
    LinePoints,
    Faces,
    BinFaces,
    BinAttributes,
    Attributes,
    Specular,
    Diffuse,
    BinDiffuse,
    BinSpecular,
    Normals,
    BinNormals,
    TexCoords,
    BinTexCoords16,
    BinTexCoords32,
};

// The keywords, long and short forms; each is compared exactly (case matters, whole field).
const std::unordered_map<std::string_view, Key>& Keywords()
{
    static const std::unordered_map<std::string_view, Key> table = {
        {"A", Key::Version},
        {"VER", Key::Version},
        {"SETTINGS", Key::Settings},
        {"B", Key::Settings},
        {"SCENE", Key::Scene},
        {"L", Key::Scene},
        {"FOGSETTINGS", Key::Fog},
        {"C", Key::Fog},
        {"VPSETTINGS", Key::Viewport},
        {"K", Key::Viewport},
        {"MATERIAL", Key::Material},
        {"D", Key::Material},
        {"MSTAGE", Key::Stage},
        {"E", Key::Stage},
        {"y", Key::EffectValue},
        {"BT", Key::Images},
        {"J", Key::Alteration},
        {"MODIFIER", Key::Alteration},
        {"X", Key::Entries},
        {"u", Key::Weights},
        {"s", Key::Variable},
        {"W", Key::Animation},
        {"ANIMATION", Key::Animation},
        {"x", Key::PoseMatrix},
        {"z", Key::OffsetMatrix},
        {"v", Key::KeyTracks},
        {"F", Key::UVWrap},
        {"UVWRAP", Key::UVWrap},
        {"G", Key::ObjectVars},
        {"OBJVARS", Key::ObjectVars},
        {"T", Key::ChildStart},
        {"CHILDSTART", Key::ChildStart},
        {"w", Key::Ignored},
        {"H", Key::Object},
        {"OBJECT", Key::Object},
        {"V", Key::RefObject},
        {"REFOBJECT", Key::RefObject},
        {"U", Key::ChildEnd},
        {"CHILDEND", Key::ChildEnd},
        {"M", Key::Positions},
        {"MESHVERTEXES", Key::Positions},
        {"CkA", Key::BinPositions},
        {"CkH", Key::BinLinePoints},
        {"N", Key::LinePoints},
        {"O", Key::Faces},
        {"MESHINDEXES", Key::Faces},
        {"CkD", Key::BinFaces},
        {"CkE", Key::BinAttributes},
        {"t", Key::Attributes},
        {"R", Key::Specular},
        {"MESHSPECCOLS", Key::Specular},
        {"S", Key::Diffuse},
        {"MESHDIFFCOLS", Key::Diffuse},
        {"CkF", Key::BinDiffuse},
        {"CkG", Key::BinSpecular},
        {"P", Key::Normals},
        {"MESHNORMALS", Key::Normals},
        {"CkC", Key::BinNormals},
        {"Q", Key::TexCoords},
        {"MESHUVCOORDS", Key::TexCoords},
        {"CkB", Key::BinTexCoords16},
        {"CkI", Key::BinTexCoords32},
    };
    return table;
}

// The scene events an object's own handlers take, and the slot of each.
vn_FileBuffer** ObjectHandlerSlot(vn_Object* object, int event)
{
    switch (event)
    {
    case 36: return &object->onPick;
    case 37: return &object->onAni;
    case 16: return &object->onAniStop;
    case 38: return &object->onColis;
    case 39: return &object->onNewGround;
    default: return nullptr;
    }
}

// The scene events a scene file may give code to.
bool IsSceneFileEvent(int event)
{
    return event == 17 || (event >= 26 && event <= 42) || event == 44 || event == 45 || event == 46;
}

// A number field's leading decimal digits, stopped before they overflow (a damaged file's
// "99999999999" is no event of the table).
int LeadingNumber(const char* text)
{
    int value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p)
    {
        if (value > (INT_MAX - 9) / 10) return INT_MAX;
        value = value * 10 + (*p - '0');
    }
    return value;
}

bool LineContinues(const vn_FieldReader& reader)
{
    return reader.PeekChar() != '\0';
}

// What a MODIFIER or ANIMATION line holds until its subsystem parses it: the kind, the own name
// (from version 16) and the rest of the line.
template <typename Instance>
void KeepRawRecord(Instance* instance, vn_FieldReader& reader, const vn_ReadContext& context,
                   const char* kindName)
{
    if (context.fileVersion >= 16)
    {
        const char* stored = reader.ReadField();
        instance->name = qk_InstanceOwnName(stored, kindName);
    }
    auto record = std::make_unique<vn_RawRecord>();
    // The rest of the line, fields and commas as they stood.
    std::string rest;
    for (bool first = true; LineContinues(reader); first = false)
    {
        const char* field = reader.ReadField();
        if (!first) rest += ',';
        rest += field ? field : "";
    }
    record->text = std::move(rest);
    record->fileVersion = context.fileVersion;
    record->merging = context.merging;
    record->mergePrefix = context.mergePrefix;
    instance->record = std::move(record);
}

// Reading state shared by every level of one file's read.
struct ReadShared
{
    CSceneMgr* scene = nullptr;
    vn_FileBuffer* file = nullptr;
    vn_ReadContext* context = nullptr;
    char* line = nullptr;
    int lineCounter = 0;
    int depth = 0;
    bool stopped = false;              // the user stopped the load, or nesting ran too deep
    vn_SceneBlock block;               // the binary block the last line read took with it
    std::vector<uint64_t> meshObjects; // objects whose stored mesh records were read
    bool badBehaviourLogged = false;   // one line per file for unknown behaviour kinds
};

// One call of the reader: the top of the file, or one CHILDSTART block.
// A binary block: its bytes (the tokenizer has taken them with the record line) and the
// quantisation frame (origins, then scales) its record line gives.
struct BinaryBlock
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    float o[3] = {0, 0, 0}, s[3] = {0, 0, 0};

    // Checks that the block holds at least need bytes.
    bool Holds(uint64_t need) const
    {
        if (need <= size) return true;
        vn_LogMessage(
            "Scene file: a block of %u bytes is shorter than its %llu bytes of elements; record skipped",
            size, static_cast<unsigned long long>(need));
        return false;
    }
    void ReadFrame(vn_FieldReader& reader, int n)
    {
        for (int i = 0; i < n; ++i)
            reader.ReadFloat(&o[i]);
        for (int i = 0; i < n; ++i)
            reader.ReadFloat(&s[i]);
    }
    // count vectors of three 16-bit quantised values.
    void Decode16(std::vector<D3DXVECTOR3>& out, uint32_t count) const
    {
        out.assign(count, D3DXVECTOR3(0, 0, 0));
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* p = data + size_t(i) * 6;
            out[i] = D3DXVECTOR3(qk_Dequantise16(pl_Le16(p), o[0], s[0]),
                                 qk_Dequantise16(pl_Le16(p + 2), o[1], s[1]),
                                 qk_Dequantise16(pl_Le16(p + 4), o[2], s[2]));
        }
    }
};

class LevelReader
{
public:
    LevelReader(ReadShared& shared, vn_Object* parent, bool insideBlock)
        : m_(shared), scene_(*shared.scene), file_(*shared.file), context_(*shared.context), parent_(parent),
          insideBlock_(insideBlock)
    {
    }
    bool Run();

private:
    // The next line into m_.line; false at the end of the file. Every line read is counted.
    bool NextLine();
    uint32_t BytesLeft() const { return file_.size > file_.position ? file_.size - file_.position : 0; }
    bool Inserting() const { return context_.request && context_.request->insert; }
    bool Dispatch(Key key, vn_FieldReader& reader, const char* keyword);
    void ReadVersion(vn_FieldReader& reader, bool* endRead);
    void ReadMaterial(vn_FieldReader& reader);
    void ReadStage(vn_FieldReader& reader);
    void ReadMapping(vn_FieldReader& reader);
    void ReadEffectValue();
    void ReadImageBlock();
    // Reads a record of kind `kind` by its family's reader, the read context naming the record in
    // `current` meanwhile; a record the reader does not take is kept as its raw text.
    template <typename Record, typename Reads>
    void ReadKindRecord(Record* record, Record* vn_ReadContext::*current, vn_KindFamily family, int kind,
                        vn_FieldReader& reader, Reads reads);
    void ReadAlteration(vn_FieldReader& reader);
    void ReadAnimation(vn_FieldReader& reader);
    void ReadEntries(vn_FieldReader& reader, bool weights);
    void ReadVariable();
    void ReadKeyTracks(vn_FieldReader& reader);
    void ReadObject(vn_FieldReader& reader);
    bool ReadChildren();
    void ReadReference(vn_FieldReader& reader);
    void ReadLispBlock(vn_FieldReader& reader);
    // Text mesh records.
    // One line a item: read(line, item) reads each; the reading stops at the end of the file.
    template <typename T, typename Read> void ReadTextLines(std::vector<T>& items, Read read)
    {
        for (T& item : items)
        {
            if (!NextLine()) break;
            vn_FieldReader line;
            line.SetText(m_.line);
            read(line, item);
        }
    }
    void ReadTextPositions(vn_FieldReader& reader);
    void ReadTextLinePoints(vn_FieldReader& reader);
    void ReadTextFaces();
    void ReadTextNormals();
    void ReadTextTexCoords(vn_FieldReader& reader);
    void ReadTextColours(vn_FieldReader& reader, bool diffuse);
    void ReadTextAttributes(vn_FieldReader& reader);
    // Binary blocks.
    void ReadBinary(Key key, vn_FieldReader& reader, const uint8_t* data, uint32_t size);
    void ReadBinPositions(vn_FieldReader& reader, BinaryBlock& block, uint32_t left);
    void ReadBinLinePoints(vn_FieldReader& reader, BinaryBlock& block);
    void ReadBinFaces(vn_FieldReader& reader, const BinaryBlock& block);
    void ReadBinAttributes(vn_FieldReader& reader, const BinaryBlock& block);
    void ReadBinColours(vn_FieldReader& reader, const BinaryBlock& block, bool diffuse);
    void ReadBinNormals(vn_FieldReader& reader, BinaryBlock& block);
    void ReadBinTexCoords(vn_FieldReader& reader, BinaryBlock& block, bool wide);
    // Skips n lines of a record that cannot be used, keeping the line count exact.
    void SkipLines(uint64_t n);
    // A text record's count: non-negative and no more lines than the file still holds.
    bool CountFits(int count, uint64_t linesPerItem, const char* what);
    void MarkMesh() { m_.meshObjects.push_back(qk_HandleOf(object_)); }

    ReadShared& m_;
    CSceneMgr& scene_;
    vn_FileBuffer& file_;
    vn_ReadContext& context_;
    vn_Object* parent_;
    bool insideBlock_;
    vn_Object* object_ = nullptr;
    vn_Material* material_ = nullptr;
    vn_Alteration* alteration_ = nullptr;
    vn_Animation* animation_ = nullptr;
    bool skippedAnimation_ = false; // the last ANIMATION record was dropped: so are its keys
};

bool LevelReader::NextLine()
{
    if (m_.lineCounter == INT_MAX) return false; // the counter would overflow
    if (!qk_ReadSceneLine(&file_, m_.line, kSceneLineBytes, &m_.block)) return false;
    ++m_.lineCounter;
    return true;
}

void LevelReader::SkipLines(uint64_t n)
{
    for (uint64_t i = 0; i < n && NextLine(); ++i)
    {
    }
}

bool LevelReader::CountFits(int count, uint64_t linesPerItem, const char* what)
{
    // Each line takes at least its terminator, so a file cannot hold more lines than bytes.
    if (count >= 0 && uint64_t(count) * linesPerItem <= BytesLeft()) return true;
    vn_LogMessage("Scene file: %s count %d does not fit the %u bytes left; record skipped", what, count,
                  BytesLeft());
    return false;
}

bool LevelReader::Run()
{
    vn_ScenePlayer& player = qk_ScenePlayer();
    while (!m_.stopped && NextLine())
    {
        if (!player.UpdateProgressBar(int(std::min<uint32_t>(file_.size, INT_MAX)),
                                      int(std::min<uint32_t>(file_.position, INT_MAX))))
        {
            m_.stopped = true;
            return false;
        }
        const char* text = m_.line;
        if (!text[0] || text[0] == ';') continue;
        vn_FieldReader reader;
        if (!reader.SetText(text)) continue;
        const char* field = reader.ReadField();
        if (!field) continue;
        const std::string keyword = field;
        Key key = Key::None;
        if (auto found = Keywords().find(keyword); found != Keywords().end()) key = found->second;
        if (key == Key::ChildEnd)
        {
            if (insideBlock_) return true;
            continue;
        }
        if (key == Key::None && qk_IsLispBlockKeyword(keyword.c_str()))
        {
            ReadLispBlock(reader);
            continue;
        }
        if (m_.block.announced)
        {
            // The line reader took the block's bytes with the line (whoever reads a line takes
            // them, so the package's code check sees the same lines); a block that did not fit
            // ended the file.
            reader.ReadInt(nullptr);
            if (object_ && m_.block.data) ReadBinary(key, reader, m_.block.data, m_.block.size);
            continue;
        }
        if (key == Key::Version)
        {
            bool endRead = false;
            ReadVersion(reader, &endRead);
            if (endRead) return true;
            continue;
        }
        if (!Dispatch(key, reader, keyword.c_str())) return false;
        if (context_.insertClash) return false;
    }
    return !m_.stopped;
}

void LevelReader::ReadVersion(vn_FieldReader& reader, bool* endRead)
{
    int version = 0;
    reader.ReadInt(&version);
    context_.fileVersion = version;
    if (version <= kNewestSceneVersion) return;
    vn_ScenePlayer& player = qk_ScenePlayer();
    *endRead = true;
    if (!player.LeaveFullScreen())
    {
        m_.stopped = true;
        return;
    }
    const char* first = player.PlaysAppendedScene()
                            ? "This exe/scr was created with a viewer that was older than a scene."
                            : "This user file is newer than your current viewer.";
    std::string text = std::string(first) + "\nPlease get the newest viewer from the Vantrel web site.";
    qk_MessageBox(nullptr, "Vantrel", text.c_str(), MB_OK | MB_ICONHAND);
    player.RequestQuit();
}

bool LevelReader::Dispatch(Key key, vn_FieldReader& reader, const char* keyword)
{
    const bool merging = context_.merging;
    switch (key)
    {
    case Key::Settings:
        if (!merging) scene_.ReadViewSettings(reader);
        break;
    case Key::Scene:
        if (!merging) scene_.ReadSceneRecord(reader);
        break;
    case Key::Fog:
        if (!merging) scene_.ReadFogSettings(reader);
        break;
    case Key::Viewport:
        if (!merging) scene_.ReadViewportSettings(reader);
        break;
    case Key::Material: ReadMaterial(reader); break;
    case Key::Stage:
        if (material_) ReadStage(reader);
        break;
    case Key::EffectValue:
        if (material_) ReadEffectValue();
        break;
    case Key::Images: ReadImageBlock(); break;
    case Key::Alteration:
        if (object_) ReadAlteration(reader);
        break;
    case Key::Entries:
    case Key::Weights:
        if (alteration_) ReadEntries(reader, key == Key::Weights);
        break;
    case Key::Variable:
        if (object_) ReadVariable();
        break;
    case Key::Animation:
        if (object_) ReadAnimation(reader);
        break;
    case Key::PoseMatrix:
    case Key::OffsetMatrix:
        if (object_)
        {
            auto matrix = std::make_unique<D3DXMATRIX>();
            qk_ReadMatrixFields(&reader, matrix.get());
            (key == Key::PoseMatrix ? object_->storedPoseMatrix : object_->offsetMatrix) = std::move(matrix);
        }
        break;
    case Key::KeyTracks:
        if (object_ && (animation_ || skippedAnimation_)) ReadKeyTracks(reader);
        break;
    case Key::UVWrap:
        if (object_) ReadMapping(reader);
        break;
    case Key::ObjectVars:
        if (object_)
        {
            object_->CreateObjectVars();
            if (object_->objectVars) object_->objectVars->Read(reader, context_);
        }
        break;
    case Key::ChildStart:
        if (object_ && !ReadChildren()) return false;
        break;
    case Key::Object: ReadObject(reader); break;
    case Key::RefObject:
        if (insideBlock_ && parent_) ReadReference(reader);
        break;
    case Key::Positions:
        if (object_) ReadTextPositions(reader);
        break;
    case Key::LinePoints:
        if (object_) ReadTextLinePoints(reader);
        break;
    case Key::Faces:
        if (object_) ReadTextFaces();
        break;
    case Key::Normals:
        if (object_) ReadTextNormals();
        break;
    case Key::TexCoords:
        if (object_) ReadTextTexCoords(reader);
        break;
    case Key::Specular:
    case Key::Diffuse:
        if (object_) ReadTextColours(reader, key == Key::Diffuse);
        break;
    case Key::Attributes:
        if (object_) ReadTextAttributes(reader);
        break;
    default: (void)keyword; break;
    }
    return true;
}

// ---- Materials and effect values

void LevelReader::ReadMaterial(vn_FieldReader& reader)
{
    vn_Material* material = scene_.CreateMaterial();
    material->Read(reader, context_);
    material_ = material;
    // In insert mode the file's "<Default>" is not kept: the scene has its own. It is forgotten
    // here too, so its stages and effect values are not read into a freed material.
    if (Inserting() && pl_CompareNoCase(material->name.c_str(), "<Default>") == 0)
    {
        scene_.DeleteMaterial(&material, nullptr, true);
        material_ = nullptr;
    }
}

void LevelReader::ReadStage(vn_FieldReader& reader)
{
    // A material holds at most eight stages; a ninth record is passed over.
    if (vn_TextureStage* stage = material_->AddNewStage()) stage->Read(reader, context_);
}

void LevelReader::ReadMapping(vn_FieldReader& reader)
{
    int set = 0;
    const bool leadingSet = context_.fileVersion <= kMappingSetVersion;
    if (leadingSet) reader.ReadInt(&set);
    vn_UVWrap* wrap = object_->AddUVWrap();
    if (!wrap) return;
    wrap->Read(reader, context_);
    if (leadingSet) wrap->coordIndex = set >= 0 && set <= 7 ? set : 0;
    if (context_.fileVersion >= kMappingFlipVersion || wrap->type != VN_UVWRAP_GENERATED) return;
    switch (object_->kind)
    {
    case VN_OBJ_CYLINDER:
    case VN_OBJ_PYRAMID:
    case VN_OBJ_GENGON:
    case VN_OBJ_CONE:
    case VN_OBJ_TUBE:
    case VN_OBJ_SPINDLE:
        wrap->flipU = !wrap->flipU;
        wrap->flipW = !wrap->flipW;
        break;
    case VN_OBJ_PLANE:
    case VN_OBJ_DISK:
    case VN_OBJ_DONUT:
    case VN_OBJ_STAR:
    case VN_OBJ_CIRCLE:
    case VN_OBJ_POLYGON:
    case VN_OBJ_ARC:
    case VN_OBJ_RECTANGLE: wrap->flipV = !wrap->flipV; break;
    default: break;
    }
}

void LevelReader::ReadEffectValue()
{
    // "name,value..." as the line holds it, kept until the material's effect takes it.
    const char* comma = std::strchr(m_.line, ',');
    material_->effectStash.emplace_back(comma ? comma + 1 : "");
}

// ---- Image definitions

void LevelReader::ReadImageBlock()
{
    // The image maker reads the block itself, counting its lines; without one the lines are kept.
    if (vn_SceneImageMaker& maker = qk_SceneImageMaker(); maker.ReadsImageBlocks())
    {
        maker.ReadImageBlock(&scene_, &file_, &m_.lineCounter, &context_);
        return;
    }
    std::vector<std::string>& kept = scene_.imageDefinitions;
    kept.emplace_back(m_.line);
    while (NextLine())
    {
        kept.emplace_back(m_.line);
        if (std::strncmp(m_.line, "ET", 2) == 0 && (m_.line[2] == '\0' || m_.line[2] == ',')) break;
    }
}

// ---- Alterations, behaviours and their sub-lines

template <typename Record, typename Reads>
void LevelReader::ReadKindRecord(Record* record, Record* vn_ReadContext::*current, vn_KindFamily family,
                                 int kind, vn_FieldReader& reader, Reads reads)
{
    context_.*current = record;
    context_.kind = kind;
    if (!reads(record, reader, context_))
    {
        const vn_KindDef* def = scene_.kinds ? scene_.kinds->Kind(family, kind) : nullptr;
        KeepRawRecord(record, reader, context_, def ? def->name : "");
    }
    context_.*current = nullptr;
    context_.kind = -1;
}

void LevelReader::ReadAlteration(vn_FieldReader& reader)
{
    auto alteration = std::make_unique<vn_Alteration>(&scene_);
    int kind = -1;
    reader.ReadInt(&kind);
    alteration->kind = kind;
    ReadKindRecord(alteration.get(), &vn_ReadContext::alteration, vn_KindFamily::Alteration, kind, reader,
                   [](vn_Alteration* a, vn_FieldReader& r, const vn_ReadContext& c)
                   { return qk_SceneAlterations().ReadAlteration(a, r, c); });
    if (alteration->kind == VN_ALT_SHADOW) object_->flags |= VN_OF_SHADOW;
    alteration_ = alteration.get();
    object_->alterations.push_back(std::move(alteration));
}

void LevelReader::ReadAnimation(vn_FieldReader& reader)
{
    auto animation = std::make_unique<vn_Animation>(&scene_);
    int kind = -1;
    reader.ReadInt(&kind);
    animation_ = nullptr;
    skippedAnimation_ = false;
    // A kind outside the table has no values to read and no handler to run: the record and the
    // key lines that follow it are dropped.
    if (kind < 0 || kind >= VN_BEHAVIOUR_KIND_COUNT)
    {
        if (!m_.badBehaviourLogged)
            vn_LogMessage("Scene file: behaviour kind %d is not known; the record and its keys are skipped",
                          kind);
        m_.badBehaviourLogged = true;
        skippedAnimation_ = true;
        return;
    }
    animation->kind = kind;
    ReadKindRecord(animation.get(), &vn_ReadContext::animation, vn_KindFamily::Animation, kind, reader,
                   [](vn_Animation* a, vn_FieldReader& r, const vn_ReadContext& c)
                   { return qk_SceneBehaviours().ReadAnimation(a, r, c); });
    animation_ = animation.get();
    object_->animations.push_back(std::move(animation));
}

void LevelReader::ReadEntries(vn_FieldReader& reader, bool weights)
{
    if (!alteration_->entries) alteration_->entries = std::make_unique<std::vector<int32_t>>();
    std::vector<int32_t>& list = *alteration_->entries;
    while (LineContinues(reader))
    {
        if (!weights)
        {
            // Integers up to the line's end or its first empty field.
            if (reader.PeekChar() == ',') break;
            int value = 0;
            reader.ReadInt(&value);
            list.push_back(value);
            continue;
        }
        float value = 0.0f;
        reader.ReadFloat(&value);
        // A weight of the block's scale, truncated; beyond the integer range it saturates.
        const double scaled = std::trunc(double(value) * 5000000.0);
        list.push_back(scaled >= double(INT32_MAX)   ? INT32_MAX
                       : scaled <= double(INT32_MIN) ? INT32_MIN
                                                     : int32_t(scaled));
    }
}

void LevelReader::ReadVariable()
{
    // "s,name,value": the value is the rest of the line, commas and all.
    const char* name = std::strchr(m_.line, ',');
    if (!name) return;
    ++name;
    const char* value = std::strchr(name, ',');
    if (!value) return;
    const std::string variable(name, size_t(value - name));
    object_->SetVariable(variable.c_str(), value + 1);
}

void LevelReader::ReadKeyTracks(vn_FieldReader& reader)
{
    int counts[4] = {0, 0, 0, 0};
    for (int& count : counts)
        reader.ReadInt(&count);
    uint64_t total = 0;
    for (int count : counts)
        total += count < 0 ? uint64_t(1) << 40 : uint64_t(count);
    // Every key takes one line: more keys than the file has bytes cannot be.
    if (total > BytesLeft())
    {
        vn_LogMessage("Scene file: key counts %d, %d, %d, %d do not fit the file; key record skipped",
                      counts[0], counts[1], counts[2], counts[3]);
        return;
    }
    if (LineContinues(reader) && reader.PeekChar() != 'I' && animation_)
    {
        auto matrix = std::make_unique<D3DXMATRIX>();
        qk_ReadMatrixFields(&reader, matrix.get());
        object_->offsetMatrix = std::move(matrix);
    }
    auto keys = std::make_unique<vn_TransformKeys>();
    keys->positions.resize(size_t(counts[0]));
    keys->rotations.resize(size_t(counts[1]));
    keys->scales.resize(size_t(counts[2]));
    keys->matrices.resize(size_t(counts[3]));
    for (auto& key : keys->matrices)
        D3DXMatrixIdentity(&key.matrix);
    // Key lines are read as they come: an empty or ';' line is a key too (it reads as zeros).
    auto keyLine = [&](vn_FieldReader& line) { return NextLine() && line.SetText(m_.line); };
    bool more = true;
    for (auto& key : keys->positions)
    {
        vn_FieldReader line;
        if (!(more = more && keyLine(line))) break;
        line.ReadFloat(&key.time), line.ReadFloat(&key.x), line.ReadFloat(&key.y), line.ReadFloat(&key.z);
    }
    for (auto& key : keys->rotations)
    {
        vn_FieldReader line;
        if (!(more = more && keyLine(line))) break;
        line.ReadFloat(&key.time), line.ReadFloat(&key.x), line.ReadFloat(&key.y), line.ReadFloat(&key.z);
        line.ReadFloat(&key.w);
    }
    for (auto& key : keys->scales)
    {
        vn_FieldReader line;
        if (!(more = more && keyLine(line))) break;
        line.ReadFloat(&key.time), line.ReadFloat(&key.x), line.ReadFloat(&key.y), line.ReadFloat(&key.z);
    }
    for (auto& key : keys->matrices)
    {
        vn_FieldReader line;
        if (!(more = more && keyLine(line))) break;
        line.ReadFloat(&key.time);
        qk_ReadMatrixFields(&line, &key.matrix);
    }
    // The key lines of a skipped behaviour are consumed and dropped.
    if (animation_) animation_->keys = std::move(keys);
}

// ---- Objects, children, references

void LevelReader::ReadObject(vn_FieldReader& reader)
{
    // The kind decides what the record holds; a code outside the registry is no object, and
    // what hangs on it (alterations, behaviours, meshes) has nowhere to go.
    int kind = -1;
    {
        vn_FieldReader peek;
        peek.SetText(m_.line);
        peek.ReadField();
        peek.ReadInt(&kind);
    }
    ++scene_.objectsRead;
    if (kind < 0 || kind >= VN_OBJECT_KIND_COUNT)
    {
        vn_LogMessage("Scene file: object kind %d is not known; the object and its records are skipped",
                      kind);
        object_ = nullptr;
        alteration_ = nullptr;
        animation_ = nullptr;
        skippedAnimation_ = false;
        return;
    }
    vn_Object* object = nullptr;
    vn_Object* const group = context_.request ? context_.request->parent : nullptr;
    vn_Object* holder = parent_ ? parent_ : group;
    if (holder)
    {
        object = scene_.CreateObject(kNoKind, false);
        holder->AddChild(object, true, false, true, -1);
    }
    else
        object = scene_.CreateObject(kNoKind, true);
    context_.object = object;
    context_.kind = kind;
    scene_.paramOwner = object;
    const bool read = object->Read(reader, context_);
    scene_.paramOwner = nullptr;
    context_.object = nullptr;
    context_.kind = -1;
    if (!read)
    {
        vn_Object* slot = object;
        scene_.DeleteObject(&slot, false);
        object_ = nullptr;
        return;
    }
    if (group) object->flags &= ~uint32_t(VN_OF_NO_BAKE);
    object_ = object;
    animation_ = nullptr;
    skippedAnimation_ = false;
}

bool LevelReader::ReadChildren()
{
    if (m_.depth >= kMaxChildNesting)
    {
        vn_LogMessage("Scene file: children nest deeper than %d levels; reading ends", kMaxChildNesting);
        m_.stopped = true;
        return false;
    }
    ++m_.depth;
    LevelReader children(m_, object_, true);
    const bool ok = children.Run();
    --m_.depth;
    return ok;
}

void LevelReader::ReadReference(vn_FieldReader& reader)
{
    const char* field = reader.ReadField();
    std::string name = field ? field : "";
    const std::string& prefix = context_.mergePrefix;
    if (context_.merging && !prefix.empty() && prefix[0] != '~') name = prefix + "-" + name;
    vn_PendingReference pending;
    pending.holder = qk_HandleOf(parent_);
    pending.position = int(parent_->children.size());
    pending.name = std::move(name);
    parent_->AddChild(nullptr, false, false, false, -1);
    scene_.pendingReferences.push_back(std::move(pending));
}

void LevelReader::ReadLispBlock(vn_FieldReader& reader)
{
    const char* field = reader.ReadField();
    int event = kSceneEventCount;
    vn_ScenePlayer& player = qk_ScenePlayer();
    if (field && field[0] >= '0' && field[0] <= '9')
        event = LeadingNumber(field);
    else if (field)
        event = player.SceneEventIndex(field);
    vn_FileBuffer** slot = nullptr;
    if (object_) slot = ObjectHandlerSlot(object_, event);
    if (!slot && !context_.merging && IsSceneFileEvent(event)) slot = player.SceneEventCode(event);
    // Without a destination the block's lines are read as ordinary lines.
    if (!slot) return;
    scene_.hasSceneLisp = 1;
    qk_ReadLispBlock(slot, &m_.lineCounter, &file_, m_.line, kSceneLineBytes, context_.merging);
}

// ---- Stored meshes in text form

// A text vertex line: x y z.
void ReadVector(vn_FieldReader& line, D3DXVECTOR3& p)
{
    line.ReadFloat(&p.x), line.ReadFloat(&p.y), line.ReadFloat(&p.z);
}

void LevelReader::ReadTextPositions(vn_FieldReader& reader)
{
    int faces = 0, vertices = 0;
    reader.ReadInt(&faces);
    reader.ReadInt(&vertices);
    // Three indices per face follow in some form, a byte each at the least.
    if (!CountFits(faces, 3, "face") || !CountFits(vertices, 1, "vertex")) return;
    object_->sourceFaceCount = uint32_t(faces);
    object_->sourceVertexCount = uint32_t(vertices);
    if (vertices == 0) return;
    std::vector<D3DXVECTOR3> positions(size_t(vertices), D3DXVECTOR3(0, 0, 0));
    ReadTextLines(positions, ReadVector);
    object_->sourcePositions = std::move(positions);
    MarkMesh();
}

void LevelReader::ReadTextLinePoints(vn_FieldReader& reader)
{
    int count = 0;
    reader.ReadInt(&count);
    if (!CountFits(count, 1, "point")) return;
    if (object_->kind != VN_OBJ_LINE)
    {
        // Only a Line has a point list; the points are passed over.
        SkipLines(uint64_t(count));
        return;
    }
    if (!object_->HasStore()) object_->vertexCount = uint32_t(count);
    if (count == 0) return;
    object_->linePoints.assign(size_t(count), D3DXVECTOR3(0, 0, 0));
    ReadTextLines(object_->linePoints, ReadVector);
}

void LevelReader::ReadTextFaces()
{
    const uint64_t n = uint64_t(object_->sourceFaceCount) * 3;
    if (n == 0) return;
    if (n > BytesLeft())
    {
        vn_LogMessage("Scene file: %u faces do not fit the file; record skipped", object_->sourceFaceCount);
        return;
    }
    std::vector<uint32_t> faces(n, 0);
    ReadTextLines(faces, [](vn_FieldReader& line, uint32_t& index) { line.ReadUInt(&index); });
    object_->sourceFaces = std::move(faces);
    MarkMesh();
}

void LevelReader::ReadTextNormals()
{
    const uint32_t n = object_->sourceVertexCount;
    if (n == 0) return;
    if (n > BytesLeft()) return;
    std::vector<D3DXVECTOR3> normals(n, D3DXVECTOR3(0, 0, 0));
    ReadTextLines(normals, ReadVector);
    object_->sourceNormals = std::move(normals);
    MarkMesh();
}

void LevelReader::ReadTextTexCoords(vn_FieldReader& reader)
{
    int set = 0, count = 0;
    reader.ReadInt(&set);
    reader.ReadInt(&count);
    if (!CountFits(count, 1, "texture coordinate")) return;
    if (set < 0 || set > 7)
    {
        vn_LogMessage("Scene file: texture coordinate set %d is not one of 0..7; record skipped", set);
        SkipLines(uint64_t(count));
        return;
    }
    object_->sourceTexCoordCount = uint32_t(count);
    std::vector<D3DXVECTOR4> coords(size_t(count), D3DXVECTOR4(0, 0, 0, 0));
    ReadTextLines(coords,
                  [](vn_FieldReader& line, D3DXVECTOR4& c) {
                      line.ReadFloat(&c.x), line.ReadFloat(&c.y), line.ReadFloat(&c.z), line.ReadFloat(&c.w);
                  });
    object_->sourceTexCoords[set] = std::move(coords);
    MarkMesh();
}

// Colour components are cut to 0..255, so one component cannot spill into its neighbours.
D3DCOLOR OpaqueFromComponents(int r, int g, int b)
{
    r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

void LevelReader::ReadTextColours(vn_FieldReader& reader, bool diffuse)
{
    int count = 0;
    reader.ReadInt(&count);
    if (!CountFits(count, 1, "colour")) return;
    std::vector<D3DCOLOR> colours(size_t(count), 0xFF000000u);
    ReadTextLines(colours,
                  [](vn_FieldReader& line, D3DCOLOR& c)
                  {
                      int r = 0, g = 0, b = 0;
                      line.ReadInt(&r), line.ReadInt(&g), line.ReadInt(&b);
                      c = OpaqueFromComponents(r, g, b);
                  });
    (diffuse ? object_->sourceDiffuseCount : object_->sourceSpecularCount) = uint32_t(count);
    (diffuse ? object_->sourceDiffuse : object_->sourceSpecular) = std::move(colours);
    MarkMesh();
}

// Value 0 goes to every face, then value i to face i; values past the faces are not used.
template <typename Next> void FillAttributes(vn_Object* object, uint32_t values, Next next)
{
    const uint32_t faces = object->sourceFaceCount;
    std::vector<uint32_t> attributes(faces, 0);
    for (uint32_t i = 0; i < values; ++i)
    {
        const uint32_t value = next(i);
        if (i == 0)
            std::fill(attributes.begin(), attributes.end(), value);
        else if (i < faces)
            attributes[i] = value;
    }
    object->sourceFaceAttributes = std::move(attributes);
}

void LevelReader::ReadTextAttributes(vn_FieldReader& reader)
{
    int count = 0;
    reader.ReadInt(&count);
    if (!CountFits(count, 1, "attribute")) return;
    if (object_->sourceFaceCount == 0) return;
    FillAttributes(object_, uint32_t(count),
                   [&](uint32_t)
                   {
                       unsigned value = 0;
                       if (NextLine())
                       {
                           vn_FieldReader line;
                           line.SetText(m_.line);
                           line.ReadUInt(&value);
                       }
                       return uint32_t(value);
                   });
    MarkMesh();
}

// ---- Binary blocks

void LevelReader::ReadBinPositions(vn_FieldReader& reader, BinaryBlock& block, uint32_t left)
{
    int faces = 0, vertices = 0;
    reader.ReadInt(&faces);
    reader.ReadInt(&vertices);
    block.ReadFrame(reader, 3);
    if (vertices == 0) return; // nothing follows
    if (faces < 0 || vertices < 0 || uint64_t(faces) * 3 > left)
    {
        vn_LogMessage("Scene file: mesh counts %d faces, %d vertices do not fit the file; record skipped",
                      faces, vertices);
        return;
    }
    if (!block.Holds(uint64_t(vertices) * 6)) return;
    object_->sourceFaceCount = uint32_t(faces);
    object_->sourceVertexCount = uint32_t(vertices);
    block.Decode16(object_->sourcePositions, uint32_t(vertices));
    MarkMesh();
}

void LevelReader::ReadBinLinePoints(vn_FieldReader& reader, BinaryBlock& block)
{
    int count = 0;
    reader.ReadInt(&count);
    block.ReadFrame(reader, 3);
    if (count == 0) return;
    if (count < 0 || !block.Holds(uint64_t(count) * 6)) return;
    if (object_->kind != VN_OBJ_LINE) return; // only a Line has points; the block is passed over
    if (!object_->HasStore()) object_->vertexCount = uint32_t(count);
    block.Decode16(object_->linePoints, uint32_t(count));
}

// Each index as wide as the largest needs: one, two or four bytes.
void LevelReader::ReadBinFaces(vn_FieldReader& reader, const BinaryBlock& block)
{
    int largest = 0;
    reader.ReadInt(nullptr);
    reader.ReadInt(&largest);
    const uint64_t n = uint64_t(object_->sourceFaceCount) * 3;
    if (n == 0) return;
    const uint32_t width = uint32_t(largest) <= 0xFF ? 1 : uint32_t(largest) <= 0xFFFF ? 2 : 4;
    if (!block.Holds(n * width)) return;
    std::vector<uint32_t> faces(n);
    for (uint64_t i = 0; i < n; ++i)
    {
        const uint8_t* p = block.data + i * width;
        faces[i] = width == 1 ? p[0] : width == 2 ? pl_Le16(p) : pl_Le32(p);
    }
    object_->sourceFaces = std::move(faces);
    MarkMesh();
}

void LevelReader::ReadBinAttributes(vn_FieldReader& reader, const BinaryBlock& block)
{
    int count = 0;
    reader.ReadInt(&count);
    if (object_->sourceFaceCount == 0) return;
    if (count < 0 || !block.Holds(uint64_t(count))) return;
    FillAttributes(object_, uint32_t(count), [&](uint32_t i) { return uint32_t(block.data[i]); });
    MarkMesh();
}

void LevelReader::ReadBinColours(vn_FieldReader& reader, const BinaryBlock& block, bool diffuse)
{
    int count = 0;
    reader.ReadInt(&count);
    if (count == 0) return;
    if (count < 0 || !block.Holds(uint64_t(count) * 3)) return;
    std::vector<D3DCOLOR> colours(static_cast<size_t>(count), 0u);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* p = block.data + size_t(i) * 3;
        colours[size_t(i)] = OpaqueFromComponents(p[0], p[1], p[2]);
    }
    (diffuse ? object_->sourceDiffuseCount : object_->sourceSpecularCount) = uint32_t(count);
    (diffuse ? object_->sourceDiffuse : object_->sourceSpecular) = std::move(colours);
    MarkMesh();
}

// One normal per stored vertex; an empty block removes them.
void LevelReader::ReadBinNormals(vn_FieldReader& reader, BinaryBlock& block)
{
    reader.ReadInt(nullptr);
    reader.ReadInt(nullptr);
    block.ReadFrame(reader, 3);
    const uint32_t n = object_->sourceVertexCount;
    if (n == 0) return;
    if (block.size == 0)
    {
        object_->sourceNormals.clear();
        return;
    }
    if (!block.Holds(uint64_t(n) * 6)) return;
    block.Decode16(object_->sourceNormals, n);
    MarkMesh();
}

// One set's coordinates, 16 or 32 bits a value.
void LevelReader::ReadBinTexCoords(vn_FieldReader& reader, BinaryBlock& block, bool wide)
{
    int set = 0, count = 0;
    reader.ReadInt(&set);
    reader.ReadInt(&count);
    block.ReadFrame(reader, 2);
    if (count == 0) return;
    const uint32_t entry = wide ? 8 : 4;
    if (count < 0 || !block.Holds(uint64_t(count) * entry)) return;
    if (set < 0 || set > 7)
    {
        vn_LogMessage("Scene file: texture coordinate set %d is not one of 0..7; block skipped", set);
        return;
    }
    const float *o = block.o, *s = block.s;
    std::vector<D3DXVECTOR4> coords(static_cast<size_t>(count), D3DXVECTOR4(0, 0, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* p = block.data + size_t(i) * entry;
        const float u =
            wide ? qk_Dequantise32(pl_Le32(p), o[0], s[0]) : qk_Dequantise16(pl_Le16(p), o[0], s[0]);
        const float v =
            wide ? qk_Dequantise32(pl_Le32(p + 4), o[1], s[1]) : qk_Dequantise16(pl_Le16(p + 2), o[1], s[1]);
        coords[size_t(i)] = D3DXVECTOR4(u, v, 0, 0);
    }
    object_->sourceTexCoordCount = uint32_t(count);
    object_->sourceTexCoords[set] = std::move(coords);
    MarkMesh();
}

void LevelReader::ReadBinary(Key key, vn_FieldReader& reader, const uint8_t* data, uint32_t size)
{
    // The tokenizer has taken the block already: the records only check it holds what they need.
    const uint32_t left = BytesLeft() + size;
    BinaryBlock block;
    block.data = data;
    block.size = size;
    switch (key)
    {
    case Key::BinPositions: ReadBinPositions(reader, block, left); return;
    case Key::BinLinePoints: ReadBinLinePoints(reader, block); return;
    case Key::BinFaces: ReadBinFaces(reader, block); return;
    case Key::BinAttributes: ReadBinAttributes(reader, block); return;
    case Key::BinDiffuse:
    case Key::BinSpecular: ReadBinColours(reader, block, key == Key::BinDiffuse); return;
    case Key::BinNormals: ReadBinNormals(reader, block); return;
    case Key::BinTexCoords16:
    case Key::BinTexCoords32: ReadBinTexCoords(reader, block, key == Key::BinTexCoords32); return;
    default: return;
    }
}

// After reading: a stored mesh whose records disagree is cut to what agrees, so no generator
// reads past an array. Faces naming a vertex that does not exist are dropped; arrays that are
// not one entry per vertex (normals read before a new vertex list) or per face are removed.
void CheckStoredMesh(vn_Object* object)
{
    const uint32_t vertices = uint32_t(object->sourcePositions.size());
    if (object->sourceVertexCount != vertices)
    {
        vn_LogMessage("Scene file: object %s holds %u of its %u vertices", object->Name(), vertices,
                      object->sourceVertexCount);
        object->sourceVertexCount = vertices;
    }
    if (!object->sourceNormals.empty() && object->sourceNormals.size() != vertices)
        object->sourceNormals.clear();
    if (object->sourceFaces.size() != size_t(object->sourceFaceCount) * 3)
    {
        object->sourceFaces.clear();
        object->sourceFaceCount = 0;
    }
    std::vector<uint32_t> kept;
    std::vector<uint32_t> keptAttributes;
    const bool withAttributes = object->sourceFaceAttributes.size() == object->sourceFaceCount;
    for (uint32_t f = 0; f < object->sourceFaceCount; ++f)
    {
        const uint32_t* face = &object->sourceFaces[size_t(f) * 3];
        if (face[0] >= vertices || face[1] >= vertices || face[2] >= vertices) continue;
        kept.insert(kept.end(), face, face + 3);
        if (withAttributes) keptAttributes.push_back(object->sourceFaceAttributes[f]);
    }
    if (kept.size() != object->sourceFaces.size())
    {
        vn_LogMessage("Scene file: object %s has %u faces naming missing vertices; they are dropped",
                      object->Name(), object->sourceFaceCount - uint32_t(kept.size() / 3));
        object->sourceFaces = std::move(kept);
        object->sourceFaceCount = uint32_t(object->sourceFaces.size() / 3);
        if (withAttributes) object->sourceFaceAttributes = std::move(keptAttributes);
    }
    if (!object->sourceFaceAttributes.empty() &&
        object->sourceFaceAttributes.size() != object->sourceFaceCount)
        object->sourceFaceAttributes.clear();
    if (object->sourceDiffuse.size() != object->sourceDiffuseCount)
        object->sourceDiffuseCount = uint32_t(object->sourceDiffuse.size());
    if (object->sourceSpecular.size() != object->sourceSpecularCount)
        object->sourceSpecularCount = uint32_t(object->sourceSpecular.size());
}
} // namespace

std::string qk_InstanceOwnName(const char* stored, const char* kindName)
{
    if (!stored || !*stored) return kindName;
    if (stored[0] == '~') return std::string(kindName) + (stored + 1);
    if (std::strlen(stored) == 2 && stored[0] >= '0' && stored[0] <= '9' && stored[1] >= '0' &&
        stored[1] <= '9')
        return std::string(kindName) + stored;
    return stored;
}

bool CSceneMgr::ReadSceneFile(vn_FileBuffer* file, vn_Object* parent, const vn_LoadRequest* request)
{
    if (!file) return false;
    vn_ReadContext local;
    vn_ReadContext* context = m_readContext;
    if (!context)
    {
        local.scene = this;
        if (request)
        {
            local.merging = request->merge;
            local.keepNames = request->keepNames;
            local.mergePrefix = request->prefix;
            local.imageLibraryFlags[0] = request->externalRef != nullptr;
            local.imageLibraryFlags[1] = request->matchImages;
            local.request = request;
        }
        context = &local;
    }
    // The records' readers ask the manager for the read under way.
    vn_ReadContext* const previous = m_readContext;
    m_readContext = context;
    std::vector<char> line(kSceneLineBytes, '\0');
    ReadShared shared;
    shared.scene = this;
    shared.file = file;
    shared.context = context;
    shared.line = line.data();
    LevelReader level(shared, parent, false);
    const bool ok = level.Run();
    linesRead = shared.lineCounter;
    if (shared.stopped) loadStopped = 1;
    m_readContext = previous;
    std::sort(shared.meshObjects.begin(), shared.meshObjects.end());
    shared.meshObjects.erase(std::unique(shared.meshObjects.begin(), shared.meshObjects.end()),
                             shared.meshObjects.end());
    for (uint64_t handle : shared.meshObjects)
        if (vn_Object* object = qk_ObjectFromHandle(handle)) CheckStoredMesh(object);
    return ok;
}
