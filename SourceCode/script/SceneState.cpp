// SceneState.cpp - saved scene state files: the scene record, the current view's settings, the
// global Lisp variables with simple values and the switches of every named object's behaviours,
// written as scrambled line records and read back into the running scene (slots 333 and 334).
//
// A save writes a temporary file beside the target and renames it over the old file only when
// every line was written, so a failed save leaves the old state file as it was. A load reads its
// records under a read context of its own: the file's version never outlives the load.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/FieldReader.h"
#include "foundation/Files.h"
#include "foundation/ReadContext.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "scene/SceneMgr.h"
#include "script/ApiScene.h"
#include "script/ApiTable.h"
#include "script/ApiValues.h"
#include "script/LispEval.h"
#include "script/ApiSceneServices.h"
#include "script/SceneState.h"
#include "win32/FileSystem.h"

namespace
{
// The version the writer writes; a file of a later version stops the reading there.
constexpr int kStateVersion = 138;
// Longest line the reader takes (longer lines are cut, their rest read as the next line).
constexpr size_t kLineCapacity = 4096;
constexpr const char* kComment = ";Vantrel scene state\n";

// The play time is brought up to date before it is written.
void UpdatePlayTime(CSceneMgr* scene)
{
    scene->UpdatePlayTime();
}

// The SCENE record, its fields in the order the record's reader takes them.
std::string SceneRecord(CSceneMgr* scene)
{
    std::string line = "L";
    auto i = [&line](int v) { qk_AppendIntField(line, v, true); };
    auto f = [&line](float v) { qk_AppendFloatField(line, v, true); };
    i(scene->currentView);
    i(scene->multiViewLayout);
    i(scene->windowOffsetX);
    i(scene->windowOffsetY);
    i(scene->sceneFlagB);
    i(scene->sceneFlagC);
    i(scene->sceneOption1);
    i(scene->sceneOption2);
    i(scene->sceneOption3);
    i(scene->sceneOption4);
    i(scene->sceneOption5);
    i(scene->sceneOption6);
    i(scene->sceneOption7);
    i(scene->sceneOption8);
    i(scene->sceneOption9);
    i(scene->sceneOption10);
    i(scene->sceneOption11);
    i(scene->sceneOption12);
    i(scene->navigationMode);
    f(scene->WalkSpeed());
    i(scene->sceneOption13);
    f(scene->listenerDoppler);
    f(scene->listenerRolloff);
    f(scene->listenerDistance);
    i(scene->playSeconds);
    f(scene->Gravity().x);
    f(scene->Gravity().y);
    f(scene->Gravity().z);
    i(scene->maxContacts);
    i(scene->sceneFlagD);
    std::string curve;
    scene->sceneCurve.FormatText(curve);
    line += ',';
    line += curve;
    return line;
}

// Globals with simple values, as "BB,type,name,value" (strings printed without quotes).
void GlobalRecords(std::vector<std::string>& lines)
{
    if (!qk_ApplicationLisp()) return;
    for (vn_LispBinding* b = qk_ApplicationLisp()->Bindings(); b; b = b->next)
    {
        if (!b->symbol || !b->value || !b->symbol->value.text) continue;
        const char* name = b->symbol->value.text;
        const uint32_t type = b->value->type;
        if (strcmp(name, "pi") == 0 || strcmp(name, "T") == 0) continue;
        if (type == LISP_SYMBOL || type == LISP_CONS || type == LISP_FILE) continue;
        std::string value;
        qk_ApplicationLisp()->PrintCell(b->value, value, false);
        std::string line = "BB,";
        line += std::to_string(type);
        line += ',';
        line += name;
        line += ',';
        line += value;
        lines.push_back(std::move(line));
    }
}

// The behaviours' switches, one "AA" line per behaviour of each named object in the name
// index's order.
void BehaviourRecords(CSceneMgr* scene, std::vector<std::string>& lines)
{
    scene->ResetNameIndex();
    scene->FindObjectByName("Null"); // builds the index
    for (const vn_NameIndexEntry& entry : scene->nameIndex)
    {
        vn_Object* object = entry.object;
        if (!object || object->name.empty()) continue;
        for (const auto& behaviour : object->animations)
        {
            if (!behaviour) continue;
            std::string line = "AA,";
            line += object->name;
            line += ',';
            line += vn_ApiBehaviourNameText(*behaviour);
            vn_Param* on = behaviour->params.GetItem(0);
            qk_AppendIntField(line, on ? on->value.b : 0, true);
            lines.push_back(std::move(line));
        }
    }
}

bool WriteAll(FILE* file, const std::vector<std::string>& lines)
{
    if (std::fputs(kComment, file) < 0) return false;
    for (const std::string& line : lines)
        if (!qk_WriteEncodedLine(file, line.c_str())) return false;
    return std::fflush(file) == 0 && !std::ferror(file);
}

// ---- Loading

void ReadGlobal(vn_FieldReader& reader)
{
    if (!qk_ApplicationLisp()) return;
    int type = -1;
    char name[256] = {};
    reader.ReadInt(&type);
    reader.ReadText(name, sizeof name);
    if (!name[0]) return;
    switch (type)
    {
    case LISP_NIL: qk_ApplicationLisp()->SetCellVariable(name, qk_ApplicationLisp()->MakeBool(false)); break;
    case LISP_T: qk_ApplicationLisp()->SetCellVariable(name, qk_ApplicationLisp()->MakeBool(true)); break;
    case LISP_INT:
    {
        int v = 0;
        reader.ReadInt(&v);
        qk_ApplicationLisp()->SetIntVariable(name, v);
        break;
    }
    case LISP_STRING:
    {
        const char* text = reader.ReadField();
        if (text && *text) qk_ApplicationLisp()->SetStringVariable(name, text);
        break;
    }
    case LISP_REAL:
    {
        float v = 0;
        reader.ReadFloat(&v);
        qk_ApplicationLisp()->SetRealVariable(name, v);
        break;
    }
    default: break;
    }
}

// The n-th "AA" line naming a display name on an object goes to the object's n-th behaviour of
// that name, so two behaviours of one name both come back.
struct BehaviourCursor
{
    vn_Object* object = nullptr;
    std::string objectName;
    std::vector<std::pair<std::string, int>> seen; // display name, lines met
    int Next(const std::string& name)
    {
        for (auto& s : seen)
            if (vn_ApiNameMatches(s.first, name.c_str(), false)) return s.second++;
        seen.emplace_back(name, 1);
        return 0;
    }
};
vn_Animation* NthBehaviour(vn_Object* object, const char* name, int n)
{
    for (const auto& behaviour : object->animations)
        if (behaviour && vn_ApiNameTextMatches(vn_ApiBehaviourNameText(*behaviour), name, false) && n-- == 0)
            return behaviour.get();
    return nullptr;
}
// After an object's last "AA" line its behaviours run once and its bounds are made again.
void FinishObject(vn_Object* object)
{
    if (!object) return;
    object->ComputeBounds(true);
}

void ReadBehaviour(CSceneMgr* scene, vn_FieldReader& reader, BehaviourCursor& cursor)
{
    char name[512] = {};
    reader.ReadText(name, sizeof name);
    if (cursor.objectName != name)
    {
        FinishObject(cursor.object);
        cursor = BehaviourCursor{};
        cursor.objectName = name;
        cursor.object = scene->FindObjectByName(name);
    }
    if (!cursor.object) return;
    char display[512] = {};
    reader.ReadText(display, sizeof display);
    vn_Animation* behaviour = NthBehaviour(cursor.object, display, cursor.Next(display));
    if (!behaviour) return;
    uint8_t on = 0;
    reader.ReadBool(&on);
    if (vn_Param* first = behaviour->params.GetItem(0)) first->value.b = on;
}
} // namespace

