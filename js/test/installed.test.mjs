// The tarball as a user gets it: npm install into an empty project, then
// imported by its name (package.json "exports") from a script, and
// type-checked through its "types" by the pinned TypeScript.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setting } from './package.mjs';

let project;

before(() => {
    project = mkdtempSync(join(tmpdir(), 'quorin-npm-'));
    writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'app', private: true, type: 'module' }));
    execFileSync(setting('QUORIN_NPM'),
        ['install', '--offline', '--no-audit', '--no-fund', '--silent', setting('QUORIN_JS_TARBALL')],
        { cwd: project, stdio: 'inherit' });
});

after(() => {
    if (project) rmSync(project, { recursive: true, force: true });
});

test('imported by name, the package gives the figures and the report', () => {
    writeFileSync(join(project, 'app.js'), `
import * as quorin from 'algorithm-quorin';
import { getHeight, getBMI, getBFR, many, report, init, ready } from 'algorithm-quorin';
if ((await init()) !== quorin || (await ready) !== quorin) throw new Error('init() is not the exports');
const height = getHeight(175);
const bmi = getBMI(70, height);
const fat = getBFR(1, bmi, 500, 30);
const r = report({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 });
const fats = many.getBFR([1], [bmi], 500, 30);
console.log(JSON.stringify([height, bmi, fat, r.body_fat_rate, Object.keys(r).at(-1), fats[0]]));
`);
    const out = execFileSync(process.execPath, ['app.js'], { cwd: project, encoding: 'utf8' });
    assert.deepEqual(JSON.parse(out), [1.75, 22.8, 17.7125716109557, 17.7125716109557, 'notes', 17.7125716109557]);
});

// Each page's JavaScript, block by block, as a user runs it: a block that
// requires the package as CommonJS, the others as ES modules.
for (const page of ['README.md', 'docs/javascript.md']) {
    test(`${page}'s examples run as a user runs them`, () => {
        const text = readFileSync(fileURLToPath(new URL(`../../${page}`, import.meta.url)), 'utf8');
        const blocks = [...text.matchAll(/^```js\n(.*?)^```$/gms)].map((m) => m[1]);
        assert.ok(blocks.length > 0, `${page} shows no JavaScript`);
        blocks.forEach((block, n) => {
            const file = `${page.replace(/\W/g, '-')}-${n}.${/\brequire\(/.test(block) ? 'cjs' : 'mjs'}`;
            writeFileSync(join(project, file), block);
            execFileSync(process.execPath, [file], { cwd: project, encoding: 'utf8' });
        });
    });
}

test('the declarations type-check a strict TypeScript user', () => {
    writeFileSync(join(project, 'app.ts'), `
import { batchCsv, getBodyAge, init, many, report, reportDescription, readHistory, shownNumber, type Report, type FigureKey, type HistoryRow } from 'algorithm-quorin';
const age: number = getBodyAge(30, 22.8, 1);
const loaded: typeof report = (await init()).report;
const r: Report = report({ sex: 'female', age, heightCm: 163, weightKg: 61.7, impedance: 590 });
const key: FigureKey = reportDescription.figures[0].key;
const fat: number | null = r.body_fat_rate;
const mark: string | undefined = r.notes[key];
// @ts-expect-error: the impedance is required
report({ sex: 'male', age: 30, heightCm: 175, weightKg: 70 });
const shown: string = shownNumber(33.25, 1);
const fats: Float64Array = many.getBFR(Int32Array.of(1, 2), [22.8, 24.1], 500, 30);
const ages: Int32Array = many.getBodyAge([30, 40], fats, 1, new Int32Array(2));
// @ts-expect-error: an int result goes to an Int32Array
many.getBMR(1, 70, 1.75, 30, 500, new Float64Array(1));
const columns = many.report({ sex: [1, 'female'], age: Int32Array.of(30, 50), heightCm: 175, weightKg: [70, 61.7], impedance: 500 });
const bmis: Float64Array = columns.figures.bmi;
console.log(ages, bmis, columns.refused.length, loaded);
const rows = readHistory('sex,age,height_cm,weight_kg,impedance\\nmale,30,175,70,500\\n').rows;
console.log(fat, mark, r.input.height_cm, shown, rows[0].report?.bmi, rows[0].problem);
const weighings: ReadonlyArray<HistoryRow> = readHistory('date;weight_lb;impedance\\n2024-03-05;155,4;\\n',
    { sex: 'male', age: 30, heightCm: 175, birthDate: '1990-01-01', fillIn: true, datesRequired: true, labels: { sex: 'Sex' } }).rows;
const kind: 'reported' | 'weighing' | 'refused' = weighings[0].kind;
const when: number | undefined = weighings[0].date?.unixMs;
const impedance: number | null | undefined = weighings[0].report?.input.impedance_ohm;
// @ts-expect-error: a weighing has no metabolic rate
const bmr: number = weighings[0].report!.bmr_kcal;
// @ts-expect-error: kilograms or pounds only
readHistory('', { weightUnit: 'stone' });
const written: Uint8Array = batchCsv('date,weight,impedance\\n2024-03-05,155.4,500\\n', { sex: 'male', age: 30, heightCm: 175, weightUnit: 'lb' });
console.log(kind, when, impedance, bmr, weighings[0].warning, written.length);
`);
    execFileSync(setting('QUORIN_TSC'),
        ['--noEmit', '--strict', '--target', 'es2022', '--module', 'nodenext', '--moduleResolution', 'nodenext', 'app.ts'],
        { cwd: project, stdio: 'inherit' });
});
