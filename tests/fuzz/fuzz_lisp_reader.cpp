// Fuzz target: any text read form by form by the Lisp reader and printed back, without
// evaluation; then collected.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/LispEval.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLispEvaluator ev;
    CLispEvaluator::RootScope scope(ev);
    std::string text(reinterpret_cast<const char*>(data), size);
    ev.SetReaderText(text.data(), static_cast<int32_t>(text.size()));
    std::string printed;
    for (int forms = 0; forms < 1000; ++forms)
    {
        vn_LispCell* form = ev.ReadForm(false);
        if (!form || ev.ErrorFlag()) break;
        printed.clear();
        ev.PrintCell(form, printed, true);
    }
    ev.CollectGarbage();
    return 0;
}
