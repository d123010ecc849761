#!/usr/bin/env python3
"""Random arithmetic expressions in the evaluator's grammar, with Python's own values.

Usage: eval_oracle.py SEED COUNT
Prints one line "VARS v0 .. v25" (the values of A..Z), then COUNT lines
"<expression>\t<value>" where value is Python's float (repr) or ERR when Python's arithmetic or
math module refuses it (zero division, domain error, complex result). Expressions whose
intermediate values leave a comfortable range are left out, so both sides meet only real
arithmetic, not the evaluator's range guards.
"""
import math
import random
import sys

PI = 3.141592654  # the evaluator's constant


class Skip(Exception):
    pass


ERR = None  # Python refused the value


def check(v):
    if v is ERR:
        return ERR
    if isinstance(v, complex):
        return ERR
    if v != 0 and (abs(v) > 1e120 or abs(v) < 1e-120):
        raise Skip
    return v


def apply(fn, *args):
    if any(a is ERR for a in args):
        return ERR
    try:
        return check(fn(*args))
    except (ArithmeticError, ValueError):
        return ERR


def trig_guard(fn):
    def guarded(x):
        if abs(x) > 1e9:
            raise Skip
        return fn(x)
    return guarded


FUNCS = {
    "ABS": abs, "SIN": trig_guard(math.sin), "COS": trig_guard(math.cos),
    "TAN": trig_guard(math.tan), "ATAN": math.atan, "ASIN": math.asin, "ACOS": math.acos,
    "EXP": math.exp, "LOG": math.log, "LOG10": math.log10, "SQRT": math.sqrt,
    "SINH": math.sinh, "COSH": math.cosh, "TANH": math.tanh,
}

OPS = {
    "+": (1, lambda a, b: a + b), "-": (1, lambda a, b: a - b),
    "*": (2, lambda a, b: a * b), "/": (2, lambda a, b: a / b),
    "^": (3, lambda a, b: a ** b),
}


class Gen:
    """Nodes are (evaluator text, precedence of the top operator, Python value or ERR).
    Precedence 9 is an atom, 0 a leading sign."""

    def __init__(self, rng, variables):
        self.rng = rng
        self.vars = variables

    def number(self):
        r = self.rng.random()
        if r < 0.4:
            v = self.rng.randint(0, 20)
            return str(v), float(v)
        if r < 0.75:
            text = "%.*f" % (self.rng.randint(1, 3), self.rng.uniform(0, 50))
            if text.startswith("0.") and self.rng.random() < 0.5:
                text = text[1:]
            return text, float(text)
        text = "%g%s%d" % (round(self.rng.uniform(1, 9), 2), self.rng.choice("eE"),
                           self.rng.randint(-5, 5))
        return text, float(text.lower())

    def case(self, word):
        return word.lower() if self.rng.random() < 0.3 else word

    def node(self, depth):
        r = self.rng.random()
        if depth <= 0 or r < 0.25:
            k = self.rng.random()
            if k < 0.7:
                t, v = self.number()
                return t, 9, v
            if k < 0.8:
                return self.case("PI"), 9, PI
            letter = self.rng.choice("ABCDFGHJLMNOQRSTUWXYZ")
            return self.case(letter), 9, self.vars[ord(letter) - 65]
        if r < 0.4:
            name = self.rng.choice(sorted(FUNCS))
            t, _, v = self.node(depth - 1)
            return self.case(name) + "(" + t + ")", 9, apply(FUNCS[name], v)
        if r < 0.47:
            t, p, v = self.node(depth - 1)
            if p < 9:
                t = "(" + t + ")"
            return "-" + t, 0, apply(lambda x: -x, v)
        op = self.rng.choice("+-*/^" if depth > 1 else "+-*/")
        q, fn = OPS[op]
        lt, lp, lv = self.node(depth - 1)
        rt, rp, rv = self.exponent() if op == "^" else self.node(depth - 1)
        # A leading sign binds looser than '^' on the left; on the right of any operator it is
        # the operand's own sign ("a*-b", "a--b", "a^-b").
        if (lp < q and lp != 0) or (lp == 0 and op == "^"):
            lt = "(" + lt + ")"
        if rp != 0 and (rp < q or (rp == q and op in "-/^")):
            rt = "(" + rt + ")"
        space = " " if self.rng.random() < 0.2 else ""
        return lt + space + op + space + rt, q, apply(fn, lv, rv)

    def exponent(self):
        r = self.rng.random()
        if r < 0.6:
            v = self.rng.randint(-3, 4)
            return ("-" + str(-v), 0, float(v)) if v < 0 else (str(v), 9, float(v))
        if r < 0.75:
            return "0.5", 9, 0.5
        t, p, v = self.node(1)
        return "(" + t + ")", 9, v


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    rng = random.Random(seed)
    variables = [round(rng.uniform(-10, 10), 3) for _ in range(26)]
    print("VARS " + " ".join(repr(v) for v in variables))
    gen = Gen(rng, variables)
    made = 0
    while made < count:
        try:
            text, _, value = gen.node(rng.randint(1, 5))
        except Skip:
            continue
        print(text + "\t" + ("ERR" if value is ERR else repr(float(value))))
        made += 1


if __name__ == "__main__":
    main()
