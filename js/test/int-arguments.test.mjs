// An int parameter takes exactly the 32-bit integers. Anything else throws a
// RangeError naming the function and the parameter, where WebAssembly would
// silently wrap (2 ** 32 + 30 to 30) or truncate (17.9 to 17). Every int
// parameter of every export is tried with every refused value.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { binding, declaredExports, quorin } from './package.mjs';

const refused = [
    ['wraps to 30 in WebAssembly', 2 ** 32 + 30],
    ['one above the int range', 2 ** 31],
    ['one below the int range', -(2 ** 31) - 1],
    ['a fraction', 17.9],
    ['NaN', NaN],
    ['+infinity', Infinity],
    ['-infinity', -Infinity],
    ['a numeric string', '30'],
    ['a BigInt', 30n],
    ['a boolean', true],
    ['null', null],
    ['left out', undefined],
    ['an object', { valueOf: () => 30 }],
];

// Arguments every export accepts: 1 for an int, 1.5 for a double.
const valid = (params) => params.map((p) => (p.type === 'int' ? 1 : 1.5));

test('each int parameter refuses what is not a 32-bit integer', () => {
    for (const { name, params } of declaredExports()) {
        params.forEach((param, index) => {
            if (param.type !== 'int') return;
            for (const [what, value] of refused) {
                const args = valid(params);
                args[index] = value;
                assert.throws(() => quorin[name](...args), (error) => {
                    assert.ok(error instanceof RangeError, `${name} ${param.name} ${what}: ${error}`);
                    assert.match(error.message, new RegExp(`^${name}: ${param.name} must be a 32-bit integer`));
                    return true;
                }, `${name}(${param.name} = ${what})`);
            }
        });
    }
});

test('the ends of the int range, and -0, reach the module unchanged', () => {
    for (const { name, params } of declaredExports()) {
        params.forEach((param, index) => {
            if (param.type !== 'int') return;
            for (const value of [-(2 ** 31), 2 ** 31 - 1, -0, 0]) {
                const args = valid(params);
                args[index] = value;
                assert.ok(Object.is(quorin[name](...args), binding.raw[name](...args)), `${name} ${param.name} ${value}`);
            }
        });
    }
});

test('a double parameter is not an int parameter', () => {
    // getBMI(70.5, 1.755): both doubles, no check.
    assert.equal(quorin.getBMI(70.5, 1.755), binding.raw.getBMI(70.5, 1.755));
    assert.equal(quorin.getHeight(175), 1.75);
});
