#!/usr/bin/env python3
"""Lets a shared library built on glibc 2.34 or later load on an older glibc.

glibc 2.34 moved dlopen, dlsym, dlclose and dlerror from libdl.so.2 into
libc.so.6 under the new version GLIBC_2.34; a library linked there asks
libc.so.6 for that version, and an older loader refuses to load it. The same
functions keep their first version in every glibc: in libdl.so.2 before 2.34,
as compatibility symbols of libc.so.6 since. This rewrites the library's
version need of libc.so.6 from GLIBC_2.34 to the oldest glibc version that it
needs already (the architecture's first), so that its dl functions bind to
that one wherever it is defined; the caller adds libdl.so.2 to the library's
needed list so that an old glibc's definitions are loaded.

    retarget_glibc_version.py LIBRARY

Only the dl functions may carry the version: the tool refuses a library that
needs anything else of GLIBC_2.34 or a newer version.
"""

import struct
import sys

RETARGETED = "GLIBC_2.34"
DL_FUNCTIONS = {"dlopen", "dlsym", "dlclose", "dlerror", "dladdr", "dlinfo", "dlvsym"}
SHT_DYNSYM = 11
SHT_GNU_VERNEED = 0x6FFFFFFE
SHT_GNU_VERSYM = 0x6FFFFFFF


def elf_hash(name):
    h = 0
    for byte in name.encode():
        h = ((h << 4) + byte) & 0xFFFFFFFF
        g = h & 0xF0000000
        if g:
            h ^= g >> 24
        h &= ~g & 0xFFFFFFFF
    return h


def c_string(data, offset):
    return data[offset : data.index(b"\0", offset)].decode()


def glibc_key(version):
    return tuple(int(part) for part in version[len("GLIBC_") :].split("."))


def sections(data):
    if data[:4] != b"\x7fELF" or data[5] != 1:
        sys.exit("not a little-endian ELF file")
    wide = data[4] == 2
    header = "<16xHHIQQQIHHHHHH" if wide else "<16xHHIIIIIHHHHHH"
    fields = struct.unpack_from(header, data)
    shoff, shentsize, shnum = fields[5], fields[10], fields[11]
    entry = "<IIQQQQIIQQ" if wide else "<IIIIIIIIII"
    result = []
    for index in range(shnum):
        name, kind, _, _, offset, size, link, _, _, entsize = struct.unpack_from(
            entry, data, shoff + index * shentsize
        )
        result.append({"type": kind, "offset": offset, "size": size, "link": link, "entsize": entsize})
    return wide, result


def version_names(data, verneed, strtab):
    """Yields (vernaux offset, file, version name, version index) of every need."""
    offset = verneed["offset"]
    while True:
        _, count, file_name, aux, next_need = struct.unpack_from("<HHIII", data, offset)
        aux_offset = offset + aux
        for _ in range(count):
            _, _, other, name, next_aux = struct.unpack_from("<IHHII", data, aux_offset)
            yield aux_offset, c_string(data, strtab + file_name), c_string(data, strtab + name), other
            aux_offset += next_aux
        if not next_need:
            return
        offset += next_need


def symbols_of_version(data, wide, all_sections, index):
    dynsym = next(s for s in all_sections if s["type"] == SHT_DYNSYM)
    versym = next(s for s in all_sections if s["type"] == SHT_GNU_VERSYM)
    strtab = all_sections[dynsym["link"]]["offset"]
    names = []
    for number in range(dynsym["size"] // dynsym["entsize"]):
        symbol = dynsym["offset"] + number * dynsym["entsize"]
        (name,) = struct.unpack_from("<I", data, symbol)
        (version,) = struct.unpack_from("<H", data, versym["offset"] + 2 * number)
        if version & 0x7FFF == index:
            names.append(c_string(data, strtab + name))
    return names


def retarget(path):
    with open(path, "rb") as file:
        data = bytearray(file.read())
    wide, all_sections = sections(data)
    verneed = next(s for s in all_sections if s["type"] == SHT_GNU_VERNEED)
    strtab = all_sections[verneed["link"]]["offset"]
    needs = list(version_names(data, verneed, strtab))
    libc = [need for need in needs if need[1] == "libc.so.6" and need[2].startswith("GLIBC_2.")]
    too_new = [need for need in libc if glibc_key(need[2]) >= glibc_key(RETARGETED)]
    if not too_new:
        return
    if len(too_new) > 1 or too_new[0][2] != RETARGETED:
        sys.exit(f"{path}: needs {', '.join(need[2] for need in too_new)}")
    aux_offset, _, _, index = too_new[0]
    users = symbols_of_version(data, wide, all_sections, index)
    if not set(users) <= DL_FUNCTIONS:
        sys.exit(f"{path}: needs {RETARGETED} for {', '.join(sorted(set(users) - DL_FUNCTIONS))}")
    oldest = min((need for need in libc if need is not too_new[0]), key=lambda need: glibc_key(need[2]))
    (oldest_name,) = struct.unpack_from("<I", data, oldest[0] + 8)
    struct.pack_into("<I", data, aux_offset, elf_hash(oldest[2]))
    struct.pack_into("<I", data, aux_offset + 8, oldest_name)
    with open(path, "wb") as file:
        file.write(data)
    print(f"{path}: {', '.join(sorted(users))} now need {oldest[2]} instead of {RETARGETED}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    retarget(sys.argv[1])
