/* A test plug-in: records what the player calls into the file named by VN_TEST_PLUGIN_LOG, each
 * line tagged with PLUGIN_TAG. Built twice (A and B) to check the call order across plug-ins. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vantrel/vn_plugin_api.h"

#ifndef PLUGIN_TAG
#define PLUGIN_TAG "?"
#endif
#ifndef PLUGIN_CALL_ANSWER
#define PLUGIN_CALL_ANSWER true
#endif

static vn_ApiEntry* g_api;

static void Log(const char* format, ...)
{
    const char* path = getenv("VN_TEST_PLUGIN_LOG");
    FILE* f = path ? fopen(path, "a") : NULL;
    va_list args;
    if (!f) return;
    fprintf(f, "%s:", PLUGIN_TAG);
    va_start(args, format);
    vfprintf(f, format, args);
    va_end(args);
    fputc('\n', f);
    fclose(f);
}

bool vnCB_SetAPIWrapperPointer(vn_ApiEntry* table)
{
    g_api = table;
    Log("api %d", table != NULL);
    return true;
}

bool vnCB_UserDLLLoad(void)
{
    Log("load");
    return true;
}

bool vnCB_UserDLLUnLoad(void)
{
    Log("unload");
    return true;
}

bool vnCB_SceneBegin(void)
{
    Log("scenebegin");
    return true;
}

void vnCB_SceneLoop(int frameDeltaMs)
{
    Log("sceneloop %d", frameDeltaMs);
}

bool vnCB_InputEvent(int type, int code)
{
    Log("input %d %d", type, code);
    return true;
}

bool vnCB_ProgressBar(const char* text, int percent)
{
    Log("progress %s %d", text, percent);
    return true;
}

static void LogValue(int index, int type, const vn_VarUnion* value)
{
    switch (type)
    {
    case VN_VAR_INT: Log("arg%d int %d", index, value->i); break;
    case VN_VAR_REAL: Log("arg%d real %.3f", index, value->f); break;
    case VN_VAR_TEXT: Log("arg%d text %s", index, value->text); break;
    case VN_VAR_NONE: Log("arg%d none", index); break;
    case VN_VAR_TRUE: Log("arg%d true", index); break;
    default: Log("arg%d type %d", index, type); break;
    }
}

bool vnCB_CallFunction(int t1, vn_VarUnion* v1, int t2, vn_VarUnion* v2, int t3, vn_VarUnion* v3, int t4,
                       vn_VarUnion* v4, int t5, vn_VarUnion* v5, int t6, vn_VarUnion* v6)
{
    /* "unload <name>" first: the player is asked to unload a plug-in (this one too) from inside
     * the callback, whose own code then goes on running. */
    if (t1 == VN_VAR_TEXT && v1->text && strncmp(v1->text, "unload ", 7) == 0)
        VN_API_ENTRY(vn_PFN_UnloadPlugin, g_api, VN_SLOT_UnloadPlugin)(v1->text + 7);
    LogValue(1, t1, v1);
    LogValue(2, t2, v2);
    LogValue(3, t3, v3);
    LogValue(4, t4, v4);
    LogValue(5, t5, v5);
    LogValue(6, t6, v6);
    /* The table's logger works from inside a callback. */
    VN_API_ENTRY(vn_PFN_LogMessage, g_api, VN_SLOT_LogMessage)("test plug-in %s called", PLUGIN_TAG);
    return PLUGIN_CALL_ANSWER;
}
