#!/usr/bin/env python3
"""Fails when two different classes include each other's headers, directly or through others.

A class is a header/source pair (src/core/GameCore.h with GameCore.cpp and GameCorePlay.cpp,
which split one class over several files). Each tracked file under the given roots is assigned
to the class of its folder and stem (a source whose stem starts with another file's stem, like
GameCorePlay.cpp, belongs to that class), and an include of a project header is an edge to
that header's class. Any cycle between classes is printed with the include lines behind it.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# Groups of classes that are one structure, whose parts know each other by design; a loop
# inside one group is allowed, any loop that leaves it is not.
#  - the scene graph: a node holds its components and its tag, a component reaches its node,
#    both reach the world that owns the tree, and the world walks the nodes;
#  - the UI layout: a root canvas gives the rectangles under it their frame, the layout pass
#    places those rectangles, and waking a canvas installs the pass (so no one who adds a
#    canvas can forget it).
ONE_STRUCTURE = [
    {"src/engine/scene/Node", "src/engine/scene/Component", "src/engine/scene/World",
     "src/engine/scene/Tag"},
    {"src/engine/ui/Canvas", "src/engine/ui/RectTransform", "src/engine/ui/UISystem"},
]


def main(argv):
    top = os.path.abspath(argv[1] if len(argv) > 1 else ".")
    roots = argv[2:] or ["src", "apps"]
    headers = {}  # include path as written ("core/GameCore.h") -> class id
    files = []
    for root in roots:
        for folder, _, names in os.walk(os.path.join(top, root)):
            for name in names:
                if name.endswith((".h", ".cpp", ".c")):
                    files.append(os.path.join(folder, name))
    files.sort()
    stems = {}
    for path in files:
        if path.endswith(".h"):
            folder, name = os.path.split(path)
            cid = os.path.relpath(os.path.join(folder, name[:-2]), top)
            stems.setdefault(folder, []).append(name[:-2])
            rel_src = os.path.relpath(path, os.path.join(top, "src"))
            headers[rel_src] = cid
            headers[os.path.relpath(path, top)] = cid

    def class_of(path):
        folder, name = os.path.split(path)
        stem = os.path.splitext(name)[0]
        best = None
        for s in stems.get(folder, []):
            if stem == s or (stem.startswith(s) and (best is None or len(s) > len(best))):
                best = s
        return os.path.relpath(os.path.join(folder, best or stem), top)

    edges = {}
    for path in files:
        a = class_of(path)
        folder = os.path.dirname(path)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                inc = m.group(1)
                local = os.path.relpath(os.path.join(folder, inc), top)
                b = headers.get(inc) or headers.get(local)
                if b and b != a:
                    edges.setdefault(a, {}).setdefault(b, f"{os.path.relpath(path, top)}:{number}")

    # Tarjan's strongly connected components.
    index, low, stack, on, comps, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1 and not any(set(comp) <= group for group in ONE_STRUCTURE):
                comps.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    if not comps:
        print(f"no include cycles between classes ({len(files)} files)")
        return 0
    for comp in comps:
        print("classes that include each other: " + ", ".join(comp))
        for a in comp:
            for b, where in sorted(edges.get(a, {}).items()):
                if b in comp:
                    print(f"  {a} -> {b}  ({where})")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
