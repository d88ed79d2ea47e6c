// many.report: the report core over columns, row for row what report()
// gives, for the shared report cases (texts) and for a population of
// numbers over several of the module's blocks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { jsKeys, measurementOf, quorin, setting } from './package.mjs';
import { sameBits } from './reference-vectors.mjs';

const { many, report, reportDescription } = quorin;
const figureKeys = reportDescription.figures.map((f) => f.key);

// Row i of the columns against report() of the same row.
function assertRow(columns, i, row, options) {
    let want;
    try {
        want = report(row, options);
    } catch (error) {
        assert.ok(error.refusals, String(error));
        assert.equal(columns.accepted[i], 0, `row ${i}: report() refuses it`);
        const refused = columns.refused.find((r) => r.row === i);
        assert.deepEqual(refused?.refusals, error.refusals, `row ${i}`);
        for (const key of figureKeys) assert.ok(Number.isNaN(columns.figures[key][i]), `row ${i} ${key}`);
        return;
    }
    assert.equal(columns.accepted[i], 1, `row ${i}: report() accepts it`);
    for (const key of figureKeys) {
        const got = columns.figures[key][i];
        assert.ok(want[key] === null ? !Number.isFinite(got) : sameBits(want[key], got), `row ${i} ${key}: ${got} against ${want[key]}`);
        assert.equal(columns.markNames[columns.marks[key][i]], want.notes[key], `row ${i} ${key}'s mark`);
    }
}

test('the shared report cases, as columns of texts, give what report() gives', () => {
    const { cases } = JSON.parse(readFileSync(setting('QUORIN_REPORT_CASES'), 'utf8'));
    const rows = cases.map((c) => measurementOf(c.input));
    const columns = Object.fromEntries(Object.values(jsKeys).map((key) => [key, rows.map((r) => r[key])]));
    const result = many.report(columns);
    assert.equal(result.length, cases.length);
    rows.forEach((row, i) => assertRow(result, i, row));
    assert.deepEqual(result.refused.map((r) => r.row), cases.flatMap((c, i) => (c.accepted ? [] : [i])));
});

test('a population of numbers over several blocks gives, row for row, what report() gives', () => {
    // Children (marked figures), adults, heights and weights no person has
    // (refused body-mass index), an impedance out of range, a sex code 3.
    const n = 9000;
    const at = (i, values) => values[i % values.length];
    const columns = {
        sex: Int32Array.from({ length: n }, (_, i) => (i % 997 === 0 ? 3 : 1 + (i % 2))),
        age: Int32Array.from({ length: n }, (_, i) => 6 + (i % 90)),
        heightCm: Int32Array.from({ length: n }, (_, i) => at(i, [150, 163, 175, 188, 60])),
        weightKg: Float64Array.from({ length: n }, (_, i) => 30 + (i % 1201) / 10),
        impedance: Int32Array.from({ length: n }, (_, i) => (i % 1009 === 0 ? 5 : 300 + (i % 500))),
        hydration: 73.2,
    };
    const result = many.report(columns);
    assert.ok(result.refused.length > 0 && result.refused.length < n / 2, `${result.refused.length} refused`);
    assert.ok(figureKeys.some((key) => result.marks[key].some((m) => m !== 0)), 'no figure is marked');
    for (let i = 0; i < n; i++) {
        const row = Object.fromEntries(Object.entries(columns).map(([key, v]) => [key, typeof v === 'number' ? v : v[i]]));
        assertRow(result, i, row);
    }
});

test('texts, holes and one value for every row mix with numbers, and messages use the labels', () => {
    const columns = { sex: ['male', 2, 'F', 1], age: [30, '50', 41, undefined], heightCm: 175, weightKg: [70, 61.7, '64,5', 80], impedance: 500 };
    const options = { decimalComma: true, labels: { age: 'Age' } };
    const result = many.report(columns, options);
    for (let i = 0; i < 4; i++) {
        const row = Object.fromEntries(Object.entries(columns).map(([key, v]) => [key, Array.isArray(v) ? v[i] : v]));
        assertRow(result, i, row, options);
    }
    assert.equal(result.refused[0].refusals[0].message, 'missing Age');
});

test('columns of two lengths are refused, naming both', () => {
    assert.throws(() => many.report({ sex: [1, 2], age: [30], heightCm: 175, weightKg: 70, impedance: 500 }),
        { name: 'RangeError', message: 'many.report: age has 1 rows, sex has 2' });
    assert.throws(() => many.report(null), TypeError);
});
