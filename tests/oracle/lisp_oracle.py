#!/usr/bin/env python3
"""Random programs for the Lisp interpreter, answered by SBCL.

Writes <out>/programs.txt: one case per program, "=== <n>", the program in the player's dialect,
"--- expect", SBCL's printed result (upper case). Programs stay in the subset both languages
agree on: integers within +-2^24 (our integers go through single precision), + - * min max abs
% (C remainder = CL rem), comparisons, cond, if, when, unless, and, or, while with setq, car, cdr,
cons, list, nth, length and recursive defun. Every variable is proclaimed special in the
Common Lisp translation, so both sides scope dynamically.

usage: lisp_oracle.py --seed S --count N --out DIR [--sbcl PATH]
"""
import argparse
import os
import random
import subprocess
import sys

LIMIT = 1 << 24


class Gen:
    def __init__(self, rng, index):
        self.rng = rng
        self.vars = {}  # name -> current value (int or list)
        self.prefix = "v%d" % index
        self.funcs = []

    def int_expr(self, depth, env):
        """(text, value) of an integer expression whose every step stays within the limit."""
        r = self.rng
        ints = [n for n, v in env.items() if isinstance(v, int)]
        if depth <= 0 or r.random() < 0.25:
            if ints and r.random() < 0.5:
                n = r.choice(ints)
                return n, env[n]
            v = r.randint(-1000, 1000)
            return str(v), v
        op = r.choice(["+", "-", "*", "min", "max", "abs", "%", "if", "nth", "length", "car", "cond"])
        if op in ("+", "-", "*", "min", "max"):
            k = r.randint(1, 3) if op != "*" else 2
            args = [self.int_expr(depth - 1, env) for _ in range(k)]
            vals = [a[1] for a in args]
            if op == "+":
                v = sum(vals)
            elif op == "-":
                v = -vals[0] if k == 1 else vals[0] - sum(vals[1:])
            elif op == "*":
                v = vals[0] * vals[1]
            elif op == "min":
                v = min(vals)
            else:
                v = max(vals)
            partial = 0
            for x in vals:
                partial += abs(x)
            if abs(v) >= LIMIT or (op == "*" and abs(v) >= LIMIT) or partial >= LIMIT:
                return self.int_expr(0, env)
            return "(%s %s)" % (op, " ".join(a[0] for a in args)), v
        if op == "abs":
            a = self.int_expr(depth - 1, env)
            return "(abs %s)" % a[0], abs(a[1])
        if op == "%":
            a = self.int_expr(depth - 1, env)
            b = self.int_expr(depth - 1, env)
            if b[1] == 0:
                b = (str(7), 7)
            q = abs(a[1]) % abs(b[1])
            v = q if a[1] >= 0 else -q
            return "(%% %s %s)" % (a[0], b[0]), v
        if op == "if":
            t = self.bool_expr(depth - 1, env)
            a = self.int_expr(depth - 1, env)
            b = self.int_expr(depth - 1, env)
            return "(if %s %s %s)" % (t[0], a[0], b[0]), a[1] if t[1] else b[1]
        if op == "cond":
            t = self.bool_expr(depth - 1, env)
            a = self.int_expr(depth - 1, env)
            b = self.int_expr(depth - 1, env)
            return "(cond (%s %s) (t %s))" % (t[0], a[0], b[0]), a[1] if t[1] else b[1]
        lst = self.list_expr(depth - 1, env)
        if op == "length":
            return "(length %s)" % lst[0], len(lst[1])
        if op == "car":
            return "(car %s)" % lst[0], lst[1][0]
        i = r.randint(0, len(lst[1]) - 1)
        return "(nth %d %s)" % (i, lst[0]), lst[1][i]

    def list_expr(self, depth, env):
        """A non-empty list of integers."""
        r = self.rng
        lists = [n for n, v in env.items() if isinstance(v, list) and v]
        if lists and r.random() < 0.4:
            n = r.choice(lists)
            return n, env[n]
        kind = r.choice(["list", "cons", "cdr"])
        if kind == "list":
            items = [self.int_expr(depth - 1, env) for _ in range(r.randint(1, 4))]
            return "(list %s)" % " ".join(a[0] for a in items), [a[1] for a in items]
        if kind == "cons":
            a = self.int_expr(depth - 1, env)
            rest = self.list_expr(depth - 1, env) if depth > 0 else ("(list 1)", [1])
            return "(cons %s %s)" % (a[0], rest[0]), [a[1]] + rest[1]
        base = self.list_expr(depth - 1, env) if depth > 0 else ("(list 1 2)", [1, 2])
        if len(base[1]) < 2:
            return base
        return "(cdr %s)" % base[0], base[1][1:]

    def bool_expr(self, depth, env):
        r = self.rng
        op = r.choice(["<", ">", "<=", ">=", "=", "/=", "and", "or", "not"])
        if op in ("and", "or") and depth > 0:
            a = self.bool_expr(depth - 1, env)
            b = self.bool_expr(depth - 1, env)
            v = (a[1] and b[1]) if op == "and" else (a[1] or b[1])
            return "(%s %s %s)" % (op, a[0], b[0]), v
        if op == "not" and depth > 0:
            a = self.bool_expr(depth - 1, env)
            return "(not %s)" % a[0], not a[1]
        if op in ("and", "or", "not"):
            op = "<"
        a = self.int_expr(depth - 1, env)
        b = self.int_expr(depth - 1, env)
        x, y = a[1], b[1]
        v = {"<": x < y, ">": x > y, "<=": x <= y, ">=": x >= y, "=": x == y, "/=": x != y}[op]
        return "(%s %s %s)" % (op, a[0], b[0]), v

    def program(self):
        r = self.rng
        forms = []
        env = {}
        names = []
        for k in range(r.randint(1, 3)):
            n = "%s_%d" % (self.prefix, k)
            if r.random() < 0.3:
                e = self.list_expr(2, env)
            else:
                e = self.int_expr(2, env)
            forms.append("(setq %s %s)" % (n, e[0]))
            env[n] = e[1]
            names.append(n)
        shape = r.choice(["expr", "while", "defun", "when", "list"])
        if shape == "while":
            i = self.prefix + "_i"
            acc = self.prefix + "_acc"
            count = r.randint(0, 30)
            start = r.randint(-50, 50)
            mul = r.randint(1, 5)
            mod = r.randint(2, 5000)
            forms.append("(setq %s 0 %s %d)" % (i, acc, start))
            forms.append("(while (< %s %d) (setq %s (%% (+ (* %s %d) %s) %d)) (setq %s (+ %s 1)))"
                         % (i, count, acc, acc, mul, i, mod, i, i))
            a = start
            for k in range(count):
                s = a * mul + k
                q = abs(s) % mod
                a = q if s >= 0 else -q
            names += [i, acc]
            env[acc] = a
            e = self.int_expr(2, env)
            forms.append(e[0])
            return forms, names, str(e[1])
        if shape == "defun":
            f = self.prefix + "_f"
            n = self.prefix + "_n"
            k = r.randint(0, 15)
            step = r.randint(1, 9)
            forms.append("(defun %s (%s) (if (<= %s 0) 0 (+ %s (* %d (%s (- %s 1))))))" % (f, n, n, n, step, f, n))
            names.append(n)

            def model(x):
                return 0 if x <= 0 else x + step * model(x - 1)
            if abs(model(k)) >= LIMIT:
                k = 3
            forms.append("(%s %d)" % (f, k))
            return forms, names, str(model(k))
        if shape == "when":
            t = self.bool_expr(2, env)
            a = self.int_expr(2, env)
            op = r.choice(["when", "unless"])
            forms.append("(%s %s %s)" % (op, t[0], a[0]))
            taken = t[1] if op == "when" else not t[1]
            return forms, names, str(a[1]) if taken else "NIL"
        if shape == "list":
            e = self.list_expr(3, env)
            forms.append(e[0])
            return forms, names, "(" + " ".join(str(x) for x in e[1]) + ")"
        e = self.bool_expr(3, env) if r.random() < 0.3 else self.int_expr(4, env)
        forms.append(e[0])
        value = e[1]
        if isinstance(value, bool):
            return forms, names, "T" if value else "NIL"
        return forms, names, str(value)


