// Every reference vector through the package's functions, bit for bit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { quorin, setting } from './package.mjs';
import { checkVectors } from './reference-vectors.mjs';

test('every reference vector gives the native bits through WebAssembly', () => {
    const { calls, failed, failures } = checkVectors(readFileSync(setting('QUORIN_VECTORS'), 'utf8'), quorin);
    assert.ok(calls > 0, 'the vector file holds no call');
    assert.equal(failed, 0, `${failed} of ${calls} calls differ:\n${failures.join('\n')}`);
});
