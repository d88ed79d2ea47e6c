// The shared report cases (tests/reference/report-cases.json) against the
// package: the same figures bit for bit, notes and shown lines for every
// accepted case, the same refusals (input or figure, and reason) for every
// refused one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { jsKeys, measurementOf, quorin, setting } from './package.mjs';
import { sameBits } from './reference-vectors.mjs';

const { cases } = JSON.parse(readFileSync(setting('QUORIN_REPORT_CASES'), 'utf8'));

for (const c of cases) {
    test(c.name, () => {
        const given = measurementOf(c.input);
        if (!c.accepted) {
            assert.throws(() => quorin.report(given), (error) => {
                assert.ok(error instanceof RangeError);
                const want = c.refusals.map(({ field, reason }) => ({ field: jsKeys[field] ?? field, reason }));
                assert.deepEqual(error.refusals.map(({ field, reason }) => ({ field, reason })), want);
                c.refusals.forEach(({ message_end: end }, i) => {
                    if (end !== undefined) assert.ok(error.refusals[i].message.endsWith(end), `${error.refusals[i].message} does not end ${end}`);
                });
                return true;
            });
            return;
        }
        const { report, figures, table } = quorin.reportDisplay(given);
        assert.deepEqual(report.input, c.reported_input);
        assert.deepEqual(Object.keys(report).slice(1, -1), Object.keys(c.figures));
        for (const [key, text] of Object.entries(c.figures)) {
            const want = text === 'null' ? null : Number(text);
            assert.ok(want === null ? report[key] === null : sameBits(report[key], want), `${key}: ${report[key]} against ${text}`);
        }
        assert.deepEqual(report.notes, c.notes);
        assert.deepEqual(Object.keys(report.notes), Object.keys(c.notes));
        assert.deepEqual(table.split('\n').slice(0, -1), c.lines);
        assert.equal(figures.length, c.lines.length);
    });
}
