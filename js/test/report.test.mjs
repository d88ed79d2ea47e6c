// report() against the native `quorin report --json` for the same people:
// the same keys in the same order, every number the same bits, the same
// marks; and the same input refused.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { quorin, setting } from './package.mjs';
import { hexBits, sameBits } from './reference-vectors.mjs';

const tool = setting('QUORIN_TOOL');
const options = { sex: '--sex', age: '--age', heightCm: '--height', weightKg: '--weight', impedance: '--impedance', hydration: '--hydration' };

function runTool(person) {
    const args = ['report', '--json'];
    for (const [field, value] of Object.entries(person)) args.push(`${options[field]}=${String(value)}`);
    return spawnSync(tool, args, { encoding: 'utf8' });
}

// Same keys in the same order at every level; numbers compared by bits.
function assertSameReport(native, js, where) {
    assert.deepEqual(Object.keys(js), Object.keys(native), `${where}: keys`);
    for (const key of Object.keys(native)) {
        const [a, b] = [native[key], js[key]];
        if (a !== null && typeof a === 'object') {
            assertSameReport(a, b, `${where}.${key}`);
        } else if (typeof a === 'number') {
            assert.ok(sameBits(a, b), `${where}.${key}: got ${b} (d:${hexBits(b)}), native ${a} (d:${hexBits(a)})`);
        } else {
            assert.equal(b, a, `${where}.${key}`);
        }
    }
}

const people = [
    ['a child of 8 (age-gate defaults)', { sex: 'male', age: 8, heightCm: 128, weightKg: 26.4, impedance: 640 }],
    ['a 15-year-old (younger bands)', { sex: 'female', age: 15, heightCm: 164, weightKg: 52.3, impedance: 560 }],
    ['a 200 kg adult (at the bounds)', { sex: 'male', age: 45, heightCm: 180, weightKg: 200, impedance: 380 }],
    ['a man', { sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 }],
    ['a woman, hydration given', { sex: 'female', age: 52, heightCm: 163, weightKg: 61.7, impedance: 590, hydration: 72.5 }],
    ['a woman by sex code', { sex: 2, age: 27, heightCm: 170, weightKg: 58.05, impedance: 612 }],
];

test('report() is the native report, bit for bit', () => {
    for (const [who, person] of people) {
        const run = runTool(person);
        assert.equal(run.status, 0, `${who}: quorin exited ${run.status}: ${run.stderr}`);
        assertSameReport(JSON.parse(run.stdout), quorin.report(person), who);
    }
});

test('the marks say which figures are no estimate', () => {
    const child = quorin.report(people[0][1]);
    assert.equal(child.notes.body_fat_rate, 'age_gate');
    assert.equal(child.notes.body_age, 'age_gate');
    const heavy = quorin.report(people[2][1]);
    assert.equal(heavy.notes.body_fat_rate, 'upper_bound');
    assert.deepEqual(quorin.report(people[3][1]).notes, {});
});

const man = people[3][1];
const refused = [
    ['sex', 'x'], ['sex', 0], ['sex', 3], ['sex', undefined],
    ['age', -1], ['age', 151], ['age', 30.5], ['age', '30.5'],
    ['heightCm', 29], ['heightCm', 301], ['heightCm', 175.5],
    ['weightKg', 0], ['weightKg', 0.5], ['weightKg', -70], ['weightKg', 700.5], ['weightKg', NaN], ['weightKg', Infinity],
    ['impedance', 0], ['impedance', 10001], ['impedance', 500.5], ['impedance', 2 ** 32 + 500],
    ['hydration', 0], ['hydration', 100.5], ['hydration', NaN], ['hydration', -5],
];

test('input outside the ranges throws a RangeError naming the field, as the tool refuses it', () => {
    for (const [field, value] of refused) {
        const person = { ...man, [field]: value };
        assert.throws(() => quorin.report(person), (error) => {
            assert.ok(error instanceof RangeError, `${field} ${String(value)}: ${error}`);
            assert.match(error.message, new RegExp(`^report: ${field}: |^report: missing ${field}$`));
            assert.equal(error.refusals.length, 1);
            assert.equal(error.refusals[0].field, field);
            return true;
        }, `${field} = ${String(value)}`);
        if (value !== undefined && typeof value !== 'string') {
            const run = runTool(person);
            assert.equal(run.status, 2, `quorin accepts ${field} = ${String(value)}: ${run.stdout}`);
        }
    }
});

test('a measurement no person can have is refused with every reason, as the tool refuses it', () => {
    const person = { sex: 'female', age: 50, heightCm: 170, weightKg: 50, impedance: 3000 };
    assert.equal(runTool(person).status, 2);
    assert.throws(() => quorin.report(person), (error) => {
        assert.deepEqual(error.refusals.map((r) => [r.field, r.reason, r.check]),
            [['bmr_kcal', 'impossible_figure', ['sex', 'age', 'heightCm', 'weightKg', 'impedance']]]);
        assert.match(error.message, /check sex, age, heightCm, weightKg and impedance$/);
        return true;
    });
    // A host's labels word the same refusal; which inputs to check stays the core's.
    assert.throws(() => quorin.report({ ...person, heightCm: 300, weightKg: 1 }, { labels: { heightCm: 'Height', weightKg: 'Weight' } }), (error) => {
        assert.deepEqual(error.refusals.map((r) => [r.field, r.reason, r.check]), [['bmi', 'implausible_bmi', ['heightCm', 'weightKg']]]);
        assert.equal(error.message, 'report: the body-mass index of these height and weight is 0.1, outside 5 to 250: check Height and Weight');
        return true;
    });
    assert.throws(() => quorin.report({ ...person, age: 'x', weightKg: '1e1,5' }), (error) => {
        assert.equal(error.message, "report: age: 'x' is not a whole number; weightKg: '1e1,5' has a decimal comma; write a decimal point");
        return true;
    });
    assert.throws(() => quorin.report(null), TypeError);
    assert.throws(() => quorin.report(), TypeError);
});

test('every field outside its range is refused at once, in field order', () => {
    assert.throws(() => quorin.report({ sex: 'x', age: 200, heightCm: 5, weightKg: 0, impedance: 500 }), (error) => {
        assert.match(error.message, /^report: sex: 'x' is not male/);
        assert.deepEqual(error.refusals.map(({ field, reason }) => ({ field, reason })), [
            { field: 'sex', reason: 'not_a_sex' },
            { field: 'age', reason: 'out_of_range' },
            { field: 'heightCm', reason: 'out_of_range' },
            { field: 'weightKg', reason: 'out_of_range' },
        ]);
        assert.equal(error.refusals[1].message, 'age: 200 is out of range (accepted: 0 to 150 years, whole numbers)');
        return true;
    });
});

test('the edges of the ranges are accepted', () => {
    for (const person of [
        { ...man, age: 0 }, { ...man, age: 150 }, { ...man, heightCm: 300 }, { ...man, impedance: 1 },
        { ...man, hydration: 100 }, { ...man, age: -0 }, { ...man, age: 30.0, heightCm: '175', weightKg: '70.' },
        // a whole number written with a point, as a spreadsheet or pandas writes it
        { ...man, age: '30.0', heightCm: '175.0' },
        // a child below the metabolic rate's gate, at the other ends
        { ...man, age: 3, heightCm: 30, weightKg: 1, impedance: 10000 },
        { ...man, heightCm: 200, weightKg: 700, impedance: 10000 },
    ]) {
        const run = runTool(person);
        assert.equal(run.status, 0, `quorin: ${run.stderr}`);
        assertSameReport(JSON.parse(run.stdout), quorin.report(person), JSON.stringify(person));
    }
});
