// Loads algorithm-quorin.wasm, found beside this module, and holds the int
// rule that the package's functions (functions.js) and `many` apply: an int
// parameter refuses what WebAssembly would silently wrap or truncate
// (2 ** 32 + 30 would arrive as 30, 17.9 as 17). Double parameters and every
// result pass through untouched: the wasm f64 arithmetic is IEEE binary64
// without fused multiply-add, so the bits are the native library's.
import { wasmBytes } from './wasm-file.js';

const { instance } = await WebAssembly.instantiate(
    await wasmBytes(new URL('./algorithm-quorin.wasm', import.meta.url)), {});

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

/** The 32-bit integers, as numbers (-0 included: it is the int 0). */
export const isInt32 = (value) => typeof value === 'number' && (value | 0) === value;

/** Throws the RangeError of the int rule; `where` names the function, `name` the argument. */
export function refuseInt(where, name, value) {
    throw new RangeError(`${where}: ${name} must be a 32-bit integer, got ${shown(value)}`);
}
