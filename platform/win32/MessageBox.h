// MessageBox.h - message boxes: an SDL box when a display is there, otherwise the text goes to
// standard error and the box gives its default answer.
#pragma once

#include "win32/WinTypes.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The answer a box gives when nobody can press a button: the negative one of its set.
int pl_DefaultMessageBoxAnswer(UINT style);

int MessageBoxA(HWND window, const char* text, const char* caption, UINT style);

// Test hook: while a presenter is installed MessageBoxA hands every box to it and gives its
// answer (tests answer from a queue); null puts the platform's boxes back.
using pl_MessageBoxPresenter = int (*)(HWND window, const char* text, const char* caption, UINT style);
void pl_SetMessageBoxPresenter(pl_MessageBoxPresenter presenter);

// Termination signals (SIGTERM, SIGINT, SIGHUP): a handler is put in front of the ones in place
// (SDL's turns them into a quit event) and notes the signal; while a message box waits for a
// button, the signal ends the program at once, as it would without any handler. Installed once,
// after SDL's video has started.
void pl_InstallTerminationSignals();
// The last termination signal taken, 0 when none came.
int pl_TerminationSignalled();
