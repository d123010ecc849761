// SceneState.h - saved scene state files (slots 333 and 334, and the Lisp builtins of the same
// names).
#pragma once

#include <cstdio>

class CLispEvaluator;
class CSceneMgr;

// The interpreter whose global variables a state file saves and restores (the application's);
// without one no variables are saved or restored.
void vn_SetStateEvaluator(CLispEvaluator* evaluator);

// Writes the running scene's state to path; false (the old file kept) when anything fails.
extern "C" bool vn_SaveSceneState(const char* path);
// Reads a state file into the running scene; true also when lines were skipped.
extern "C" bool vn_LoadSceneState(const char* path);
// Reads the records of an open state file into the scene; false on a read error.
bool vn_ReadSceneState(CSceneMgr* scene, FILE* file);
