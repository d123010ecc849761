// Settings.cpp - settings values, file types and the viewer's location in the settings store.
#include "foundation/Settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Utility.h"
#include "win32/FileSystem.h"

namespace
{
constexpr const char* kProductKey = "Software\\Talvenor\\Vantrel";
// Where the viewer is installed when the settings do not say.
constexpr const char* kDefaultViewerFolder = "/opt/vantrel/";
constexpr const char* kDefaultViewerProgram = "vantrelviewer";
constexpr const char* kDefaultViewerCabinet = "vantrelviewer.cab";

// Writes *out only on success, so a caller's text survives a missing value or one of another type.
bool ReadString(HKEY key, const char* name, std::string* out)
{
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns the type and the size in bytes.
    // REG_EXPAND_SZ text is accepted but its %NAME% parts are not expanded.
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    std::string text(size, '\0');
    // size now goes in as the buffer's capacity, so a value that grew since the first query fails
    // instead of overrunning.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    // Registry text may be stored with or without its terminator, and the size counts it when
    // present. Cutting at the first zero within size handles both: "abc" stored as 4 bytes becomes
    // 3 characters.
    text.resize(strnlen(text.c_str(), size));
    *out = text;
    return true;
}

bool WriteDefault(const std::string& keyPath, const std::string& text)
{
    return qk_RegSetString(HKEY_CLASSES_ROOT, keyPath.c_str(), "", text.c_str());
}
} // namespace

bool qk_IsDirectXDebugInstalled()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Direct3D", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD value = 0, type = 0, size = sizeof value;
    // The type is tested along with the status, so a text value of this name counts as not
    // installed.
    const bool read = RegQueryValueExA(key, "LoadDebugRuntime", nullptr, &type,
                                       reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                      type == REG_DWORD;
    RegCloseKey(key);
    return read && value != 0;
}

bool qk_RegisterFileType(const char* extension, const char* typeName, const char* description, int iconIndex)
{
    // The extension comes without its dot, which is added below: "abc" gives the key ".abc".
    if (!extension || !extension[0] || !typeName || !typeName[0]) return false;
    const std::string program = pl_ExecutablePath();
    // The quotes around %1 keep a document path with spaces together as one argument.
    const std::string command = program + " \"%1\"";
    char icon[4096];
    snprintf(icon, sizeof icon, "%s,%i", program.c_str(), iconIndex);
    const std::string extKey = std::string(".") + extension;

    HKEY key = nullptr;
    // This test has to come before the writes, because the first of them creates this very key. An
    // extension that is already there keeps its association, and nothing is changed for typeName
    // either.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, extKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        RegCloseKey(key);
        return false;
    }
    WriteDefault(extKey, typeName);
    WriteDefault(extKey + "\\shell\\open\\command", command);
    WriteDefault(typeName, description ? description : "");
    WriteDefault(std::string(typeName) + "\\DefaultIcon", icon);
    WriteDefault(std::string(typeName) + "\\shell\\open\\command", command);
    // The desktop reads no associations from this store, so there is nobody to notify.
    return true;
}

bool qk_RegSetString(HKEY root, const char* keyPath, const char* valueName, const char* text)
{
    // An empty valueName is allowed; only a null one is refused.
    if (!root || !keyPath || !keyPath[0] || !valueName || !text)
    {
        SetLastError(DWORD(E_INVALIDARG));
        return false;
    }
    HKEY key = nullptr;
    // Opens the key when it exists and creates it otherwise, so callers need not prepare the path.
    if (RegCreateKeyExA(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The byte count includes the terminator: "abc" is stored as 4 bytes.
    const LSTATUS status = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                          DWORD(strlen(text) + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void qk_GetViewerInstallPath(char* out, size_t capacity, int kind)
{
    if (!out || capacity == 0) return;
    // Emptied first, so that the return for an unknown kind leaves a valid empty text.
    out[0] = '\0';
    const char* valueOfKind = kind == 0 ? "" : kind == 1 ? "exe vnw" : kind == 2 ? "exe vnw cab" : nullptr;
    if (!valueOfKind) return;
    std::string path;
    HKEY key = nullptr;
    bool read = false;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) == ERROR_SUCCESS)
    {
        if (ReadString(key, "Path vnw", &path))
        {
            read = true;
            // Adds a separator only where the stored folder lacks one: "/a" becomes "/a/", while
            // "/a/" and a folder ending in a backslash stay as they are.
            if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '/';
            std::string name;
            // A missing name is no failure: the result is then the folder alone, and the defaults
            // below are not used, since read is already true.
            if (ReadString(key, valueOfKind, &name)) path += name;
            if (kind == 0) path += "%s";
        }
        RegCloseKey(key);
    }
    if (!read)
    {
        path = kDefaultViewerFolder;
        path += kind == 0 ? "%s" : kind == 1 ? kDefaultViewerProgram : kDefaultViewerCabinet;
    }
    // The path goes through "%s" because for kind 0 it contains a "%s" of its own, which must
    // reach the caller literally.
    snprintf(out, capacity, "%s", path.c_str());
}

DWORD qk_RegReadDword(HKEY key, const char* valueName, DWORD* out, DWORD defaultValue)
{
    DWORD value = 0, type = 0, size = sizeof value;
    // A null key, a missing value, another type or a size other than four bytes all end in the
    // default, so callers cannot tell these cases apart.
    if (!key ||
        RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        value = defaultValue;
    if (out) *out = value;
    return value;
}

HRESULT qk_RegWriteDword(HKEY key, const char* valueName, DWORD value)
{
    if (!key || RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                               sizeof value) != ERROR_SUCCESS)
        return E_FAIL;
    return S_OK;
}

bool qk_RegReadBool(HKEY key, const char* valueName, uint8_t* out, uint8_t defaultValue)
{
    // Passes null for the output because out points to one byte, not a DWORD. Stored values and
    // the default are both reduced to 0 or 1: a stored 5 gives 1.
    const DWORD value = qk_RegReadDword(key, valueName, nullptr, defaultValue);
    const uint8_t flag = value != 0 ? 1 : 0;
    if (out) *out = flag;
    return flag != 0;
}

HRESULT qk_RegWriteBool(HKEY key, const char* valueName, uint8_t value)
{
    // Any non-zero byte is stored as 1.
    return qk_RegWriteDword(key, valueName, value ? 1 : 0);
}
