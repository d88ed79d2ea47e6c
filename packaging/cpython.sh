#!/usr/bin/env bash
# The interpreter of one CPython minor version, for the wheels and their
# tests: pyenv's newest 3.X.N (PYENV_ROOT, or ~/.pyenv), else python3.X on
# PATH. Fails, naming the version, when there is neither.
#
#   packaging/cpython.sh 3.12     prints /root/.pyenv/versions/3.12.1/bin/python3.12
set -euo pipefail
minor=$1
root=${PYENV_ROOT:-$HOME/.pyenv}
newest=$(find "$root/versions" -mindepth 1 -maxdepth 1 -regex ".*/$minor\.[0-9]+" -printf '%f\n' \
             2>/dev/null | sort -t. -k3,3n | tail -n 1)
if [ -n "$newest" ] && [ -x "$root/versions/$newest/bin/python$minor" ]; then
    echo "$root/versions/$newest/bin/python$minor"
elif command -v "python$minor" >/dev/null; then
    command -v "python$minor"
else
    echo "cpython.sh: no CPython $minor (neither pyenv's under $root nor python$minor on PATH)" >&2
    exit 1
fi
