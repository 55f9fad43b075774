#!/usr/bin/env python3
"""Writes the port's port.json to standard output, with the fields and the
order that PortMaster's own port.json generator writes (the "Port JSON
Generator" page of portmaster.games, docs/js/port-json.js of
PortsMaster/PortMaster-Website: version 4, items_opt, runtime, store and reqs
as lists, desc_md and inst_md as null when no markdown is given), as merged
ports in PortsMaster/PortMaster-New carry them.

    port_json.py --min-glibc VERSION --porter NAME ARCH ...

ARCH: the CPUs built (PortMaster's names, as in cmake/cpus.txt); VERSION: the
newest glibc that the port's ELF files need (scripts/port reads it from them);
NAME: the porter, from CMake's KOLUMO_MAINTAINER setting.
"""

import argparse
import json
import sys

ZIP_NAME = "kolumo.zip"  # the release that scripts/port makes
LAUNCH_SCRIPT = "Kolumo.sh"
GAME_FOLDER = "kolumo"
# The game's own words (gameinfo.xml says the same at more length).
DESCRIPTION = (
    "A memory card game: turn two cards at a time and clear the board of its pairs, on boards of 4x4 to 8x5 cards."
)
# The generator's text for a port that brings all it needs (rtr).
INSTRUCTIONS = "Ready to run."
GENRES = ["puzzle"]  # one of the generator's genres
AVAILABILITY = "full"  # the whole game is free in the zip


def port_info(arches, min_glibc, porter):
    return {
        "version": 4,  # the generator's format version
        "name": ZIP_NAME,
        "items": [LAUNCH_SCRIPT, GAME_FOLDER],
        "items_opt": [],  # nothing optional is installed
        "attr": {
            "title": "Kolumo",
            "porter": [porter],
            "desc": DESCRIPTION,
            "desc_md": None,  # the plain description says it all
            "inst": INSTRUCTIONS,
            "inst_md": None,
            "genres": GENRES,
            "image": {},  # filled in by PortMaster's release builder
            "rtr": True,  # ready to run: no game files to add
            "exp": False,  # not experimental
            "runtime": [],  # a native program: no PortMaster runtime
            "store": [],  # nothing to buy
            "availability": AVAILABILITY,
            "reqs": [],  # runs at 640 x 480 and up on any device
            "arch": arches,
            "min_glibc": min_glibc,
        },
    }


def main():
    parser = argparse.ArgumentParser(description="Writes the port's port.json.")
    parser.add_argument("--min-glibc", required=True)
    parser.add_argument("--porter", required=True)
    parser.add_argument("arch", nargs="+")
    args = parser.parse_args()
    if not args.porter.strip():
        parser.error("the porter is empty (KOLUMO_MAINTAINER)")
    json.dump(port_info(args.arch, args.min_glibc, args.porter.strip()), sys.stdout, indent=4)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
