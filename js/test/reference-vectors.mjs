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
 * The calls of the file, in order: {line, text, name, args, expected},
 * args and expected each {int} or {double, hex}; a line that cannot be
 * read has no name.
 */
export function vectorCalls(text) {
    const calls = [];
    text.split('\n').forEach((line, n) => {
        if (line === '' || line.startsWith('#')) return;
        const fields = line.split(' ');
        const arrow = fields.indexOf('->');
        const args = fields.slice(1, arrow).map(parseField);
        const expected = parseField(fields[arrow + 1] ?? '');
        const readable = arrow >= 1 && arrow === fields.length - 2 && expected && !args.includes(undefined);
        calls.push(readable ? { line: n + 1, text: line, name: fields[0], args, expected } : { line: n + 1, text: line });
    });
    return calls;
}

const valueOf = (field) => ('int' in field ? field.int : field.double);

/** Whether a result is the call's expected one (any NaN for a NaN); a line saying why not, else undefined. */
export function mismatch(call, got) {
    const { expected } = call;
    const ok = 'int' in expected ? got === expected.int : sameBits(expected.double, got);
    if (ok) return undefined;
    const want = 'int' in expected ? `i:${expected.int}` : `d:${expected.hex} (${expected.double})`;
    return `line ${call.line}: ${call.text.split(' -> ')[0]}: got ${shown(got)}, expected ${want}`;
}

/**
 * Runs every call of the file through functions[name]. Returns the number
 * of calls, of failures, and the first failures as lines naming the call,
 * its arguments, the result and the expected result.
 */
export function checkVectors(text, functions, { shownFailures = 20 } = {}) {
    let calls = 0;
    let failed = 0;
    const failures = [];
    for (const call of vectorCalls(text)) {
        calls += 1;
        const fn = functions[call.name];
        const why = fn ? mismatch(call, fn(...call.args.map(valueOf))) : `line ${call.line}: cannot run: ${call.text}`;
        if (why === undefined) continue;
        failed += 1;
        if (failures.length < shownFailures) failures.push(why);
    }
    return { calls, failed, failures };
}

/**
 * The same check through the array functions (the package's `many`): each
 * function's calls as columns, an Int32Array or a Float64Array per
 * argument as the file types it (or, with plain, plain arrays), in one
 * call a function.
 */
export function checkVectorsMany(text, many, { plain = false, shownFailures = 20 } = {}) {
    const byName = new Map();
    const failures = [];
    let calls = 0;
    let failed = 0;
    const fail = (why) => {
        failed += 1;
        if (failures.length < shownFailures) failures.push(why);
    };
    for (const call of vectorCalls(text)) {
        calls += 1;
        if (!call.name || !many[call.name]) fail(`line ${call.line}: cannot run: ${call.text}`);
        else if (byName.has(call.name)) byName.get(call.name).push(call);
        else byName.set(call.name, [call]);
    }
    for (const [name, list] of byName) {
        const columns = list[0].args.map((first, k) => {
            const column = ('int' in first ? Int32Array : Float64Array).from(list, (call) => valueOf(call.args[k]));
            return plain ? Array.from(column) : column;
        });
        const results = many[name](...columns);
        list.forEach((call, i) => {
            const why = results.length === list.length ? mismatch(call, results[i]) : `${name}: ${results.length} results`;
            if (why !== undefined) fail(why);
        });
    }
    return { calls, failed, failures, functions: byName.size };
}
