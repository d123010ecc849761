// fuzz_cfg.cpp - the settings-file reader on arbitrary bytes: the file is read into a fresh
// record, written back and read again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameVariables.h"
#include "foundation/Utility.h"

namespace
{
std::string g_file, g_copy;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/vn_fuzz_cfgXXXXXX";
    if (!mkdtemp(pattern)) abort();
    g_file = std::string(pattern) + "/in.cfg";
    g_copy = std::string(pattern) + "/out.cfg";
    qk_SetLogFolder("");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_file.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    std::unique_ptr<vn_CameraView> view;
    vn_CfgContext context;
    context.ownView = &view;
    CGameVariables gv(&context);
    if (gv.ReadCfg(g_file.c_str()) && gv.WriteCfg(g_copy.c_str()))
    {
        CGameVariables again(&context);
        if (!again.ReadCfg(g_copy.c_str())) abort();
    }
    return 0;
}
