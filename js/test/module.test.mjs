// The .wasm itself, loaded with the plain WebAssembly API: it imports
// nothing and exports the listed functions, each with its parameter
// count, and the memory, nothing else.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { declaredExports, packageDir, quorin } from './package.mjs';

const module = new WebAssembly.Module(readFileSync(join(packageDir, 'algorithm-quorin.wasm')));
const declared = declaredExports();

test('the module imports nothing', () => {
    assert.deepEqual(WebAssembly.Module.imports(module), []);
});

test('the module exports the listed functions and its memory, nothing else', () => {
    const exported = WebAssembly.Module.exports(module).map(({ name, kind }) => `${kind} ${name}`);
    const expected = ['memory memory', ...declared.map(({ name }) => `function ${name}`)];
    assert.deepEqual(exported.sort(), expected.sort());
});

test('each function takes its declared parameters, in the module and in the package', async () => {
    const instance = await WebAssembly.instantiate(module, {});
    for (const { name, params } of declared) {
        assert.equal(instance.exports[name].length, params.length, `wasm ${name}`);
        assert.equal(quorin[name].length, params.length, `package ${name}`);
        assert.equal(quorin[name].name, name);
    }
});
