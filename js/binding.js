// Loads algorithm-quorin.wasm, found beside this module, and wraps each of
// its thirteen functions so that an int parameter refuses what WebAssembly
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

const INT_MIN = -(2 ** 31);
const INT_MAX = 2 ** 31 - 1;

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

function checkInt(where, name, value) {
    if (!(Number.isInteger(value) && value >= INT_MIN && value <= INT_MAX)) {
        throw new RangeError(`${where}: ${name} must be a 32-bit integer, got ${shown(value)}`);
    }
}

function wrap({ name, params }) {
    const fn = raw[name];
    const ints = params.flatMap((p, i) => (p.type === 'int' ? [[i, p.name]] : []));
    const checked = {
        [name](...args) {
            for (const [i, param] of ints) checkInt(name, param, args[i]);
            return fn(...args);
        },
    }[name];
    Object.defineProperty(checked, 'length', { value: params.length });
    return checked;
}

/** The thirteen functions, by name, with their int parameters checked. */
export const functions = Object.freeze(
    Object.fromEntries(signatures.map((signature) => [signature.name, wrap(signature)])),
);
