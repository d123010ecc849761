// Settings.h - values of the settings store (the registry's role), the file-type registration and
// the viewer's recorded location.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/Registry.h"

// True when "LoadDebugRuntime" of HKLM\SOFTWARE\Microsoft\Direct3D is a non-zero number.
bool qk_IsDirectXDebugInstalled();

// Registers the extension under HKEY_CLASSES_ROOT unless it is registered already (then false).
bool qk_RegisterFileType(const char* extension, const char* typeName, const char* description, int iconIndex);

// Stores a text value, creating the key. False with the last error E_INVALIDARG for a missing
// argument or an empty key path; false when the key cannot be created or written.
bool qk_RegSetString(HKEY root, const char* keyPath, const char* valueName, const char* text);

// The installed viewer's folder as a format ending in "%s" (kind 0), its program (1) or its
// installer cabinet (2); an empty text for other kinds. Cut to capacity.
void qk_GetViewerInstallPath(char* out, size_t capacity, int kind);

DWORD qk_RegReadDword(HKEY key, const char* valueName, DWORD* out, DWORD defaultValue);
HRESULT qk_RegWriteDword(HKEY key, const char* valueName, DWORD value);
bool qk_RegReadBool(HKEY key, const char* valueName, uint8_t* out, uint8_t defaultValue);
HRESULT qk_RegWriteBool(HKEY key, const char* valueName, uint8_t value);
