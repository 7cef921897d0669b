#!/usr/bin/env python3
"""Checks the #include lines of the production folders against the layering
written in docs/architecture.md.

A layer is a top-level folder of the sources; each folder directly under
platform/ is a layer of its own. A file may include files of its own layer
and of layers on lower lines of the layering. The check fails naming every
cycle between layers, every include of a layer on the same or a higher
line, and every production folder the layering leaves out. It fails too on
every window header (platform/ui/, Qt Widgets) that a folder of the
```windowless block includes.

usage: folder_layers.py SOURCE_DIR [BUILD_DIR [QT_WIDGETS_INCLUDE_DIR]]
Generated headers (res/*.h, *.inc) are found under BUILD_DIR/<folder>/generated
and belong to that folder. The headers of Qt Widgets are the files of
QT_WIDGETS_INCLUDE_DIR; without it only <QtWidgets/...> names one.
"""
import collections
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".c", ".inc"}
NOT_PRODUCTION = {"tests", "bench"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
LAYERS_BLOCK = re.compile(r"^```layers\n(.*?)^```", re.S | re.M)
WINDOWLESS_BLOCK = re.compile(r"^```windowless\n(.*?)^```", re.S | re.M)
WINDOW_LAYER = "platform/ui"


def layer_of(relative):
    """The layer of a path relative to the source folder."""
    parts = pathlib.PurePosixPath(relative).parts
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def production_folders(source):
    """The folders the top CMakeLists.txt builds, less the tests and benchmarks."""
    text = (source / "CMakeLists.txt").read_text(encoding="utf-8")
    folders = re.findall(r"^\s*add_subdirectory\(\s*([\w/]+)\s*\)", text, re.M)
    return [f for f in folders if f not in NOT_PRODUCTION]


def generated_files(build):
    """Generated file path as included -> the folder that generates it."""
    found = {}
    if build is None or not build.is_dir():
        return found
    for generated in build.rglob("generated"):
        if not generated.is_dir():
            continue
        folder = generated.parent.relative_to(build).as_posix()
        for path in generated.rglob("*"):
            if path.is_file():
                found[path.relative_to(generated).as_posix()] = folder
    return found


def resolve(include, including, source, generated):
    """The path, relative to the source folder, of the file an include names;
    None for a header outside the project."""
    for candidate in (source / include, including.parent / include):
        if candidate.is_file() and candidate.resolve().is_relative_to(source.resolve()):
            return candidate.resolve().relative_to(source.resolve()).as_posix()
    if include in generated:
        return generated[include] + "/generated/" + include
    return None


def include_edges(source, folders, generated, widget_headers=frozenset()):
    """(from layer, to layer) -> ["file:line includes X", ...] for includes
    between layers; the layers; layer -> ["file:line includes X", ...] for
    its includes of window headers."""
    edges = collections.defaultdict(list)
    window_includes = collections.defaultdict(list)
    layers = set()
    for folder in folders:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(source).as_posix()
            own = layer_of(relative)
            layers.add(own)
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                target = resolve(included, path, source, generated)
                if is_widget_header(included, widget_headers) or (target and layer_of(target) == WINDOW_LAYER):
                    window_includes[own].append(f"{relative}:{number} includes {included}")
                if target is None:
                    continue
                other = layer_of(target)
                if other != own:
                    edges[(own, other)].append(f"{relative}:{number} includes {included}")
    return edges, layers, window_includes


def is_widget_header(include, widget_headers):
    return include.split("/")[0] in ("QtWidgets", *widget_headers)


def read_widget_headers(folder):
    """The names of the Qt Widgets headers, from its include folder."""
    return frozenset(path.name for path in folder.iterdir()) if folder and folder.is_dir() else frozenset()


def cycles(edges):
    """The closed paths between layers: in each group of layers that reach one
    another, the shortest one through each member, shortest first."""
    graph = collections.defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(graph[node]):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.add(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(group)

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    found = {}
    for group in groups:
        for start in sorted(group):
            path = path_back(graph, group, start)
            # One entry per cycle, whichever member it was found from.
            turn = path.index(min(path[:-1]))
            found.setdefault(tuple(path[turn:-1] + path[:turn]), path[turn:] + path[1:turn + 1])
    return sorted(found.values(), key=lambda path: (len(path), path))


def path_back(graph, group, start):
    """A shortest path from `start` back to itself inside the group."""
    previous = {}
    queue = collections.deque([start])
    while queue:
        node = queue.popleft()
        for other in sorted(graph[node] & group):
            if other == start:
                path = [node]
                while path[-1] != start:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if other not in previous:
                previous[other] = node
                queue.append(other)
    return [start] * (len(group) + 2)


def read_layering(document):
    """Layer -> level (0 for the lowest line) from the ```layers block, top line first."""
    match = LAYERS_BLOCK.search(document.read_text(encoding="utf-8")) if document.is_file() else None
    if not match:
        return {}, [f"{document} has no ```layers block"]
    lines = [line.split("#")[0].split() for line in match.group(1).splitlines()]
    lines = [line for line in lines if line]
    levels, problems = {}, []
    for level, line in enumerate(reversed(lines)):
        for layer in line:
            if layer in levels:
                problems.append(f"{layer} is named twice in the layering")
            levels[layer] = level
    return levels, problems


def read_windowless(document):
    """The layers of the ```windowless block."""
    match = WINDOWLESS_BLOCK.search(document.read_text(encoding="utf-8")) if document.is_file() else None
    return set(match.group(1).split()) if match else set()


def evidence(lines):
    more = f" (and {len(lines) - 1} more)" if len(lines) > 1 else ""
    return lines[0] + more


def check(source, build=None, widget_headers=frozenset()):
    """Every problem of the includes under `source` against its layering."""
    document = source / "docs" / "architecture.md"
    levels, problems = read_layering(document)
    edges, layers, window_includes = include_edges(source, production_folders(source), generated_files(build),
                                                   widget_headers)

    for path in cycles(edges):
        problems.append("cycle between folders: " + " -> ".join(path))
        for a, b in zip(path, path[1:]):
            problems.append(f"    {a} -> {b}: {evidence(edges[(a, b)])}")
    for layer in sorted(layers - levels.keys()):
        problems.append(f"{layer} is missing from the layering in docs/architecture.md")
    for layer in sorted(levels.keys() - layers):
        problems.append(f"{layer} is in the layering of docs/architecture.md but holds no sources")
    for (a, b), lines in sorted(edges.items()):
        if a in levels and b in levels and levels[b] >= levels[a]:
            problems.append(f"{a} may not include {b} (not on a lower line of the layering): {evidence(lines)}")
    for layer in sorted(read_windowless(document)):
        for line in window_includes[layer]:
            problems.append(f"{layer} shows no windows but {line}")
    return problems


def main():
    if len(sys.argv) not in (2, 3, 4):
        raise SystemExit(__doc__)
    source = pathlib.Path(sys.argv[1])
    build = pathlib.Path(sys.argv[2]) if len(sys.argv) >= 3 else None
    widgets = read_widget_headers(pathlib.Path(sys.argv[3]) if len(sys.argv) == 4 else None)
    problems = check(source, build, widgets)
    if problems:
        print("\n".join(problems))
        print("\nThe layering is written in docs/architecture.md: change the includes, or move a folder's "
              "line there when the new dependency is meant and makes no cycle.")
        return 1
    print("The includes follow the layering of docs/architecture.md.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
