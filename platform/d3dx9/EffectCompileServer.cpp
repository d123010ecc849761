// EffectCompileServer.cpp - vantrel-hlslc, the HLSL compiler process of the effect library: it
// answers compile requests on the socket it was given as its standard input, one at a time, until
// the library closes it. glslang's HLSL front end crashes on some hostile texts; here such a crash
// ends this process, and the library reports a compile error and starts a new one.
#include <unistd.h>

#include <string>

#include "d3dx9/EffectCompileWire.h"

int main()
{
    using namespace vn_d3dx9;
    for (;;)
    {
        std::string payload, why;
        if (!ReceiveFrame(0, payload, -1, why)) break;
        HlslRequest request;
        HlslReply reply;
        if (!DecodeRequest(payload, request))
            reply.log = "error: a damaged compile request\n";
        else
            reply.ok = CompileHLSLInProcess(request.source, request.entry, ShaderStage(request.stage),
                                            reply.glsl, reply.log, int(request.model));
        if (!SendFrame(0, EncodeReply(reply))) break;
    }
    // The library closed the socket: nothing is left to free or check, so the exit skips the
    // sanitizers' end-of-process leak report on glslang's process-wide tables.
    _exit(0);
}
