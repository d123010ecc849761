/* A shared object without the API hook: not a plug-in. */
#include <stdbool.h>

bool vnCB_UserDLLLoad(void)
{
    return true;
}
