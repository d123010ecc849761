// LispReader.cpp - the tokenizer and the reader: script text to cells, one form at a time.
//
// Lists are read with an explicit stack of open lists, so nesting costs heap, not C stack. Atoms
// read from the text are shared: an existing live cell with the same literal is returned.
#include <cstdio>
#include <cstring>

#include "foundation/TextFormat.h"
#include "script/LispEval.h"

namespace
{
constexpr int kEnd = -1;

bool IsSymbolStart(int c)
{
    // A '-' is left out because NextToken looks at the character after it before choosing between
    // a number and a symbol.
    return c == '%' || c == '&' || c == '*' || c == '+' || c == '/' || c == '<' || c == '=' || c == '>' ||
           (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

bool IsSymbolChar(int c)
{
    // strchr also finds the string's terminating zero, so without the c > 0 test a zero byte would
    // count as a symbol character.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c > 0 && std::strchr("_-+*/%<>=&", c));
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// Only the pointer is kept, so the caller's text must stay alive while forms are read from it. A
// negative length reads as empty text, and characters pushed back from an earlier text are
// dropped. lineNumber_ is left as it is.
void CLispEvaluator::SetReaderText(const char* text, int32_t length)
{
    text_ = text;
    position_ = 0;
    available_ = length < 0 ? 0 : length;
    pushbackTop_ = 0;
}

// Leaves the token's text in token_ and returns its code: 2 for an integer, 3 for a symbol, 4 for
// a string, 6 for a real. Other characters come back as their own code and the end of the text as
// kEnd. The next call clears token_, so ReadAtom must run before it.
int CLispEvaluator::NextToken()
{
    auto next = [this]() -> int
    {
        // Pushed back characters come out last in, first out, ahead of the text. kEnd can be
        // pushed back too and is then met again as the end.
        if (pushbackTop_ > 0) return pushback_[--pushbackTop_];
        if (text_ && position_ < available_) return static_cast<signed char>(text_[position_++]);
        return kEnd;
    };
    auto pushBack = [this](int c)
    {
        if (pushbackTop_ < kPushbackDepth) pushback_[pushbackTop_++] = c;
    };

    token_.clear();
    for (;;)
    {
        int c = next();
        if (c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == ' ') continue;
        if (c == '\n')
        {
            ++lineNumber_;
            continue;
        }
        if (c == ';')
        {
            // The loop swallows the newline that ends the comment, so it is counted here and not
            // by the branch above.
            while ((c = next()) != kEnd && c != '\n')
            {
            }
            if (c == '\n') ++lineNumber_;
            continue;
        }
        if (c == '"')
        {
            while ((c = next()) != kEnd && c != '"')
            {
                if (c == '\\')
                {
                    // An escape without a case of its own stands for the character itself, so \"
                    // puts a quote into the string without ending it. A backslash before a newline
                    // joins the two lines: the continue goes on with the string loop and adds
                    // nothing to the token.
                    c = next();
                    switch (c)
                    {
                    case 'a': c = 7; break;
                    case 'b': c = 8; break;
                    case 'f': c = 12; break;
                    case 'n': c = 10; break;
                    case 'r': c = 13; break;
                    case 't': c = 9; break;
                    case 'v': c = 11; break;
                    case '\n': ++lineNumber_; continue;
                    case kEnd: c = 0xFF; break;
                    default: break;
                    }
                    token_.push_back(static_cast<char>(c));
                    if (c == 0xFF) break;
                    continue;
                }
                if (c == '\n') ++lineNumber_;
                token_.push_back(static_cast<char>(c));
            }
            return tokenCode_ = 4;
        }
        if (c == '-')
        {
            // One character of lookahead decides: "-5" falls through to the number branch with c
            // still '-', while "-" and "->" become symbols.
            int after = next();
            pushBack(after);
            if (!IsDigit(after))
            {
                token_.push_back('-');
                while (IsSymbolChar(c = next()))
                    token_.push_back(static_cast<char>(c));
                pushBack(c);
                return tokenCode_ = 3;
            }
        }
        else if (IsSymbolStart(c))
        {
            token_.push_back(static_cast<char>(c));
            while (IsSymbolChar(c = next()))
                token_.push_back(static_cast<char>(c));
            pushBack(c);
            return tokenCode_ = 3;
        }
        if (c == '-' || IsDigit(c))
        {
            bool real = false;
            token_.push_back(static_cast<char>(c));
            for (;;)
            {
                c = next();
                // Hex digits count only after a leading "0x". For "0x1F" the token is "0" when 'x'
                // arrives, and from "0x" on the letters are taken as well. In "12ab" the number
                // ends at 12 and "ab" is read as a symbol next.
                bool hex = token_[0] == '0' &&
                           ((token_.size() == 1 && c == 'x') || (token_.size() >= 2 && token_[1] == 'x' &&
                                                                 c > 0 && std::strchr("ABCDEFXabcdefgx", c)));
                if (!IsDigit(c) && c != '.' && !hex) break;
                if (c == '.') real = true;
                token_.push_back(static_cast<char>(c));
            }
            pushBack(c);
            return tokenCode_ = real ? 6 : 2;
        }
        if (c == '?')
        {
            // A character literal becomes an integer token holding the character's code in
            // decimal: ?A gives "65".
            c = next();
            token_ = std::to_string(c);
            return tokenCode_ = 2;
        }
        return tokenCode_ = c;
    }
}

// Turns the token NextToken just left in token_ into a cell, looking for an existing one before
// making a new one. Null is returned for codes that are not atoms.
vn_LispCell* CLispEvaluator::ReadAtom(int token)
{
    vn_LispCell* cell = nullptr;
    switch (token)
    {
    case 2:
    {
        // Lookup goes by value, not by spelling, so 0x10 and 16 share one cell. A bare "0x" is too
        // short for the hex branch and is parsed as a decimal.
        const char* p = token_.c_str();
        int32_t value = token_.size() > 2 && p[0] == '0' && p[1] == 'x'
                            ? static_cast<int32_t>(qk_ParseHex(p))
                            : qk_DecimalInt(p, p + token_.size()); // saturates at the 32-bit ends
        cell = FindIntCell(value);
        if (!cell)
        {
            cell = MakeInt(value);
            IndexCell(cell);
        }
        break;
    }
    case 3:
        // The two constants have fixed cells and return without the lookup or the Hold below. The
        // comparison is case sensitive.
        if (token_ == "t") return t_;
        if (token_ == "nil") return nil_;
        cell = FindSymbolCell(token_.c_str());
        if (!cell) cell = MakeSymbol(token_);
        break;
    case 4:
        cell = FindStringCell(token_.c_str());
        if (!cell) cell = MakeString(token_);
        break;
    case 6:
    {
        const char* p = token_.c_str();
        float value = static_cast<float>(qk_DecimalPrefix(p, p + token_.size()));
        cell = FindRealCell(value);
        if (!cell)
        {
            cell = MakeReal(value);
            IndexCell(cell);
        }
        break;
    }
    default: return nullptr;
    }
    Hold(cell);
    return cell;
}

// Reads one complete form. With useCurrentToken the form starts at the token already in tokenCode_
// and token_, otherwise a fresh one is fetched. A null result means the text ended or an
// unexpected character was met; a form that reads as nil gives nil_.
vn_LispCell* CLispEvaluator::ReadForm(bool useCurrentToken)
{
    // An open list: its first and last cons, and whether the form being read is its dotted tail.
    // A quote frame wraps the next form in (quote ...).
    enum FrameKind : uint8_t
    {
        FRAME_ELEMENT,
        FRAME_TAIL,
        FRAME_QUOTE,
    };
    struct Frame
    {
        FrameKind kind;
        vn_LispCell* head;
        vn_LispCell* tail;
    };
    std::vector<Frame> open;
    int token = useCurrentToken ? tokenCode_ : NextToken();
    for (;;)
    {
        // Start the form that begins with token.
        vn_LispCell* value = nullptr;
        if (token == '(')
        {
            // The token after '(' is needed at once, because "()" is nil and must not leave a cons
            // behind.
            int first = NextToken();
            if (first == ')' || first == kEnd)
                value = nil_;
            else if (first == '.')
            {
                ReportError("unexpected `.'");
                value = nil_;
            }
            else
            {
                // The first cons is made before its element is read; the element is stored in its
                // car when it comes back finished. The token already fetched starts that element,
                // so the loop goes round without fetching another.
                vn_LispCell* cons = NewCell(LISP_CONS);
                open.push_back({FRAME_ELEMENT, cons, cons});
                token = first;
                continue;
            }
        }
        else if (token == '\'')
        {
            open.push_back({FRAME_QUOTE, nullptr, nullptr});
            token = NextToken();
            continue;
        }
        else if (token == 2 || token == 3 || token == 4 || token == 6)
            value = ReadAtom(token);
        else if (token != kEnd)
            ReportError("%d: unexpected character `%c'", lineNumber_, token);

        // Hand the finished form to the innermost open frame, closing frames as they complete.
        for (;;)
        {
            // A finished form with nothing open around it is the result. The frame reference below
            // ends with pop_back, which is why the head is copied to value before each pop.
            if (open.empty()) return value;
            Frame& frame = open.back();
            if (frame.kind == FRAME_QUOTE)
            {
                // Built from the inside out: 'x gives (x) and then (quote x). The result is itself
                // a finished form, so in ''x it goes on to the outer quote frame.
                vn_LispCell* quoted = MakeCons(value, nil_);
                value = MakeCons(MakeSymbol("quote"), quoted);
                open.pop_back();
                continue;
            }
            if (frame.kind == FRAME_TAIL)
            {
                // In "(a . b)" the cons holding a gets b as its cdr, in place of a further cons.
                // Only the closing parenthesis may follow.
                frame.tail->cdr = value ? value : nil_;
                if (NextToken() != ')') ReportError("expected `)'");
                value = frame.head;
                open.pop_back();
                continue;
            }
            frame.tail->value.car = value ? value : nil_;
            // Once the evaluator has stopped, lists close with what they hold and no further
            // element is read.
            if (Stopped())
            {
                value = frame.head;
                open.pop_back();
                continue;
            }
            int next = NextToken();
            // The end of the text closes a list just as ')' does, so "(a (b" reads as (a (b)) with
            // no error reported.
            if (next == ')' || next == kEnd)
            {
                value = frame.head;
                open.pop_back();
                continue;
            }
            if (next == '.')
            {
                // The frame stays open and only changes its kind, so the next finished form lands
                // in the last cdr.
                frame.kind = FRAME_TAIL;
                token = NextToken();
                break;
            }
            // Appending through the tail pointer costs the same however long the list is.
            vn_LispCell* cons = NewCell(LISP_CONS);
            frame.tail->cdr = cons;
            frame.tail = cons;
            token = next;
            break;
        }
    }
}
