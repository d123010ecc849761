// EffectCompileWire.h - the messages between the effect library and its HLSL compiler process
// (vantrel-hlslc, EffectCompileServer.cpp): a request (stage, shader model, entry, source) and its
// reply (result, GLSL, messages), each sent as one frame on a stream socket: the payload's length,
// then its fields, little-endian, strings by their length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "d3dx9/EffectCompile.h"

namespace vn_d3dx9
{
struct HlslRequest
{
    uint32_t stage = 0; // ShaderStage
    uint32_t model = 2;
    std::string entry, source;
};

struct HlslReply
{
    bool ok = false;
    std::string glsl, log;
};

// The largest frame either side sends or takes: effect texts are kilobytes, their GLSL likewise.
constexpr size_t kMaxHlslFrame = size_t(64) << 20;

std::string EncodeRequest(const HlslRequest& request);
bool DecodeRequest(const std::string& payload, HlslRequest& request);
std::string EncodeReply(const HlslReply& reply);
bool DecodeReply(const std::string& payload, HlslReply& reply);

// One whole frame onto the socket (no SIGPIPE when the peer is gone); false when it cannot be sent.
bool SendFrame(int fd, const std::string& payload);
// One whole frame from the socket, waiting at most timeoutMs in all (below 0: without end); false
// at the end of the stream, on an error, a frame over kMaxHlslFrame or the time running out, with
// the reason in why.
bool ReceiveFrame(int fd, std::string& payload, int timeoutMs, std::string& why);

// The compile itself, through glslang and SPIRV-Cross in the calling process: only the compiler
// process runs it, so that a library crash on hostile text ends that process and not the caller.
bool CompileHLSLInProcess(const std::string& source, const std::string& entry, ShaderStage stage,
                          std::string& glsl, std::string& log, int shaderModel);
} // namespace vn_d3dx9
