"""Holds the reference vectors to their pinned digest: the SHA-256 of every
call line of the generated file (comment lines aside), in order. The
vectors are regenerated from model.py at each build, so a change to the
model and the library together would pass the vector test; this check
fails instead, until the new digest is committed on purpose.

    python3 pinned_digest.py VECTOR_FILE DIGEST_FILE

To change the vectors deliberately (new hard cases, a corrected model),
build, run this, and copy the printed digest into reference-vectors.sha256
in a commit that says why the expected results changed.
"""

import hashlib
import sys


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as vectors:
        for line in vectors:
            if not line.startswith(b"#") and line.strip():
                sha.update(line.rstrip(b"\r\n") + b"\n")
    return sha.hexdigest()


def pinned(path):
    with open(path, encoding="ascii") as pinned_file:
        lines = [line.strip() for line in pinned_file if not line.startswith("#")]
    return next(line for line in lines if line)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    actual, expected = digest(argv[1]), pinned(argv[2])
    if actual != expected:
        print(f"{argv[1]}: SHA-256 of the calls is {actual},\n"
              f"pinned in {argv[2]}: {expected}.\n"
              "The expected results changed. If that is meant, commit the new digest "
              "and say why.", file=sys.stderr)
        return 1
    print(f"reference vectors match the pinned digest {expected}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
