// A text reaches the report core as it was given, by every route of the
// package (report, many.report, a history's profile): the core alone
// decides what is a blank, what is absent and what is not text. The texts
// here are those where JavaScript's own idea of white space (trim, \s)
// and the core's part: a line break, a vertical tab, a line separator, an
// ogham space mark, U+0085; and a lone surrogate, which no encoding holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { quorin } from './package.mjs';

const person = { sex: 'male', age: '30', heightCm: '175', weightKg: '70', impedance: '500' };

// [the weight as given, the message's end]
const refused = [
    ['70\n', "'70\\x0a' is not a number"],
    ['70\r', "'70\\x0d' is not a number"],
    ['\v70', "'\\x0b70' is not a number"],
    ['70\f', "'70\\x0c' is not a number"],
    ['\u2028 70', "'<line separator> 70' is not a number"],
    ['70\u0085', "'70<U+0085>' is not a number"],
    ['\u168070', "'\u168070' is not a number"],
    ['7\ud8000', "'7\\xed\\xa0\\x800' is not a number: it is not UTF-8 text (a lone surrogate?)"],
    ['70\udfff', "'70\\xed\\xbf\\xbf' is not a number: it is not UTF-8 text (a lone surrogate?)"],
];

const refusalOf = (run) => {
    try {
        run();
    } catch (error) {
        assert.ok(error instanceof RangeError, String(error));
        return error.refusals ?? error.message;
    }
    assert.fail('accepted');
};

test('report() and many.report refuse what only JavaScript would trim, with the core\'s words', () => {
    for (const [weight, end] of refused) {
        const [refusal] = refusalOf(() => quorin.report({ ...person, weightKg: weight }));
        assert.equal(refusal.reason, 'not_a_number', JSON.stringify(weight));
        assert.ok(refusal.message.endsWith(end), `${refusal.message} does not end ${end}`);
    }
    // As a column of texts, beside numbers, and as one text for every row.
    const weights = refused.map(([weight]) => weight);
    const columns = quorin.many.report({ ...person, weightKg: [70, ...weights, '70'] });
    assert.deepEqual([...columns.accepted], [1, ...weights.map(() => 0), 1]);
    assert.deepEqual(columns.refused.map((r) => r.refusals[0].message), refused.map(([, end]) => `weightKg: ${end}`));
    const shared = quorin.many.report({ ...person, weightKg: '\u2028 70', age: [30, 31] });
    assert.deepEqual([...shared.accepted], [0, 0]);
});

test('the blanks the core reads past are read past on every route, and blanks alone are absent', () => {
    const blanks = ' \t\u00a0\u2000\u200a\u202f\u205f\u3000\ufeff';
    const accepted = quorin.report({ ...person, weightKg: `${blanks}70${blanks}`, hydration: blanks });
    assert.equal(accepted.input.weight_kg, 70);
    assert.equal(quorin.many.report({ ...person, weightKg: [`${blanks}70`, blanks] }).refused[0].refusals[0].reason, 'missing');
    const [missing] = refusalOf(() => quorin.report({ ...person, weightKg: blanks }));
    assert.deepEqual([missing.field, missing.reason], ['weightKg', 'missing']);
});

test('a history\'s profile is the reader\'s to read: a blank value is not given, the others are refused in its words', () => {
    const file = 'date,weight_kg,impedance\n2026-01-05,70,500\n';
    const profile = { sex: 'male', age: '30', labels: { heightCm: 'Height' } };
    assert.equal(quorin.readHistory(file, { ...profile, heightCm: '\u3000175 ' }).rows[0].report.input.height_cm, 175);
    const blank = refusalOf(() => quorin.readHistory(file, { ...profile, heightCm: ' \u00a0' }));
    assert.match(blank, /^line 1: no column 'height_cm' in the header/);
    for (const [height, end] of [['175\n', "'175\\x0a' is not a whole number"],
        ['17\ud8005', "'17\\xed\\xa0\\x805' is not a whole number: it is not UTF-8 text (a lone surrogate?)"]]) {
        assert.equal(refusalOf(() => quorin.readHistory(file, { ...profile, heightCm: height })), `line 1: Height: ${end}`);
    }
});
