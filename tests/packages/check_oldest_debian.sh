#!/usr/bin/env bash
# Runs a Linux x86-64 tarball's quorin in a clean chroot of the oldest
# Debian release this machine's Debian mirror serves (bullseye, glibc 2.31),
# as a user there would: a report, a batch with two jobs (threads), bad
# input (exit 2). The chroot is debootstrap's first stage of minbase
# (unpacked, not configured: all quorin needs is the C library), made
# afresh in the work folder and removed at the end. Where debootstrap is
# missing or reaches no bullseye, says so and skips (exit 0).
#   tests/packages/check_oldest_debian.sh <tarball> <work folder>
set -euo pipefail
tarball=$(realpath "$1")
work=$(realpath -m "$2")
suite=bullseye
start=$SECONDS

skip() {
    echo "check_oldest_debian: SKIPPED: $*"
    exit 0
}
command -v debootstrap >/dev/null || skip "no debootstrap on this machine"
# The mirror of the machine's own Debian sources.
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -m1 '/debian/*$' || true)
mirror=${mirror:-$(sed -n 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\/debian\/*\) .*/\2/p' \
    /etc/apt/sources.list 2>/dev/null | head -n 1)}
mirror=${mirror:-http://deb.debian.org/debian}

rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
if ! debootstrap --foreign --variant=minbase "$suite" "$work/root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 3 "$work/debootstrap.log" >&2
    skip "debootstrap made no $suite chroot from $mirror"
fi
glibc=$(cd "$work/root/lib/x86_64-linux-gnu" && ls libc-*.so | sed 's/^libc-\(.*\)\.so$/\1/')
echo "== $suite chroot from $mirror (glibc $glibc): $((SECONDS - start)) s"

mkdir -p "$work/root/opt"
tar -C "$work/root/opt" -xzf "$tarball"
top=$(basename "$tarball" .tar.gz)
# quorin finds the library through its rpath ($ORIGIN), which needs the
# kernel's /proc/self/exe; a chroot may not resolve it, so the library's
# folder is named (the rpath itself is checked where the tarball is
# unpacked on this machine).
run() {
    chroot "$work/root" /usr/bin/env -i LD_LIBRARY_PATH="/opt/$top/lib" "/opt/$top/bin/quorin" "$@"
}
report=(report --sex female --age 41 --height 163 --weight 58.5 --impedance 560)
expected=$("$work/root/opt/$top/bin/quorin" "${report[@]}")
[ "$(run "${report[@]}")" = "$expected" ] || {
    echo "check_oldest_debian: the report on $suite differs from this machine's" >&2
    exit 1
}
printf 'sex,age,height_cm,weight_kg,impedance\nmale,30,175,70,500\nfemale,41,163,58.5,560\n' \
    >"$work/root/tmp/history.csv"
rows=$(run batch --quiet --jobs 2 /tmp/history.csv | wc -l)
[ "$rows" = 3 ] || {
    echo "check_oldest_debian: batch on $suite wrote $rows lines, not 3" >&2
    exit 1
}
status=0
run call getBMI 70 tall 2>/dev/null || status=$?
[ "$status" = 2 ] || {
    echo "check_oldest_debian: bad input on $suite gave exit $status, not 2" >&2
    exit 1
}
echo "== the tarball's quorin runs on $suite (glibc $glibc): $((SECONDS - start)) s"
