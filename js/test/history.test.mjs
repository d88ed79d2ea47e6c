// Histories through the package: every shared history file
// (tests/reference/history-cases.json) through readHistory, each row's
// kind, reason, warning and figures (bit for bit those of report() for the
// row's measurement) and the dialect as the table says, and through
// batchCsv, byte for byte what the native `quorin batch --replace-figures`
// writes with the same options; then what only the package's options do:
// a profile that fills in what a file lacks, dates required, each row's
// date, the profile's labels in messages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { measurementOf, quorin, setting } from './package.mjs';
import { hexBits, sameBits } from './reference-vectors.mjs';

const { cases } = JSON.parse(readFileSync(setting('QUORIN_HISTORY_CASES'), 'utf8'));
const tool = setting('QUORIN_TOOL');

// The table's options as readHistory's, and as the tool's.
const optionKeys = { sex: 'sex', age: 'age', height_cm: 'heightCm', birth_date: 'birthDate', weight_unit: 'weightUnit', delimiter: 'delimiter' };
const toolOptions = { sex: '--sex', age: '--age', height_cm: '--height', birth_date: '--birth-date', weight_unit: '--weight-unit', delimiter: '--delimiter' };
const needsNoImpedance = new Set(['height_m', 'bmi', 'body_age']);

const bytesOf = (c) => new Uint8Array(c.file_base64 !== undefined ? Buffer.from(c.file_base64, 'base64') : Buffer.from(c.file));
const optionsOf = (c) => Object.fromEntries(Object.entries(c.options ?? {}).map(([key, value]) => [optionKeys[key], value]));

// The same keys in the same order at every level; numbers by their bits.
function assertSame(got, want, where) {
    assert.deepEqual(Object.keys(got), Object.keys(want), `${where}: keys`);
    for (const [key, value] of Object.entries(want)) {
        if (typeof value === 'number') {
            assert.ok(sameBits(value, got[key]), `${where}.${key}: ${got[key]} (d:${hexBits(got[key])}), want ${value} (d:${hexBits(value)})`);
        } else if (value !== null && typeof value === 'object') {
            assertSame(got[key], value, `${where}.${key}`);
        } else {
            assert.equal(got[key], value, `${where}.${key}`);
        }
    }
}

// What a weighing's report is: the report with any impedance, only the
// figures that need none kept, the impedance not measured.
function weighingOf(full) {
    const figures = Object.fromEntries(Object.entries(full).map(([key, value]) =>
        [key, key === 'input' || key === 'notes' || needsNoImpedance.has(key) ? value : null]));
    const kept = Object.entries(full.notes).filter(([key]) => needsNoImpedance.has(key));
    return {
        ...figures,
        input: { ...full.input, impedance_ohm: null },
        notes: { impedance_ohm: 'not_measured', ...Object.fromEntries(kept) },
    };
}

