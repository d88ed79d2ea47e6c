#!/usr/bin/env bash
# The jar and the Android archive (preset java): every native built, the
# JUnit suite against the jar, the Android libraries checked and run under
# qemu-user; then the JMH benchmark for a moment, to prove it runs.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== Java: the jar and the Android archive"
rm -rf build/java
cmake --workflow --preset java
echo "== Java: JMH benchmark, briefly"
cmake --build --preset java --target java_bench
