// BuiltinsFiles.cpp - file and folder builtins over the C library's streams, confined by
// ScriptFiles.h: names outside the folders a script may use give nil, like a failed fopen.
#include <fnmatch.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Files.h"
#include "script/ApiSceneServices.h"
#include "script/LispBuiltins.h"
#include "script/ScriptFiles.h"
#include "win32/FileSystem.h"

namespace
{
// Longest line "filereadstring" returns at once; a longer line comes back in pieces of this size.
constexpr size_t kMaxLine = 256;
// Longest path "findfile" hands back (the result buffer of the original interface).
constexpr size_t kMaxFoundPath = 259;

// The listing of "filefindfirst", handed out by "filefindnext".
struct FileSearch
{
    // Bare file names, without their folder. When two folders are listed, a name found in both
    // stands here twice.
    std::vector<std::string> names;
    // Index of the name to hand out next; it stops at names.size(), which means the listing is
    // used up.
    size_t next = 0;
};
// One listing per thread, not per search: a second "filefindfirst" on the same thread replaces the
// first one, so two searches cannot be interleaved.
thread_local FileSearch t_search;

// A file cell's stream, with the reports of the file readers.
bool StreamArg(CLispEvaluator& ev, vn_LispCell* args, FILE** file)
{
    return ev.ArgFile(args, file);
}
} // namespace

vn_LispCell* Builtin_fileopen(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    const char* mode = nullptr;
    // Both name and mode are required; the mode form is not evaluated when the name fails.
    if (!ev.ArgString(args, &name, true) || !ev.ArgString(ev.Cdr(args), &mode, true)) return ev.Nil();
    FILE* file = vn_ScriptOpenFile(name, mode);
    if (!file) return ev.Nil();
    vn_LispCell* cell = ev.NewCell(LISP_FILE);
    // Asked after NewCell so that a stop raised while making the cell is caught before the stream
    // is stored in it.
    if (ev.Stopped())
    {
        std::fclose(file); // no cell to own it
        return ev.Nil();
    }
    cell->value.file = file; // the cell owns it: "fileclose" or the collector closes it
    return cell;
}

vn_LispCell* Builtin_fileclose(CLispEvaluator& ev, vn_LispCell* args)
{
    vn_LispCell* v = ev.Eval(ev.Car(args));
    // A cell already closed holds a null stream and is refused here, so fclose is not called twice
    // on one stream.
    if (v->type != LISP_FILE || !v->value.file)
    {
        ev.ReportErrorCode(v->type == LISP_NIL ? LISP_ERR_MISSING_ARGUMENT : LISP_ERR_NON_STRING);
        return ev.Nil();
    }
    FILE* file = v->value.file;
    v->value.file = nullptr; // closed once, whoever holds the cell
    // fclose writes out what is still buffered, so a failed last write, as on a full disk, shows
    // up here as nil.
    return ev.MakeBool(std::fclose(file) == 0);
}

vn_LispCell* Builtin_filewritebyte(CLispEvaluator& ev, vn_LispCell* args)
{
    int32_t value = 0;
    FILE* file = nullptr;
    if (!ev.ArgInt(args, &value, true) || !StreamArg(ev, ev.Cdr(args), &file)) return ev.Nil();
    // Only the low eight bits are written: 256 writes 0 and -1 writes 255.
    return ev.MakeBool(std::fputc(value & 0xFF, file) != EOF);
}

vn_LispCell* Builtin_filewritestring(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* text = nullptr;
    FILE* file = nullptr;
    if (!ev.ArgString(args, &text, true) || !StreamArg(ev, ev.Cdr(args), &file)) return ev.Nil();
    size_t length = std::strlen(text);
    // Writes the text alone, without a newline or closing zero. Empty text succeeds without
    // touching the stream, and a short write gives nil.
    return ev.MakeBool(length == 0 || std::fwrite(text, 1, length, file) == length);
}

