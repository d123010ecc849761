// The cells, bindings and collector: roots, reuse, the generation wrap, cells held by
// evaluations in progress, and structures large, deep or cyclic enough to break a naive one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "foundation/AppContext.h"
#include "script/LispEval.h"
#include "script/ScriptFiles.h"

namespace
{
std::string Printed(CLispEvaluator& ev, vn_LispCell* cell)
{
    std::string out;
    if (cell)
        ev.PrintCell(cell, out, true);
    else
        out = "<none>";
    return out;
}

std::string RunText(CLispEvaluator& ev, const std::string& text)
{
    return Printed(ev, ev.EvaluateString(text, "test"));
}
} // namespace

TEST(LispCollector, ConstructionBindsPiAndT)
{
    CLispEvaluator ev;
    vn_LispCell* pi = ev.EvaluateString("pi", "test");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->type, LISP_REAL);
    EXPECT_EQ(pi->value.real, 3.14159274f);
    EXPECT_EQ(ev.EvaluateString("T", "test"), ev.T());
    EXPECT_EQ(ev.EvaluateString("t", "test"), ev.T());
    EXPECT_EQ(ev.EvaluateString("nil", "test"), ev.Nil());
}

TEST(LispCollector, OnlyRootsSurviveAndFreedCellsAreReused)
{
    CLispEvaluator ev;
    ev.EvaluateString("(list 1 2 3 \"garbage\" 'more (list 4 5))", "test");
    ev.CollectGarbage();
    // nil, T, and the symbol and value cells of "pi" and "T".
    EXPECT_EQ(ev.LiveCount(), 5);
    int freeBefore = ev.FreeCount();
    ASSERT_GT(freeBefore, 0);
    ev.NewCell(LISP_CONS);
    EXPECT_EQ(ev.FreeCount(), freeBefore - 1);
    // Survivors oldest first, then T and nil.
    vn_LispCell* c = ev.LiveList();
    int n = 0;
    while (c->next && c != ev.T())
        c = c->next, ++n;
    EXPECT_EQ(c, ev.T());
    EXPECT_EQ(c->next, ev.Nil());
}

TEST(LispCollector, GenerationWrapsToOne)
{
    CLispEvaluator ev;
    ev.SetGeneration(0x7FFFFFFD);
    ev.CollectGarbage();
    EXPECT_EQ(ev.Generation(), 0x7FFFFFFE);
    ev.CollectGarbage();
    EXPECT_EQ(ev.Generation(), 1);
    EXPECT_EQ(RunText(ev, "pi"), "3.142");
}

TEST(LispCollector, CellsHeldByAnEvaluationInProgressSurvive)
{
    CLispEvaluator ev;
    // The first list is held only by "cons" while the second argument collects and then
    // allocates into the freed cells.
    EXPECT_EQ(RunText(ev, "(cons (list 1 2 3) (progn (garbage-collect) (list 7 8 9 10 11 12) (list 4 5)))"),
              "((1 2 3) 4 5)");
    // Arguments of a lambda call being gathered, and saved parameter values.
    EXPECT_EQ(RunText(ev,
                      "(defun f (a b) (garbage-collect) (list a b)) (f (list 1 2) (progn (garbage-collect) "
                      "(list 3 (list 4))))"),
              "((1 2) (3 (4)))");
    EXPECT_EQ(RunText(ev, "(setq x (list 'outer)) (defun g (x) (garbage-collect) (list 9 9 9)) (g 1) x"),
              "(outer)");
}

TEST(LispCollector, LongFormCollectsPastTheThreshold)
{
    CLispEvaluator ev;
    ev.SetCollectThreshold(2000);
    EXPECT_EQ(
        RunText(ev, "(setq keep nil i 0)"
                    "(while (< i 20000) (setq junk (list i i i)) (setq keep (cons i keep)) (setq i (+ i 1)))"
                    "(list (length keep) (car keep) (nth 19999 keep))"),
        "(20000 19999 0)");
    // Garbage was reclaimed while the loop ran, not only after it.
    EXPECT_LT(ev.PeakLiveCount(), 20000 * 4);
}

