// ScriptFiles.h - where scripts may read and write files.
//
// Scripts come with scenes, so their file builtins are confined: reading in the scene's per-scene
// data folder, the scene's own folder (the folder of the package that was opened, else of the
// scene file) and the search lists (save the working and home folders and those above them,
// unless inside the scene's folder); writing, deleting and renaming only in the data folder
// $XDG_DATA_HOME/vantrel/<name>-<digest>/ (created on first use, mode 0700), keyed by the
// package's file name and a digest of its path. Relative names are tried in the data folder first. A ".."
// that climbs out of its folder, a symbolic link that leads out of it and any other absolute path are
// refused, except a path the user picked in the file dialog.
#pragma once

#include <cstdio>
#include <string>

enum vn_ScriptAccess : int
{
    VN_SCRIPT_READ = 0,
    VN_SCRIPT_WRITE = 1,
};

// The data folder of the current scene (of the open scene package, else of
// qk_App().player.sceneFileName), ending with '/'; empty when there is no home folder to put it
// in. With create set the folder is made when missing.
std::string vn_ScriptDataFolder(bool create);
// The folder of the open scene package (else of the scene file), absolute, ending with '/'; empty
// without a scene.
std::string vn_ScriptSceneFolder();
// The scene file's base name without extension, made safe as one folder name: separators and
// control characters become '_', runs of dots become '_', an empty result becomes "default".
std::string vn_ScriptSceneFolderName(const char* sceneFile);
// The on-disk path a script may use for the name, or false when the name is outside what the
// access allows. For reading the file must exist.
bool vn_ScriptResolvePath(const char* name, vn_ScriptAccess access, std::string* path);
// Accepts "r", "w" and "a", each optionally followed by "b" and "+" once each in either order;
// writes is set for every mode but plain reading.
bool vn_ScriptParseMode(const char* mode, bool* writes);
// fopen for scripts: the name resolved for the mode's access; files that are written are opened
// without following a symbolic link. Null when refused or when the C library fails.
FILE* vn_ScriptOpenFile(const char* name, const char* mode);
// A name a script hands on to be looked up elsewhere (scenes to load or insert): relative, with
// no ".." climbing out of the folder it is tried in.
bool vn_ScriptNameContained(const char* name);
// A file a script wants opened or run: it must exist inside the scene's folder or its data
// folder (a relative name is tried in the data folder first), whatever links lead there.
bool vn_ScriptResolveLocal(const char* name, std::string* path);
// A folder a script adds to a search list: an existing folder that is the scene's folder or its
// data folder, lies inside one of them, or is a folder the user picked.
bool vn_ScriptFolderAllowed(const char* folder);
// Lets scripts use a path the user picked in the file dialog.
void vn_ScriptAllowUserPath(const char* path);
// "findfile": by search-path kind 0..5 in the scene's folder and that kind's list, any other kind
// in every list (qk_FindFile).
bool vn_ScriptFindFile(const char* name, int kind, std::string* path);
