#!/usr/bin/python3
"""Checks that every include follows the layers app -> components -> platform -> Qt/OS.

    check_layers.py SOURCE_DIR

For each source file under app/, components/ and platform/:
  * app/ includes app/, components/, platform/ and the C++ standard library;
  * a component includes its own folder, the components its CMake target
    links, platform/ and the C++ standard library;
  * platform/ includes platform/ and what lies below it (Qt, the system,
    libraries), never components/ or app/;
  * a platform header that app/ or a component includes, directly or through
    other platform headers, is read as theirs: it must not bring Qt, a system
    header or a library's header up with it.
Prints one "file:line: ..." per offending include and exits 1 when there is
any, so that the build's test run fails on it.
"""

import os
import re
import sys

LAYERS = ("app", "components", "platform")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# The C++20 standard library, the C library in its C++ names included.
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())


def includes(path):
    """(line number, '<' or '"', name) of each include of a file."""
    with open(path, encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


class Checker:
    def __init__(self, root):
        self.root = root
        self.problems = []
        self._foreign_cache = {}

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def sources(self):
        for layer in LAYERS:
            for folder, _, files in os.walk(os.path.join(self.root, layer)):
                for name in sorted(files):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.join(folder, name)

    def resolve(self, name, including):
        """The file a quoted include names: from the source root, else beside the includer."""
        for base in (self.root, os.path.dirname(including)):
            candidate = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def linked_components(self, component):
        """The component folders whose library targets this component's CMakeLists links."""
        components = os.path.join(self.root, "components")
        try:
            with open(os.path.join(components, component, "CMakeLists.txt"), encoding="utf-8") as text:
                words = set(re.findall(r"[\w-]+", " ".join(re.findall(r"target_link_libraries\(([^)]*)\)", text.read()))))
        except FileNotFoundError:
            words = set()
        return {other for other in os.listdir(components) if other.lower() in words}

    def foreign(self, header, seen=None):
        """(header, line, name) of the first non-standard angle include that a
        platform header brings along, directly or through platform headers."""
        if header in self._foreign_cache:
            return self._foreign_cache[header]
        seen = seen if seen is not None else set()
        seen.add(header)
        found = None
        for number, kind, name in includes(header):
            if kind == "<" and name not in STANDARD:
                found = (header, number, name)
                break
            target = self.resolve(name, header) if kind == '"' else None
            if target and target not in seen and self.rel(target).split(os.sep)[0] == "platform":
                found = self.foreign(target, seen)
                if found:
                    break
        self._foreign_cache[header] = found
        return found

    def report(self, path, number, message):
        self.problems.append(f"{self.rel(path)}:{number}: {message}")

    def check(self, path):
        parts = self.rel(path).split(os.sep)
        layer = parts[0]
        rank = LAYERS.index(layer)
        for number, kind, name in includes(path):
            if kind == "<":
                if layer != "platform" and name not in STANDARD:
                    self.report(path, number, f"{layer}/ includes <{name}>: only platform/ talks to Qt, the system and libraries")
                continue
            target = self.resolve(name, path)
            if target is None:
                self.report(path, number, f'"{name}" is not a file of the source tree')
                continue
            target_parts = self.rel(target).split(os.sep)
            target_layer = target_parts[0]
            if target_layer not in LAYERS:
                self.report(path, number, f'"{name}" lies outside app/, components/ and platform/')
                continue
            if LAYERS.index(target_layer) < rank:
                self.report(path, number, f"{layer}/ includes {self.rel(target)}: an include may only go down, "
                                          "app -> components -> platform")
            elif layer == "components" and target_layer == "components" and target_parts[1] != parts[1] \
                    and target_parts[1] not in self.linked_components(parts[1]):
                self.report(path, number, f"component {parts[1]} includes {self.rel(target)} but its CMake target "
                                          f"does not link {target_parts[1].lower()}")
            elif layer != "platform" and target_layer == "platform":
                leak = self.foreign(target)
                if leak:
                    header, line, what = leak
                    self.report(path, number, f"{self.rel(target)} brings <{what}> into {layer}/ "
                                              f"(from {self.rel(header)}:{line}); keep it in the platform's .cpp")

    def run(self):
        for path in self.sources():
            self.check(path)
        return self.problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.split("\n\n")[1].strip(), file=sys.stderr)
        return 2
    problems = Checker(os.path.abspath(sys.argv[1])).run()
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