TEST(LispCollector, DeeplyNestedListReadMarkedPrintedDropped)
{
    constexpr int kDepth = 100000;
    CLispEvaluator ev;
    std::string text = "(setq deep '" + std::string(kDepth, '(') + "x" + std::string(kDepth, ')') + ")";
    ev.EvaluateString(text, "test");
    ASSERT_FALSE(ev.ErrorFlag());
    int baseline = 5 + 2; // the roots and the symbol "deep" with a binding
    EXPECT_GE(ev.LiveCount(), kDepth);
    ev.CollectGarbage();
    EXPECT_GE(ev.LiveCount(), kDepth);
    std::string printed;
    ev.PrintCell(ev.SymbolValue(ev.FindSymbolCell("deep")), printed, true);
    EXPECT_EQ(printed, std::string(kDepth, '(') + "x" + std::string(kDepth, ')'));
    ev.EvaluateString("(setq deep nil)", "test");
    ev.CollectGarbage();
    EXPECT_LE(ev.LiveCount(), baseline + 4);
}

TEST(LispCollector, MillionElementListsReadAndBuiltThenReclaimed)
{
    CLispEvaluator ev;
    ev.CollectGarbage();
    int baseline = ev.LiveCount();
    std::string text = "(setq big '(";
    for (int i = 0; i < 1000000; ++i)
        text += std::to_string(i % 1000) + ' ';
    text += "))";
    ev.EvaluateString(text, "test");
    EXPECT_EQ(RunText(ev, "(length big)"), "1000000");
    EXPECT_EQ(
        RunText(ev, "(setq l nil i 0) (while (< i 1000000) (setq l (cons i l)) (setq i (+ i 1))) (length l)"),
        "1000000");
    ev.EvaluateString("(setq big nil l nil i nil)", "test");
    ev.CollectGarbage();
    EXPECT_LE(ev.LiveCount(), baseline + 12); // the new symbols and their bindings' values
}

TEST(LispCollector, CycleKeptWhileBoundPrintedWithABoundReclaimedAfter)
{
    CLispEvaluator ev;
    ev.CollectGarbage();
    int baseline = ev.LiveCount();
    vn_LispCell* a = ev.MakeCons(ev.MakeInt(1), nullptr);
    vn_LispCell* b = ev.MakeCons(ev.MakeInt(2), a);
    a->cdr = b; // a cdr cycle
    vn_LispCell* self = ev.MakeCons(nullptr, nullptr);
    self->value.car = self; // a car cycle
    ev.SetCellVariable("cyc", a);
    ev.SetCellVariable("self", self);
    ev.CollectGarbage();
    EXPECT_GE(ev.LiveCount(), baseline + 6);
    std::string printed;
    ev.PrintCell(a, printed, true);
    EXPECT_EQ(printed, "(1 2 1 ...)");
    printed.clear();
    ev.PrintCell(self, printed, true); // nests until the depth bound
    EXPECT_NE(printed.find("..."), std::string::npos);
    EXPECT_EQ(RunText(ev, "(length cyc)").size() > 0, true);
    ev.SetCellVariable("cyc", ev.Nil());
    ev.SetCellVariable("self", ev.Nil());
    ev.CollectGarbage();
    EXPECT_LE(ev.LiveCount(), baseline + 4); // two symbol cells and their bindings remain
}

TEST(LispCollector, AllocationFailureAtTheNthCellIsAnError)
{
    CLispEvaluator ev;
    ev.CollectGarbage();
    for (int extra : {1, 2, 3, 10, 100, 1000})
    {
        SCOPED_TRACE(extra);
        ev.SetCellLimit(ev.LiveCount() + extra);
        vn_LispCell* r =
            ev.EvaluateString("(setq l nil i 0) (while (< i 5000) (setq l (cons (list i \"s\") l)) "
                              "(setq i (+ i 1))) (princ l)",
                              "test");
        EXPECT_EQ(r, nullptr);
        EXPECT_TRUE(ev.ErrorFlag());
        ev.SetCellLimit(0);
        EXPECT_EQ(RunText(ev, "(setq l nil) (+ 1 2)"), "3");
        ev.CollectGarbage();
    }
}

