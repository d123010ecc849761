// Fuzz target: any text handed to the expression evaluator, with and without variables.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Evaluator.h"

// Evaluates the input up to its first zero byte twice on one shared evaluator, without variables
// and then with 26 values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CEvaluator evaluator(1);
    double variables[26] = {1, 2, 3, 4,  5,  6,  7,   8,     9,      10, 11, 12, 13,
                            0, 0, 0, -1, -2, -3, 0.5, 1e300, 1e-300, 7,  8,  9,  10};
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string text = input.substr(0, input.find('\0'));
    double result = 0;
    evaluator.Evaluate(text.data(), &result, 0, nullptr);
    // Evaluate is handed the writable buffer itself, so the second run starts from a fresh copy.
    text = input.substr(0, input.find('\0'));
    evaluator.Evaluate(text.data(), &result, 0, variables);
    return 0;
}
