// One measurement: the form's texts passed to the report as they are typed
// (a decimal comma read as a point; a field's own unit typed after its
// number, as in "70 kg", left off), the report's refusals shown all at
// once beside their fields, and the figures as a table with the shown
// values and notes the report gives. What the report reads and refuses
// is the report's; the page adds what only a form knows: a unit other
// than the field's, a height in metres, and which one input explains a
// measurement refused as a whole.
import { report, reportDescription, reportDisplay } from './algorithm-quorin/algorithm-quorin.js';

const $ = (selector) => document.querySelector(selector);
const form = $('#person');
// The fields in the form's order, with the names the form gives them.
const fields = { sex: 'Sex', age: 'Age', heightCm: 'Height', weightKg: 'Weight', impedance: 'Impedance', hydration: 'Hydration' };

// An empty hydration is the report's default: shown as the hint.
form.elements.hydration.placeholder = String(reportDescription.ranges.hydration_pct.default);

/** A unit as a reader writes it: kg/m². */
export const unitText = (unit) => unit.replace(/m2$/, 'm²');

// A refusal of the measurement as a whole (a body-mass index or a figure
// no person has): which inputs to check is the report's (refusal.check);
// the report words it with the form's labels.
const isWhole = (refusal) => !(refusal.field in fields);
const sentence = (text) => `${text[0].toUpperCase()}${text.slice(1)}.`;

function showRefusals(refusals) {
    const whole = refusals.filter(isWhole);
    for (const name of Object.keys(fields)) {
        const input = form.elements[name];
        const message = $(`#${name}-error`);
        const refusal = refusals.find((r) => r.field === name);
        message.hidden = !refusal;
        // The report's message names the field by its label.
        message.textContent = !refusal ? '' : refusal.reason === 'missing' ? `${fields[name]}: needed.` : sentence(refusal.message);
        const checked = whole.some((r) => r.check.includes(name));
        if (refusal || checked) {
            input.setAttribute('aria-invalid', 'true');
            input.setAttribute('aria-describedby', refusal ? message.id : 'person-error');
        } else {
            input.removeAttribute('aria-invalid');
            input.removeAttribute('aria-describedby');
        }
    }
    const summary = $('#person-error');
    summary.hidden = refusals.length === 0;
    summary.textContent = whole.length ? whole.map((r) => sentence(r.message)).join(' ') : refusals.length === 1
        ? 'One field needs a change.'
        : `${refusals.length} fields need a change.`;
}

function showReport({ report: r, figures }) {
    const body = $('#figures tbody');
    body.replaceChildren();
    for (const figure of figures) {
        const row = document.createElement('tr');
        row.dataset.key = figure.key;
        row.dataset.value = String(r[figure.key]);
        const mark = r.notes[figure.key];
        if (mark) row.dataset.mark = mark;
        const label = document.createElement('th');
        label.scope = 'row';
        label.textContent = figure.label;
        if (figure.note) {
            const span = document.createElement('span');
            span.className = 'mark';
            span.textContent = figure.note;
            label.append(span);
        }
        const shown = document.createElement('td');
        shown.className = 'value';
        shown.textContent = figure.shown;
        const unit = document.createElement('td');
        unit.textContent = unitText(figure.unit);
        row.append(label, shown, unit);
        body.append(row);
    }
    $('#figures').hidden = false;
}

// Each field's own units as typed after the number, and the units a
// person may type that the field does not take, with their names.
const ownUnits = {
    age: ['years', 'year', 'y'], heightCm: ['cm'], weightKg: ['kg', 'kgs'],
    impedance: ['\u03a9', '\u2126', 'ohm', 'ohms'], hydration: ['%'],
};
const otherUnits = {
    heightCm: { m: 'metres', mm: 'millimetres', in: 'inches', ft: 'feet', '"': 'inches', "'": 'feet' },
    weightKg: { lb: 'pounds', lbs: 'pounds', st: 'stone', g: 'grams', oz: 'ounces' },
    impedance: { 'k\u03a9': 'kiloohms', 'k\u2126': 'kiloohms', kohm: 'kiloohms' },
    age: { months: 'months', month: 'months' },
};
const fieldUnit = { age: 'years', heightCm: 'cm', weightKg: 'kg', impedance: 'ohm', hydration: '%' };

// A text's number and the unit at its end, if any ("70 kg": "70 ", "kg").
function unitOf(text) {
    const [, number, unit] = /^(.*?\d[.,]?)([^\d.,]+)$/su.exec(text) ?? [];
    if (unit === undefined) return null;
    const word = unit.replace(/^[ \u00a0\u202f]+/u, '');
    return word ? { number, unit: word } : null;
}

// "1,75" or "1.75 m" as a height: the centimetres it means ("175").
function metres(text) {
    const [, whole, part] = /^\D*(\d)[.,](\d{1,2})\D*$/u.exec(text) ?? [];
    return whole === undefined ? null : String(Number(whole) * 100 + Number(part.padEnd(2, '0')));
}