PRELUDE = """(defmacro while (test &body body) `(loop while ,test do (progn ,@body)))
(defun % (a b) (rem a b))
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--out", required=True)
    ap.add_argument("--sbcl", default="sbcl")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    programs = []
    for k in range(args.count):
        forms, names, model = Gen(rng, k).program()
        programs.append((forms, names, model))
    lisp = [PRELUDE]
    for k, (forms, names, _) in enumerate(programs):
        lisp.append("(declaim (special %s))" % " ".join(names))
        body = " ".join(forms)
        lisp.append('(format t "=== %d~%%~:@(~S~)~%%" (handler-case (progn %s) (error () :error)))' % (k, body))
    script = os.path.join(args.out, "oracle.lisp")
    with open(script, "w") as f:
        f.write("\n".join(lisp) + "\n")
    run = subprocess.run([args.sbcl, "--script", script], capture_output=True, text=True, timeout=600)
    answers = {}
    current = None
    for line in run.stdout.splitlines():
        if line.startswith("=== "):
            current = int(line[4:])
        elif current is not None:
            answers[current] = line.strip()
            current = None
    with open(os.path.join(args.out, "programs.txt"), "w") as f:
        for k, (forms, _, model) in enumerate(programs):
            if k not in answers or answers[k] == ":ERROR":
                continue
            f.write("=== %d\n%s\n--- expect\n%s\n--- model\n%s\n" % (k, " ".join(forms), answers[k], model))
    return 0 if answers else 1


if __name__ == "__main__":
    sys.exit(main())
