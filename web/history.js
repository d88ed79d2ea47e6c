// A history file: every readable row's report, the rows left out with
// their line and reason, a chart per figure, and the computed history to
// download as `quorin batch` writes it. Any failure clears what an earlier
// file drew and says what happened.
import { readHistory } from './algorithm-quorin/algorithm-quorin.js';
import { readDate } from './dates.js';
import { trendChart } from './chart.js';
import { batchCsv } from './batch-csv.js';
import { figureOf, markExplanation } from './marks.js';
import { unitText } from './form.js';

const $ = (selector) => document.querySelector(selector);
// The most problems listed; the status line counts them all.
const mostProblems = 200;

// minSpan: the least change the vertical axis spans, so that a tenth of a
// per cent does not fill a chart.
const trends = [
    { key: 'weight_kg', title: 'weight', unit: 'kg', decimals: 1, minSpan: 4, value: (r) => r.input.weight_kg },
    ...[['body_fat_rate', 6], ['muscle_rate', 6], ['body_water_rate', 6]].map(([key, minSpan]) => ({
        key, title: figureOf[key].label, unit: unitText(figureOf[key].unit), decimals: figureOf[key].decimals, minSpan,
        value: (r) => r[key], mark: (r) => r.notes[key], explain: (mark) => markExplanation(key, mark),
    })),
];

let computed = null;

function clear() {
    computed = null;
    $('#charts').replaceChildren();
    $('#history-problems').replaceChildren();
    $('#history-download').disabled = true;
}

// The file as quorin batch reads it (the package's reader: the same rows
// accepted, the same lines and messages), each reported row placed by its
// date.
function compute(text) {
    let history;
    try {
        history = readHistory(text);
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        const [, line, reason] = /^line (\d+): (.*)$/s.exec(e.message) ?? [null, 1, e.message];
        return { header: '', reported: [], problems: [{ line: Number(line), reason }] };
    }
    const dateColumn = history.columns.find((name) => name.trim().toLowerCase() === 'date');
    if (dateColumn === undefined) {
        return { header: history.header, reported: [], problems: [{ line: 1, reason: "no column 'date' in the header" }] };
    }
    const reported = [];
    const problems = [];
    for (const row of history.rows) {
        if (row.problem) {
            problems.push({ line: row.line, reason: row.problem });
            continue;
        }
        const { date, reason } = readDate(row.fields[dateColumn].trim());
        if (!date) {
            problems.push({ line: row.line, reason: `date: ${reason}` });
            continue;
        }
        reported.push({ line: row.line, date, text: row.text, report: row.report });
    }
    reported.sort((a, b) => a.date - b.date);
    problems.sort((a, b) => a.line - b.line);
    return { header: history.header, reported, problems };
}

function draw(name, { header, reported, problems }) {
    const status = `${name}: ${reported.length} measurements` + (problems.length ? `, ${problems.length} rows left out` : '');
    const items = problems.slice(0, mostProblems).map(({ line, reason }) =>
        Object.assign(document.createElement('li'), { textContent: `line ${line}: ${reason}` }));
    if (problems.length > mostProblems) {
        items.push(Object.assign(document.createElement('li'), { textContent: `and ${problems.length - mostProblems} more` }));
    }
    $('#history-problems').replaceChildren(...items);
    if (reported.length === 0) {
        $('#history-status').textContent = `${name}: nothing to draw, ` +
            (problems.length === 1 ? 'one problem listed below' : `${problems.length} problems listed below`);
        return;
    }
    $('#charts').replaceChildren(...trends.map((t) => trendChart({
        ...t,
        rows: reported.map((row) => ({ date: row.date, value: t.value(row.report), mark: t.mark?.(row.report) })),
        explain: t.explain ?? (() => ''),
    })));
    computed = { name, header, reported };
    $('#history-download').disabled = false;
    $('#history-status').textContent = status;
}

async function show(name, read) {
    clear();
    $('#history-status').textContent = `${name}: reading…`;
    try {
        draw(name, compute(await read()));
    } catch (e) {
        clear();
        $('#history-status').textContent = `${name} could not be shown: ${e.message}`;
    }
}

$('#history-file').addEventListener('change', (event) => {
    const [file] = event.target.files;
    if (file) show(file.name, () => file.text());
});

$('#history-sample').addEventListener('click', () => show('sample-history.csv', async () => {
    const response = await fetch('sample-history.csv');
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    const text = await response.text();
    // The file input names what is shown.
    const files = new DataTransfer();
    files.items.add(new File([text], 'sample-history.csv', { type: 'text/csv' }));
    $('#history-file').files = files.files;
    return text;
}));

$('#history-download').addEventListener('click', () => {
    if (!computed) return;
    const rows = [...computed.reported].sort((a, b) => a.line - b.line);
    const url = URL.createObjectURL(new Blob([batchCsv(computed.header, rows)], { type: 'text/csv' }));
    const link = Object.assign(document.createElement('a'), {
        href: url, download: computed.name.replace(/(\.csv)?$/i, '-figures.csv'),
    });
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
});
