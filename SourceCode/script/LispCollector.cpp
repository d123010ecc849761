// LispCollector.cpp - mark and sweep over the interpreter's cells.
//
// The roots are the bindings, nil and T, the exit value, the last result handed out, and the
// cells that evaluations in progress hold (the root stack of LispEval.h). Marking walks an
// explicit stack, so no structure, however deeply nested or cyclic, costs C stack.
#include <vector>

#include "script/LispEval.h"

void CLispEvaluator::MarkCell(vn_LispCell* cell)
{
    std::vector<vn_LispCell*>& pending = markStack_;
    while (cell || !pending.empty())
    {
        if (!cell)
        {
            cell = pending.back();
            pending.pop_back();
        }
        // Along the cdr iteratively; each car waits on the explicit stack.
        while (cell && cell->mark != generation_)
        {
            cell->mark = generation_;
            if (cell->type != LISP_CONS) break;
            vn_LispCell* car = cell->value.car;
            if (car && car->mark != generation_) pending.push_back(car);
            cell = cell->cdr;
        }
        cell = nullptr;
    }
}

void CLispEvaluator::MarkRoots()
{
    MarkCell(nil_);
    MarkCell(t_);
    for (vn_LispBinding* b = bindings_; b; b = b->next)
    {
        MarkCell(b->symbol);
        MarkCell(b->value);
    }
    MarkCell(exitValue_);
    MarkCell(resultHold_);
    for (size_t i = 0; i < rootTop_; ++i)
        MarkCell(rootBase_[i]);
}

void CLispEvaluator::CollectGarbage()
{
    // The generation runs 1 .. 0x7FFFFFFE: never 0, the mark of a fresh cell.
    if (NestingLevel() == 0) resultHold_ = nullptr; // the caller of the last text has read its result by now
    generation_ = generation_ + 1 >= 0x7FFFFFFF ? 1 : generation_ + 1;
    MarkRoots();

    // Sweep from the newest cell down to T; survivors go in front of T in the order met, so
    // afterwards the live list holds them oldest first, then T, then nil.
    vn_LispCell* c = live_;
    vn_LispCell* rest = t_; // T and everything after it
    while (c && c != t_)
    {
        vn_LispCell* next = c->next;
        if (c->mark == generation_)
        {
            c->next = rest;
            rest = c;
        }
        else
        {
            FreeCellContents(c);
            c->type = LISP_NIL;
            c->next = free_;
            free_ = c;
            ++freeCount_;
            --liveCount_;
        }
        c = next;
    }
    live_ = rest;
    RebuildIndexes();
    if (baseThreshold_ < liveCount_ * 2) baseThreshold_ = liveCount_ * 2;
    SetCollectThresholds();
}
