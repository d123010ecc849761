// ScriptHost.cpp - the one script seam record of the application.
#include "app/ScriptHost.h"

vn_ScriptHost& qk_ScriptHost()
{
    static vn_ScriptHost host;
    return host;
}
