"""Makes a DuckDB loadable extension of a built module: the module's bytes
and DuckDB's 512-byte footer, which DuckDB reads before it loads the file.

    append_footer.py MODULE OUTPUT PLATFORM C_API_VERSION EXTENSION_VERSION

The footer is eight fields of 32 bytes, NUL-padded, last field first
(DuckDB reads them from the end: the footer format "4", the platform, the C
API version, the extension's version, the ABI "C_STRUCT", three unused),
then 256 bytes of signature: zeros, as the extension is not signed.
"""
import sys


def footer(platform, c_api_version, extension_version):
    fields = [b"4", platform.encode(), c_api_version.encode(), extension_version.encode(),
              b"C_STRUCT", b"", b"", b""]
    for field in fields:
        if len(field) > 32:
            raise SystemExit(f"append_footer.py: {field!r} is longer than 32 bytes")
    return b"".join(f.ljust(32, b"\0") for f in reversed(fields)) + bytes(256)


def main():
    module, output, platform, c_api_version, extension_version = sys.argv[1:]
    with open(module, "rb") as f:
        code = f.read()
    with open(output, "wb") as f:
        f.write(code + footer(platform, c_api_version, extension_version))


if __name__ == "__main__":
    main()