vn_LispCell* Builtin_filereadstring(CLispEvaluator& ev, vn_LispCell* args)
{
    FILE* file = nullptr;
    if (!StreamArg(ev, args, &file)) return ev.Nil();
    // feof turns true only after a read has met the end. A file holding "a" and a newline
    // therefore gives "a", then "", then nil.
    if (std::feof(file)) return ev.Nil();
    std::string line;
    // An int, so that EOF stays distinct from the byte 255.
    int c;
    // The length is tested before reading, so no character is lost when a piece is full: a line of
    // 300 comes back as 256 and then 44. A line of exactly 256 leaves its newline for the next
    // call, which returns "".
    while (line.size() < kMaxLine && (c = std::fgetc(file)) != EOF)
    {
        // Carriage returns are dropped wherever they stand and do not count towards the length.
        if (c == '\r') continue;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    return ev.MakeString(line);
}

vn_LispCell* Builtin_filereadbyte(CLispEvaluator& ev, vn_LispCell* args)
{
    FILE* file = nullptr;
    if (!StreamArg(ev, args, &file)) return ev.Nil();
    int c = std::fgetc(file);
    // A zero byte comes back as the integer 0, so it cannot be mistaken for the nil of the end.
    return c == EOF ? ev.Nil() : ev.MakeInt(c);
}

vn_LispCell* Builtin_filecopy(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* source = nullptr;
    const char* destination = nullptr;
    if (!ev.ArgString(args, &source, true) || !ev.ArgString(ev.Cdr(args), &destination, true))
        return ev.Nil();
    std::string from;
    if (!vn_ScriptResolvePath(source, VN_SCRIPT_READ, &from)) return ev.Nil();
    // The source is read completely before the destination is opened, because "wb" empties that
    // file at once; copying a file onto itself thus keeps its contents.
    vn_FileBuffer* data = qk_ReadWholeFile(from.c_str());
    if (!data) return ev.Nil();
    bool ok = false;
    if (FILE* out = vn_ScriptOpenFile(destination, "wb"))
    {
        ok = std::fwrite(data->data, 1, data->size, out) == data->size;
        // fclose stands before && so that the stream is closed even when the write fell short.
        ok = std::fclose(out) == 0 && ok;
        // A partial copy is removed. The path is resolved again because opening returned only a
        // stream.
        if (!ok)
        {
            std::string to;
            if (vn_ScriptResolvePath(destination, VN_SCRIPT_WRITE, &to)) unlink(to.c_str());
        }
    }
    qk_FreeFileBuffer(&data);
    return ev.MakeBool(ok);
}

vn_LispCell* Builtin_fileispresent(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!ev.ArgString(args, &name, true)) return ev.Nil();
    std::string path;
    // Tests existence only, within the folders scripts may read; it does not tell whether the file
    // can be opened.
    return ev.MakeBool(vn_ScriptResolvePath(name, VN_SCRIPT_READ, &path) && access(path.c_str(), F_OK) == 0);
}

vn_LispCell* Builtin_filedelete(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!ev.ArgString(args, &name, true)) return ev.Nil();
    std::string path;
    return ev.MakeBool(vn_ScriptResolvePath(name, VN_SCRIPT_WRITE, &path) && unlink(path.c_str()) == 0);
}

vn_LispCell* Builtin_filerename(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* from = nullptr;
    const char* to = nullptr;
    if (!ev.ArgString(args, &from, true) || !ev.ArgString(ev.Cdr(args), &to, true)) return ev.Nil();
    std::string source, destination;
    // Both names must resolve for writing, as renaming also takes the source name away. The
    // destination is not checked for an existing file first.
    return ev.MakeBool(vn_ScriptResolvePath(from, VN_SCRIPT_WRITE, &source) &&
                       vn_ScriptResolvePath(to, VN_SCRIPT_WRITE, &destination) &&
                       std::rename(source.c_str(), destination.c_str()) == 0);
}

