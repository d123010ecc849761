// ApiSceneServices.h - the plug-in entries that act on the scene and the script engine as a whole
// (curves and ramps, the loading bar, scene loads and inserts, event handler code, the Lisp
// interpreter, plug-ins) and on files and the user (search paths, package files, display modes,
// the raw device interfaces, prompts, the command line).
#pragma once

#include "script/ApiTable.h"

class CLispEvaluator;

// The application's interpreter, which the Lisp entries use (null: they fail). The program sets
// it at start-up and clears it before the interpreter goes.
void qk_SetApplicationLisp(CLispEvaluator* lisp);
CLispEvaluator* qk_ApplicationLisp();

void vn_FillSceneServiceEntries(vn_ApiEntry* table);

// The file dialog (slot 172): the player's file chooser with title (null: "Select File"), the
// initial file name and the extension (null or "*": every file); flags 1 the save form, 2 the
// file name alone. Null in full screen, on a cancel or without a player window; otherwise the
// chosen path, valid until the next call.
const char* vn_OpenFileSelectDialog(const char* title, const char* initialName, const char* extension,
                                    int flags);
void vn_FillUserServiceEntries(vn_ApiEntry* table);
