#!/usr/bin/env bash
# The jar and the Android archive (preset java): every native built, the
# JUnit suite against the jar, the Android libraries checked and run under
# qemu-user; then the JMH benchmark for a moment on each JDK, to prove it
# runs.
# Built with the commit's time, as the release set is: where .ci/packages.sh
# has left the set in build/packages, the jar, pom and archive tested here
# must be its files byte for byte, so these tests hold for what ships.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DATE_EPOCH="$(git log -1 --format=%ct)"
export SOURCE_DATE_EPOCH TZ=UTC
umask 022
version="$(head -n 1 VERSION)"

echo "== Java: the jar and the Android archive"
rm -rf build/java
cmake --workflow --preset java
if [ -f "build/packages/algorithm-quorin-$version.jar" ]; then
    echo "== Java: the tested jar, pom and archive are the release set's"
    for file in maven/algorithm-quorin-$version.jar maven/algorithm-quorin-$version.pom \
                algorithm-quorin-$version.aar; do
        cmp "build/java/java/$file" "build/packages/$(basename "$file")"
    done
fi
echo "== Java: JMH benchmark, briefly, on the newer JDK and on JDK 17"
cmake --build --preset java --target java_bench
cmake --build --preset java --target java_bench_jdk17
