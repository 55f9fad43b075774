# shellcheck shell=bash
# Sourced by the scripts that build for another CPU: the rows of cmake/cpus.txt.

cpu_table="$(dirname "${BASH_SOURCE[0]}")/../../cmake/cpus.txt"

# Sets debian_arch, triplet, processor, qemu, port_arch and loader from the row whose
# COLUMN (debian or port) is NAME; fails when there is none.
#   cpu_lookup debian|port NAME
cpu_lookup() {
  local row
  row="$(awk -v column="$1" -v name="$2" '
    !/^#/ && NF == 6 && name != "-" && (column == "debian" ? $1 : $5) == name { print; exit }' "$cpu_table")"
  [ -n "$row" ] || return 1
  # shellcheck disable=SC2034  # the caller's variables
  read -r debian_arch triplet processor qemu port_arch loader <<<"$row"
}

# The names in COLUMN (debian or port), one a line, in the table's order.
#   cpu_names debian|port
cpu_names() {
  awk -v column="$1" '!/^#/ && NF == 6 { name = column == "debian" ? $1 : $5; if (name != "-") print name }' "$cpu_table"
}
