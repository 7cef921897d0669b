#!/usr/bin/env python3
"""Checks the #include lines of platform/geodatabase against the layering of
its rooms, written in platform/geodatabase/README.md.

A room is a folder directly under platform/geodatabase; the files of the
folder itself are the objects. The ```rooms block lists the rooms top line
first: a room's file may include files of the objects, of its own room, of
rooms beside it on its line and of rooms on lower lines. A component is a
header with its source file of the same name. The check fails naming the
file and the include for every include of a room on a higher line, every
loop between components that the ```open-loops block does not hold, and
every line of that block that holds no loop any more.

usage: storage_rooms.py SOURCE_DIR
"""
import collections
import pathlib
import re
import sys

FOLDER = "platform/geodatabase"
SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"(' + FOLDER + r'/[^"]+)"')
ROOMS_BLOCK = re.compile(r"^```rooms\n(.*?)^```", re.S | re.M)
OPEN_LOOPS_BLOCK = re.compile(r"^```open-loops\n(.*?)^```", re.S | re.M)
OBJECTS = "."


def room_of(relative):
    """The room of a path relative to the storage folder."""
    parts = pathlib.PurePosixPath(relative).parts
    return parts[0] if len(parts) > 1 else OBJECTS


def component_of(relative):
    return str(pathlib.PurePosixPath(relative).with_suffix(""))


def read_includes(folder):
    """[(file, line number, included file)], paths relative to the storage folder."""
    found = []
    for path in sorted(folder.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(folder).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match:
                found.append((relative, number, match.group(1)[len(FOLDER) + 1:]))
    return found


def block_lines(document, pattern):
    match = pattern.search(document)
    if not match:
        return None
    lines = [line.split("#")[0].split() for line in match.group(1).splitlines()]
    return [line for line in lines if line]


def read_layering(readme):
    """Room -> level (0 for the lowest line); the open loops as sets of
    components; the problems of the text."""
    document = readme.read_text(encoding="utf-8") if readme.is_file() else ""
    lines = block_lines(document, ROOMS_BLOCK)
    if lines is None:
        return {}, [], [f"{readme} has no ```rooms block"]
    levels, problems = {}, []
    for level, line in enumerate(reversed(lines)):
        for room in line:
            if room in levels:
                problems.append(f"{room} is named twice in the rooms")
            levels[room] = level
    loops = [set(line) for line in block_lines(document, OPEN_LOOPS_BLOCK) or []]
    return levels, loops, problems


def strong_groups(graph):
    """The groups of two or more nodes that reach one another."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, others = work[-1]
            for other in others:
                if other not in index:
                    index[other] = low[other] = len(index)
                    stack.append(other)
                    on_stack.add(other)
                    work.append((other, iter(sorted(graph[other]))))
                    break
                if other in on_stack:
                    low[node] = min(low[node], index[other])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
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
    return groups


def shortest_loop(graph, group):
    """A shortest closed path inside the group, from its first member."""
    start = min(group)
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
    return [start, start]


def check(source):
    """Every problem of the includes of the storage folder under `source`."""
    folder = source / FOLDER
    levels, open_loops, problems = read_layering(folder / "README.md")
    includes = read_includes(folder)

    rooms = {room_of(file) for file, _, _ in includes} - {OBJECTS}
    rooms |= {room_of(path.relative_to(folder).as_posix()) for path in folder.glob("*/*")} - {OBJECTS}
    for room in sorted(rooms - levels.keys()):
        problems.append(f"the room {room} is missing from the rooms in {FOLDER}/README.md")
    for room in sorted(levels.keys() - rooms):
        problems.append(f"the rooms of {FOLDER}/README.md name {room}, which holds no sources")

    graph = collections.defaultdict(set)
    evidence = {}
    for file, number, included in includes:
        line = f"{FOLDER}/{file}:{number} includes {FOLDER}/{included}"
        own, other = room_of(file), room_of(included)
        if own != OBJECTS and other != OBJECTS and own in levels and other in levels and levels[other] > levels[own]:
            problems.append(f"the room {own} may not include the higher room {other}: {line}")
        a, b = component_of(file), component_of(included)
        if a != b:
            graph[a].add(b)
            evidence.setdefault((a, b), line)

    groups = strong_groups(graph)
    for group in sorted(groups, key=lambda group: (len(group), sorted(group))):
        if any(group <= loop for loop in open_loops):
            continue
        path = shortest_loop(graph, group)
        problems.append(f"a loop between files: {' -> '.join(path)} ({len(group)} files reach one another)")
        for loop in open_loops:
            if group & loop:
                problems.append(f"    joining the open loop of {min(loop)}: {' '.join(sorted(group - loop))}")
        for a, b in zip(path, path[1:]):
            problems.append(f"    {evidence[(a, b)]}")
    for loop in open_loops:
        if not any(group & loop for group in groups):
            problems.append(f"the open loop {' '.join(sorted(loop))} is gone: take it out of {FOLDER}/README.md")
    return problems


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    problems = check(pathlib.Path(sys.argv[1]))
    if problems:
        print("\n".join(problems))
        print(f"\nThe rooms are layered in {FOLDER}/README.md: change the includes (a declaration moved down into "
              "a small header of its own, a dependency turned round through a small interface, a function moved "
              "to the file that owns it), or move a room's line there when the new dependency is meant.")
        return 1
    print(f"The includes of {FOLDER} follow the layering of its rooms.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
