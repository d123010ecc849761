// EffectCompile.cpp - CompileHLSL through the compiler process: glslang's HLSL front end can crash
// on hostile shader text, so it runs in vantrel-hlslc (EffectCompileServer.cpp), started on the
// first compile and kept for the next ones; a compile that ends that process is a compile error.
#include "d3dx9/EffectCompile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "d3dx9/EffectCompileWire.h"
#include "win32/Debug.h"

extern char** environ;

namespace vn_d3dx9
{
namespace
{
// A shader compiles in milliseconds, a large one under the sanitizers in a few seconds; a process
// still silent after this long is taken to hang on its text.
constexpr int kCompileTimeoutMs = 60000;
constexpr const char kHelperName[] = "vantrel-hlslc";

struct CompilerProcess
{
    pid_t pid = -1;
    int fd = -1;
    pid_t owner = -1; // the process that started it (a forked child starts its own)
};

std::mutex g_lock;
CompilerProcess g_compiler;

// The helper beside the running program (an installed player), else where the build made it.
std::string HelperPath()
{
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0)
    {
        std::string dir(self, size_t(n));
        dir.erase(dir.rfind('/') + 1);
        std::string beside = dir + kHelperName;
        if (access(beside.c_str(), X_OK) == 0) return beside;
    }
    return VN_HLSLC_PATH;
}

// The status of an ended process in words.
std::string HowItEnded(int status)
{
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

// Closes the socket and collects the process (killed first when asked); how it ended, if known.
std::string Stop(CompilerProcess& c, bool kill)
{
    std::string how;
    if (c.fd >= 0) close(c.fd);
    if (c.pid > 0)
    {
        if (kill) ::kill(c.pid, SIGKILL);
        int status = 0;
        pid_t r;
        while ((r = waitpid(c.pid, &status, 0)) < 0 && errno == EINTR)
        {
        }
        if (r == c.pid) how = HowItEnded(status);
    }
    c = CompilerProcess{};
    return how;
}

bool Start(CompilerProcess& c, std::string& why)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    {
        why = strerror(errno);
        return false;
    }
    const std::string path = HelperPath();
    // The child's standard input is its end of the socket, its output goes nowhere, and it holds
    // none of the caller's other files; its signals start at their defaults.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pair[1], 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {const_cast<char*>(kHelperName), nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, path.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(pair[1]);
    if (failed != 0)
    {
        close(pair[0]);
        why = path + ": " + strerror(failed);
        return false;
    }
    c.pid = pid, c.fd = pair[0], c.owner = getpid();
    return true;
}
} // namespace

bool CompileHLSL(const std::string& source, const std::string& entry, ShaderStage stage, std::string& glsl,
                 std::string& log, int shaderModel)
{
    HlslRequest request{uint32_t(stage), uint32_t(shaderModel), entry, source};
    const std::string payload = EncodeRequest(request);
    if (payload.size() > kMaxHlslFrame)
    {
        log += "error: the shader text is too large to compile\n";
        return false;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_compiler.fd >= 0 && g_compiler.owner != getpid())
    {
        // Inherited through fork: the parent's process and socket stay the parent's.
        close(g_compiler.fd);
        g_compiler = CompilerProcess{};
    }
    std::string why;
    // A process that ended since the last compile (or was never started) is started again once.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (g_compiler.fd < 0 && !Start(g_compiler, why))
        {
            pl_Log("D3DX: the HLSL compiler %s could not be started: %s", kHelperName, why.c_str());
            log += "error: the HLSL compiler could not be started (" + why + ")\n";
            return false;
        }
        if (SendFrame(g_compiler.fd, payload)) break;
        Stop(g_compiler, true);
        if (attempt == 1)
        {
            log += "error: the HLSL compiler takes no requests\n";
            return false;
        }
    }
    std::string answer;
    HlslReply reply;
    if (!ReceiveFrame(g_compiler.fd, answer, kCompileTimeoutMs, why) || !DecodeReply(answer, reply))
    {
        const bool timedOut = why == "no answer in time";
        std::string how = Stop(g_compiler, true);
        if (timedOut) how = "stopped after " + std::to_string(kCompileTimeoutMs / 1000) + " s";
        pl_Log("D3DX: the HLSL compiler failed on \"%s\" (%s)", entry.c_str(), how.c_str());
        log += "error: the HLSL compiler failed on this shader (" + how + ")\n";
        return false;
    }
    glsl = std::move(reply.glsl);
    log += reply.log;
    return reply.ok;
}
} // namespace vn_d3dx9
