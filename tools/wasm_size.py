#!/usr/bin/env python3
"""Prints a wasm module's size by part: the game's own code, the C++ library
(and its templates instantiated over game types), the JSON parser, stb, libc,
the demangler, lambdas held in std::function, and the data section.

Needs the function names in the module (link with --profiling-funcs); the
shipped file can be stripped of them afterwards.
usage: wasm_size.py MODULE.wasm
"""
import re
import subprocess
import sys


def leb(data, pos):
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return result, pos


def sections(data):
    if data[:4] != b"\0asm":
        raise ValueError("not a wasm module")
    pos = 8
    while pos < len(data):
        kind = data[pos]
        size, body = leb(data, pos + 1)
        yield kind, data[body:body + size]
        pos = body + size


def imported_functions(body):
    count, pos = leb(body, 0)
    functions = 0
    for _ in range(count):
        for _ in range(2):
            n, pos = leb(body, pos)
            pos += n
        kind = body[pos]
        pos += 1
        if kind == 0:
            _, pos = leb(body, pos)
            functions += 1
        elif kind == 1:
            pos += 1
            flags, pos = leb(body, pos)
            _, pos = leb(body, pos)
            if flags & 1:
                _, pos = leb(body, pos)
        elif kind == 2:
            flags, pos = leb(body, pos)
            _, pos = leb(body, pos)
            if flags & 1:
                _, pos = leb(body, pos)
        elif kind == 3:
            pos += 2
        else:
            raise ValueError("unknown import kind %d" % kind)
    return functions


def body_sizes(body):
    count, pos = leb(body, 0)
    sizes = []
    for _ in range(count):
        size, start = leb(body, pos)
        sizes.append(start - pos + size)
        pos = start + size
    return sizes


def function_names(body):
    pos = 0
    names = {}
    while pos < len(body):
        sub = body[pos]
        size, start = leb(body, pos + 1)
        if sub == 1:
            count, p = leb(body, start)
            for _ in range(count):
                index, p = leb(body, p)
                n, p = leb(body, p)
                names[index] = body[p:p + n].decode("utf-8", "replace")
                p += n
        pos = start + size
    return names


GAME = re.compile(r"\b(engine|render|content|audio|json_detail)::|^[A-Z]\w*(<[^>]*>)?::")


def part_of(name):
    if "itanium_demangle" in name or "__cxa_demangle" in name or name.startswith("(anonymous namespace)::itanium"):
        return "C++ demangler"
    if "nlohmann" in name:
        return "JSON parser"
    if name.startswith("stb") or "stbtt" in name or "stbi" in name:
        return "stb"
    if "__function::__func<" in name or "__function::__alloc_func<" in name \
            or "__function::__policy" in name or "__function::__default_alloc_func<" in name:
        return "lambdas in std::function"
    if name.startswith("std::") or name.startswith("__cxxabiv1") or name.startswith("__cxa") \
            or name.startswith("operator new") or name.startswith("operator delete"):
        return "templates over game types" if GAME.search(name.split("::", 1)[1] if "::" in name else name) \
            or re.search(r"\b(engine|render|content)::|<[A-Z][A-Za-z]+[,>*&]", name) else "libc++"
    if "::" in name or "(" in name:
        return "game"
    return "libc and runtime"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    data = open(sys.argv[1], "rb").read()
    imports = 0
    sizes = []
    names = {}
    data_bytes = 0
    for kind, body in sections(data):
        if kind == 2:
            imports = imported_functions(body)
        elif kind == 10:
            sizes = body_sizes(body)
        elif kind == 11:
            data_bytes = len(body)
        elif kind == 0:
            n, p = leb(body, 0)
            if body[p:p + n] == b"name":
                names = function_names(body[p + n:])
    if not names:
        sys.exit("%s has no function names: link with --profiling-funcs" % sys.argv[1])
    raw = [names.get(imports + i, "") for i in range(len(sizes))]
    demangled = subprocess.run(["c++filt"], input="\n".join(raw), capture_output=True,
                               text=True, check=True).stdout.split("\n")
    totals = {}
    for name, size in zip(demangled, sizes):
        part = part_of(name)
        totals[part] = totals.get(part, 0) + size
    code = sum(sizes)
    print("  %-28s %9d bytes" % ("code", code))
    for part, size in sorted(totals.items(), key=lambda kv: -kv[1]):
        print("    %-26s %9d bytes  %4.1f %%" % (part, size, 100.0 * size / code))
    print("  %-28s %9d bytes" % ("data", data_bytes))


if __name__ == "__main__":
    main()
