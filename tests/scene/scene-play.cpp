// scene-play PACKAGE --frames N --dt MS [--png DIR --every K] [--size WxH] [--allow-code]
//
// Plays a scene package through the player's own application object and frame loop, headless on
// the real device (SDL's offscreen driver, OpenGL on llvmpipe), with a fixed frame time from the
// scripted clock. After every frame it prints one JSON line: the frame number, the scene time,
// the frame's figures (Rend, Ani, Col, Phy, Lsp) and every object of the scene tree with its name,
// kind, visibility, world position and world rotation (a quaternion x, y, z, w). With --png it
// writes the back buffer of every K-th frame (and the last) as DIR/frame-NNNNN.png.
//
// PACKAGE is a .tvx package, a .scn scene file or a folder holding one (with or without a
// Game.des); the last two are packed into a temporary package first. The run keeps its settings,
// log and trust store in a temporary folder; the log is printed on stderr when the run fails.
// Message boxes get their default answers; --allow-code lets the package's plug-ins and API code
// run (the question about them is answered Yes, for this run only).
// A test program: not installed.
#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainApp.h"
#include "app/PlenwickApp.h"
#include "d3d9/D3D9Layer.h"
#include "foundation/AppContext.h"
#include "foundation/Geometry.h"
#include "foundation/Package.h"
#include "foundation/Utility.h"
#include "player/PlayerSetup.h"
#include "scene/SceneMgr.h"
#include "script/LispEval.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"
#include "win32/Time.h"

namespace
{
constexpr uint32_t kClockStart = 10000;

struct Options
{
    std::string package;
    int frames = 0;
    uint32_t dt = 0;
    std::string pngFolder;
    int every = 1;
    int width = 640, height = 480;
    bool allowCode = false;
};

// --allow-code: the question whether a package's native code may run is answered Yes.
bool g_allowCode = false;

int Usage(const char* why)
{
    fprintf(
        stderr,
        "scene-play: %s\nusage: scene-play PACKAGE --frames N --dt MS [--png DIR --every K] [--size WxH]\n",
        why);
    return 2;
}

bool ReadOptions(int argc, char** argv, Options* o, std::string* error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--frames" && hasValue)
            o->frames = atoi(argv[++i]);
        else if (a == "--dt" && hasValue)
            o->dt = uint32_t(atoi(argv[++i]));
        else if (a == "--png" && hasValue)
            o->pngFolder = argv[++i];
        else if (a == "--every" && hasValue)
            o->every = atoi(argv[++i]);
        else if (a == "--size" && hasValue)
        {
            if (sscanf(argv[++i], "%dx%d", &o->width, &o->height) != 2 || o->width < 16 || o->height < 16 ||
                o->width > 8192 || o->height > 8192)
                return *error = "--size wants WxH between 16 and 8192", false;
        }
        else if (a == "--allow-code")
            o->allowCode = true;
        else if (!a.empty() && a[0] != '-' && o->package.empty())
            o->package = a;
        else
            return *error = "unknown argument " + a, false;
    }
    if (o->package.empty()) return *error = "no package given", false;
    if (o->frames <= 0) return *error = "--frames wants a count above 0", false;
    if (o->dt == 0 || o->dt > 300) return *error = "--dt wants 1 to 300 milliseconds", false;
    if (o->every <= 0) return *error = "--every wants a count above 0", false;
    return true;
}