vn_LispCell* Builtin_filefindfirst(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* folder = nullptr;
    const char* pattern = nullptr;
    // Both arguments are optional; without a usable pattern every name matches.
    if (!ev.ArgString(args, &folder, false)) folder = nullptr;
    if (!ev.ArgString(ev.Cdr(args), &pattern, false)) pattern = "*";
    // Cleared before anything can fail, so after a failed search "filefindnext" gives nil and not
    // names from an earlier one.
    t_search = FileSearch();
    // The folder must be one scripts may read; without one, the data folder and the scene's.
    std::vector<std::string> folders;
    std::string path;
    // An empty folder name counts as none given.
    if (folder && folder[0])
    {
        if (!vn_ScriptResolvePath(folder, VN_SCRIPT_READ, &path)) return ev.Nil();
        folders.push_back(path);
    }
    else
    {
        folders.push_back(vn_ScriptDataFolder(false));
        folders.push_back(vn_ScriptSceneFolder());
    }
    for (const std::string& f : folders)
    {
        std::vector<pl_FolderEntry> entries;
        // A folder that is unset or cannot be listed is passed over, and the other one still
        // counts.
        if (f.empty() || !pl_ListFolder(f.c_str(), &entries)) continue;
        for (const pl_FolderEntry& e : entries)
            if (fnmatch(pattern, e.name.c_str(), FNM_CASEFOLD) == 0) t_search.names.push_back(e.name);
    }
    if (t_search.names.empty()) return ev.Nil();
    // Moves the index past the first name, so "filefindnext" goes on with the second.
    return ev.MakeString(t_search.names[t_search.next++]);
}

vn_LispCell* Builtin_filefindnext(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    // Also covers a thread that has not searched yet, where both numbers are 0.
    if (t_search.next >= t_search.names.size()) return ev.Nil();
    return ev.MakeString(t_search.names[t_search.next++]);
}

vn_LispCell* Builtin_getcurrentdirectory(CLispEvaluator& ev, vn_LispCell* /*args*/)
{
    char buffer[256];
    // getcwd fails when the path and its closing zero exceed 256 bytes; the result is then just
    // the backslash.
    if (!getcwd(buffer, sizeof buffer)) buffer[0] = 0;
    return ev.MakeString(std::string(buffer) + "\\");
}

vn_LispCell* Builtin_findfile(CLispEvaluator& ev, vn_LispCell* args)
{
    const char* name = nullptr;
    if (!ev.ArgString(args, &name, true)) return ev.Nil();
    vn_LispCell* kindCell = ev.Eval(ev.Car(ev.Cdr(args)));
    // -1 stands for no kind given, or for one that is not an integer.
    int kind = kindCell->type == LISP_INT ? kindCell->value.integer : -1;
    std::string path;
    // A path of 259 characters is returned, one of 260 gives nil.
    if (!vn_ScriptFindFile(name, kind, &path) || path.size() > kMaxFoundPath) return ev.Nil();
    return ev.MakeString(path);
}

vn_LispCell* Builtin_openfileselectdialog(CLispEvaluator& ev, vn_LispCell* args)
{
    // Three optional texts (a value that is not a string passes none), then optional flags.
    std::string texts[3];
    // Kept apart from the texts so that an empty string reaches the dialog as "" and a missing one
    // as null.
    bool given[3] = {false, false, false};
    vn_LispCell* p = args;
    for (int i = 0; i < 3 && p->type == LISP_CONS && !ev.Stopped(); ++i, p = ev.Cdr(p))
    {
        vn_LispCell* value = ev.Eval(ev.Car(p));
        if (value && value->type == LISP_STRING && value->value.text)
        {
            // Copied, so the text does not depend on its cell while the later arguments are
            // evaluated.
            texts[i] = value->value.text;
            given[i] = true;
        }
    }
    int32_t flags = 0;
    // After the loop p stands on the fourth argument, if there is one; a value that cannot be read
    // as flags becomes 0.
    if (p->type == LISP_CONS && !ev.Stopped() && !ev.ArgInt(p, &flags, false)) flags = 0;
    // No dialog is opened once the evaluation has been stopped.
    if (ev.Stopped()) return ev.Nil();
    const char* chosen =
        vn_OpenFileSelectDialog(given[0] ? texts[0].c_str() : nullptr, given[1] ? texts[1].c_str() : nullptr,
                                given[2] ? texts[2].c_str() : nullptr, flags);
    return chosen ? ev.MakeString(chosen) : ev.Nil();
}
