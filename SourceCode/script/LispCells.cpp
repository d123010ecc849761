// LispCells.cpp - cell allocation, shared atoms, the global bindings and the script variables.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/AppContext.h"
#include "foundation/Noise.h"
#include "foundation/Utility.h"
#include "win32/CRuntime.h"
#include "script/LispBuiltins.h"
#include "script/LispEval.h"
#include "win32/Bytes.h"

namespace
{
// Cells come in blocks: large enough that a list of a million cells takes a few hundred
// allocations, small enough that an idle interpreter stays below a megabyte.
constexpr size_t kCellBlock = 4096;
// Live cells that trigger a collection in the middle of a long evaluation; after a collection the
// threshold becomes twice the survivors, so the cost stays proportional to the allocation.
constexpr int kMinCollectThreshold = 1 << 18;
// What a binding costs beside its name: the record and its index entry.
constexpr uint64_t kBindingOverhead = sizeof(vn_LispBinding) + 64;

// Builds the key for bindingIndex_, so variable names match without regard to case: "PI" and "pi"
// reach one binding. The cast to unsigned char matters because tolower is undefined for negative
// values other than EOF.
std::string Lowered(const char* name)
{
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Key for realIndex_. IndexCell and FindRealCell both filter out NaN before calling it.
uint32_t RealKey(float value)
{
    if (value == 0.0f) value = 0.0f; // -0 and +0 are equal values
    return pl_FloatBits(value);
}
} // namespace

CLispEvaluator::CLispEvaluator()
{
    collectThreshold_ = baseThreshold_ = kMinCollectThreshold;
    // These cells are not linked into live_, so the sweep never meets them.
    for (uint32_t i = 0; i < kSmallInts; ++i)
    {
        smallInts_[i].type = LISP_INT;
        smallInts_[i].value.integer = kSmallIntLow + static_cast<int32_t>(i);
        smallInts_[i].builtin = -1;
    }
    memoryBudget_ = qk_App().settings.scriptMemoryBudget;
    SetCollectThresholds();
    token_.reserve(10);
    vn_RegisterBuiltins(*this);
    SortBuiltins();
    // NewCell pushes at the front of live_, so making nil before T leaves the list ending in T,
    // nil. CollectGarbage stops its sweep at T and depends on this order.
    nil_ = NewCell(LISP_NIL);
    t_ = NewCell(LISP_T);
    SetRealVariable("pi", 3.14159274f);
    SetCellVariable("T", t_);
}

CLispEvaluator::~CLispEvaluator()
{
    for (vn_LispBinding* b = bindings_; b;)
    {
        vn_LispBinding* next = b->next;
        delete b;
        b = next;
    }
    // Releases texts and streams; the cells themselves are slots of the arrays in blocks_. Cells
    // on the free list were emptied when they were swept.
    for (vn_LispCell* c = live_; c; c = c->next)
        FreeCellContents(c);
}

void CLispEvaluator::SetMemoryBudget(uint64_t bytes)
{
    memoryBudget_ = bytes;
    SetCollectThresholds();
}

// Example with 48-byte cells: a budget of 10,000,000 with 5,200,000 used leaves room 4,800,000.
// Half of that is 2,400,000 bytes of text or 50,000 cells, so with 100,000 live cells the next
// collection comes at 150,000 rather than at the base of 262,144.
void CLispEvaluator::SetCollectThresholds()
{
    // A collection runs when the cells or the texts have come halfway from what survived to the
    // budget, so garbage is reclaimed before an allocation meets the budget.
    uint64_t used = MemoryInUse();
    // The subtraction is unsigned and would wrap to a huge room when a lowered budget is already
    // exceeded.
    uint64_t room = memoryBudget_ > used ? memoryBudget_ - used : 0;
    textThreshold_ = textBytes_ + room / 2;
    uint64_t cellRoom = room / 2 / sizeof(vn_LispCell);
    uint64_t cap = static_cast<uint64_t>(liveCount_) + cellRoom;
    // Compared in 64 bits; the cast happens only when cap is below an int, so it cannot overflow.
    collectThreshold_ = cap < static_cast<uint64_t>(baseThreshold_) ? static_cast<int>(cap) : baseThreshold_;
}

void CLispEvaluator::ReportBudgetUsedUp()
{
    if (!errorFlag_)
        ReportError("Out of memory: the script's memory budget of %llu bytes is used up",
                    static_cast<unsigned long long>(memoryBudget_));
}

// Checks without reserving: the caller adds the bytes to its own counter afterwards. Filling the
// budget exactly is allowed. On refusal the error is already reported, so callers just return
// null.
bool CLispEvaluator::RoomForText(uint64_t bytes)
{
    if (MemoryInUse() + bytes <= memoryBudget_) return true;
    ReportBudgetUsedUp();
    return false;
}

char* CLispEvaluator::CopyText(std::string_view text)
{
    if (!RoomForText(text.size() + 1)) return nullptr;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return nullptr;
    // An empty view may carry a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    textBytes_ += text.size() + 1;
    // The zero stands until SetCollectThresholds, called at the end of CollectGarbage, computes a
    // real threshold again.
    if (textBytes_ >= textThreshold_) collectThreshold_ = 0; // collect at the next step
    return copy;
}

void CLispEvaluator::FreeCellContents(vn_LispCell* cell)
{
    // A spare's text may be the literal "" set in NewCell, which must not reach free.
    if (IsSpare(cell)) return;
    if (cell->type == LISP_SYMBOL || cell->type == LISP_STRING)
    {
        // Takes back what CopyText charged, terminator included, and has to measure the text
        // before it is freed.
        if (cell->value.text) textBytes_ -= std::strlen(cell->value.text) + 1;
        std::free(cell->value.text);
    }
    else if (cell->type == LISP_FILE && cell->value.file)
        std::fclose(cell->value.file);
    // With the pointer cleared, a second call on the same cell frees and closes nothing.
    cell->value.raw = nullptr;
}

// Returns a raw slot, neither initialized nor linked into live_; NewCell does both. Swept cells
// are reused before a new block is opened. Null means a limit, the budget or the heap refused.
vn_LispCell* CLispEvaluator::AllocateCell()
{
    if (cellLimit_ > 0 && liveCount_ >= cellLimit_) return nullptr;
    // Blocks are kept and reused, so the process holds no more cells than the budget's live ones
    // (and one block).
    if (MemoryInUse() + sizeof(vn_LispCell) > memoryBudget_)
    {
        ReportBudgetUsedUp();
        return nullptr;
    }
    if (free_)
    {
        vn_LispCell* cell = free_;
        free_ = cell->next;
        --freeCount_;
        return cell;
    }
    // blockUsed_ counts slots of the last block alone, as earlier blocks are full. After 4096
    // cells from one block the next request opens another and takes its slot 0.
    if (blocks_.empty() || blockUsed_ == kCellBlock)
    {
        vn_LispCell* block = new (std::nothrow) vn_LispCell[kCellBlock];
        if (!block) return nullptr;
        blocks_.emplace_back(block);
        blockUsed_ = 0;
    }
    return &blocks_.back()[blockUsed_++];
}

vn_LispCell* CLispEvaluator::NewCell(uint32_t type)
{
    vn_LispCell* cell = AllocateCell();
    if (!cell)
    {
        // Callers always get a cell to write into; the error stops the evaluation.
        if (!errorFlag_) ReportError("Out of memory: no cell for a new value");
        // One spare per type is shared by all failed requests, so a later failure overwrites an
        // earlier one's value. Other methods test IsSpare before they index, free or cache
        // anything on such a cell.
        cell = &spares_[type & 7];
        cell->type = type & 7;
        cell->mark = 0;
        cell->binding = nullptr;
        cell->builtin = -1;
        if (cell->type == LISP_CONS)
        {
            cell->value.car = nil_;
            cell->cdr = nil_;
        }
        else
        {
            cell->value.raw = nullptr;
            if (cell->type == LISP_SYMBOL || cell->type == LISP_STRING)
                cell->value.text = const_cast<char*>("");
            cell->cdr = nullptr;
        }
        return cell;
    }
    // A slot from the free list still carries its former fields, so each one is set anew here.
    cell->type = type;
    cell->mark = 0;
    cell->value.raw = nullptr;
    cell->binding = nullptr;
    cell->builtin = -2;
    if (type == LISP_CONS)
    {
        cell->value.car = nil_;
        cell->cdr = nil_;
    }
    else
        cell->cdr = nullptr;
    cell->next = live_;
    live_ = cell;
    if (++liveCount_ > peakLive_) peakLive_ = liveCount_;
    // Roots the new cell, so a collection before the caller has stored it somewhere reachable does
    // not reclaim it.
    Hold(cell);
    return cell;
}

// Text keys are views into the cell's own text, not copies, so they dangle once a sweep frees that
// text; CollectGarbage therefore rebuilds the indexes. try_emplace keeps the first cell with a
// given value, and later duplicates stay unindexed.
void CLispEvaluator::IndexCell(vn_LispCell* cell)
{
    if (IsSpare(cell)) return;
    switch (cell->type)
    {
    case LISP_SYMBOL:
        if (cell->value.text) symbolIndex_.try_emplace(std::string_view(cell->value.text), cell);
        break;
    case LISP_STRING:
        if (cell->value.text) stringIndex_.try_emplace(std::string_view(cell->value.text), cell);
        break;
    case LISP_INT: intIndex_.try_emplace(cell->value.integer, cell); break;
    case LISP_REAL:
        if (cell->value.real == cell->value.real) realIndex_.try_emplace(RealKey(cell->value.real), cell);
        break;
    default: break;
    }
}

void CLispEvaluator::RebuildIndexes()
{
    symbolIndex_.clear();
    stringIndex_.clear();
    intIndex_.clear();
    realIndex_.clear();
    for (vn_LispCell* c = live_; c; c = c->next)
        IndexCell(c);
}

// Makes a fresh cell on each call and does not index it; RebuildIndexes makes it findable after
// the next collection.
vn_LispCell* CLispEvaluator::MakeInt(int32_t value)
{
    vn_LispCell* cell = NewCell(LISP_INT);
    cell->value.integer = value;
    return cell;
}

vn_LispCell* CLispEvaluator::MakeReal(float value)
{
    vn_LispCell* cell = NewCell(LISP_REAL);
    cell->value.real = value;
    return cell;
}

vn_LispCell* CLispEvaluator::MakeString(std::string_view text)
{
    vn_LispCell* cell = NewCell(LISP_STRING);
    // Storing an owned text in a spare would leak it, since FreeCellContents skips spares.
    if (IsSpare(cell)) return cell;
    cell->value.text = CopyText(text);
    // A budget refusal was reported inside CopyText; this covers a failed malloc. The cell then
    // keeps a null text, which IndexCell and Bind tolerate.
    if (!cell->value.text && !errorFlag_) ReportError("Out of memory: no room for a text");
    IndexCell(cell);
    return cell;
}

// Does not look for an existing symbol; a caller that wants the shared cell asks FindSymbolCell
// first.
vn_LispCell* CLispEvaluator::MakeSymbol(std::string_view text)
{
    vn_LispCell* cell = NewCell(LISP_SYMBOL);
    if (IsSpare(cell)) return cell;
    cell->value.text = CopyText(text);
    if (!cell->value.text && !errorFlag_) ReportError("Out of memory: no room for a name");
    IndexCell(cell);
    return cell;
}

// Null arguments become nil, so neither half of the new cons is null.
vn_LispCell* CLispEvaluator::MakeCons(vn_LispCell* car, vn_LispCell* cdr)
{
    vn_LispCell* cell = NewCell(LISP_CONS);
    cell->value.car = car ? car : nil_;
    cell->cdr = cdr ? cdr : nil_;
    return cell;
}

// Matches case exactly, unlike FindBinding: "PI" and "pi" are separate symbol cells that share one
// variable.
vn_LispCell* CLispEvaluator::FindSymbolCell(const char* text)
{
    if (!text) return nullptr;
    auto it = symbolIndex_.find(std::string_view(text));
    return it == symbolIndex_.end() ? nullptr : it->second;
}

vn_LispCell* CLispEvaluator::FindStringCell(const char* text)
{
    if (!text) return nullptr;
    auto it = stringIndex_.find(std::string_view(text));
    return it == stringIndex_.end() ? nullptr : it->second;
}

vn_LispCell* CLispEvaluator::FindIntCell(int32_t value)
{
    auto it = intIndex_.find(value);
    return it == intIndex_.end() ? nullptr : it->second;
}

vn_LispCell* CLispEvaluator::FindRealCell(float value)
{
    if (value != value) return nullptr; // NaN equals nothing
    auto it = realIndex_.find(RealKey(value));
    return it == realIndex_.end() ? nullptr : it->second;
}

// Changes the type in place, so everything that points to the cell sees a symbol from now on.
void CLispEvaluator::StringToSymbol(vn_LispCell* cell)
{
    if (!cell || cell->type != LISP_STRING || IsSpare(cell)) return;
    bool indexed = false;
    if (cell->value.text)
    {
        auto it = stringIndex_.find(std::string_view(cell->value.text));
        // Only the cell that the index actually holds leaves a wrong entry behind; an unindexed
        // duplicate can change type without a rebuild.
        indexed = it != stringIndex_.end() && it->second == cell;
    }
    cell->type = LISP_SYMBOL;
    cell->binding = nullptr;
    cell->builtin = -2;
    if (indexed)
        RebuildIndexes(); // another live string with this text may stand in for it now
    else
        IndexCell(cell);
}

vn_LispBinding* CLispEvaluator::FindBinding(const char* name)
{
    if (!name) return nullptr;
    auto it = bindingIndex_.find(Lowered(name));
    return it == bindingIndex_.end() ? nullptr : it->second;
}

// Assigns a variable, creating it on first use. An existing binding keeps its original symbol and
// just gets the new value. Null comes back for an unusable symbol or when the budget refuses a new
// binding.
vn_LispBinding* CLispEvaluator::Bind(vn_LispCell* symbol, vn_LispCell* value)
{
    if (!symbol || (symbol->type != LISP_SYMBOL && symbol->type != LISP_STRING) || !symbol->value.text)
        return nullptr;
    if (!value) value = nil_;
    vn_LispBinding* binding = symbol->type == LISP_SYMBOL ? symbol->binding : nullptr;
    if (!binding) binding = FindBinding(symbol->value.text);
    if (!binding)
    {
        // A seven-letter name costs kBindingOverhead + 14 bytes.
        uint64_t cost = kBindingOverhead + std::strlen(symbol->value.text) * 2;
        if (!RoomForText(cost)) return nullptr;
        bindingBytes_ += cost;
        binding = new vn_LispBinding{symbol, value, bindings_};
        bindings_ = binding;
        bindingIndex_.emplace(Lowered(symbol->value.text), binding);
    }
    else
        binding->value = value;
    if (symbol->type == LISP_SYMBOL && !IsSpare(symbol)) symbol->binding = binding;
    return binding;
}

// An unbound name yields nil, just like a variable set to nil. The cache holds the binding rather
// than its value, so later assignments are seen through it.
vn_LispCell* CLispEvaluator::SymbolValue(vn_LispCell* symbol)
{
    if (!symbol || (symbol->type != LISP_SYMBOL && symbol->type != LISP_STRING) || !symbol->value.text)
        return nil_;
    if (symbol->binding) return symbol->binding->value;
    vn_LispBinding* binding = FindBinding(symbol->value.text);
    if (!binding) return nil_;
    if (symbol->type == LISP_SYMBOL && !IsSpare(symbol)) symbol->binding = binding;
    return binding->value;
}

void CLispEvaluator::SetCellVariable(const char* name, vn_LispCell* cell)
{
    if (!name) return;
    // The scope holds the new cells while Bind runs; afterwards the binding, itself a root, keeps
    // the value alive. For an existing variable the fresh symbol is left to the collector.
    RootScope scope(*this);
    Hold(cell);
    Bind(MakeSymbol(name), cell);
}

void CLispEvaluator::SetStringVariable(const char* name, const char* text)
{
    if (!name) return;
    RootScope scope(*this);
    // C++ leaves open which argument is made first; both cells are held, so either order works.
    Bind(MakeSymbol(name), MakeString(text ? text : ""));
}

void CLispEvaluator::SetIntVariable(const char* name, int32_t value)
{
    if (!name) return;
    RootScope scope(*this);
    Bind(MakeSymbol(name), MakeInt(value));
}

void CLispEvaluator::SetRealVariable(const char* name, float value)
{
    if (!name) return;
    RootScope scope(*this);
    Bind(MakeSymbol(name), MakeReal(value));
}

CNoise* CLispEvaluator::Noise()
{
    // Draws from crt_rand on first use only, so scripts that never ask for noise leave the random
    // sequence untouched.
    if (!noise_) noise_ = std::make_unique<CNoise>(crt_rand(), 0);
    return noise_.get();
}
