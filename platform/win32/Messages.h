// Messages.h - per-thread message queues, posting and the pump primitives.
//
// Every thread has a queue, made when a message is first posted to it or it first looks.
// Messages go to a window (which belongs to the thread that registered it and is dispatched to
// its window procedure) or to a thread (hwnd null; DispatchMessageA does nothing with them,
// the pump that takes them out handles them).
#pragma once

#include "win32/WinTypes.h"

struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Message numbers (published values).
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_DROPFILES = 0x0233;
// The application framework's idle kick, dropped by the pump.
constexpr UINT WM_KICKIDLE = 0x036A;

// Key and button flags of the mouse messages' wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
// WM_ACTIVATE's low word and WM_SIZE's wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Virtual keys used with the key messages.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_ESCAPE = 0x1B;

// A mouse message's position: x in the low 16 bits, y in the high 16 bits, both signed.
inline LPARAM pl_MakePointParam(int x, int y)
{
    return LPARAM(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
inline int pl_PointParamX(LPARAM p)
{
    return int16_t(uint16_t(uint32_t(p) & 0xFFFF));
}
inline int pl_PointParamY(LPARAM p)
{
    return int16_t(uint16_t(uint32_t(p) >> 16));
}

DWORD GetCurrentThreadId();

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// To the queue of the thread that registered the window; FALSE for an unknown window.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// The first waiting message of the calling thread that matches the window (null: any) and
// the range (0, 0: any); TRUE when there was one.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a matching message and takes it; 0 for WM_QUIT, otherwise non-zero.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// Key messages need no translation here: characters arrive as WM_CHAR from the input layer.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; 0 for thread messages and unknown windows.
LRESULT DispatchMessageA(const MSG* msg);

// Waits until a message is waiting for the calling thread or the time has passed; TRUE when
// one is waiting.
BOOL pl_WaitForMessage(DWORD milliseconds);

// Timers of the calling thread's windows: a WM_TIMER (wParam the identifier) is posted when one
// is due and none of it is waiting. Intervals are at least 10 ms, so a loop that waits on a timer
// waits and never spins. Setting an identifier again re-arms it.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, void* procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
constexpr UINT kMinimumTimerMs = 10;

// The thread's source of window events (SDL events turned into window messages): called by
// PeekMessageA, GetMessageA and pl_WaitForMessage on the thread that installed it, before they
// look at the queue. Null removes it.
void pl_SetMessageSource(void (*source)());

// The window table: a window's procedure and the thread whose queue gets its messages.
void pl_RegisterWindow(HWND window, WNDPROC procedure, DWORD threadId);
void pl_UnregisterWindow(HWND window);
