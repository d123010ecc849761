// scene-dump FILE - loads a scene file into a scene manager without a window and prints what it
// holds as JSON: the tree with every field the records fill, parameters by name, materials, views,
// the scene options, stored mesh arrays, entry lists, key tracks, handlers and image definitions.
// Floats are printed with nine significant digits, so each single-precision value reads back
// exactly. A test program (the oracle's counterpart); not installed.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ReadContext.h"
#include "scene/KindRegistry.h"
#include "scene/SceneMgr.h"
#include "scene/SceneSeams.h"
#include "tests/support/FakePlayers.h"
#include "foundation/PlayerSeam.h"

namespace
{
// A window-less player that keeps the scene events' code, so the dump can show it.
class DumpPlayer : public vn_PlayerSeam, public vn_ScenePlayer
{
public:
    ~DumpPlayer() override
    {
        // Runs when main returns, after the scene is deleted, so the code blocks outlast the
        // manager that filled them.
        for (vn_FileBuffer*& code : events)
            qk_FreeFileBuffer(&code);
    }
    vn_FileBuffer** SceneEventCode(int event) override
    {
        // Hands out the slot itself, so the loader can store a buffer in it; main later reads the
        // same 47 slots.
        return event >= 0 && event < 47 ? &events[event] : nullptr;
    }
    bool UpdateProgressBar(int, int) override { return true; }
    int MessageBox(HWND, const char*, const char* text, UINT) override
    {
        // Messages go to stderr because stdout carries the JSON alone; the fixed answer means that
        // the load never waits for a user.
        std::fprintf(stderr, "%s\n", text);
        return 1;
    }
    CSceneMgr* Scene() override { return scene; }
    vn_FileBuffer* events[47] = {};
    CSceneMgr* scene = nullptr;
};

// Builds the text by appending, with no tree behind it. Apart from the text, fresh_ is the whole
// state: true means that the next item follows an opening bracket or a key and takes no comma.
// Callers must pair Open with Close and write one value after each Key, as nothing here checks it.
class Json
{
public:
    void Key(const char* key)
    {
        // The flag is set twice: first so that String adds no second comma before the key, then so
        // that the value after the colon gets none. Key a, Int 1, Key b, Int 2 inside an open
        // brace give {"a":1,"b":2.
        Comma();
        fresh_ = true;
        String(key);
        out_ += ':';
        fresh_ = true;
    }
    void String(const std::string& text)
    {
        Comma();
        out_ += '"';
        for (unsigned char c : text)
        {
            if (c == '"' || c == '\\')
                out_ += '\\', out_ += char(c);
            else if (c < 0x20 || c >= 0x7F)
            {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", c);
                out_ += code;
            }
            else
                out_ += char(c);
        }
        out_ += '"';
    }
    void Int(long long value)
    {
        Comma();
        out_ += std::to_string(value);
    }
    void Float(float value)
    {
        Comma();
        char text[32];
        // 0.1f is written as 0.100000001. The letter n occurs in both inf and nan but in no finite
        // number, so the one search below catches both.
        std::snprintf(text, sizeof text, "%.9g", double(value));
        // JSON has no infinities; the reader's floats never hold them.
        out_ += std::strchr(text, 'n') ? "0" : text;
    }
    void Floats(const float* values, int n)
    {
        Open('[');
        for (int i = 0; i < n; ++i)
            Float(values[i]);
        Close(']');
    }
    void Open(char c)
    {
        Comma();
        out_ += c;
        fresh_ = true;
    }
    // Clearing the flag makes the closed array or object count as an item, so its next sibling
    // gets a comma. This holds for empty ones too, as in [[],[]].
    void Close(char c)
    {
        out_ += c;
        fresh_ = false;
    }
    const std::string& Text() const { return out_; }

private:
    void Comma()
    {
        if (!fresh_) out_ += ',';
        fresh_ = false;
    }
    std::string out_;
    bool fresh_ = true;
};

void IntField(Json& j, const char* key, long long value)
{
    j.Key(key);
    j.Int(value);
}

void FloatField(Json& j, const char* key, float value)
{
    j.Key(key);
    j.Float(value);
}

void Vector(Json& j, const char* key, const D3DXVECTOR3& v)
{
    j.Key(key);
    j.Floats(&v.x, 3);
}

// An absent matrix is written as the number 0, so whoever parses the dump must accept either a
// number or an array of 16. Raw and the animation keys mark absence in the same way.
void Matrix(Json& j, const char* key, const D3DXMATRIX* m)
{
    j.Key(key);
    if (!m)
    {
        j.Int(0);
        return;
    }
    // Reads 16 floats onward from _11, which D3DXMATRIX stores row by row without gaps.
    j.Floats(&m->_11, 16);
}

void Param(Json& j, const vn_Param& p)
{
    j.Open('{');
    j.Key("name");
    j.String(p.Name());
    j.Key("type");
    j.Int(p.valueType);
    j.Key("i");
    // Both members of value are written whatever the type is, so this function needs no case for
    // each type; the type field is there to tell which one counts.
    j.Int(p.value.i);
    j.Key("f");
    j.Float(p.value.f);
    j.Key("second");
    j.Int(p.second);
    j.Key("text");
    // A std::string cannot be built from a null pointer, so a null text becomes an empty one.
    j.String(p.text ? p.text : "");
    j.Close('}');
}

void Params(Json& j, const vn_ParamList* list)
{
    j.Key("params");
    j.Open('[');
    // A null list gives an empty array. Null items are left out, so a position in the array can
    // differ from the index in the list.
    for (int i = 0; list && i < list->Count(); ++i)
        if (const vn_Param* p = list->GetItem(i)) Param(j, *p);
    j.Close(']');
}

void Code(Json& j, const char* key, const vn_FileBuffer* block)
{
    j.Key(key);
    // A null block and empty code both come out as an empty string; otherwise the data is read up
    // to its first zero byte.
    j.String(block && block->data ? reinterpret_cast<const char*>(block->data) : "");
}

void Raw(Json& j, const vn_RawRecord* record)
{
    j.Key("raw");
    if (!record)
    {
        j.Int(0);
        return;
    }
    j.Open('{');
    j.Key("text");
    j.String(record->text);
    j.Key("version");
    j.Int(record->fileVersion);
    j.Key("merging");
    j.Int(record->merging);
    j.Key("prefix");
    j.String(record->mergePrefix);
    j.Close('}');
}

// An alteration's or behaviour's kind, own name and kept line.
template <typename Instance> void InstanceHead(Json& j, const Instance& a)
{
    IntField(j, "kind", a.kind);
    j.Key("name");
    j.String(a.name);
    Raw(j, a.record.get());
}

void Object(Json& j, const vn_Object* o, int depth)
{
    j.Open('{');
    // The depth limit bounds the recursion: levels 0 to 300 are written in full, and a deeper
    // object, like a null one, becomes {}.
    if (!o || depth > 300)
    {
        j.Close('}');
        return;
    }
    j.Key("name");
    j.String(o->name);
    j.Key("kind");
    j.Int(o->kind);
    j.Key("flags");
    j.Int(o->flags);
    j.Key("flags2");
    j.Int(o->flags2);
    j.Key("fvf");
    j.Int(o->fvf);
    j.Key("diffuse");
    j.Int(o->diffuseColour);
    j.Key("specular");
    j.Int(o->specularColour);
    Vector(j, "pivotOffset", o->pivotOffset);
    j.Key("rotation");
    j.Floats(&o->rotation.x, 4);
    j.Key("far");
    j.Float(o->farDistance);
    j.Key("near");
    j.Float(o->nearDistance);
    j.Key("collisionShape");
    j.Int(o->collisionShape);
    j.Key("friction");
    j.Float(o->friction);
    j.Key("bounce");
    j.Float(o->bounce);
    j.Key("bounceVelocity");
    j.Float(o->bounceVelocity);
    Matrix(j, "local", &o->local);
    Matrix(j, "storedPose", o->storedPoseMatrix.get());
    Matrix(j, "offset", o->offsetMatrix.get());
    Params(j, o->params.get());
    j.Key("materials");
    j.Open('[');
    // A null slot is written as an empty name, so that the materials after it keep their index.
    for (const vn_Material* m : o->materials)
        j.String(m ? m->name : "");
    j.Close(']');
    j.Key("variables");
    j.Open('{');
    for (const vn_ObjectVariable& v : o->variables)
    {
        j.Key(v.name.c_str());
        j.String(v.value);
    }
    j.Close('}');
    j.Key("alterations");
    j.Open('[');
    for (const auto& a : o->alterations)
    {
        j.Open('{');
        InstanceHead(j, *a);
        j.Key("entries");
        j.Open('[');
        // A null list and an empty list look the same here, whereas null keys below are written as
        // 0 and so differ from a key set whose tracks are empty.
        if (a->entries)
            for (int32_t e : *a->entries)
                j.Int(e);
        j.Close(']');
        j.Close('}');
    }
    j.Close(']');
    j.Key("animations");
    j.Open('[');
    for (const auto& a : o->animations)
    {
        j.Open('{');
        InstanceHead(j, *a);
        j.Key("keys");
        if (!a->keys)
            j.Int(0);
        else
        {
            j.Open('{');
            j.Key("positions");
            j.Open('[');
            // The time and the three floats stored after it are read as one run, so the order of
            // the key's members is part of the output. A rotation has four values after its time,
            // hence 5 floats there.
            for (const auto& k : a->keys->positions)
                j.Floats(&k.time, 4);
            j.Close(']');
            j.Key("rotations");
            j.Open('[');
            for (const auto& k : a->keys->rotations)
                j.Floats(&k.time, 5);
            j.Close(']');
            j.Key("scales");
            j.Open('[');
            for (const auto& k : a->keys->scales)
                j.Floats(&k.time, 4);
            j.Close(']');
            j.Key("matrices");
            j.Open('[');
            for (const auto& k : a->keys->matrices)
            {
                // Each matrix key is one flat array of 17 numbers, the time first and then the 16
                // elements.
                j.Open('[');
                j.Float(k.time);
                for (int e = 0; e < 16; ++e)
                    j.Float((&k.matrix._11)[e]);
                j.Close(']');
            }
            j.Close(']');
            j.Close('}');
        }
        j.Close('}');
    }
    j.Close(']');
    Code(j, "onPick", o->onPick);
    Code(j, "onAni", o->onAni);
    Code(j, "onAniStop", o->onAniStop);
    Code(j, "onColis", o->onColis);
    Code(j, "onNewGround", o->onNewGround);
    j.Key("mesh");
    j.Open('{');
    j.Key("faceCount");
    // The stored counts are written beside the arrays, not taken from their sizes, so a difference
    // between them shows in the dump.
    j.Int(o->sourceFaceCount);
    j.Key("vertexCount");
    j.Int(o->sourceVertexCount);
    j.Key("positions");
    j.Open('[');
    for (const D3DXVECTOR3& p : o->sourcePositions)
        j.Floats(&p.x, 3);
    j.Close(']');
    j.Key("normals");
    j.Open('[');
    for (const D3DXVECTOR3& p : o->sourceNormals)
        j.Floats(&p.x, 3);
    j.Close(']');
    j.Key("texCoords");
    j.Open('[');
    // Each coordinate set is an array of its own, with four floats per entry, so the set number is
    // the position in the outer array.
    for (const auto& set : o->sourceTexCoords)
    {
        j.Open('[');
        for (const D3DXVECTOR4& c : set)
            j.Floats(&c.x, 4);
        j.Close(']');
    }
    j.Close(']');
    j.Key("faces");
    j.Open('[');
    for (uint32_t f : o->sourceFaces)
        j.Int(f);
    j.Close(']');
    j.Key("attributes");
    j.Open('[');
    for (uint32_t a : o->sourceFaceAttributes)
        j.Int(a);
    j.Close(']');
    j.Key("diffuse");
    j.Open('[');
    for (D3DCOLOR c : o->sourceDiffuse)
        j.Int(c);
    j.Close(']');
    j.Key("specular");
    j.Open('[');
    for (D3DCOLOR c : o->sourceSpecular)
        j.Int(c);
    j.Close(']');
    j.Key("linePoints");
    j.Open('[');
    for (const D3DXVECTOR3& p : o->linePoints)
        j.Floats(&p.x, 3);
    j.Close(']');
    j.Close('}');
    j.Key("children");
    j.Open('[');
    for (const vn_Object* child : o->children)
    {
        // Template positions hold objects owned elsewhere: their names stand in for them.
        if (child && child->parent != o)
        {
            // Writing only the name keeps an object's subtree under its owner instead of repeating
            // it here. A null child has no parent to compare, so it takes the other branch and
            // comes out as {}, which keeps the later children at their index.
            j.Open('{');
            j.Key("ref");
            j.String(child->name);
            j.Close('}');
        }
        else
            Object(j, child, depth + 1);
    }
    j.Close(']');
    j.Close('}');
}

void View(Json& j, const vn_View& v)
{
    j.Open('{');
    auto i = [&](const char* key, long long value) { IntField(j, key, value); };
    auto f = [&](const char* key, float value) { FloatField(j, key, value); };
    i("ClearBack", v.ClearBack), i("BackColor", v.BackColor), i("FillMode", v.FillMode);
    i("ShadeMode", v.ShadeMode), i("Lighting", v.Lighting), i("AmbientColor", v.AmbientColor);
    i("SpecHighlights", v.SpecHighlights), i("CamSpecHighlights", v.CamSpecHighlights);
    i("Dithering", v.Dithering), i("ShowLightMaps", v.ShowLightMaps), i("ZBufferMode", v.ZBufferMode);
    i("keptSetting18", v.keptSetting18), i("DefLighting", v.DefLighting);
    i("FogEnabled", v.FogEnabled), i("FogColor", v.FogColor), i("FogType", v.FogType);
    i("FogFormula", v.FogFormula), f("FogStart", v.FogStart), f("FogEnd", v.FogEnd), f("FogDens", v.FogDens);
    i("FogRangeBased", v.FogRangeBased);
    i("keptBool1", v.keptBool1), i("keptColour1", v.keptColour1), i("keptColour2", v.keptColour2);
    i("keptInt1", v.keptInt1), i("ConstructionPlane", v.ConstructionPlane), f("keptFloat1", v.keptFloat1);
    f("keptFloat2", v.keptFloat2), i("keptInt2", v.keptInt2), i("keptInt3", v.keptInt3);
    Vector(j, "PlaneOrigin", v.PlaneOrigin);
    j.Key("keptFlags");
    j.Open('[');
    for (uint8_t flag : v.keptFlags)
        j.Int(flag);
    j.Close(']');
    Vector(j, "Eye", v.Eye), Vector(j, "Target", v.Target), Vector(j, "Up", v.Up);
    i("FrustumCull", v.FrustumCull), i("DistanceCull", v.DistanceCull), i("Perspective", v.Perspective);
    i("keptBool2", v.keptBool2), i("FixedPlane", v.FixedPlane);
    j.Key("Camera");
    // A linked camera object gives its own name; without one, the text in cameraName is written.
    j.String(v.ViewCameraObject ? v.ViewCameraObject->name : v.cameraName);
    f("ViewHeight", v.ViewHeight), f("FieldOfView", v.FieldOfView), f("MinZPlane", v.MinZPlane);
    f("MaxZPlane", v.MaxZPlane), i("keptBool3", v.keptBool3);
    Vector(j, "keptVector1", v.keptVector1), Vector(j, "keptVector2", v.keptVector2);
    j.Key("Name");
    j.String(v.Name);
    i("keptBool4", v.keptBool4), f("keptFloat3", v.keptFloat3), i("keptInt4", v.keptInt4);
    f("CameraHtFromGround", v.CameraHtFromGround), f("CameraDistFromWall", v.CameraDistFromWall);
    i("keptFlag11", v.keptFlag11), i("SmoothRetarget", v.SmoothRetarget);
    j.Close('}');
}

void Options(Json& j, const CSceneMgr& s)
{
    j.Open('{');
    auto i = [&](const char* key, long long value) { IntField(j, key, value); };
    auto f = [&](const char* key, float value) { FloatField(j, key, value); };
    i("currentView", s.currentView), i("multiViewLayout", s.multiViewLayout);
    i("windowOffsetX", s.windowOffsetX), i("windowOffsetY", s.windowOffsetY);
    i("sceneFlagB", s.sceneFlagB), i("sceneFlagC", s.sceneFlagC);
    // Widened to one type so that the thirteen fields can go through one loop. They are known in
    // the dump only by position, so sceneOption1 is element 0 and the order must stay.
    const long long options[] = {s.sceneOption1, s.sceneOption2,  s.sceneOption3,  s.sceneOption4,
                                 s.sceneOption5, s.sceneOption6,  s.sceneOption7,  s.sceneOption8,
                                 s.sceneOption9, s.sceneOption10, s.sceneOption11, s.sceneOption12,
                                 s.sceneOption13};
    j.Key("options");
    j.Open('[');
    for (long long o : options)
        j.Int(o);
    j.Close(']');
    i("navigationMode", s.navigationMode), f("walkSpeed", s.WalkSpeed());
    f("listenerDoppler", s.listenerDoppler), f("listenerRolloff", s.listenerRolloff);
    f("listenerDistance", s.listenerDistance), i("playSeconds", s.playSeconds);
    Vector(j, "gravity", s.Gravity());
    i("maxContacts", s.maxContacts), i("sceneFlagD", s.sceneFlagD);
    std::string curve;
    s.sceneCurve.FormatText(curve);
    j.Key("sceneCurve");
    j.String(curve);
    j.Close('}');
}
} // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage, 1 for a file that does not load and 0 after a dump.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: scene-dump FILE\n");
        return 2;
    }
    DumpPlayer player;
    // The player is installed before the manager is built, and the manager is given to the player
    // before the load, so that each can reach the other while the file is read.
    testsupport::InstallPlayer(&player);
    auto* scene = new CSceneMgr(true);
    player.scene = scene;
    if (!scene->DoLoadScene(argv[1]))
    {
        std::fprintf(stderr, "scene-dump: cannot read %s\n", argv[1]);
        delete scene;
        return 1;
    }
    // The whole text is built in memory and printed once at the end, so a failed load leaves
    // stdout empty.
    Json j;
    j.Open('{');
    j.Key("objects");
    j.Open('[');
    for (const vn_Object* o : scene->Objects())
        Object(j, o, 0);
    j.Close(']');
    j.Key("materials");
    j.Open('[');
    for (const vn_Material* m : scene->materials)
    {
        j.Open('{');
        j.Key("name");
        j.String(m->name);
        j.Key("effectStash");
        j.Open('[');
        for (const std::string& text : m->effectStash)
            j.String(text);
        j.Close(']');
        j.Close('}');
    }
    j.Close(']');
    j.Key("views");
    j.Open('[');
    // The views are written by position, so a view's number is its index in the array.
    for (int view = 0; view < 4; ++view)
        View(j, scene->View(view));
    j.Close(']');
    j.Key("scene");
    Options(j, *scene);
    j.Key("events");
    j.Open('{');
    // Only filled slots are written, with the slot number as the key: code in slot 40 appears
    // under "40".
    for (int e = 0; e < 47; ++e)
        if (player.events[e])
        {
            j.Key(std::to_string(e).c_str());
            j.String(reinterpret_cast<const char*>(player.events[e]->data));
        }
    j.Close('}');
    j.Key("imageDefinitions");
    j.Open('[');
    for (const std::string& line : scene->imageDefinitions)
        j.String(line);
    j.Close(']');
    j.Key("objectsRead");
    j.Int(scene->objectsRead);
    j.Key("linesRead");
    j.Int(scene->linesRead);
    j.Close('}');
    std::printf("%s\n", j.Text().c_str());
    delete scene;
    testsupport::RemovePlayer(&player);
    return 0;
}
