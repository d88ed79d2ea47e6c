// `many`: each of the thirteen functions over arrays, the loop run inside
// WebAssembly (algorithm-quorin-many.wasm: many.cpp's loops with the
// formulas inlined into them), so an element costs what a native call
// costs and gets the scalar call's bits.
//
//   many.getBFR(sex, bmi, impedance, age)            a Float64Array
//   many.getBMR(sex, weight, height, age, impedance)  an Int32Array
//
// Each argument is an array (a typed array or a plain one) or a single
// number that applies to every element; arrays must have one length. An
// optional last argument `out` (a Float64Array, or an Int32Array for the int
// results, of that length) receives the results and is returned.
//
// The arguments are copied into the module's memory a block at a time:
// one block, reserved on first use and reused by every call, so memory
// does not grow with the length of the arrays.
import signatures from './signatures.js';
import { isInt32, refuseInt } from './binding.js';
import { commonLength, isColumn } from './columns.js';
import { reportColumns } from './report.js';
import { wasmBytes } from './wasm-file.js';

const { instance } = await WebAssembly.instantiate(
    await wasmBytes(new URL('./algorithm-quorin-many.wasm', import.meta.url)), {});
const module = instance.exports;

// Elements a block: 7 columns of 8 bytes (six arguments and the results)
// make 224 KiB, which stays in a processor's level-2 cache.
const BLOCK = 4096;
const MAX_PARAMS = Math.max(...signatures.map(({ params }) => params.length));

let block; // { buffer, table, ints, doubles, out, outInts, outDoubles }

// The block, after the module's own data: a table of argument pointers,
// then one column per argument and one for the results.
function reserve() {
    const memory = module.memory;
    if (block && block.buffer === memory.buffer) return block;
    const base = (module.__heap_base.value + 15) & ~15;
    const column = BLOCK * 8;
    const end = base + 64 + (MAX_PARAMS + 1) * column;
    if (end > memory.buffer.byteLength) {
        memory.grow(Math.ceil((end - memory.buffer.byteLength) / 65536));
    }
    const { buffer } = memory;
    const at = (k) => base + 64 + k * column;
    const table = new Uint32Array(buffer, base, MAX_PARAMS);
    for (let k = 0; k < MAX_PARAMS; k++) table[k] = at(k);
    block = {
        buffer,
        table: base,
        ints: Array.from({ length: MAX_PARAMS }, (_, k) => new Int32Array(buffer, at(k), BLOCK)),
        doubles: Array.from({ length: MAX_PARAMS }, (_, k) => new Float64Array(buffer, at(k), BLOCK)),
        out: at(MAX_PARAMS),
        outInts: new Int32Array(buffer, at(MAX_PARAMS), BLOCK),
        outDoubles: new Float64Array(buffer, at(MAX_PARAMS), BLOCK),
    };
    return block;
}

/** The module's memory in bytes now (it grows once, for the block). */
export const memoryBytes = () => module.memory.buffer.byteLength;

// An int argument's array as an Int32Array: taken as it is, or checked and
// copied element by element.
function intColumn(where, name, values) {
    if (values instanceof Int32Array) return values;
    const column = new Int32Array(values.length);
    for (let i = 0; i < values.length; i++) {
        const value = values[i];
        if (!isInt32(value)) refuseInt(where, `${name}[${i}]`, value);
        column[i] = value;
    }
    return column;
}

// A double argument's array: a typed array converts as the block is
// filled; a plain array is converted once, as a scalar call converts its
// argument (Number, a TypeError for a BigInt).
const doubleColumn = (values) => (ArrayBuffer.isView(values) ? values : Float64Array.from(values));

// Whether out shares memory with an argument other than element for
// element: a block's results would overwrite arguments of a later block,
// so such an argument is copied first. (out as the argument itself is
// safe: each block is read before it is written.)
function overlaps(column, out) {
    if (column.buffer !== out.buffer) return false;
    const same = column.byteOffset === out.byteOffset && column.BYTES_PER_ELEMENT === out.BYTES_PER_ELEMENT;
    return !same && column.byteOffset < out.byteOffset + out.byteLength &&
        out.byteOffset < column.byteOffset + column.byteLength;
}

function arrayFunction({ name, result, params }) {
    const where = `many.${name}`;
    const run = module[`many_${name}`];
    const intResult = result === 'int';
    const Result = intResult ? Int32Array : Float64Array;
    const arity = params.length;

    function apply(...args) {
        if (args.length !== arity && args.length !== arity + 1) {
            throw new TypeError(`${where} takes ${arity} arguments and an optional out, got ${args.length}`);
        }
        // One length for every array, and for out.
        const named = params.map((p, k) => [p.name, args[k]]);
        let length = commonLength(where, 'elements', named);
        let out = args[arity];
        if (out !== undefined) {
            if (!(out instanceof Result)) {
                throw new TypeError(`${where}: out must be a${intResult ? 'n Int32Array' : ' Float64Array'}`);
            }
            length = commonLength(where, 'elements', [...named, ['out', out]]);
        } else {
            if (length === -1) length = 1;
            out = new Result(length);
        }

        // Each argument as a column (an array) or a value for every element.
        const columns = new Array(arity);
        const values = new Array(arity);
        for (let k = 0; k < arity; k++) {
            const { name: param, type } = params[k];
            const arg = args[k];
            if (isColumn(arg)) {
                const column = type === 'int' ? intColumn(where, param, arg) : doubleColumn(arg);
                columns[k] = overlaps(column, out) ? column.slice() : column;
            } else if (type === 'int') {
                if (!isInt32(arg)) refuseInt(where, param, arg);
                values[k] = arg;
            } else {
                values[k] = +arg;
            }
        }

        const b = reserve();
        const first = Math.min(BLOCK, length);
        for (let k = 0; k < arity; k++) {
            if (columns[k] === undefined) (params[k].type === 'int' ? b.ints : b.doubles)[k].fill(values[k], 0, first);
        }
        const results = intResult ? b.outInts : b.outDoubles;
        for (let start = 0; start < length; start += BLOCK) {
            const count = Math.min(BLOCK, length - start);
            for (let k = 0; k < arity; k++) {
                const column = columns[k];
                if (column === undefined) continue;
                const into = params[k].type === 'int' ? b.ints[k] : b.doubles[k];
                into.set(count === column.length ? column : column.subarray(start, start + count));
            }
            run(count, b.table, b.out);
            out.set(count === BLOCK ? results : results.subarray(0, count), start);
        }
        return out;
    }
    Object.defineProperty(apply, 'name', { value: name });
    return apply;
}

/** The thirteen functions over arrays, by name, and the report over columns. */
export const many = Object.freeze({
    ...Object.fromEntries(signatures.map((signature) => [signature.name, arrayFunction(signature)])),
    report: reportColumns,
});
