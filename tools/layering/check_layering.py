#!/usr/bin/env python3
"""Checks the include layering of the sources.

Fails (exit status 1, one line per fault) when:
  - a game source includes a header of a backend library, or an engine module's impl/ header:
    gameplay sees only the engine's interface;
  - the game subsystems include each other in a cycle (the graph is computed from the
    `#include "<subsystem>/..."` lines; every cycle is printed with the includes that make it);
  - an engine module includes a module built after it (the order is the build order);
  - an engine header outside an impl/ folder includes a backend header (the JSON reader excepted:
    the scene and record codecs are the engine's public way of reading data).

    check_layering.py --src SRC --engine-modules core,scene,... --game-subsystems platform,...
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

# Headers of the libraries the engine wraps, by the first part of their include path.
BACKEND = re.compile(
    r"^(SDL2?/|SDL[_.]|GL/|GLES\d*/|EGL/|KHR/|"
    r"bullet/|Bullet|btBullet|Bt|LinearMath/|"
    r"recastnavigation/|Recast|Detour|DetourTileCache|DetourCrowd|"
    r"AL/|al\.h$|alc\.h$|"
    r"ft2build\.h$|freetype/|hb\.h$|hb-|harfbuzz/|fribidi|"
    r"vorbis/|ogg/|nlohmann/|stb_|stb/|tiny_gltf)"
)

# The engine's own backend code, behind each module's interface.
ENGINE_PRIVATE = re.compile(r"^engine/[^/]+/impl/")

# Engine headers that bring the JSON reader with them: the files that register types include them,
# game headers declare their fields with engine/scene/field_types.hpp.
JSON_CODECS = {"engine/scene/field_codecs.hpp", "engine/scene/registry.hpp", "engine/scene/scene_loader.hpp",
               "engine/ui/sprite_codec.hpp"}


SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".inl")


def sources_under(folder):
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(root, name)


def includes_of(path):
    """(line number, quoted?, included path) of every include line of a file."""
    found = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                found.append((number, m.group(1) == '"', m.group(2)))
    return found


def strongly_connected(graph):
    """The strongly connected components of a graph given as {node: {node: ...}}, with more than one node."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return result


def cycle_through(graph, members):
    """The shortest cycle through the first member of a strongly connected component, as a node list."""
    start = members[0]
    inside = set(members)
    previous = {start: None}
    frontier = [start]
    while frontier:
        following = []
        for v in frontier:
            for w in sorted(graph.get(v, {})):
                if w == start:
                    path = [v]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return list(reversed(path)) + [start]
                if w in inside and w not in previous:
                    previous[w] = v
                    following.append(w)
        frontier = following
    return members + [start]


def unit_of(path, units):
    """The layer a source path or include path belongs to: the longest listed folder holding it
    (a folder such as session/menus is a layer of its own above its parent)."""
    best = None
    for unit in units:
        if (path == unit or path.startswith(unit + "/")) and (best is None or len(unit) > len(best)):
            best = unit
    return best


def check(src, engine_modules, game_subsystems):
    faults = []
    rel = lambda p: os.path.relpath(p, src).replace(os.sep, "/")

    # Game sources: no backend header, and the subsystem include graph.
    graph = {}
    for top in sorted({unit.split("/", 1)[0] for unit in game_subsystems}):
        folder = os.path.join(src, top)
        if not os.path.isdir(folder):
            continue
        for path in sources_under(folder):
            name = rel(path)
            subsystem = unit_of(name, game_subsystems)
            for number, quoted, included in includes_of(path):
                if BACKEND.match(included):
                    faults.append(f"{name}:{number}: game source includes the backend header <{included}>; "
                                  f"use the engine's interface instead")
                    continue
                if ENGINE_PRIVATE.match(included):
                    faults.append(f"{name}:{number}: game source includes the engine's private header \"{included}\"")
                    continue
                if not name.endswith(".cpp") and included in JSON_CODECS:
                    faults.append(f"{name}:{number}: game header includes \"{included}\", which brings the JSON reader; "
                                  f"declare fields with engine/scene/field_types.hpp and register them in the .cpp")
                    continue
                target = unit_of(included, game_subsystems) if quoted and "/" in included else None
                if target and target != subsystem:
                    graph.setdefault(subsystem, {}).setdefault(target, []).append(f"{name}:{number}")

    for members in strongly_connected(graph):
        cycle = cycle_through(graph, members)
        lines = [f"game subsystems include each other in a cycle: {' -> '.join(cycle)} "
                 f"(together: {', '.join(members)})"]
        for a in members:
            for b in sorted(graph.get(a, {})):
                if b in members:
                    lines.append(f"    {a} -> {b}: {', '.join(graph[a][b])}")
        faults.append("\n".join(lines))

    # Engine modules: each includes only itself and the modules built before it, and only the
    # impl/ folders and the sources see the backends.
    order = {m: i for i, m in enumerate(engine_modules)}
    for module in engine_modules:
        folder = os.path.join(src, "engine", module)
        if not os.path.isdir(folder):
            continue
        for path in sources_under(folder):
            public_header = not path.endswith(".cpp") and "/impl/" not in rel(path) + "/"
            for number, quoted, included in includes_of(path):
                if public_header and BACKEND.match(included) and not included.startswith("nlohmann/"):
                    faults.append(f"{rel(path)}:{number}: engine header includes the backend header <{included}>; "
                                  f"keep it in the module's impl/ folder")
                    continue
                parts = included.split("/")
                if not quoted or len(parts) < 3 or parts[0] != "engine" or parts[1] not in order:
                    continue
                if order[parts[1]] > order[module]:
                    faults.append(f"{rel(path)}:{number}: engine module '{module}' includes \"{included}\" "
                                  f"of the later module '{parts[1]}'")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the include layering of the sources.")
    parser.add_argument("--src", required=True, help="the source folder (holding engine/ and the game subsystems)")
    parser.add_argument("--engine-modules", required=True, help="engine modules, comma separated, in build order")
    parser.add_argument("--game-subsystems", required=True, help="game subsystem folders, comma separated")
    args = parser.parse_args(argv)
    listed = lambda text: [x for x in text.replace(";", ",").split(",") if x]
    if not os.path.isdir(args.src):
        print(f"check_layering: no source folder {args.src}", file=sys.stderr)
        return 2
    faults = check(args.src, listed(args.engine_modules), listed(args.game_subsystems))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layering: {len(faults)} layering fault(s)")
        return 1
    print("check_layering: layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