// The form's inputs for the report, and the refusals only the form makes.
function formInput() {
    const input = {};
    const own = [];
    for (const name of Object.keys(fields)) {
        const text = form.elements[name].value;
        input[name] = text;
        const typed = unitOf(text);
        if (!typed || name === 'sex') continue;
        const unit = typed.unit.toLowerCase();
        if (ownUnits[name].some((u) => u.toLowerCase() === unit)) {
            input[name] = typed.number;
        } else if (name === 'heightCm' && unit === 'm' && metres(text)) {
            own.push({ field: name, reason: 'unit', check: [name], message: `${fields[name]}: write the height in centimetres (${metres(text)})` });
        } else {
            // A word the page does not know as a unit is the report's to refuse.
            const known = Object.entries(otherUnits[name] ?? {}).find(([u]) => u.toLowerCase() === unit);
            if (!known) continue;
            own.push({
                field: name, reason: 'unit', check: [name],
                message: `${fields[name]}: write the ${fields[name].toLowerCase()} in ${fieldUnit[name]} ('${typed.unit}' is ${known[1]})`,
            });
        }
    }
    return { input, own };
}

// A height refused as not whole that reads as metres ("1,75"): said so.
function inCentimetres(refusal, input) {
    if (refusal.field !== 'heightCm' || refusal.reason !== 'not_whole') return refusal;
    const cm = metres(input.heightCm);
    return cm ? { ...refusal, message: `${fields.heightCm}: write the height in centimetres (${cm})` } : refusal;
}

// A measurement refused as a whole that the impedance alone explains: the
// impedances the report accepts with the other inputs as they are (the
// range's edges found by halving), and the refusal moved to that field.
function impedanceAlone(refusals, input) {
    const whole = refusals.filter(isWhole);
    if (refusals.length !== whole.length || !whole.every((r) => r.check.includes('impedance'))) return refusals;
    const { min, max } = reportDescription.ranges.impedance_ohm;
    const accepts = (z) => {
        try {
            report({ ...input, impedance: z }, { decimalComma: true });
            return true;
        } catch {
            return false;
        }
    };
    const given = Number(input.impedance);
    if (!Number.isInteger(given)) return refusals;
    // An accepted impedance nearest the one given, on a grid as even in
    // ratio as the range allows.
    let near = null;
    for (let k = 0; k <= 64; k++) {
        const z = Math.round(min * (max / min) ** (k / 64));
        if (accepts(z) && (near === null || Math.abs(Math.log(z / given)) < Math.abs(Math.log(near / given)))) near = z;
    }
    if (near === null) return refusals;
    // The last accepted value from `inside` towards `outside`.
    const edge = (inside, outside) => {
        while (Math.abs(outside - inside) > 1) {
            const middle = Math.trunc((inside + outside) / 2);
            if (accepts(middle)) inside = middle;
            else outside = middle;
        }
        return inside;
    };
    const low = accepts(min) ? min : edge(near, min);
    const high = accepts(max) ? max : edge(near, max);
    if (given >= low && given <= high) return refusals;
    const side = given > high ? `more than the ${high} ohm` : `less than the ${low} ohm`;
    return [{
        field: 'impedance', reason: whole[0].reason, check: ['impedance'],
        message: `${fields.impedance}: ${given} ohm is ${side} this sex, age, height and weight allow ` +
            `(accepted with them: ${low} to ${high} ohm): ${whole[0].message.replace(/: check .*$/s, '')}`,
    }];
}

form.addEventListener('submit', (event) => {
    event.preventDefault();
    const { input, own } = formInput();
    let refusals = [];
    let result;
    try {
        result = reportDisplay(input, { decimalComma: true, labels: fields });
    } catch (e) {
        if (!(e instanceof RangeError) || !e.refusals) throw e;
        refusals = impedanceAlone(e.refusals.map((r) => inCentimetres(r, input)), input);
    }
    // The form's own refusals in place of the report's for those fields.
    const order = (r) => (r.field in fields ? Object.keys(fields).indexOf(r.field) : Infinity);
    refusals = [...own, ...refusals.filter((r) => !own.some((o) => o.field === r.field))].sort((a, b) => order(a) - order(b));
    showRefusals(refusals);
    if (refusals.length) {
        $('#figures').hidden = true;
        const first = refusals.find((r) => !isWhole(r))?.field ?? refusals[0].check[0];
        if (event.submitter && first) form.elements[first].focus();
        return;
    }
    showReport(result);
});

export const showFirstReport = () => form.requestSubmit();

/** What the form's fields are called, for a history's profile. */
export const profileLabels = { sex: fields.sex, age: fields.age, heightCm: fields.heightCm, birthDate: 'Birth date' };

/**
 * The form's sex, age, height and birth date as typed: the profile of a
 * history file that has no column for them.
 */
export function formProfile() {
    return Object.fromEntries(Object.keys(profileLabels).map((name) => [name, form.elements[name].value]));
}
