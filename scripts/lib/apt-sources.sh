# Sourced by the scripts that unpack a Debian root with mmdebstrap.

# The Debian release the machine runs, by its code name (bookworm).
host_release() {
  (. /etc/os-release && echo "$VERSION_CODENAME")
}

# The deb entries of the machine's apt sources for its own release and that
# release's other suites (-updates, -security), one line each: deb URI SUITE
# COMPONENT ...; the main suite's first. apt reads them itself, whatever the
# form of the files (one-line or deb822). Where the lists have been
# downloaded, only the suites whose Release file names Debian as their
# origin are taken, so that another vendor's suite of the same name stays
# out; on a machine that never ran apt-get update, every entry of the
# release is.
apt_sources() {
  local format='$(REPO_URI) $(RELEASE) $(COMPONENT)' targets
  local filters=('Target-Of: deb' 'Identifier: Packages')
  targets="$(apt-get indextargets --format "$format \$(ORIGIN)" "${filters[@]}" |
    awk '$4 == "Debian" { print $1, $2, $3 }')"
  [ -n "$targets" ] || targets="$(apt-get indextargets --no-release-info --format "$format" "${filters[@]}")"
  awk -v release="$(host_release)" '
    $2 != release && index($2, release "-") != 1 { next }
    !(($1, $2) in components) { order[++n] = $1 SUBSEP $2; components[$1, $2] = "" }
    index(" " components[$1, $2] " ", " " $3 " ") == 0 { components[$1, $2] = components[$1, $2] " " $3 }
    END {
      for (pass = 1; pass <= 2; pass++)
        for (i = 1; i <= n; i++) {
          split(order[i], entry, SUBSEP)
          if ((entry[2] == release) == (pass == 1)) print "deb " entry[1] " " entry[2] components[order[i]]
        }
    }' <<<"$targets"
}

# mmdebstrap of SUITE into TARGET with the options given and SOURCES (one
# entry a line) on its standard input, tried three times: a mirror that drops
# one download should not end the run. The target goes before each new try.
#   unpack_root SOURCES SUITE TARGET [MMDEBSTRAP_OPTION ...]
unpack_root() {
  local sources="$1" suite="$2" target="$3" try
  shift 3
  for try in 1 2 3; do
    mmdebstrap --quiet "$@" "$suite" "$target" - <<<"$sources" && return 0
    echo "mmdebstrap into $target failed (try $try of 3)" >&2
    rm -rf --one-file-system "$target"
  done
  return 1
}
