"""Rewrites a tar.gz (the Python sdist) so that its bytes depend only on
the files' names and contents: members in name order, every time the
commit's (SOURCE_DATE_EPOCH), owner root, modes 644 and 755, and no time or
file name in the gzip header.

    python3 normalize_sdist.py IN.tar.gz OUT.tar.gz
"""

import gzip
import io
import os
import sys
import tarfile


def normalize(source, target, mtime):
    with tarfile.open(source, "r:gz") as archive:
        members = sorted(archive.getmembers(), key=lambda member: member.name)
        buffer = io.BytesIO()
        with tarfile.open(fileobj=buffer, mode="w", format=tarfile.PAX_FORMAT) as out:
            for member in members:
                data = archive.extractfile(member) if member.isfile() else None
                member.mtime = mtime
                member.uid = member.gid = 0
                member.uname = member.gname = ""
                member.pax_headers = {}
                executable = member.isdir() or member.mode & 0o111
                member.mode = 0o755 if executable else 0o644
                out.addfile(member, data)
    with open(target, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as packed:
            packed.write(buffer.getvalue())


if __name__ == "__main__":
    normalize(sys.argv[1], sys.argv[2], int(os.environ.get("SOURCE_DATE_EPOCH", "0")))
