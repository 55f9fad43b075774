# Sourced by the scripts that unpack a Debian root with mmdebstrap.

# The host's own apt sources as one-line entries (deb URI SUITE COMPONENTS),
# from sources.list and the deb822 .sources files; only their signed-by
# option is kept, since an architecture option would exclude the target.
apt_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk '$1 == "deb" {
      key = ""; i = 2
      if ($2 ~ /^\[/) {
        for (; i <= NF; i++) {
          if ($i ~ /^\[?signed-by=/) { key = $i; gsub(/[\[\]]/, "", key); key = "[" key "] " }
          if ($i ~ /\]$/) { i++; break }
        }
      }
      line = "deb " key $i " " $(i + 1)
      for (j = i + 2; j <= NF; j++) line = line " " $j
      print line
    }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'function flush(   u, s, nu, ns, us, ss, key) {
        if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
          key = signed ~ /^\// ? "[signed-by=" signed "] " : ""
          nu = split(uris, us, " "); ns = split(suites, ss, " ")
          for (u = 1; u <= nu; u++)
            for (s = 1; s <= ns; s++) print "deb " key us[u] " " ss[s] " " components
        }
        types = uris = suites = components = enabled = signed = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]/ { next }
      {
        field = tolower($1); sub(/:$/, "", field)
        value = $0; sub(/^[^:]*:[ \t]*/, "", value)
        if (field == "types") types = value
        else if (field == "uris") uris = value
        else if (field == "suites") suites = value
        else if (field == "components") components = value
        else if (field == "enabled") enabled = value
        else if (field == "signed-by") signed = value
      }
      END { flush() }' "$file"
  done
}

# The suite of the first of those entries: the release the machine runs.
apt_suite() {
  awk 'NR == 1 { print ($2 ~ /^\[/ ? $4 : $3) }' <<<"$1"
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
