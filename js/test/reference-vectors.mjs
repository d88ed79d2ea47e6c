// The reference vector file, checked call by call against a table of
// functions (the package's, in Node or in a browser page). A line is
//   getBFR i:1 d:4036cccccccccccd i:500 i:30 -> d:4031b66f6b56d5c1
// i: a decimal int, d: the 16 hex digits of a double's bits; '#' comments.
// Results are compared as bit patterns; any NaN matches any NaN.

const scratch = new DataView(new ArrayBuffer(8));

/** A double's bit pattern as 16 hex digits. */
export function hexBits(x) {
    scratch.setFloat64(0, x);
    const word = (offset) => scratch.getUint32(offset).toString(16).padStart(8, '0');
    return word(0) + word(4);
}

function doubleOf(hex) {
    scratch.setUint32(0, parseInt(hex.slice(0, 8), 16));
    scratch.setUint32(4, parseInt(hex.slice(8, 16), 16));
    return scratch.getFloat64(0);
}

function parseField(field) {
    if (/^i:-?\d+$/.test(field)) return { int: Number(field.slice(2)) };
    if (/^d:[0-9a-f]{16}$/.test(field)) return { double: doubleOf(field.slice(2)), hex: field.slice(2) };
    return undefined;
}

/** The same value, bit for bit (any NaN for a NaN). */
export function sameBits(expected, got) {
    if (typeof got !== 'number') return false;
    if (Number.isNaN(expected)) return Number.isNaN(got);
    return hexBits(expected) === hexBits(got);
}

const shown = (x) => (typeof x === 'number' ? `d:${hexBits(x)} (${x})` : String(x));

/**
 * Runs every call of the file through functions[name]. Returns the number
 * of calls, of failures, and the first failures as lines naming the call,
 * its arguments, the result and the expected result.
 */
export function checkVectors(text, functions, { shownFailures = 20 } = {}) {
    let calls = 0;
    let failed = 0;
    const failures = [];
    const fail = (message) => {
        failed += 1;
        if (failures.length < shownFailures) failures.push(message);
    };
    const lines = text.split('\n');
    for (let n = 0; n < lines.length; n++) {
        const line = lines[n];
        if (line === '' || line.startsWith('#')) continue;
        calls += 1;
        const fields = line.split(' ');
        const arrow = fields.indexOf('->');
        const fn = functions[fields[0]];
        const args = fields.slice(1, arrow).map(parseField);
        const expected = parseField(fields[arrow + 1] ?? '');
        if (!fn || arrow < 1 || arrow !== fields.length - 2 || !expected || args.includes(undefined)) {
            fail(`line ${n + 1}: cannot run: ${line}`);
            continue;
        }
        const got = fn(...args.map((a) => ('int' in a ? a.int : a.double)));
        const ok = 'int' in expected ? got === expected.int : sameBits(expected.double, got);
        if (!ok) {
            const want = 'int' in expected ? `i:${expected.int}` : `d:${expected.hex} (${expected.double})`;
            fail(`line ${n + 1}: ${fields.slice(0, arrow).join(' ')}: got ${shown(got)}, expected ${want}`);
        }
    }
    return { calls, failed, failures };
}
