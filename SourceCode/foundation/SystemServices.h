// SystemServices.h - the operating-system services the shell, dialogs and sound loader use:
// settings values, file types, the viewer's location, shell open, mail, the cursor, modifier
// keys and the chunks of a WAVE sound in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/Registry.h"

// True when "LoadDebugRuntime" of HKLM\SOFTWARE\Microsoft\Direct3D is a non-zero number.
bool qk_IsDirectXDebugInstalled();

// Sends one mail through the desktop's mail program (xdg-email); it always opens the mail
// composer, since mail is never sent behind the user's back. False, with a box, when there is
// no mail program or sending failed.
bool qk_SendMail(const char* subject, const char* text, const char* recipientName,
                 const char* recipientAddress, const char* attachmentPath, bool withoutDialog);

// Registers the extension under HKEY_CLASSES_ROOT unless it is registered already (then false).
bool qk_RegisterFileType(const char* extension, const char* typeName, const char* description, int iconIndex);

// Stores a text value, creating the key. False with the last error E_INVALIDARG for a missing
// argument or an empty key path; false when the key cannot be created or written.
bool qk_RegSetString(HKEY root, const char* keyPath, const char* valueName, const char* text);

// The installed viewer's folder as a format ending in "%s" (kind 0), its program (1) or its
// installer cabinet (2); an empty text for other kinds. Cut to capacity.
void qk_GetViewerInstallPath(char* out, size_t capacity, int kind);

// Opens a document, program or address with the shell; false on the shell's error codes.
bool qk_ShellOpen(const char* target, const char* parameters);

DWORD qk_RegReadDword(HKEY key, const char* valueName, DWORD* out, DWORD defaultValue);
HRESULT qk_RegWriteDword(HKEY key, const char* valueName, DWORD value);
bool qk_RegReadBool(HKEY key, const char* valueName, uint8_t* out, uint8_t defaultValue);
HRESULT qk_RegWriteBool(HKEY key, const char* valueName, uint8_t value);

// Keeps the cursor's display count one step from visible: showing raises a negative count
// once, hiding lowers a count of 0 or more once.
void qk_ShowCursor(bool show);
// Makes a hidden cursor visible again; false.
bool qk_RestoreCursor();

// While the scene runs: Shift (16), Ctrl (17), Alt (18) and Escape (27) on the input devices'
// keyboard; false otherwise.
bool qk_IsVirtualKeyDown(int virtualKey);

// Finds the "fmt " and "data" chunks of a RIFF WAVE file of length bytes; every requested
// output must be found. Chunk sizes are checked against the bytes held: a "fmt " chunk below
// 14 bytes or running past the end is refused, a "data" chunk is cut to the bytes there.
bool qk_ParseWaveHeader(const uint8_t* image, size_t length, const uint8_t** format, const uint8_t** data,
                        uint32_t* dataSize, uint32_t* formatSize = nullptr);
