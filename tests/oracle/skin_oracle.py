#!/usr/bin/env python3
"""Linear-blend skinning from skin information, for the skinning tests.

Usage: skin_oracle.py FILE    prints one line "x y z" per vertex

FILE holds, as whitespace-separated numbers: the vertex count n, then n positions (x y z); the
bone count b, then b row-major 4x4 matrices (row vectors: p' = [x y z 1] M); the influence count
k, then k triples (bone vertex weight). Each vertex moves to the weighted mean of its position
under each influencing bone's matrix: sum(w M_bone p) / sum(w). A vertex without influence stays.
"""
import sys


def main(path):
    with open(path) as f:
        tokens = f.read().split()
    pos = 0

    def take():
        nonlocal pos
        pos += 1
        return tokens[pos - 1]

    n = int(take())
    points = [[float(take()) for _ in range(3)] for _ in range(n)]
    b = int(take())
    matrices = [[float(take()) for _ in range(16)] for _ in range(b)]
    k = int(take())
    influences = [[] for _ in range(n)]
    for _ in range(k):
        bone, vertex, weight = int(take()), int(take()), float(take())
        influences[vertex].append((bone, weight))
    for v in range(n):
        x, y, z = points[v]
        total = sum(w for _, w in influences[v])
        if total <= 0:
            print(x, y, z)
            continue
        out = [0.0, 0.0, 0.0]
        for bone, w in influences[v]:
            m = matrices[bone]
            for c in range(3):
                out[c] += w / total * (x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c])
        print('%.9g %.9g %.9g' % tuple(out))


if __name__ == '__main__':
    main(sys.argv[1])
