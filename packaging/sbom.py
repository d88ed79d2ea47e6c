"""Writes the release set's SPDX 2.3 software bill of materials: one SPDX
package per file of the set (its name, size and SHA-1 and SHA-256
checksums), all described by the document. The same files give the same
bytes: the creation time is the commit's (SOURCE_DATE_EPOCH), the order
is the file names', and the namespace is made from the checksums.

    python3 packaging/sbom.py <release set folder> <version> <output .spdx.json>

The project has no public download location, so none is claimed
(NOASSERTION); no licence has been granted, which the licence fields say.
"""
import datetime
import hashlib
import json
import os
import re
import sys

NO_LICENCE = "LicenseRef-no-licence-granted"
NO_LICENCE_TEXT = ("No licence has been granted for this software yet. All rights are reserved "
                   "by its authors.")
COPYRIGHT = "2026 The algorithm-quorin authors"
SKIPPED = {"SHA256SUMS"}


def checksums(path):
    sha1, sha256 = hashlib.sha1(), hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            sha1.update(block)
            sha256.update(block)
    return sha1.hexdigest(), sha256.hexdigest()


def spdx_id(name):
    return "SPDXRef-Package-" + re.sub(r"[^A-Za-z0-9.-]", "-", name)


def main(folder, version, output):
    created = datetime.datetime.fromtimestamp(int(os.environ["SOURCE_DATE_EPOCH"]),
                                              datetime.timezone.utc)
    names = sorted(n for n in os.listdir(folder)
                   if n not in SKIPPED and os.path.join(folder, n) != os.path.abspath(output)
                   and os.path.isfile(os.path.join(folder, n)))
    packages = []
    for name in names:
        sha1, sha256 = checksums(os.path.join(folder, name))
        packages.append({
            "SPDXID": spdx_id(name),
            "name": name,
            "versionInfo": version,
            "packageFileName": name,
            "supplier": "Organization: The algorithm-quorin authors",
            "downloadLocation": "NOASSERTION",
            "filesAnalyzed": False,
            "checksums": [{"algorithm": "SHA1", "checksumValue": sha1},
                          {"algorithm": "SHA256", "checksumValue": sha256}],
            "licenseConcluded": NO_LICENCE,
            "licenseDeclared": NO_LICENCE,
            "copyrightText": COPYRIGHT,
        })
    digest = hashlib.sha256("".join(p["checksums"][1]["checksumValue"] for p in packages)
                            .encode()).hexdigest()
    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": f"algorithm-quorin-{version}",
        "documentNamespace": f"https://spdx.org/spdxdocs/algorithm-quorin-{version}-{digest}",
        "creationInfo": {
            "created": created.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "creators": ["Tool: algorithm-quorin packaging/sbom.py"],
        },
        "hasExtractedLicensingInfos": [{
            "licenseId": NO_LICENCE,
            "name": "No licence granted",
            "extractedText": NO_LICENCE_TEXT,
        }],
        "packages": packages,
        "relationships": [{"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                           "relatedSpdxElement": p["SPDXID"]} for p in packages],
    }
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        json.dump(document, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
