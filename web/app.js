// The page: a measurement's report as a table, and a history file as trend
// charts. Everything is worked out here by the algorithm-quorin package;
// nothing leaves the page.
import { report, reportDescription } from './algorithm-quorin/algorithm-quorin.js';
import { readHistory } from './csv.js';
import { trendChart } from './chart.js';

const $ = (selector) => document.querySelector(selector);
const figures = reportDescription.figures;
const figureOf = Object.fromEntries(figures.map((f) => [f.key, f]));

// ---------------------------------------------------------------------------
// Views

function show(view) {
    for (const name of ['measurement', 'history']) {
        $(`#${name}`).hidden = name !== view;
        $(`#show-${name}`).setAttribute('aria-pressed', String(name === view));
    }
}
$('#show-measurement').addEventListener('click', () => show('measurement'));
$('#show-history').addEventListener('click', () => show('history'));

// ---------------------------------------------------------------------------
// One measurement

const ranges = {
    age: 'age', heightCm: 'height_cm', weightKg: 'weight_kg', impedance: 'impedance_ohm', hydration: 'hydration_pct',
};
for (const [name, key] of Object.entries(ranges)) {
    const range = reportDescription.ranges[key];
    const input = $(`#person [name=${name}]`);
    input.min = String(range.min ?? range.above);
    input.max = String(range.max);
}

function markText(figure, mark) {
    switch (mark) {
        case 'age_gate':
            return `no estimate below age ${figure.gate.age + 1}`;
        case 'lower_bound':
            return 'at the lower limit';
        case 'upper_bound':
            return 'at the upper limit';
        default:
            return '';
    }
}

const formatted = (value, decimals) => (value === null ? '–' : value.toFixed(decimals));

function showReport(r) {
    const body = $('#figures tbody');
    body.replaceChildren();
    for (const figure of figures) {
        const value = r[figure.key];
        const row = document.createElement('tr');
        row.dataset.key = figure.key;
        row.dataset.value = String(value);
        const mark = r.notes[figure.key];
        if (mark) row.dataset.mark = mark;
        const label = document.createElement('th');
        label.scope = 'row';
        label.textContent = figure.label;
        if (mark) {
            const note = document.createElement('span');
            note.className = 'mark';
            note.textContent = markText(figure, mark);
            label.append(note);
        }
        const shown = document.createElement('td');
        shown.className = 'value';
        shown.textContent = formatted(value, figure.decimals);
        const unit = document.createElement('td');
        unit.textContent = figure.unit;
        row.append(label, shown, unit);
        body.append(row);
    }
    $('#figures').hidden = false;
}

const numberOf = (text) => (text.trim() === '' ? undefined : Number(text));

$('#person').addEventListener('submit', (event) => {
    event.preventDefault();
    const form = new FormData(event.target);
    const input = { sex: form.get('sex') };
    for (const name of Object.keys(ranges)) input[name] = numberOf(form.get(name));
    if (input.hydration === undefined) delete input.hydration;
    const error = $('#person-error');
    try {
        showReport(report(input));
        error.hidden = true;
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        error.textContent = e.message.replace(/^report: /, '');
        error.hidden = false;
        $('#figures').hidden = true;
    }
});

// ---------------------------------------------------------------------------
// History

const trends = [
    { key: 'weight_kg', title: 'weight', unit: 'kg', decimals: 1, of: (row) => row.input.weightKg },
    ...['body_fat_rate', 'muscle_rate', 'body_water_rate'].map((key) => ({
        key, title: figureOf[key].label, unit: figureOf[key].unit, decimals: figureOf[key].decimals,
        of: (row) => row.report[key],
    })),
];

function showHistory(text, name) {
    const { rows, problems } = readHistory(text);
    const reported = [];
    for (const row of rows) {
        try {
            reported.push({ ...row, report: report(row.input) });
        } catch (e) {
            if (!(e instanceof RangeError)) throw e;
            problems.push({ line: row.line, reason: e.message.replace(/^report: /, '') });
        }
    }
    $('#history-status').textContent = `${name}: ${reported.length} measurements` +
        (problems.length ? `, ${problems.length} rows left out` : '');
    problems.sort((a, b) => a.line - b.line);
    $('#history-problems').replaceChildren(...problems.map(({ line, reason }) =>
        Object.assign(document.createElement('li'), { textContent: `line ${line}: ${reason}` })));
    $('#charts').replaceChildren(...trends.map((t) => trendChart({
        ...t, points: reported.map((row) => ({ date: row.date, value: t.of(row) })),
    })));
}

$('#history-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    if (file) showHistory(await file.text(), file.name);
});

$('#history-sample').addEventListener('click', async () => {
    const response = await fetch('sample-history.csv');
    showHistory(await response.text(), 'sample-history.csv');
});

$('#person').requestSubmit();
