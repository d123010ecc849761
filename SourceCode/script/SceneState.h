// SceneState.h - saved scene state files (slots 333 and 334, and the Lisp builtins of the same
// names).
#pragma once

#include <cstdio>

class CSceneMgr;

// Writes the running scene's state to path; false (the old file kept) when anything fails.
extern "C" bool vn_SaveSceneState(const char* path);
// Reads a state file into the running scene; true also when lines were skipped.
extern "C" bool vn_LoadSceneState(const char* path);
// Reads the records of an open state file into the scene; false on a read error.
bool vn_ReadSceneState(CSceneMgr* scene, FILE* file);
