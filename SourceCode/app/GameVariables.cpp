// GameVariables.cpp - the game variables' defaults, search lists and ".cfg" settings files.
#include "app/GameVariables.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/ColorRamp.h"
#include "foundation/FieldReader.h"
#include "foundation/Files.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "win32/FileSystem.h"
#include "win32/Names.h"

namespace
{
// Fills the settings with defaults, lets a text file of keyed lines override them and writes them
// back in the same form. ReadCfg and WriteCfg hand the CFG line to vn_CfgLine, whose slot table
// binds each value's number to a field, so reading and writing share one layout. Part of what they
// set, such as the window position, the search lists and the default ramp, lives in the
// application's shared settings and not in the object. The context says which values the command
// line, the launcher or an embedding host has already decided; it must be filled before a file is
// read.
CGameVariables* g_variables = nullptr;

// The player's own settings file, used in place of any other while joining a host.
constexpr const char* kJoinHostFile = "VantrelViewer.cfg";
constexpr float kEyeSeparationZero = 0.00001f;
constexpr int kDefaultCacheBudget = 10000000;

// The result ends in "/", so a folder name can be appended directly. When getcwd fails, as with a
// path too long for the buffer, the relative "./" stands in.
std::string CurrentFolder()
{
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return "./";
    std::string text = folder;
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

std::vector<std::string>& List(vn_FileKind kind)
{
    return qk_App().settings.searchLists[kind];
}
} // namespace

CGameVariables* qk_GameVariables()
{
    return g_variables;
}

void qk_SetGameVariables(CGameVariables* variables)
{
    g_variables = variables;
}

// ---- The "CFG" line: 106 values, each bound to a field of the record or unused.
struct vn_CfgLine
{
    enum Type : uint8_t
    {
        UNUSED,
        INT,
        BOOL,
        FLOAT,
    };
    // Values read or written under a rule of their own.
    enum Rule : uint8_t
    {
        PLAIN,
        WINDOW_POSITION, // kept when the size came from the command line, the launcher or a host
        I5_CHOICE,       // 0 or 2
        RECT_MODE,       // R is checked against the desktop unless the mode is 2
        EYE_SEPARATION,  // the own camera view's
        FULL_SIZE,       // kept for the launcher; 0 gives 800 x 600
        NONZERO_CACHE,   // 0 gives 10,000,000
        NONZERO_BITS,    // 0 gives 16
        WINDOWED,        // kept for the launcher; true in the embedded mode
        LAUNCHER_KEEP,   // kept for the launcher
        WINDOW_SIZE,     // kept for the command line or the embedded mode; 0 gives 640 x 480
        DEVICE_TYPE,     // always 1 after reading, written as 1
    };
    // Only the pointer that type names is set. An UNUSED slot has none; its value is still read
    // past and is written as 0.
    struct Slot
    {
        Type type = UNUSED;
        Rule rule = PLAIN;
        int* i = nullptr;
        bool* b = nullptr;
        float* f = nullptr;
    };

