// One measurement: the form's texts read as numbers (a decimal comma as a
// point), the report's refusals shown all at once beside their fields, and
// the figures as a table with their marks.
import { report, reportDescription } from './algorithm-quorin/algorithm-quorin.js';
import { readTypedNumber, shownValue } from './numbers.js';
import { markText, markedSources, sourceText } from './marks.js';

const $ = (selector) => document.querySelector(selector);
const form = $('#person');
// The fields in the form's order, with the names the form gives them.
const fields = { sex: 'Sex', age: 'Age', heightCm: 'Height', weightKg: 'Weight', impedance: 'Impedance', hydration: 'Hydration' };
const optional = new Set(['hydration']);

/** A unit as a reader writes it: kg/m². */
export const unitText = (unit) => unit.replace(/m2$/, 'm²');

function showRefusals(refusals) {
    for (const name of Object.keys(fields)) {
        const input = form.elements[name];
        const message = $(`#${name}-error`);
        const refusal = refusals.find((r) => r.field === name);
        message.hidden = !refusal;
        message.textContent = refusal ? `${fields[name]} ${refusal.reason}.` : '';
        if (refusal) {
            input.setAttribute('aria-invalid', 'true');
            input.setAttribute('aria-describedby', message.id);
        } else {
            input.removeAttribute('aria-invalid');
            input.removeAttribute('aria-describedby');
        }
    }
    const summary = $('#person-error');
    summary.hidden = refusals.length === 0;
    summary.textContent = refusals.length === 1
        ? 'One field needs a change.'
        : `${refusals.length} fields need a change.`;
}

function showReport(r) {
    const body = $('#figures tbody');
    body.replaceChildren();
    const from = markedSources(r.notes);
    for (const figure of reportDescription.figures) {
        const value = r[figure.key];
        const row = document.createElement('tr');
        row.dataset.key = figure.key;
        row.dataset.value = String(value);
        const mark = r.notes[figure.key];
        if (mark) row.dataset.mark = mark;
        if (from[figure.key]) row.dataset.from = from[figure.key];
        const label = document.createElement('th');
        label.scope = 'row';
        label.textContent = figure.label;
        const note = mark ? markText(figure.key, mark) : from[figure.key] ? sourceText(from[figure.key], r.notes) : '';
        if (note) {
            const span = document.createElement('span');
            span.className = 'mark';
            span.textContent = note;
            label.append(span);
        }
        const shown = document.createElement('td');
        shown.className = 'value';
        shown.textContent = shownValue(value, figure.decimals);
        const unit = document.createElement('td');
        unit.textContent = unitText(figure.unit);
        row.append(label, shown, unit);
        body.append(row);
    }
    $('#figures').hidden = false;
}

form.addEventListener('submit', (event) => {
    event.preventDefault();
    const input = { sex: form.elements.sex.value };
    // A text that holds no number is refused here; the ranges are the report's.
    const unreadable = [];
    for (const name of Object.keys(fields).filter((n) => n !== 'sex')) {
        const value = readTypedNumber(form.elements[name].value);
        if (value === undefined && optional.has(name)) continue;
        if (value === undefined || Number.isNaN(value)) {
            const decimal = form.elements[name].inputMode === 'decimal';
            unreadable.push({
                field: name,
                reason: value === undefined ? 'is needed' : `must be a number${decimal ? ', like 68.5' : ''}`,
            });
        }
        input[name] = value;
    }
    let refusals = unreadable;
    let result;
    try {
        result = report(input);
    } catch (e) {
        if (!(e instanceof RangeError) || !e.refusals) throw e;
        refusals = [...unreadable, ...e.refusals.filter((r) => !unreadable.some((u) => u.field === r.field))];
    }
    refusals.sort((a, b) => Object.keys(fields).indexOf(a.field) - Object.keys(fields).indexOf(b.field));
    showRefusals(refusals);
    if (refusals.length) {
        $('#figures').hidden = true;
        if (event.submitter) form.elements[refusals[0].field].focus();
        return;
    }
    showReport(result);
});

export const showFirstReport = () => form.requestSubmit();
