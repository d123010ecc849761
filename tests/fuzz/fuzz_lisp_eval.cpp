// Fuzz target: any text evaluated by the Lisp interpreter with a step budget and a cell limit,
// its files confined to a scratch data folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/AppContext.h"
#include "script/LispEval.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = []
    {
        setenv("XDG_DATA_HOME", "/tmp/vn_fuzz_lisp", 1);
        qk_App().player.sceneFileName = "/tmp/vn_fuzz_lisp/fuzz.vn";
        return true;
    }();
    (void)ready;
    CLispEvaluator ev;
    ev.SetStepBudget(20000);
    ev.SetCellLimit(200000);
    ev.SetCollectThreshold(20000);
    std::string text(reinterpret_cast<const char*>(data), size);
    vn_LispCell* result = ev.EvaluateString(text, "fuzz");
    if (result)
    {
        std::string printed;
        ev.PrintCell(result, printed, true);
    }
    return 0;
}
