# Sourced by the CI steps that run Windows programs: a scratch folder
# ($scratch) for this run, with Wine's prefix of its own inside it; the
# Wine server is stopped and the folder removed when the step ends.
scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/wine"
finish() {
    WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap finish EXIT
