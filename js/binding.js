// Loads algorithm-quorin.wasm, found beside this module, and wraps each of
// its functions so that an int parameter refuses what WebAssembly
// would silently wrap or truncate (2 ** 32 + 30 would arrive as 30, 17.9 as
// 17). Double parameters and every result pass through untouched: the wasm
// f64 arithmetic is IEEE binary64 without fused multiply-add, so the bits
// are the native library's.
import signatures from './signatures.js';

const wasmUrl = new URL('./algorithm-quorin.wasm', import.meta.url);

// From a file beside the module in Node (and Deno, Bun); through fetch in a
// browser. The module imports nothing.
async function wasmBytes() {
    if (wasmUrl.protocol === 'file:') {
        const { readFile } = await import('node:fs/promises');
        return readFile(wasmUrl);
    }
    const response = await fetch(wasmUrl);
    if (!response.ok) {
        throw new Error(`algorithm-quorin: ${wasmUrl}: ${response.status} ${response.statusText}`);
    }
    return response.arrayBuffer();
}

const { instance } = await WebAssembly.instantiate(await wasmBytes(), {});

/** The module's own exports, without the int checks. */
export const raw = instance.exports;

function shown(value) {
    switch (typeof value) {
        case 'string':
            return JSON.stringify(value.length > 40 ? `${value.slice(0, 40)}...` : value);
        case 'bigint':
            return `${value}n`;
        case 'object':
            return value === null ? 'null' : 'an object';
        case 'function':
            return 'a function';
        default:
            return String(value);
    }
}

// The 32-bit integers, as numbers (-0 included: it is the int 0).
const isInt32 = (value) => typeof value === 'number' && (value | 0) === value;

function refuseInt(where, name, value) {
    throw new RangeError(`${where}: ${name} must be a 32-bit integer, got ${shown(value)}`);
}

// A wrapper of the export's own arity: a test per int parameter, then the
// call with exactly its arguments. (A rest parameter and a loop, or extra
// arguments passed on to WebAssembly, cost more than the call itself.)
function wrap({ name, params }) {
    const fn = raw[name];
    const [i0, i1, i2, i3, i4, i5] = Array.from({ length: 6 }, (_, i) => params[i]?.type === 'int');
    const refuse = (i, value) => refuseInt(name, params[i].name, value);
    const shapes = {
        1: (a) => {
            if (i0 && !isInt32(a)) refuse(0, a);
            return fn(a);
        },
        2: (a, b) => {
            if (i0 && !isInt32(a)) refuse(0, a);
            if (i1 && !isInt32(b)) refuse(1, b);
            return fn(a, b);
        },
        3: (a, b, c) => {
            if (i0 && !isInt32(a)) refuse(0, a);
            if (i1 && !isInt32(b)) refuse(1, b);
            if (i2 && !isInt32(c)) refuse(2, c);
            return fn(a, b, c);
        },
        4: (a, b, c, d) => {
            if (i0 && !isInt32(a)) refuse(0, a);
            if (i1 && !isInt32(b)) refuse(1, b);
            if (i2 && !isInt32(c)) refuse(2, c);
            if (i3 && !isInt32(d)) refuse(3, d);
            return fn(a, b, c, d);
        },
        5: (a, b, c, d, e) => {
            if (i0 && !isInt32(a)) refuse(0, a);
            if (i1 && !isInt32(b)) refuse(1, b);
            if (i2 && !isInt32(c)) refuse(2, c);
            if (i3 && !isInt32(d)) refuse(3, d);
            if (i4 && !isInt32(e)) refuse(4, e);
            return fn(a, b, c, d, e);
        },
        6: (a, b, c, d, e, f) => {
            if (i0 && !isInt32(a)) refuse(0, a);
            if (i1 && !isInt32(b)) refuse(1, b);
            if (i2 && !isInt32(c)) refuse(2, c);
            if (i3 && !isInt32(d)) refuse(3, d);
            if (i4 && !isInt32(e)) refuse(4, e);
            if (i5 && !isInt32(f)) refuse(5, f);
            return fn(a, b, c, d, e, f);
        },
    };
    const checked = shapes[params.length];
    if (!checked) throw new Error(`${name}: ${params.length} parameters, the wrappers take 1 to 6`);
    Object.defineProperty(checked, 'name', { value: name });
    return checked;
}

/** The functions, by name, with their int parameters checked. */
export const functions = Object.freeze(
    Object.fromEntries(signatures.map((signature) => [signature.name, wrap(signature)])),
);