    // The slots point into gv and the application's settings, so this object is only good while
    // both live; ReadCfg and WriteCfg use it as a temporary.
    explicit vn_CfgLine(CGameVariables& gv) : gv(gv)
    {
        vn_Settings& s = qk_App().settings;
        Bool(1, gv.musicOn);
        Bool(2, gv.soundOn);
        for (int n = 6; n <= 9; ++n)
            Int(n, gv.i[n - 5]);
        Int(12, s.windowX, WINDOW_POSITION);
        Int(13, s.windowY, WINDOW_POSITION);
        for (int n = 14; n <= 17; ++n)
            Int(n, gv.rect[n - 14]);
        Int(18, gv.i[5], I5_CHOICE);
        Bool(19, gv.b[1]);
        Int(20, gv.rectMode, RECT_MODE);
        // FLOAT makes Read take a float, but the field behind this slot is a placeholder that
        // Store never sets: the rule sends the value to the own camera view instead.
        slots[28] = Slot{FLOAT, EYE_SEPARATION, nullptr, nullptr, &eyeSeparation};
        Bool(36, gv.reloadSounds);
        Int(37, gv.fullScreenWidth, FULL_SIZE);
        Int(38, gv.fullScreenHeight, FULL_SIZE);
        Bool(39, gv.reloadTextures);
        Int(40, gv.refreshRate);
        Bool(41, gv.dualHeadStereo);
        Bool(42, gv.statsOverlay);
        Bool(43, gv.b[3]);
        Bool(44, gv.b[4]);
        Bool(45, gv.b[5]);
        Int(46, gv.i[22]);
        Int(47, s.numberDecimals);
        Bool(48, gv.barsNeedCtrl);
        Int(49, gv.statsKeepMode);
        slots[50] = Slot{FLOAT, PLAIN, nullptr, nullptr, &gv.spinStep};
        Bool(51, gv.b[2]);
        Int(52, gv.i[24]);
        Int(53, gv.i[25], NONZERO_CACHE);
        Int(54, gv.colorBits, NONZERO_BITS);
        Bool(55, s.windowed, WINDOWED);
        Int(56, gv.antiAliasing, LAUNCHER_KEEP);
        Int(57, gv.windowWidth, WINDOW_SIZE);
        Int(58, gv.windowHeight, WINDOW_SIZE);
        Int(59, gv.adapter);
        Int(60, gv.deviceType, DEVICE_TYPE);
        for (int n = 61; n <= 64; ++n)
            Int(n, gv.i[n - 55]);
        for (int n = 65; n <= 70; ++n)
            Int(n, gv.i[n - 55]);
        Bool(71, gv.b[6]);
        Bool(73, gv.b[7]);
        Int(74, gv.i[16]);
        Int(75, gv.i[17]);
        Bool(76, gv.b[8]);
        Int(77, gv.i[30]);
        Int(78, gv.i[23]);
        Bool(79, gv.cursorPositioningOff);
        slots[80] = Slot{FLOAT, PLAIN, nullptr, nullptr, &gv.dragStep};
        Bool(83, gv.b[9]);
        Int(84, gv.i[31]);
        Bool(85, gv.b[10]);
        Bool(90, gv.b[11]);
        for (int n = 91; n <= 94; ++n)
            Int(n, gv.i[n - 65]);
        Int(95, gv.i[20]);
        Int(96, gv.i[21]);
        Bool(102, gv.backgroundImageLoading);
        Bool(103, gv.b[12]);
        Int(104, gv.i[18]);
        Int(105, gv.i[19]);
        Int(106, gv.i[32]);
    }

    // From value 61 on the values come in optional groups, read only while the line has text
    // left; the groups starting at 73, 102 and 103 are read in any case.
    static bool GroupStart(int n, bool* always)
    {
        static const int starts[] = {61, 65, 71, 73, 74, 76, 78, 79,  80,  81,  83,
                                     84, 85, 86, 90, 91, 95, 97, 102, 103, 104, 106};
        *always = n == 73 || n == 102 || n == 103;
        for (int s : starts)
            if (s == n) return true;
        return false;
    }

    // True when the file's value must not replace one decided elsewhere. Read still consumes such
    // a value, and Finish asks the same question before it corrects the window size.
    bool Skipped(Rule rule) const
    {
        const vn_CfgContext& c = gv.Context();
        switch (rule)
        {
        case WINDOW_POSITION: return c.sizeFromCommandLine || c.launchedFromLauncher || c.embedded;
        case FULL_SIZE:
        case WINDOWED:
        case LAUNCHER_KEEP: return c.launchedFromLauncher;
        case WINDOW_SIZE: return c.sizeFromCommandLine || c.embedded;
        default: return false;
        }
    }

    void Read(vn_FieldReader& reader)
    {
        bool skipGroup = false;
        for (int n = 1; n <= CGameVariables::kCfgValues; ++n)
        {
            bool always = false;
            // The choice made at a group's first value holds to the group's end. A line that stops
            // after value 64 skips 65 to 72, whose fields keep what they had, tries 73, and skips
            // again from 74.
            if (n >= 61 && GroupStart(n, &always)) skipGroup = !always && reader.PeekChar() == '\0';
            if (skipGroup) continue;
            const Slot& slot = slots[n];
            int iv = 0;
            float fv = 0.0f;
            if (slot.type == FLOAT)
                reader.ReadFloat(&fv);
            else
                reader.ReadInt(&iv);
            // Tested after the read, because the reader has to move past the value either way;
            // otherwise the next slot would take this slot's value.
            if (slot.type == UNUSED || Skipped(slot.rule)) continue;
            Store(slot, iv, fv);
        }
        Finish();
    }