TEST(LispCollector, ReclaimedFileCellClosesItsStream)
{
    char folder[] = "/tmp/vn_lispfileXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_DATA_HOME", folder, 1);
    qk_App().player.sceneFileName = std::string(folder) + "/scene.vn";
    {
        CLispEvaluator ev;
        ev.EvaluateString(
            "(setq f (fileopen \"closed.txt\" \"w\")) (filewritestring \"kept\" f) (setq f nil)", "test");
        ASSERT_FALSE(ev.ErrorFlag());
        ev.CollectGarbage();
        std::string path = vn_ScriptDataFolder(false) + "closed.txt";
        FILE* in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        char buffer[16] = {};
        EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, in), 4u); // flushed by the close
        std::fclose(in);
        EXPECT_STREQ(buffer, "kept");
    }
    qk_App().player.sceneFileName.clear();
    unsetenv("XDG_DATA_HOME");
    std::system((std::string("rm -rf ") + folder).c_str());
}

TEST(LispCollector, EscapeStopsARunawayLoop)
{
    // The third loop is made of recursion: two calls per level, 2^60 calls in all; the step budget
    // only ends the test when nothing else does.
    for (const char* loop : {"(while t (setq i 1))", "(repeat 2000000000 (setq i 1))",
                             "(defun f (n) (when (> n 0) (f (- n 1)) (f (- n 1)))) (f 60)"})
    {
        SCOPED_TRACE(loop);
        CLispEvaluator ev;
        ev.SetStepBudget(50000000);
        std::atomic<bool> done{false};
        std::thread escape(
            [&]
            {
                while (!done)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    qk_App().player.userAbort = 1;
                }
            });
        vn_LispCell* r = ev.EvaluateString(loop, "test");
        done = true;
        escape.join();
        qk_App().player.userAbort = 0;
        EXPECT_EQ(r, nullptr);
        EXPECT_NE(ev.ConsoleLine(1).find("Stopped by the user"), std::string::npos);
    }
}

// Texts and cells that keep growing meet the interpreter's budget as an error; garbage made on the
// way is reclaimed in time, so a loop that keeps little alive runs within a small budget.
TEST(LispCollector, MemoryBudgetEndsRunawayGrowthWithAnError)
{
    constexpr uint64_t kBudget = 8u << 20;
    struct Case
    {
        const char* text;
        bool fits;
    };
    const Case cases[] = {
        {"(setq s \"abcdefgh\") (repeat 24 (setq s (strcat s s))) (strlen s)", false}, // 128 MB unbounded
        {"(setq l nil) (repeat 1000000 (setq l (cons 1 l))) (length l)", false},       // 48 MB unbounded
        {"(setq l nil i 0) (while (< i 400000) (setq l (cons (itoa i) l)) (setq i (+ i 1)))", false}, // 40 MB
        {"(setq s \"abcdefgh\") (repeat 18 (setq s (strcat s s))) (setq s nil) "
         "(setq b \"abcdefgh\") (repeat 16 (setq b (strcat b b))) (repeat 100 (setq c (strcat b b))) "
         "(strlen c)",
         true}, // 1 MB kept, 2 MB made 100 times
        {"(setq i 0) (while (< i 300000) (setq l (list i i i)) (setq i (+ i 1))) (car l)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CLispEvaluator ev;
        ev.SetMemoryBudget(kBudget);
        vn_LispCell* r = ev.EvaluateString(c.text, "test");
        EXPECT_LE(ev.MemoryInUse(), kBudget);
        if (c.fits)
        {
            EXPECT_NE(r, nullptr) << ev.ConsoleLine(1) << ev.ConsoleLine(0);
            continue;
        }
        EXPECT_EQ(r, nullptr);
        std::string line = ev.ConsoleLine(1) + ev.ConsoleLine(0);
        EXPECT_NE(line.find("memory budget"), std::string::npos) << line;
        // Once the script lets go, the same interpreter works again.
        EXPECT_EQ(RunText(ev, "(setq s nil l nil) (garbage-collect) (strlen (strcat \"ab\" \"cd\"))"), "4")
            << ev.ConsoleLine(1) << ev.ConsoleLine(0) << ev.MemoryInUse() << " " << ev.LiveCount();
    }
}

TEST(LispCollector, ResultSurvivesTheCollectionAfterTheLastForm)
{
    CLispEvaluator ev;
    vn_LispCell* r = ev.EvaluateString("(list 1 2 3)", "test");
    ev.NewCell(LISP_INT); // a later allocation does not take the result's cells
    EXPECT_EQ(Printed(ev, r), "(1 2 3)");
}