bool ReadWholeFile(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

bool EndsWith(const std::string& text, const char* end)
{
    const size_t n = strlen(end);
    return text.size() >= n && pl_CompareNoCase(text.c_str() + text.size() - n, end) == 0;
}

// A package of the given files (name, path); with no Game.des among them one is made whose root
// is the first .scn.
bool PackFiles(const std::string& target, const std::vector<std::pair<std::string, std::string>>& files,
               std::string* error)
{
    CPackage p;
    if (!p.Open(target.c_str(), true)) return *error = "cannot write " + target, false;
    std::string root;
    bool hasDescription = false;
    for (const auto& [name, path] : files)
    {
        std::string bytes;
        if (!ReadWholeFile(path, &bytes)) return *error = "cannot read " + path, false;
        if (!p.AddEntry(name.c_str(), bytes.data(), int32_t(bytes.size()), 0))
            return *error = "cannot pack " + path, false;
        if (pl_CompareNoCase(name.c_str(), "Game.des") == 0) hasDescription = true;
        if (root.empty() && EndsWith(name, ".scn")) root = name;
    }
    if (!hasDescription)
    {
        if (root.empty()) return *error = "no .scn file to play", false;
        const std::string des = "ROOT," + root + "\nDESC,scene-play\nCFG,1,1,1,1,0,0,0\n";
        p.AddEntry("Game.des", des.data(), int32_t(des.size()), 0);
    }
    return p.Close() || (*error = "cannot finish " + target, false);
}

// The package to play: a .tvx as it is (copied, so the settings file the player writes beside it
// lands in the work folder), a .scn or a folder packed.
bool PreparePackage(const std::string& given, const std::string& work, std::string* out, std::string* error)
{
    struct stat info;
    if (stat(given.c_str(), &info) != 0) return *error = "cannot find " + given, false;
    *out = work + "/scene.tvx";
    std::vector<std::pair<std::string, std::string>> files;
    if (S_ISDIR(info.st_mode))
    {
        DIR* dir = opendir(given.c_str());
        if (!dir) return *error = "cannot list " + given, false;
        while (dirent* e = readdir(dir))
        {
            const std::string path = given + "/" + e->d_name;
            struct stat entry;
            if (e->d_name[0] != '.' && stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode))
                files.emplace_back(e->d_name, path);
        }
        closedir(dir);
        std::sort(files.begin(), files.end());
        return PackFiles(*out, files, error);
    }
    if (EndsWith(given, ".scn"))
    {
        const size_t slash = given.find_last_of('/');
        files.emplace_back(slash == std::string::npos ? given : given.substr(slash + 1), given);
        return PackFiles(*out, files, error);
    }
    std::string bytes;
    if (!ReadWholeFile(given, &bytes)) return *error = "cannot read " + given, false;
    std::ofstream copy(*out, std::ios::binary);
    copy.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(copy) || (*error = "cannot write " + *out, false);
}

// Message boxes are answered with their defaults and shown on stderr; with --allow-code the
// question about the package's API code is answered Yes.
int AnswerBox(HWND, const char* text, const char* caption, UINT style)
{
    fprintf(stderr, "scene-play: message box (%s): %s\n", caption ? caption : "", text ? text : "");
    if (g_allowCode && (style & MB_TYPEMASK) == MB_YESNO && text && strstr(text, "contains API code"))
        return IDYES;
    return pl_DefaultMessageBoxAnswer(style);
}

std::string JsonText(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\', out += char(c);
        else if (c < 0x20 || c >= 0x7F)
        {
            char code[8];
            snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        }
        else
            out += char(c);
    }
    return out + "\"";
}

std::string JsonNumber(float v)
{
    if (!std::isfinite(v)) return "null";
    char text[32];
    snprintf(text, sizeof text, "%.6g", double(v));
    return text;
}

// One object and its own children (not the sources a Reference or an array only shows).
void WriteObject(vn_Object* o, bool* first, std::string* out)
{
    D3DXMATRIX world;
    if (!o->GetFrameMatrix(&world, true)) D3DXMatrixIdentity(&world);
    D3DXMATRIX rows;
    qk_OrthonormalizeMatrix(&rows, &world);
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &rows);
    D3DXQuaternionNormalize(&q, &q);
    *out += *first ? "" : ",";
    *first = false;
    *out += "{\"name\":" + JsonText(o->name) + ",\"kind\":" + std::to_string(o->kind) +
            ",\"visible\":" + ((o->flags & VN_OF_VISIBLE) ? "true" : "false") + ",\"position\":[" +
            JsonNumber(world._41) + "," + JsonNumber(world._42) + "," + JsonNumber(world._43) +
            "],\"rotation\":[" + JsonNumber(q.x) + "," + JsonNumber(q.y) + "," + JsonNumber(q.z) + "," +
            JsonNumber(q.w) + "]}";
    for (vn_Object* child : o->children)
        if (child && child->parent == o) WriteObject(child, first, out);
}

std::string FrameLine(int frame, CMainApplication* window)
{
    std::string out =
        "{\"frame\":" + std::to_string(frame) + ",\"time\":" + std::to_string(window->frameTime) +
        ",\"figures\":{\"Rend\":" + std::to_string(window->stats[0]) +
        ",\"Ani\":" + std::to_string(window->stats[1]) + ",\"Col\":" + std::to_string(window->stats[2]) +
        ",\"Phy\":" + std::to_string(window->stats[3]) + ",\"Lsp\":" + std::to_string(window->stats[4]) +
        "},\"objects\":[";
    bool first = true;
    if (window->scene)
        for (vn_Object* o : window->scene->Objects())
            if (o) WriteObject(o, &first, &out);
    return out + "]}";
}

