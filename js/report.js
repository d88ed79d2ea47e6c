// A whole body-composition report for one measurement, the object that
// `quorin report --json` prints: the input, every figure in the order
// report-description.js lists them, then the marks. The figures are the
// exports' results passed along the chain at full precision; the masses are
// worked out here one IEEE operation at a time, in the grouping of their
// formulas.
import { raw } from './binding.js';
import description from './report-description.js';
import signatures from './signatures.js';

export { description as reportDescription };

// This package's names for the measurements, and the input keys they fill.
const fields = [
    ['age', 'age'],
    ['heightCm', 'height_cm'],
    ['weightKg', 'weight_kg'],
    ['impedance', 'impedance_ohm'],
    ['hydration', 'hydration_pct'],
];
const sexes = new Map([['male', 1], ['female', 2], [1, 1], [2, 2]]);
const sexNames = { 1: 'male', 2: 'female' };

// Why a value is outside its range, in words that follow the field's name
// ("must be a whole number from 0 to 150 years"); undefined when it is in.
function rangeRefusal(range, value) {
    const low = 'min' in range ? value >= range.min : value > range.above;
    if (typeof value === 'number' && low && value <= range.max && (!range.integer || Number.isInteger(value))) {
        return undefined;
    }
    const span = 'min' in range ? `from ${range.min} to` : `above ${range.above} and at most`;
    const whole = range.integer ? 'a whole number ' : '';
    return `must be ${whole}${span} ${range.max} ${range.unit}`;
}

// The formulas are written with explicit grouping over names and numbers:
// "(weight_kg * body_fat_rate) / 100". Each is turned once into a function
// of the values known so far.
function compile(formula, known) {
    const tokens = formula.match(/\d+(?:\.\d+)?|[A-Za-z_]\w*|[-+*/()]|\S/g);
    let at = 0;
    const fail = () => {
        throw new Error(`report description: cannot read formula "${formula}"`);
    };
    const operand = () => {
        const token = tokens[at++];
        if (token === '(') {
            const inner = sum();
            if (tokens[at++] !== ')') fail();
            return inner;
        }
        if (/^\d/.test(token ?? '')) {
            const number = Number(token);
            return () => number;
        }
        if (!known.has(token)) fail();
        return (values) => values[token];
    };
    const chain = (next, operators) => () => {
        let left = next();
        while (operators[tokens[at]]) {
            const apply = operators[tokens[at++]];
            const a = left;
            const b = next();
            left = (values) => apply(a(values), b(values));
        }
        return left;
    };
    const product = chain(operand, { '*': (a, b) => a * b, '/': (a, b) => a / b });
    const sum = chain(product, { '+': (a, b) => a + b, '-': (a, b) => a - b });
    const evaluate = sum();
    if (at !== tokens.length) fail();
    return evaluate;
}

// Keys whose value is a double (the int results stay numbers as they are).
const resultOf = new Map(signatures.map((s) => [s.name, s.result]));
const doubles = new Set();
const known = new Set(['sex_code', ...fields.map(([, key]) => key)]);
const steps = description.figures.map((figure) => {
    let evaluate;
    if (figure.function) {
        const fn = raw[figure.function];
        const args = figure.arguments.map((a) => {
            if (typeof a === 'number') return () => a;
            if (!known.has(a)) throw new Error(`report description: ${figure.key} needs ${a} first`);
            return (values) => values[a];
        });
        evaluate = (values) => fn(...args.map((arg) => arg(values)));
    } else {
        evaluate = compile(figure.formula, known);
    }
    known.add(figure.key);
    if (resultOf.get(figure.function) !== 'int') doubles.add(figure.key);
    return { figure, evaluate };
});

function boundValue(bound, values) {
    if (typeof bound === 'number') return bound;
    if ('of_weight' in bound) return bound.of_weight * values.weight_kg;
    return values.age + bound.age_plus;
}

function mark({ gate, lower = [], upper = [], key }, values) {
    if (gate && values.age <= gate.age) return 'age_gate';
    if (lower.some((b) => values[key] === boundValue(b, values))) return 'lower_bound';
    if (upper.some((b) => values[key] === boundValue(b, values))) return 'upper_bound';
    return undefined;
}

/**
 * The report of one measurement: {sex, age, heightCm, weightKg, impedance,
 * hydration}, hydration optional. A value outside the plausible ranges
 * throws a RangeError naming it, as the quorin tool refuses it.
 */
export function report({ sex, age, heightCm, weightKg, impedance, hydration } = {}) {
    const sexCode = sexes.get(sex);
    const given = { age, heightCm, weightKg, impedance, hydration };
    given.hydration ??= description.ranges.hydration_pct.default;

    // Every field outside its range, in field order, so that a form can
    // show them all at once: error.refusals is [{field, reason}], the
    // message names the first.
    const refusals = [];
    if (sexCode === undefined) {
        refusals.push({ field: 'sex', reason: 'must be "male", "female", 1 or 2', value: sex });
    }
    const input = { sex: sexNames[sexCode], sex_code: sexCode };
    for (const [name, key] of fields) {
        const range = description.ranges[key];
        const reason = rangeRefusal(range, given[name]);
        if (reason) refusals.push({ field: name, reason, value: given[name] });
        input[key] = range.integer ? given[name] | 0 : given[name]; // -0 is the int 0
    }
    if (refusals.length) {
        const [{ field, reason, value }] = refusals;
        const error = new RangeError(`report: ${field} ${reason}, got ${String(value)}`);
        error.refusals = refusals.map((r) => ({ field: r.field, reason: r.reason }));
        throw error;
    }

    const values = { ...input };
    const result = { input };
    for (const { figure, evaluate } of steps) {
        const value = evaluate(values);
        values[figure.key] = value;
        result[figure.key] = doubles.has(figure.key) && !Number.isFinite(value) ? null : value;
    }
    const notes = {};
    for (const { figure } of steps) {
        const m = mark(figure, values);
        if (m) notes[figure.key] = m;
    }
    result.notes = notes;
    return result;
}