function nativeBatch(c) {
    const dir = mkdtempSync(join(tmpdir(), 'quorin-history-'));
    try {
        const file = join(dir, 'in.csv');
        writeFileSync(file, bytesOf(c));
        const options = Object.entries(c.options ?? {}).flatMap(([key, value]) => [toolOptions[key], value]);
        return spawnSync(tool, ['batch', '--quiet', '--replace-figures', ...options, file]);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

for (const c of cases) {
    test(`the shared history file: ${c.name}`, () => {
        const bytes = bytesOf(c);
        const options = optionsOf(c);
        const native = nativeBatch(c);
        if (c.problem !== undefined) {
            for (const read of [quorin.readHistory, quorin.batchCsv]) {
                assert.throws(() => read(bytes, options), (error) => {
                    assert.ok(error instanceof RangeError, String(error));
                    assert.ok(error.message.includes(c.problem), `${error.message} lacks ${c.problem}`);
                    return true;
                });
            }
            assert.equal(native.status, 2, String(native.stderr));
            return;
        }
        const history = quorin.readHistory(bytes, options);
        assert.equal(history.dialect, c.dialect);
        assert.deepEqual(history.rows.map((r) => [r.line, r.kind]), c.rows.map((r) => [r.line, r.kind]));
        history.rows.forEach((row, i) => {
            const want = c.rows[i];
            const where = `line ${row.line}`;
            assert.equal(row.warning, want.warning, where);
            if (want.kind === 'refused') {
                assert.ok(row.problem.startsWith(want.why), `${where}: ${row.problem} does not start with ${want.why}`);
                assert.equal(row.report, undefined, where);
                return;
            }
            assert.equal(row.problem, undefined, where);
            if (want.kind === 'reported') {
                assertSame(row.report, quorin.report(measurementOf(want.input)), where);
            } else {
                const full = quorin.report(measurementOf({ ...want.input, impedance_ohm: '500' }));
                assertSame(row.report, weighingOf(full), where);
            }
        });
        assert.equal(native.status, c.rows.some((r) => r.kind === 'refused') ? 1 : 0, String(native.stderr));
        assert.ok(Buffer.from(quorin.batchCsv(bytes, options)).equals(native.stdout), 'batchCsv differs from quorin batch');
    });
}

// A form's values, offered for any file.
const form = { sex: 'female', age: '41', heightCm: '163', fillIn: true };

test('a profile that fills in takes only what the file has no column for, a birth date before an age', () => {
    // [header and row, options, the profile taken, the row's sex, age, height]
    const table = [
        ['sex,age,height_cm,weight_kg,impedance\nmale,30,175,70,500', form, [], ['male', 30, 175]],
        ['sex,weight_kg,impedance\nmale,70,500', form, ['age', 'heightCm'], ['male', 41, 163]],
        ['Height_CM,weight_kg,impedance\n175,70,500', form, ['sex', 'age'], ['female', 41, 175]],
        ['date,weight_kg,impedance\n2024-03-05,70,500', { ...form, birthDate: '1990-03-06' }, ['sex', 'heightCm', 'birthDate'], ['female', 33, 163]],
        ['date,age,weight_kg,impedance\n2024-03-05,30,70,500', { ...form, birthDate: '1990-03-06' }, ['sex', 'heightCm'], ['female', 30, 163]],
        // A form's field left blank gives nothing.
        ['date,weight_kg,impedance\n2024-03-05,70,500', { ...form, age: '', birthDate: '1990-03-05' }, ['sex', 'heightCm', 'birthDate'], ['female', 34, 163]],
        ['date;weight_kg;impedance\n2024-03-05;70,5;500', { ...form, age: ' ' }, null, null],
    ];
    for (const [text, options, taken, person] of table) {
        if (taken === null) {
            assert.throws(() => quorin.readHistory(text, options), (error) => {
                assert.match(error.message, /^line 1: no column 'age' in the header/);
                assert.deepEqual(error.lacking, ['age']);
                return true;
            }, text);
            continue;
        }
        const history = quorin.readHistory(text, options);
        assert.deepEqual(history.profile, taken, text);
        const { input } = history.rows[0].report;
        assert.deepEqual([input.sex, input.age, input.height_cm], person, text);
    }
});

test('without fillIn a column and the profile for one input are refused; lacking names what neither gives', () => {
    const file = 'sex,weight_kg,impedance\nmale,70,500\n';
    assert.throws(() => quorin.readHistory(file, { sex: 'male', age: 30, heightCm: 175 }), (error) => {
        assert.equal(error.message, "line 1: column 'sex' and sex both give the sex: give one");
        assert.deepEqual(error.lacking, []);
        return true;
    });
    assert.throws(() => quorin.readHistory(file), (error) => {
        assert.match(error.message, /^line 1: no columns 'age', 'height_cm' in the header/);
        assert.deepEqual(error.lacking, ['age', 'heightCm']);
        return true;
    });
    // A file that cannot be read at all lacks nothing of the profile's.
    assert.throws(() => quorin.readHistory(new Uint8Array([0xff, 0xfe, 0x73, 0x00, 0x65, 0x00])), (error) => {
        assert.match(error.message, /UTF-16/);
        assert.deepEqual(error.lacking, []);
        return true;
    });
});

test('the profile\'s inputs are named in messages by the labels given', () => {
    const labels = { sex: 'Sex', age: 'Age', heightCm: 'Height', birthDate: 'Birth date' };
    const file = 'date,weight_kg,impedance\n2024-03-05,70,500\n';
    for (const [options, message] of [
        [{ sex: 'x', age: 30, heightCm: 175 }, "line 1: Sex: 'x' is not male, female, m, f, 1 or 2"],
        [{ sex: 'male', age: '3O', heightCm: 175 }, "line 1: Age: '3O' is not a whole number"],
        [{ sex: 'male', age: 30, heightCm: 175, birthDate: '1990-01-01' }, 'line 1: Age and Birth date both give the age: give one'],
        [{ sex: 'male', birthDate: '1990-02-30', heightCm: 175 }, "line 1: Birth date: '1990-02-30' names no real day or time"],
    ]) {
        assert.throws(() => quorin.readHistory(file, { ...options, labels }), (error) => {
            assert.equal(error.message, message);
            return true;
        });
    }
});

test('each row\'s date as written and its instant; datesRequired refuses a row without a readable one', () => {
    // [date text, the parts, the instant]
    const dates = [
        ['2024-03-05', [2024, 3, 5, 0, 0, 0, 0, false, false, 0], Date.UTC(2024, 2, 5)],
        ['2024-03-05 07:12', [2024, 3, 5, 7, 12, 0, 0, true, false, 0], Date.UTC(2024, 2, 5, 7, 12)],
        ['2024-03-06T07:12:00+0100', [2024, 3, 6, 7, 12, 0, 0, true, true, 60], Date.UTC(2024, 2, 6, 6, 12)],
        ['2024-03-07T07:12-05', [2024, 3, 7, 7, 12, 0, 0, true, true, -300], Date.UTC(2024, 2, 7, 12, 12)],
        ['2024-03-08T07:12:30.5Z', [2024, 3, 8, 7, 12, 30, 500, true, true, 0], Date.UTC(2024, 2, 8, 7, 12, 30, 500)],
        ['0099-12-31T23:59:59.999+14:00', [99, 12, 31, 23, 59, 59, 999, true, true, 840], Date.parse('0099-12-31T09:59:59.999Z')],
    ];
    const parts = ['year', 'month', 'day', 'hour', 'minute', 'second', 'millisecond', 'hasTime', 'hasZone', 'offsetMinutes'];
    for (const column of ['date', 'Datetime', 'timestamp']) {
        const text = [`sex,age,height_cm,weight_kg,impedance,${column}`, ...dates.map(([d]) => `male,30,175,70,500,${d}`), 'male,30,175,70,500,someday'].join('\n');
        const history = quorin.readHistory(text);
        assert.equal(history.dateColumn, column);
        dates.forEach(([written, want, instant], i) => {
            const { date } = history.rows[i];
            assert.deepEqual(parts.map((p) => date[p]), want, written);
            assert.equal(date.unixMs, instant, written);
        });
        const last = history.rows[dates.length];
        assert.deepEqual([last.kind, last.date], ['reported', undefined]);
        const required = quorin.readHistory(text, { datesRequired: true }).rows[dates.length];
        assert.equal(required.kind, 'refused');
        assert.match(required.problem, new RegExp(`^${column}: 'someday' is not a date written as YYYY-MM-DD`));
        // batch writes every row it reports: the download has no dates to need.
        const written = new TextDecoder().decode(quorin.batchCsv(text, { datesRequired: true })).trimEnd().split('\n');
        assert.equal(written.length, 1 + dates.length + 1);
    }
    // Without a date column the header itself is refused; the download,
    // needing no dates, is written.
    const undated = 'sex,age,height_cm,weight_kg,impedance\nmale,30,175,70,500\n';
    assert.throws(() => quorin.readHistory(undated, { datesRequired: true }), (error) => error instanceof RangeError &&
        error.message === "line 1: no column 'date' in the header (a history needs the date of each row: date, datetime or timestamp)");
    assert.equal(quorin.readHistory(undated).dateColumn, null);
    assert.equal(new TextDecoder().decode(quorin.batchCsv(undated, { datesRequired: true })).split('\n').length, 3);
});

test('the delimiter given in place of the one found, and the options refused', () => {
    const semicolons = 'sex;age;height_cm;weight_kg;impedance\nmale;30;175;70,5;500\n';
    assert.equal(quorin.readHistory(semicolons, { delimiter: ';' }).dialect, "delimiter ';' (given), decimal commas");
    const tabs = semicolons.replaceAll(';', '\t');
    assert.equal(quorin.readHistory(tabs, { delimiter: 'tab' }).rows[0].report.input.weight_kg, 70.5);
    assert.throws(() => quorin.readHistory(semicolons, { delimiter: ',' }), (error) => {
        assert.match(error.message, /; is it delimited by ';'\? leave the delimiter out and it is found from the header$/);
        return true;
    });
    for (const [options, pattern] of [
        [{ delimiter: '|' }, /^readHistory: delimiter must be ',', ';' or tab/],
        [{ weightUnit: 'stone' }, /^readHistory: weightUnit must be 'kg' or 'lb', got "stone"$/],
    ]) {
        assert.throws(() => quorin.readHistory(semicolons, options), (error) => error instanceof RangeError && pattern.test(error.message));
    }
    assert.throws(() => quorin.readHistory(semicolons, null), TypeError);
    assert.throws(() => quorin.batchCsv(semicolons, { weightUnit: 'g' }), /^RangeError: batchCsv: weightUnit/);
});

test('openHistory reads a block of rows at a time, as columns, with the people of a person column', async () => {
    // More rows than a block holds, two people, a refused row and a weighing.
    const lines = ['date,name,sex,age,height_cm,weight_kg,impedance'];
    const count = 10000;
    for (let i = 0; i < count; i++) {
        const day = new Date(Date.UTC(2000, 0, 1) + i * 3600000).toISOString().slice(0, 16);
        const impedance = i === 7 ? '' : i === 9 ? 'x' : String(500 + (i % 9));
        lines.push(`${day}Z,${i % 3 ? 'Ann' : 'Ben'},female,40,165,${60 + (i % 10) / 10},${impedance}`);
    }
    const text = `${lines.join('\n')}\n`;
    const whole = quorin.readHistory(text);
    for (const input of [text, new Blob([text])]) {
        const opened = quorin.openHistory(input);
        const history = input instanceof Blob ? await opened : opened;
        assert.deepEqual([history.personColumn, history.dateColumn, history.bytes, history.dialect], ['name', 'date', text.length, null]);
        let [r, blocks, done] = [0, 0, 0];
        for (let block = history.next(); block; block = history.next()) {
            blocks++;
            assert.ok(history.bytesDone() > done && history.bytesDone() <= text.length);
            done = history.bytesDone();
            const fat = block.figure('body_fat_rate');
            for (let k = 0; k < block.count; k++, r++) {
                const row = whole.rows[r];
                assert.equal(['reported', 'weighing', 'refused'][block.kind[k]], row.kind);
                assert.equal(block.line[k], row.line);
                assert.equal(block.unixMs[k], row.date.unixMs);
                assert.equal(history.people()[block.person[k]], row.fields.name);
                if (row.kind === 'refused') assert.equal(block.problem(k), row.problem);
                else assert.ok(sameBits(fat[k], row.report.body_fat_rate ?? NaN), `row ${r}`);
            }
        }
        assert.deepEqual([r, blocks > 1, history.people(), history.dialect], [count, true, ['Ben', 'Ann'], "delimiter ',' (found from the header)"]);
        history.close();
    }
    // One history open at a time: opening another closes the first.
    const first = quorin.openHistory(text);
    quorin.openHistory(text).close();
    assert.throws(() => first.next(), /another history was opened since/);
});
