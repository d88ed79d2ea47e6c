// The tarball in a CommonJS project: require() gives init() and `ready`,
// which load the package and resolve to the exports that import gives (the
// same bits); a TypeScript project compiled to CommonJS by tsc --strict,
// under the module settings people use, type-checks only what then runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setting, quorin } from './package.mjs';
import { hexBits } from './reference-vectors.mjs';

let project;

before(() => {
    project = mkdtempSync(join(tmpdir(), 'quorin-cjs-'));
    // No "type": the project's .js files are CommonJS.
    writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'app', private: true }));
    execFileSync(setting('QUORIN_NPM'),
        ['install', '--offline', '--no-audit', '--no-fund', '--silent', setting('QUORIN_JS_TARBALL')],
        { cwd: project, stdio: 'inherit' });
});

after(() => {
    if (project) rmSync(project, { recursive: true, force: true });
});

const run = (file) => JSON.parse(execFileSync(process.execPath, [file], { cwd: project, encoding: 'utf8' }));

// What each project prints: the bits of a chain of calls and of a report's figure.
const height = quorin.getHeight(175);
const bmi = quorin.getBMI(70, height);
const expected = [hexBits(bmi), hexBits(quorin.getBFR(1, bmi, 500, 30)), quorin.getBMR(1, 70, height, 30, 500),
    hexBits(quorin.report({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 }).body_fat_rate)];

// hexBits, as JavaScript and as TypeScript.
const bits = (type = '') => `
const scratch = new DataView(new ArrayBuffer(8));
function hexBits(x${type}) {
    scratch.setFloat64(0, x);
    return [0, 4].map((at) => scratch.getUint32(at).toString(16).padStart(8, '0')).join('');
}`;

test('require() loads nothing it cannot wait for, and init() gives the exports', () => {
    writeFileSync(join(project, 'app.js'), `${bits()}
const entry = require('algorithm-quorin');
if (Object.keys(entry).sort().join() !== 'init,ready') throw new Error('exports: ' + Object.keys(entry));
if (entry.ready !== entry.init()) throw new Error('ready is not the promise init() gives');
entry.init().then((q) => {
    const bmi = q.getBMI(70, q.getHeight(175));
    const r = q.report({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 });
    console.log(JSON.stringify([hexBits(bmi), hexBits(q.getBFR(1, bmi, 500, 30)), q.getBMR(1, 70, q.getHeight(175), 30, 500),
        hexBits(r.body_fat_rate)]));
});
`);
    assert.deepEqual(run('app.js'), expected);
});

// tsc --init's module setting (commonjs, resolving as Node 10 did: "main"
// and "types") and Node's own (nodenext: "exports", its "require" branch).
for (const module of ['commonjs', 'nodenext']) {
    test(`a TypeScript CommonJS project (--module ${module}) type-checks what runs`, () => {
        const dir = `ts-${module}`;
        writeFileSync(join(project, `${dir}.ts`), `${bits(': number')}
import * as entry from 'algorithm-quorin';
import { init, type Report } from 'algorithm-quorin';

// Nothing is callable before the package is loaded: the call is refused here,
// where at run time it would throw.
export function tooEarly(): number {
    // @ts-expect-error: the functions come from init()
    return entry.getBMI(70, 1.75);
}

async function main(): Promise<void> {
    const q = await init();
    const bmi: number = q.getBMI(70, q.getHeight(175));
    const r: Report = q.report({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 });
    const fat: number | null = r.body_fat_rate;
    const same = (await entry.ready) === q;
    if (!same) throw new Error('ready and init() differ');
    console.log(JSON.stringify([hexBits(bmi), hexBits(q.getBFR(1, bmi, 500, 30)), q.getBMR(1, 70, q.getHeight(175), 30, 500),
        hexBits(fat ?? NaN)]));
}
void main();
`);
        execFileSync(setting('QUORIN_TSC'),
            ['--strict', '--target', 'es2022', '--module', module, '--outDir', dir, `${dir}.ts`],
            { cwd: project, stdio: 'inherit' });
        assert.deepEqual(run(join(dir, `${dir}.js`)), expected);
    });
}