    void Store(const Slot& slot, int iv, float fv)
    {
        const vn_CfgContext& c = gv.Context();
        switch (slot.rule)
        {
        case I5_CHOICE: iv = (iv == 0 || iv == 2) ? iv : 2; break;
        case NONZERO_CACHE: iv = iv ? iv : kDefaultCacheBudget; break;
        case NONZERO_BITS: iv = iv ? iv : 16; break;
        case WINDOWED: iv = c.embedded ? 1 : iv; break;
        case DEVICE_TYPE: iv = 1; break;
        case EYE_SEPARATION:
            // A separation of about 0 changes nothing. A larger one of either sign creates the own
            // view if there is none and turns its stereo on.
            if (std::fabs(fv) > kEyeSeparationZero && c.ownView)
            {
                if (!*c.ownView) *c.ownView = std::make_unique<vn_CameraView>();
                (*c.ownView)->eyeSeparation = fv;
                (*c.ownView)->stereo = 1;
            }
            return;
        default: break;
        }
        if (slot.type == INT) *slot.i = iv;
        if (slot.type == BOOL) *slot.b = iv != 0;
        if (slot.type == FLOAT) *slot.f = fv;
    }

    // The checks that follow the values read.
    void Finish()
    {
        const vn_CfgContext& c = gv.Context();
        if (gv.rectMode != 2)
        {
            const int* r = gv.rect;
            // The top-left corner must lie on the desktop with at least 100 pixels left to the
            // right of it and below. On 1920 x 1080 a left edge of 1821 fails, and the rectangle
            // becomes 0, 0, 1920, 1055.
            if (r[0] < 0 || r[1] < 0 || r[0] > c.desktopWidth - 100 || r[1] > c.desktopHeight - 100)
            {
                gv.rect[0] = 0;
                gv.rect[1] = 0;
                gv.rect[2] = c.desktopWidth;
                gv.rect[3] = c.desktopHeight - 25;
            }
        }
        // A zero in either side replaces both, so 1024 x 0 becomes 800 x 600. The launcher's own
        // size is left alone even when it has a zero.
        if (!c.launchedFromLauncher && (gv.fullScreenWidth == 0 || gv.fullScreenHeight == 0))
        {
            gv.fullScreenWidth = 800;
            gv.fullScreenHeight = 600;
        }
        if (!Skipped(WINDOW_SIZE) && (gv.windowWidth == 0 || gv.windowHeight == 0))
        {
            gv.windowWidth = 640;
            gv.windowHeight = 480;
        }
    }

    // Each position is written, unused ones as 0, because Read knows a value only by its place in
    // the line. Skipped has no say here, so a size from the command line is written too.
    std::string Write() const
    {
        std::string line = "CFG";
        const vn_CfgContext& c = gv.Context();
        for (int n = 1; n <= CGameVariables::kCfgValues; ++n)
        {
            const Slot& slot = slots[n];
            if (slot.rule == EYE_SEPARATION)
            {
                float eye = 0.0f;
                if (c.ownView && *c.ownView && std::fabs((*c.ownView)->eyeSeparation) > kEyeSeparationZero)
                    eye = (*c.ownView)->eyeSeparation;
                qk_AppendFloatField(line, eye, true);
            }
            else if (slot.rule == DEVICE_TYPE)
                qk_AppendIntField(line, 1, true);
            else if (slot.type == FLOAT)
                qk_AppendFloatField(line, *slot.f, true);
            else if (slot.type == INT)
                qk_AppendIntField(line, *slot.i, true);
            else if (slot.type == BOOL)
                qk_AppendIntField(line, *slot.b ? 1 : 0, true);
            else
                qk_AppendIntField(line, 0, true);
        }
        return line;
    }

