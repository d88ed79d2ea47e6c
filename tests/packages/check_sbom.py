"""The release set's SBOM names every other file of the set, once, with the
checksum SHA256SUMS gives it, and no file the set does not hold; every
package is described by the document and carries the licence statement.

    python3 tests/packages/check_sbom.py <release set folder> <sbom .spdx.json>
"""
import json
import os
import sys

folder, sbom = sys.argv[1:]
with open(os.path.join(folder, "SHA256SUMS")) as f:
    sums = dict(reversed(line.rstrip("\n").split("  ", 1)) for line in f)
del sums[os.path.basename(sbom)]
with open(sbom) as f:
    document = json.load(f)
listed = {p["packageFileName"]: {c["algorithm"]: c["checksumValue"] for c in p["checksums"]}
          for p in document["packages"]}
problems = []
if len(listed) != len(document["packages"]):
    problems.append("a file is listed twice")
if sorted(listed) != sorted(sums):
    problems.append(f"files {sorted(listed)} != the set's {sorted(sums)}")
problems += [f"{name}: SHA-256 {listed[name].get('SHA256')} != {digest}"
             for name, digest in sums.items() if name in listed and listed[name].get("SHA256") != digest]
described = {r["relatedSpdxElement"] for r in document["relationships"]
             if r["spdxElementId"] == "SPDXRef-DOCUMENT" and r["relationshipType"] == "DESCRIBES"}
problems += [f"{p['name']} is not described" for p in document["packages"] if p["SPDXID"] not in described]
licences = {i["licenseId"] for i in document["hasExtractedLicensingInfos"]}
problems += [f"{p['name']}: licence {p['licenseDeclared']} is not in the document"
             for p in document["packages"] if p["licenseDeclared"] not in licences]
if problems:
    sys.exit("check_sbom: " + "\n  ".join(problems))
print(f"check_sbom: {len(listed)} files, each with the checksum of SHA256SUMS")