extern "C" bool vn_SaveSceneState(const char* path)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene || !path || !*path || !qk_IsFileWritable(path)) return false;
    UpdatePlayTime(scene);
    std::vector<std::string> lines;
    char version[32];
    std::snprintf(version, sizeof version, "%s,%i", "A", kStateVersion);
    lines.emplace_back(version);
    lines.push_back(SceneRecord(scene));
    std::string line;
    scene->WriteViewportSettings(line, scene->currentView);
    lines.push_back(line);
    scene->WriteViewSettings(line, scene->currentView);
    lines.push_back(line);
    scene->WriteFogSettings(line, scene->currentView);
    lines.push_back(line);
    GlobalRecords(lines);
    BehaviourRecords(scene, lines);

    // The state file and its temporary are never written through a link planted in their place.
    if (pl_IsSymbolicLink(path) || !pl_ReplaceFile(path, [&](FILE* file) { return WriteAll(file, lines); }))
    {
        vn_LogMessage("Saving the scene state to %s failed; the old file is kept", path);
        return false;
    }
    return true;
}

bool vn_ReadSceneState(CSceneMgr* scene, FILE* file)
{
    if (!scene || !file) return false;
    // The records are read under this load's own context; the scene's is put back after it.
    vn_ReadContext context;
    context.scene = scene;
    context.fileVersion = kStateVersion;
    const CSceneMgr::ReadContextScope reading(scene, &context);
    std::vector<char> line(kLineCapacity);
    vn_FieldReader reader;
    BehaviourCursor cursor;
    while (qk_ReadFileLine(file, line.data(), line.size()))
    {
        if (!line[0] || line[0] == ';' || !reader.SetText(line.data())) continue;
        const char* keyword = reader.ReadField();
        if (!keyword) continue;
        const std::string key = keyword;
        if (key == "A" || key == "VER")
        {
            reader.ReadInt(&context.fileVersion);
            if (context.fileVersion > kStateVersion) break;
        }
        else if (key == "L" || key == "SCENE")
            scene->ReadSceneRecord(reader);
        else if (key == "B" || key == "SETTINGS")
            scene->ReadViewSettings(reader);
        else if (key == "C" || key == "FOGSETTINGS")
            scene->ReadFogSettings(reader);
        else if (key == "K" || key == "VPSETTINGS")
            scene->ReadViewportSettings(reader);
        else if (key == "BB")
            ReadGlobal(reader);
        else if (key == "AA")
            ReadBehaviour(scene, reader, cursor);
    }
    FinishObject(cursor.object);
    return std::ferror(file) == 0;
}

extern "C" bool vn_LoadSceneState(const char* path)
{
    CSceneMgr* scene = vn_ApiScene();
    if (!scene || !path || !*path) return false;
    FILE* file = pl_fopenNoFollow(path, "rb");
    if (!file) return false;
    const bool read = vn_ReadSceneState(scene, file);
    std::fclose(file);
    return read;
}

void vn_FillSceneStateEntries(vn_ApiEntry* table)
{
    table[VN_SLOT_SaveSceneState] = vn_ApiEntryOf(&vn_SaveSceneState);
    table[VN_SLOT_LoadSceneState] = vn_ApiEntryOf(&vn_LoadSceneState);
}
