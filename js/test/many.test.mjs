// many: the functions over arrays inside WebAssembly. Every reference
// vector through it, bit for bit; broadcasting and out against the scalar
// functions; the refusals; and ten million elements in the module's one
// block of memory.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { declaredExports, manyModule, quorin, setting } from './package.mjs';
import { checkVectorsMany, sameBits } from './reference-vectors.mjs';

const { many } = quorin;

test('every reference vector gives the native bits through many, as typed and as plain arrays', () => {
    const text = readFileSync(setting('QUORIN_VECTORS'), 'utf8');
    for (const plain of [false, true]) {
        const { calls, failed, failures, functions } = checkVectorsMany(text, many, { plain });
        assert.equal(functions, declaredExports().length, 'a function has no vectors');
        assert.equal(failed, 0, `${failed} of ${calls} calls differ (plain arrays: ${plain}):\n${failures.join('\n')}`);
    }
});

// Spans more than one of the module's blocks (4096 elements), so that
// every block's offset is tried.
const n = 10_000;
const sexes = Int32Array.from({ length: n }, (_, i) => 1 + (i % 2));
const bmis = Float64Array.from({ length: n }, (_, i) => 15 + (i % 300) / 10);
const ages = Int32Array.from({ length: n }, (_, i) => i % 90);
const bfr = (s, b, z, a) => Array.from({ length: n }, (_, i) =>
    quorin.getBFR(typeof s === 'number' ? s : s[i], typeof b === 'number' ? b : b[i], z, typeof a === 'number' ? a : a[i]));

function assertSameBits(got, want, what) {
    assert.equal(got.length, want.length, what);
    const at = want.findIndex((w, i) => !sameBits(w, got[i]));
    assert.equal(at, -1, `${what}: element ${at} is ${got[at]}, the scalar call gives ${want[at]}`);
}

test('a number applies to every element, and any array form gives the same bits', () => {
    const cases = [
        ['typed arrays', [sexes, bmis, 500, ages]],
        ['one sex for all', [2, bmis, 500, ages]],
        ['one index and one age for all', [sexes, 22.8, 500, 30]],
        ['plain arrays', [Array.from(sexes), Array.from(bmis), 500, Array.from(ages)]],
        ['whole numbers in a Float64Array for an int', [Float64Array.from(sexes), bmis, 500, ages]],
        ['an int array for a double', [sexes, Int32Array.from(bmis, Math.round), 500, ages]],
    ];
    for (const [what, args] of cases) {
        const got = many.getBFR(...args);
        assert.ok(got instanceof Float64Array, what);
        assertSameBits(got, bfr(...args.map((a) => (typeof a === 'number' ? a : Array.from(a)))), what);
    }
});

test('out receives the results, also when it is an argument', () => {
    const want = bfr(sexes, bmis, 500, ages);
    const out = new Float64Array(n);
    assert.equal(many.getBFR(sexes, bmis, 500, ages, out), out);
    assertSameBits(out, want, 'out');
    const inPlace = bmis.slice();
    many.getBFR(sexes, inPlace, 500, ages, inPlace);
    assertSameBits(inPlace, want, 'out as the bmi argument');
    // out one element on from the argument, in the same memory.
    const shared = new Float64Array(n + 1);
    shared.set(bmis);
    many.getBFR(sexes, shared.subarray(0, n), 500, ages, shared.subarray(1));
    assertSameBits(shared.subarray(1), want, 'out overlapping the bmi argument');

    const bmr = many.getBMR(sexes, 70, 1.75, ages, 500);
    assert.ok(bmr instanceof Int32Array);
    assert.deepEqual(Array.from(bmr), Array.from(ages, (a, i) => quorin.getBMR(sexes[i], 70, 1.75, a, 500)));
});

test('lengths: numbers alone make one element, or as many as out; empty arrays none', () => {
    assert.deepEqual(Array.from(many.getHeight(175)), [1.75]);
    assert.deepEqual(Array.from(many.getHeight(175, new Float64Array(3))), [1.75, 1.75, 1.75]);
    assert.equal(many.getBFR(new Int32Array(0), [], 500, 30).length, 0);
});

test('refusals name the function and the argument', () => {
    const refused = [
        ['arrays of two lengths', () => many.getBFR(sexes, bmis.subarray(1), 500, ages),
            RangeError, /^many\.getBFR: bmi has 9999 elements, sex has 10000$/],
        ['a fraction in a plain int array', () => many.getBFR([1, 2], [22, 23], 500, [30, 17.9]),
            RangeError, /^many\.getBFR: age\[1\] must be a 32-bit integer, got 17\.9$/],
        ['a text in a plain int array', () => many.getBFR([1, '2'], 22, 500, 30),
            RangeError, /^many\.getBFR: sex\[1\] must be a 32-bit integer, got "2"$/],
        ['beyond 32 bits in a Float64Array', () => many.getHeight(Float64Array.of(175, 2 ** 32 + 175)),
            RangeError, /^many\.getHeight: heightCm\[1\] must be a 32-bit integer, got 4294967471$/],
        ['NaN for an int number', () => many.getBFR(sexes, bmis, NaN, ages),
            RangeError, /^many\.getBFR: impedance must be a 32-bit integer, got NaN$/],
        ['an argument left out', () => many.getBFR(sexes, bmis, 500),
            TypeError, /^many\.getBFR takes 4 arguments and an optional out, got 3$/],
        ['out of the wrong type', () => many.getBMR(sexes, 70, 1.75, ages, 500, new Float64Array(n)),
            TypeError, /^many\.getBMR: out must be an Int32Array$/],
        ['out of the wrong length', () => many.getBFR(sexes, bmis, 500, ages, new Float64Array(3)),
            RangeError, /^many\.getBFR: out has 3 elements, sex has 10000$/],
        ['a BigInt in a double array', () => many.getBMI([70n], 1.75), TypeError, /BigInt/],
    ];
    for (const [what, call, type, message] of refused) {
        assert.throws(call, (error) => error instanceof type && message.test(error.message), what);
    }
});

test('ten million elements pass through the one block, and memory does not grow', () => {
    many.getBMI(70, 1.75);
    const before = manyModule.memoryBytes();
    const count = 10_000_000;
    const weights = Float64Array.from({ length: count }, (_, i) => 40 + (i % 900) / 10);
    const bmi = many.getBMI(weights, 1.75);
    assert.equal(manyModule.memoryBytes(), before);
    for (const i of [0, 4095, 4096, 5_000_001, count - 1]) {
        assert.ok(sameBits(bmi[i], quorin.getBMI(weights[i], 1.75)), `element ${i}`);
    }
});
