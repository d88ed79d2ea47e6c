// One measurement: the form's texts passed to the report as they are typed
// (a decimal comma read as a point), the report's refusals shown all at
// once beside their fields, and the figures as a table with the shown
// values and notes the report gives.
import { reportDescription, reportDisplay } from './algorithm-quorin/algorithm-quorin.js';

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

form.addEventListener('submit', (event) => {
    event.preventDefault();
    const input = {};
    for (const name of Object.keys(fields)) input[name] = form.elements[name].value.trim();
    let refusals = [];
    let result;
    try {
        result = reportDisplay(input, { decimalComma: true, labels: fields });
    } catch (e) {
        if (!(e instanceof RangeError) || !e.refusals) throw e;
        refusals = e.refusals;
    }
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
    return Object.fromEntries(Object.keys(profileLabels).map((name) => [name, form.elements[name].value.trim()]));
}
