// UiFileChooser.cpp - the port's file chooser: a modal panel listing the folder's sub-folders and
// the files of the filter's extension (names compared without case), a name field, and for saving
// the question before an existing file is replaced.
#include <imgui.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ui/imgui/UiBackend.h"
#include "win32/MessageBox.h"

namespace
{
namespace fs = std::filesystem;

constexpr int kChooserList = 1120, kChooserName = 1152, kChooserOk = 1, kChooserCancel = 2;

// The extension comes without its dot, and an empty one accepts every name. For "a.TXT" and "txt"
// the dot is looked for at index 5 - 3 - 1 = 1 and the last three characters are compared. A bare
// ".txt" fails the length test, as nothing stands before the dot.
bool HasExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty()) return true;
    if (name.size() <= extension.size() + 1 || name[name.size() - extension.size() - 1] != '.') return false;
    return strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) == 0;
}

// Rebuilds the lines in a fixed order that Enter and FileChooser rely on: "[..]", the sorted
// folders in brackets, then the sorted files. c.folders is the index of the first file line: with
// two sub-folders it is 3.
void Fill(pl_UiFileChooser& c)
{
    c.lines.clear();
    c.folders = 0;
    std::error_code error;
    if (c.folder.empty()) c.folder = fs::current_path(error).string();
    std::vector<std::string> folders, files;
    // The error_code forms keep a folder that cannot be read from throwing: the loop ends and the
    // list still offers "[..]" as a way out.
    for (fs::directory_iterator it(c.folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate code, so that one entry whose type cannot be read does not end the loop
        // through error.
        std::error_code kind;
        if (it->is_directory(kind))
            folders.push_back(name);
        else if (HasExtension(name, c.extension))
            files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    c.lines.push_back("[..]");
    for (const std::string& f : folders)
        c.lines.push_back("[" + f + "]");
    c.folders = int(c.lines.size());
    c.lines.insert(c.lines.end(), files.begin(), files.end());
    // The old index belonged to the previous lines.
    c.selection = -1;
    c.filled = true;
}

// Enters line (a folder line); false for a file line.
bool Enter(pl_UiFileChooser& c, int line)
{
    if (line < 0 || line >= c.folders) return false;
    fs::path p(c.folder);
    p = line == 0 ? p.parent_path() : p / c.lines[size_t(line)].substr(1, c.lines[size_t(line)].size() - 2);
    c.folder = p.empty() ? "/" : p.string();
    Fill(c);
    return true;
}

// The chosen path, or empty when the name does not fit the chooser's rules (logged on screen).
std::string Choose(pl_UiFileChooser& c)
{
    if (c.name.empty() || c.name.find('/') != std::string::npos) return {};
    std::string name = c.name;
    // The extension is added only to a name without a dot: with "txt", "plan" becomes "plan.txt"
    // while "plan.v2" stays as typed.
    if (!c.extension.empty() && name.find('.') == std::string::npos) name += "." + c.extension;
    const fs::path path = fs::path(c.folder) / name;
    std::error_code error;
    const bool exists = fs::is_regular_file(path, error);
    if (!c.save && !exists)
    {
        MessageBoxA(nullptr,
                    (path.string() + "\nFile not found.\nCheck the file name and try again.").c_str(),
                    c.title.c_str(), MB_OK | MB_ICONWARNING);
        return {};
    }
    if (c.save && exists &&
        MessageBoxA(nullptr, (path.string() + " already exists.\nDo you want to replace it?").c_str(),
                    c.title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return {};
    return path.string();
}
} // namespace

namespace pl_ui
{
// Called once per frame while the chooser is up; c carries the state between calls. Returns 0
// while it stays open, 1 with the path in *chosen, 2 when cancelled.
int FileChooser(pl_UiFileChooser& c, std::string* chosen)
{
    if (!pl_UiCurrentFrame()) return 0;
    if (!c.filled) Fill(c);
    const float s = Scale();
    const float w = 460 * s, h = 360 * s;
    bool open = true;
    int answer = 0;
    Begin(c.title.c_str(), std::max(0.0f, (DisplayWidth() - w) * 0.5f),
          std::max(0.0f, (DisplayHeight() - h) * 0.5f), w, h, kPanelModal | kPanelFixed, &open);
    Text(c.folder.c_str());
    bool activated = false;
    // The name field follows the list only when the selection changes; otherwise a name being
    // typed would be overwritten on the next frame.
    const int before = c.selection;
    List(kChooserList, c.lines, &c.selection, w - 20 * s, h - 120 * s, 0, &activated);
    if (c.selection != before && c.selection >= c.folders) c.name = c.lines[size_t(c.selection)];
    bool take = false;
    // Entering a folder refills c.lines and resets the selection, so the file name has to be
    // copied before this step. A double-clicked file line counts as pressing the OK button.
    if (activated && !Enter(c, c.selection)) take = true;
    Text("File name:");
    SameLine(90 * s);
    if (Edit(kChooserName, "##name", &c.name, kEditEnter, w - 110 * s)) take = true;
    Text(c.filter.c_str(), false);
    if (Button(kChooserOk, c.save ? "Save" : "Open", true, 80 * s)) take = true;
    SameLine();
    if (Button(kChooserCancel, "Cancel", true, 80 * s) || EscapePressed() || !open) answer = 2;
    if (take && answer == 0)
    {
        // An empty path leaves answer at 0, and the panel stays open for another try.
        const std::string path = Choose(c);
        if (!path.empty())
        {
            if (chosen) *chosen = path;
            c.folder = fs::path(path).parent_path().string();
            answer = 1;
        }
    }
    End();
    // The next opening reads the folder afresh.
    if (answer) c.filled = false;
    return answer;
}
} // namespace pl_ui
