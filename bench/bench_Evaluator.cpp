// Expressions parsed and evaluated per second: CEvaluator beside muparser on the same texts.
// Each iteration parses and evaluates one expression from scratch, as a number box does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <muParser.h>

#include "foundation/Evaluator.h"

namespace
{
// Written so that both grammars read them alike (no power chains, no constants).
const std::vector<std::string> kExpressions = {
    "2+3*4",
    "(2+3)*4",
    "1.5e-3*2000+7",
    "sqrt(16)+abs(-3)*2",
    "sin(0.5)*cos(0.25)+tan(0.1)",
    "(1+2*(3+4*(5+6)))/7",
    "exp(1.5)-sinh(0.3)+cosh(0.2)",
    "12.5/(3-1.25)*(8.75+0.125)",
    "2^10-3^4+5^2",
    "atan(1)*4-asin(0.5)+acos(0.5)",
};

void BM_CEvaluator(benchmark::State& state)
{
    CEvaluator evaluator(1);
    char buffer[256];
    size_t i = 0;
    double sum = 0;
    for (auto _ : state)
    {
        const std::string& e = kExpressions[i++ % kExpressions.size()];
        memcpy(buffer, e.c_str(), e.size() + 1);
        double value = 0;
        evaluator.Evaluate(buffer, &value, 0, nullptr);
        sum += value;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_MuParser(benchmark::State& state)
{
    mu::Parser parser;
    size_t i = 0;
    double sum = 0;
    for (auto _ : state)
    {
        parser.SetExpr(kExpressions[i++ % kExpressions.size()]);
        sum += parser.Eval();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
} // namespace

BENCHMARK(BM_CEvaluator);
BENCHMARK(BM_MuParser);