    void Int(int n, int& field, Rule rule = PLAIN) { slots[n] = Slot{INT, rule, &field, nullptr, nullptr}; }
    void Bool(int n, bool& field, Rule rule = PLAIN)
    {
        slots[n] = Slot{BOOL, rule, nullptr, &field, nullptr};
    }

    CGameVariables& gv;
    Slot slots[CGameVariables::kCfgValues + 1];
    float eyeSeparation = 0.0f;
};

// A given context is kept by pointer and has to outlive the object; null selects the object's own.
// SetDefaults reads the desktop size through it, so it is set first.
CGameVariables::CGameVariables(vn_CfgContext* context) : m_context(context ? context : &m_ownContext)
{
    SetDefaults();
}

CGameVariables::~CGameVariables()
{
    if (g_variables == this) g_variables = nullptr;
    vn_Settings& s = qk_App().settings;
    delete s.defaultRamp;
    // The ramp is shared through the settings, and both SetDefaults and ReadCfg look at this
    // pointer later, so it must not be left dangling.
    s.defaultRamp = nullptr;
}

void CGameVariables::SetDefaults()
{
    const vn_CfgContext& c = Context();
    vn_Settings& s = qk_App().settings;
    musicOn = soundOn = true;
    reloadSounds = reloadTextures = cursorPositioningOff = false;
    apiWarning = true;
    s.windowX = s.windowY = 100;
    s.windowed = true;
    // One short side is enough for a smaller window: a desktop of 640 x 480 gives 320 x 240, 800 x
    // 600 gives 640 x 480, and 1024 x 768 gives 800 x 600.
    if (c.desktopWidth < 641 || c.desktopHeight < 481)
        windowWidth = 320, windowHeight = 240;
    else if (c.desktopWidth < 801 || c.desktopHeight < 601)
        windowWidth = 640, windowHeight = 480;
    else
        windowWidth = 800, windowHeight = 600;
    fullScreenWidth = windowWidth;
    fullScreenHeight = windowHeight;
    colorBits = 16;
    dualHeadStereo = false;
    antiAliasing = 2;
    adapter = 0;
    deviceType = 1;
    refreshRate = 0;
    statsOverlay = false;
    statsKeepMode = 0;
    s.numberDecimals = 3;
    spinStep = 1.0f;
    dragStep = 0.0f;
    barsNeedCtrl = true;
    soundMemoryLimit = 3000000;
    s.imageCacheBudget = kDefaultCacheBudget;
    backgroundImageLoading = false;
    textureDefinitionFile = qk_MakeAppFileName("tdf");
    delete s.defaultRamp;
    s.defaultRamp = new vn_ColorRamp();
    s.penShape.clear();

    defText = "Game";
    mnsText.clear();
    rootText.clear();
    dllText.clear();
    outputText.clear();
    const bool bDefaults[12] = {true, false, true, true, true, false, false, true, false, false, true, true};
    for (int n = 1; n <= 12; ++n)
        b[n] = bDefaults[n - 1];
    const int iDefaults[32] = {0,   0,   640, 480, 2,
                               100, 100, 350, 440, 200,
                               200, 200, 200, 200, 200,
                               100, 100, 800, 550, 400,
                               400, 3,   10,  0,   kDefaultCacheBudget,
                               100, 100, 480, 480, 0,
                               0,   0};
    // Both arrays are used from index 1, and element 0 is not touched. The cache budget, 25th in
    // the list, thus lands in i[25], which CFG value 53 sets.
    for (int n = 1; n <= 32; ++n)
        i[n] = iDefaults[n - 1];
    rect[0] = rect[1] = 0;
    rect[2] = c.desktopWidth;
    rect[3] = c.desktopHeight - 25;
    rectMode = 0;
    lowColor = 255;          // red
    highColor = 255 * 65536; // blue
    SetFolders();
}

// Replaces the lists whole, dropping folders read from a file. The paths are built from the folder
// current at the call, so a later change of folder does not move them unless getcwd failed.
void CGameVariables::SetFolders()
{
    ClearSearchPaths();
    const std::string c = CurrentFolder();
    List(VN_KIND_IMAGES) = {c, c + "Images/"};
    List(VN_KIND_SOUNDS) = {c, c + "Music/", c + "Sounds/"};
    List(VN_KIND_SCENES) = {c, c + "Scenes/"};
    List(VN_KIND_MESHES) = {c, c + "Meshes/"};
    List(VN_KIND_PLUGINS) = {c + "Plugins/"};
    List(VN_KIND_SHADERS) = {c + "Shaders/"};
}

void CGameVariables::ClearSearchPaths()
{
    for (std::vector<std::string>& list : qk_App().settings.searchLists)
        list.clear();
}

// Changes name itself: while joining a host, the caller's file is replaced by kJoinHostFile, so
// callers must go on with name and not their argument. False means there is no file name at all.
bool CGameVariables::SameFile(std::string& name) const
{
    if (m_context->joinHost) name = kJoinHostFile;
    return !name.empty();
}

namespace
{
// The key of a settings line: the first field begins with it, without regard to case.
bool IsKey(const char* field, const char* key)
{
    return pl_CompareNoCase(field, key, strlen(key)) == 0;
}

// The text after the first field (the pen shape takes the rest of the line).
const char* RestOfLine(const char* line)
{
    const char* comma = strchr(line, ',');
    return comma ? comma + 1 : "";
}

// Closes the file on every return of ReadCfg; unique_ptr does not call it for a null pointer.
struct FileCloser
{
    void operator()(FILE* f) const { fclose(f); }
};
} // namespace

bool CGameVariables::ReadCfg(const char* fileName)
{
    std::string name = fileName ? fileName : "";
    if (!SameFile(name)) return false;
    // Temporaries of a writer that was killed before its rename are removed first.
    pl_RemoveStaleTemporaries(name.c_str());
    std::unique_ptr<FILE, FileCloser> file(pl_fopenNoFollow(name.c_str(), "rb"));
    if (!file)
    {
        // An open that refuses links reports one as ELOOP. Other failures, such as a missing file,
        // return false without a message.
        if (errno == ELOOP) vn_LogMessage("Settings file (%s) is a link; it is not read", name.c_str());
        return false;
    }
    // Path lines append to the lists, so the default folders are cleared before the first of them.
    ClearSearchPaths();
    // WriteCfg's first line begins with ";", which marks the file as a settings file; anything
    // else, an empty file included, is refused.
    if (fgetc(file.get()) != ';') return false;
    rewind(file.get());

    vn_Settings& s = qk_App().settings;
    static const struct
    {
        const char* key;
        vn_FileKind kind;
    } paths[] = {{"BMPPATH", VN_KIND_IMAGES},     {"SNDPATH", VN_KIND_SOUNDS},
                 {"SCNPATH", VN_KIND_SCENES},     {"MESHPATH", VN_KIND_MESHES},
                 {"PLUGINPATH", VN_KIND_PLUGINS}, {"SHADERPATH", VN_KIND_SHADERS}};
    int version = 0;
    std::vector<char> line(kMaxLine);
    vn_FieldReader reader;
    while (qk_ReadFileLine(file.get(), line.data(), line.size()))
    {
        if (line[0] == ';' || line[0] == '\0' || !reader.SetText(line.data())) continue;
        const char* first = reader.ReadField();
        if (!first) continue;
        std::string key = first;
        char text[VN_MAX_FIELD_TEXT + 1];
        // IsKey alone would take APIWARNING for "A", so the one-letter key must match in full
        // length.
        if ((key.size() == 1 && IsKey(first, "A")) || IsKey(first, "VER"))
            reader.ReadInt(&version);
        else if (IsKey(first, "DEF"))
            reader.ReadText(text, sizeof text), defText = text;
        else if (IsKey(first, "CFG"))
        {
            // The version line has to come before the CFG line, as version is still 0 until then;
            // WriteCfg puts it first.
            if (version >= kCfgFirstVersion) vn_CfgLine(*this).Read(reader);
        }
        else if (IsKey(first, "MNS"))
            reader.ReadText(text, sizeof text), mnsText = text;
        else if (IsKey(first, "TDF"))
            reader.ReadText(text, sizeof text), textureDefinitionFile = text;
        else if (IsKey(first, "ROOT"))
            reader.ReadText(text, sizeof text), rootText = text;
        else if (IsKey(first, "DLL"))
            reader.ReadText(text, sizeof text), dllText = text;
        else if (IsKey(first, "OUTPUT"))
            reader.ReadText(text, sizeof text), outputText = text;
        else
        {
            bool done = false;
            for (const auto& p : paths)
                if (!done && IsKey(first, p.key))
                {
                    reader.ReadText(text, sizeof text);
                    if (text[0]) List(p.kind).push_back(text);
                    done = true;
                }
            if (done) continue;
            if (IsKey(first, "HIGHCOLOR"))
                reader.ReadColor(&highColor);
            else if (IsKey(first, "LOWCOLOR"))
                reader.ReadColor(&lowColor);
            else if (IsKey(first, "GRADECOLOR"))
            {
                if (!s.defaultRamp) s.defaultRamp = new vn_ColorRamp();
                s.defaultRamp->ReadFromFields(reader);
            }
            else if (IsKey(first, "APIWARNING"))
            {
                uint8_t on = 0;
                reader.ReadBool(&on);
                apiWarning = on != 0;
            }
            else if (IsKey(first, "PENSHAPE"))
                s.penShape = RestOfLine(line.data());
        }
    }
    const bool failed = ferror(file.get()) != 0;
    // Cleared only after the lines are read, since Skipped and Finish rely on it. The launcher's
    // values are thus kept through one reading, and a later one takes the file's; a failed reading
    // uses the flag up too.
    m_context->launchedFromLauncher = false;
    if (failed)
    {
        vn_LogMessage("Settings file (%s) could not be read: %s", name.c_str(), strerror(errno));
        return false;
    }
    const std::string c = CurrentFolder();
    // A file without a version line counts as 0. Version 79 has its lists replaced by the default
    // folders, 100 keeps its own and gains Plugins/ and Shaders/, 115 gains Shaders/ alone and 122
    // gains nothing.
    if (version < 80) SetFolders();
    if (version < 111) List(VN_KIND_PLUGINS).push_back(c + "Plugins/");
    if (version < 122) List(VN_KIND_SHADERS).push_back(c + "Shaders/");
    return true;
}

bool CGameVariables::WriteCfg(const char* fileName)
{
    std::string name = fileName ? fileName : "";
    if (!SameFile(name)) return false;
    // Renaming a new file over a link would replace the link and leave its target as it was.
    if (pl_IsSymbolicLink(name.c_str()))
    {
        vn_LogMessage("Settings file (%s) is a link; it is not written", name.c_str());
        return false;
    }
    // The rename asks for write permission on the folder, not on the file, so without this test a
    // read-only settings file would be replaced.
    if (!qk_IsFileWritable(name.c_str())) return false;
    auto write = [&](FILE* f)
    {
        bool ok = fputs("; Vantrel player settings\n", f) >= 0;
        // The write stands before "&& ok", so later lines are still written after a failure while
        // ok stays false to the end.
        auto pair = [&](const char* key, const std::string& value)
        { ok = qk_WriteEncodedLine(f, (std::string(key) + "," + value).c_str()) && ok; };
        pair("A", std::to_string(kFileVersion));
        pair("DEF", defText);
        ok = qk_WriteEncodedLine(f, vn_CfgLine(*this).Write().c_str()) && ok;
        pair("ROOT", rootText);
        pair("DLL", dllText);
        pair("OUTPUT", outputText);
        pair("APIWARNING", apiWarning ? "1" : "0");
        qk_WritePathSettings(f);
        return ok;
    };
    // A new file beside the old one, renamed over it once whole: a kill or a full disk keeps the
    // old settings.
    if (pl_ReplaceFile(name.c_str(), write)) return true;
    vn_LogMessage("Settings file (%s) could not be written: %s; the old file is kept", name.c_str(),
                  strerror(errno));
    return false;
}
