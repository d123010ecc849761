// Interpreter benchmarks: fib(30), tak(18, 12, 6) fifty times, and a 100,000-element list built
// with cons and summed with car and cdr twenty times, in our interpreter, in Lua 5.4 (embedded,
// the same programs over global functions and variables, as ours are, pairs as two-element
// tables) and in guile 3.0. Guile is started with an argument vector and times the run itself
// after a warm-up, so its start-up and compilation are not counted.
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "script/LispEval.h"

namespace
{
// One workload written three times, for our interpreter, guile and Lua. The three versions must do
// the same amount of work, because their times are set beside one another; a change to one text
// needs the same change in the other two.
struct Program
{
    const char* setup; // definitions, evaluated once
    const char* run;   // the timed part
    // May hold several forms, since it is pasted in front of the definition of go; guileRun
    // becomes the body of go, so it has to be an expression that can be run twice.
    const char* guileDefs;
    const char* guileRun;
    // Run once as a chunk to define global functions, while luaRun is compiled once and the
    // resulting function is called in each iteration.
    const char* luaDefs;
    const char* luaRun;
};

// Almost pure call overhead: fib(30) is 832040 and takes 2,692,537 calls to reach, each with one
// comparison and at most three additions or subtractions.
const Program kFib = {
    "(defun fib (n) (if (< n 2) n (+ (fib (- n 1)) (fib (- n 2)))))",
    "(fib 30)",
    "(define (fib n) (if (< n 2) n (+ (fib (- n 1)) (fib (- n 2)))))",
    "(fib 30)",
    "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end",
    "return fib(30)",
};
// Calls nested in argument position: one tak(18, 12, 6) gives 7 after 63,609 calls, so an
// iteration of fifty makes about 3.2 million.
const Program kTak = {
    "(defun tak (x y z) (if (not (< y x)) z (tak (tak (- x 1) y z) (tak (- y 1) z x) (tak (- z 1) x y))))",
    "(repeat 50 (tak 18 12 6))",
    "(define (tak x y z) (if (not (< y x)) z (tak (tak (- x 1) y z) (tak (- y 1) z x) (tak (- z 1) x y))))",
    "(do ((k 0 (+ k 1))) ((= k 50)) (tak 18 12 6))",
    "function tak(x, y, z) if not (y < x) then return z end "
    "return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)) end",
    "for k = 1, 50 do tak(18, 12, 6) end",
};
// Allocation and pointer chasing: build puts 0 to 99999 on the list, so its head is 99999, and sum
// gives 4999950000. The global l keeps the last list reachable until the next build clears it, so
// the collector has both garbage and live cells to handle.
const Program kListSum = {
    "(defun build (n) (setq l nil i 0) (while (< i n) (setq l (cons i l)) (setq i (+ i 1))) l)"
    "(defun sum (l) (setq s 0) (while l (setq s (+ s (car l))) (setq l (cdr l))) s)",
    "(repeat 20 (sum (build 100000)))",
    "(define l '()) (define i 0) (define s 0)"
    "(define (build n) (set! l '()) (set! i 0) (while (< i n) (set! l (cons i l)) (set! i (+ i 1))) l)"
    "(define (sum x) (set! s 0) (while (pair? x) (set! s (+ s (car x))) (set! x (cdr x))) s)",
    "(do ((k 0 (+ k 1))) ((= k 20)) (sum (build 100000)))",
    "function build(n) l = nil i = 0 while i < n do l = {i, l} i = i + 1 end return l end "
    "function sum(x) s = 0 while x do s = s + x[1] x = x[2] end return s end",
    "for k = 1, 20 do sum(build(100000)) end",
};

// One evaluator serves all iterations, so the definitions from setup stay in place. The run text
// is handed over as a string each time, so whatever EvaluateString does with the text is part of
// the time; Lua's chunk is compiled before the loop.
void RunOurs(benchmark::State& state, const Program& p)
{
    CLispEvaluator ev;
    ev.EvaluateString(p.setup, "bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(ev.EvaluateString(p.run, "bench"));
    // A plain number read after the loop, not a rate.
    state.counters["peak_live_cells"] = ev.PeakLiveCount();
}

void RunLua(benchmark::State& state, const Program& p)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The definitions run first; luaL_loadstring then only compiles the run text and leaves it as
    // a function on the stack. If either step fails, the error message is on top instead, which is
    // where the branch looks for it.
    if (luaL_dostring(L, p.luaDefs) != LUA_OK || luaL_loadstring(L, p.luaRun) != LUA_OK)
    {
        // The message belongs to the Lua state, so it must be handed over before lua_close frees
        // it.
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    // Pops the compiled function and anchors it in the registry, which keeps it from being
    // collected and leaves the stack empty for the loop.
    int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state)
    {
        // lua_call removes the function it calls, so it is pushed again for each iteration. Asking
        // for 0 results drops the value fib returns and keeps the stack from growing.
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_call(L, 0, 0);
    }
    lua_close(L);
}

// Seconds guile took for one timed run (after one untimed warm-up run); negative when guile
// could not be run. Interpreted: guile's evaluator runs the text as given; compiled: the program
// is first compiled to bytecode (and JIT-compiled as it runs), guile's fastest form.
double RunGuileOnce(const Program& p, bool compiled)
{
    // The run part becomes the procedure go, so that the warm-up and the timed run execute exactly
    // the same code.
    std::string program = std::string(p.guileDefs) + "(define (go) " + p.guileRun + ")";
    // The definitions are quoted and compiled with the current module as environment, so go is
    // defined where the (go) calls appended below look it up.
    if (compiled)
        program =
            "(use-modules (system base compile))(compile '(begin " + program + ") #:env (current-module))";
    // The first (go) is the warm-up; the clock is read around the second. exact->inexact matters
    // because dividing two integers gives an exact fraction: 3/8 would be printed as such and
    // std::stod would read it as 3.
    std::string code = program + "(go)" +
                       "(let ((t0 (get-internal-real-time))) (go)"
                       "(display (exact->inexact (/ (- (get-internal-real-time) t0) "
                       "internal-time-units-per-second))) (newline))";
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0)
    {
        // Guile's standard output becomes the pipe. Both original descriptors can then be closed,
        // since the copy at 1 stays open.
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        // No shell is involved, so the parentheses and quotes of the program need no escaping. The
        // array must end with a null pointer.
        const char* argv[] = {"guile", "--no-auto-compile", "-c", code.c_str(), nullptr};
        execvp("guile", const_cast<char* const*>(argv));
        // Reached only when execvp failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and the non-zero status makes the parent return -1.
        _exit(127);
    }
    // The parent's own write end has to go first, or read would never see the end of the output
    // and the loop below would hang.
    close(out[1]);
    std::string text;
    std::array<char, 256> buffer;
    ssize_t n;
    // The output is read to its end before waitpid, so the child cannot be stuck on a full pipe
    // while the parent waits for it.
    while ((n = read(out[0], buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, a non-zero exit and empty output all count as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
    return std::stod(text);
}

// Starts a new guile process per iteration and reports the seconds guile measured itself. That
// value counts only because the registrations below ask for UseManualTime.
void RunGuile(benchmark::State& state, const Program& p, bool compiled)
{
    for (auto _ : state)
    {
        double seconds = RunGuileOnce(p, compiled);
        if (seconds < 0)
        {
            state.SkipWithError("guile is not installed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
} // namespace

static void BM_LispFib30(benchmark::State& state)
{
    RunOurs(state, kFib);
}
static void BM_LuaFib30(benchmark::State& state)
{
    RunLua(state, kFib);
}
static void BM_GuileFib30(benchmark::State& state)
{
    RunGuile(state, kFib, false);
}
static void BM_GuileCompiledFib30(benchmark::State& state)
{
    RunGuile(state, kFib, true);
}
static void BM_LispTak50(benchmark::State& state)
{
    RunOurs(state, kTak);
}
static void BM_LuaTak50(benchmark::State& state)
{
    RunLua(state, kTak);
}
static void BM_GuileTak50(benchmark::State& state)
{
    RunGuile(state, kTak, false);
}
static void BM_GuileCompiledTak50(benchmark::State& state)
{
    RunGuile(state, kTak, true);
}
static void BM_LispListSum20(benchmark::State& state)
{
    RunOurs(state, kListSum);
}
static void BM_LuaListSum20(benchmark::State& state)
{
    RunLua(state, kListSum);
}
static void BM_GuileListSum20(benchmark::State& state)
{
    RunGuile(state, kListSum, false);
}
static void BM_GuileCompiledListSum20(benchmark::State& state)
{
    RunGuile(state, kListSum, true);
}
BENCHMARK(BM_LispFib30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LuaFib30)->Unit(benchmark::kMillisecond)->Iterations(3);
// UseManualTime makes the library use SetIterationTime; without it, process start, compilation and
// the warm-up run would be in the result. Three fixed iterations keep the number of guile starts
// small.
BENCHMARK(BM_GuileFib30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GuileCompiledFib30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LispTak50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LuaTak50)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GuileTak50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GuileCompiledTak50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LispListSum20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LuaListSum20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GuileListSum20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_GuileCompiledListSum20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
