/* A test plug-in that exports only the API hook. */
#include <stdio.h>
#include <stdlib.h>

#include "vantrel/vn_plugin_api.h"

bool vnCB_SetAPIWrapperPointer(vn_ApiEntry* table)
{
    const char* path = getenv("VN_TEST_PLUGIN_LOG");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (f)
    {
        fprintf(f, "H:api %d\n", table != NULL);
        fclose(f);
    }
    return true;
}