// Rows of 8-bit RGB as a PNG file.
bool EncodePng(FILE* f, const png_byte* rgb, png_uint_32 width, png_uint_32 height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, rgb + size_t(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The back buffer as an 8-bit RGB PNG.
bool WriteBackBuffer(IDirect3DDevice9* device, const std::string& path)
{
    IDirect3DSurface9* back = nullptr;
    if (!device || device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK) return false;
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    std::vector<png_byte> rgb(size_t(desc.Width) * desc.Height * 3);
    bool read = false;
    if (device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                            nullptr) == D3D_OK &&
        device->GetRenderTargetData(back, copy) == D3D_OK)
    {
        D3DLOCKED_RECT lr;
        if (copy->LockRect(&lr, nullptr, D3DLOCK_READONLY) == D3D_OK)
        {
            const UINT bytes = pl_D3DFormatBits(desc.Format) / 8;
            for (UINT y = 0; y < desc.Height; ++y)
                for (UINT x = 0; x < desc.Width; ++x)
                {
                    D3DCOLOR c = 0;
                    pl_D3DDecodePixel(
                        desc.Format, static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch + x * bytes,
                        &c);
                    png_byte* p = &rgb[(size_t(y) * desc.Width + x) * 3];
                    p[0] = png_byte(c >> 16), p[1] = png_byte(c >> 8), p[2] = png_byte(c);
                }
            copy->UnlockRect();
            read = true;
        }
    }
    if (copy) copy->Release();
    back->Release();
    if (!read) return false;

    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool encoded = EncodePng(f, rgb.data(), desc.Width, desc.Height);
    return fclose(f) == 0 && encoded;
}

void DumpLog(const std::string& work)
{
    std::string log;
    if (ReadWholeFile(work + "/state/vantrel/Debug.out", &log)) fprintf(stderr, "---- log\n%s", log.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string error;
    if (!ReadOptions(argc, argv, &o, &error)) return Usage(error.c_str());
    if (!o.pngFolder.empty() && mkdir(o.pngFolder.c_str(), 0755) != 0 && errno != EEXIST)
        return Usage(("cannot make " + o.pngFolder).c_str());

    char pattern[] = "/tmp/scene-play-XXXXXX";
    if (!mkdtemp(pattern)) return Usage("cannot make a work folder");
    const std::string work = pattern;
    setenv("XDG_STATE_HOME", (work + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", work.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::string package;
    if (!PreparePackage(o.package, work, &package, &error))
    {
        std::system(("rm -rf '" + work + "'").c_str());
        return Usage(error.c_str());
    }

    g_allowCode = o.allowCode;
    pl_SetMessageBoxPresenter(AnswerBox);
    pl_SetScriptedClock(true, kClockStart);
    qk_ResetLogFile();
    qk_WritePlayerSystemReport();
    qk_InstallPlayerSubsystems();
    int status = VN_EXIT_FAILED;
    int played = 0;
    bool pngFailed = false;
    {
        CLispEvaluator lisp;
        qk_InstallScriptHost(lisp);
        CPlenwickApp app;
        char size[64];
        snprintf(size, sizeof size, "-size,0,0,%d,%d", o.width, o.height);
        app.SetArguments(std::string("-window ") + size + " \"" + package + "\"", "/proc/self/exe");
        app.frameCountLimit = o.frames;
        bool started = false;
        // Every frame's step is dt, the first one's too.
        app.beforeFrame = [&]
        {
            CMainApplication* window = qk_PlayerWindow();
            if (!window || qk_App().player.playState != VN_PLAY_RUNNING) return;
            if (started)
                pl_AdvanceScriptedClock(o.dt);
            else if (window->frameTime == 0)
                window->previousFrameTime = timeGetTime() - app.pausedTotal - o.dt;
            started = true;
        };
        app.afterFrame = [&]
        {
            CMainApplication* window = qk_PlayerWindow();
            if (!window || qk_App().player.playState != VN_PLAY_RUNNING) return;
            ++played;
            printf("%s\n", FrameLine(played, window).c_str());
            fflush(stdout);
            if (!o.pngFolder.empty() && (played % o.every == 0 || played == o.frames || played == 1))
            {
                char name[64];
                snprintf(name, sizeof name, "/frame-%05d.png", played);
                if (!WriteBackBuffer(window->GetDevice(), o.pngFolder + name)) pngFailed = true;
            }
        };
        status = app.InitInstance();
        if (status == VN_EXIT_OK) status = app.Run();
        qk_RemoveScriptHost();
    }
    if (status == VN_EXIT_OK && played < o.frames)
    {
        fprintf(stderr, "scene-play: the scene ended after %d of %d frames\n", played, o.frames);
        status = VN_EXIT_FAILED;
    }
    if (pngFailed)
    {
        fprintf(stderr, "scene-play: a back buffer could not be written as PNG\n");
        status = VN_EXIT_FAILED;
    }
    if (status != VN_EXIT_OK) DumpLog(work);
    qk_RemoveRunFolder();
    qk_CloseLog();
    std::system(("rm -rf '" + work + "'").c_str());
    return status;
}
