// A history file: every readable row's report, the rows left out with
// their line and reason, a chart per figure, and the computed history to
// download as `quorin batch` writes it (batch's own writer, through the
// package). Any failure clears what an earlier file drew and says what
// happened.
import { batchCsv, readHistory, reportDescription } from './algorithm-quorin/algorithm-quorin.js';
import { readDate } from './dates.js';
import { trendChart } from './chart.js';
import { figureOf, markExplanation } from './marks.js';
import { unitText } from './form.js';

const $ = (selector) => document.querySelector(selector);
// The most problems listed; the status line counts them all.
const mostProblems = 200;

// minSpan: the least change the vertical axis spans, so that a tenth of a
// per cent does not fill a chart.
const trends = [
    // The weight is an input, not a figure: the page shows it to 0.1 kg.
    {
        key: 'weight_kg', title: 'weight', unit: unitText(reportDescription.ranges.weight_kg.unit), decimals: 1, minSpan: 4,
        value: (r) => r.input.weight_kg,
    },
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

// The file (its bytes) as quorin batch reads it (the package's reader:
// the same rows accepted, the same lines and messages), each reported row
// placed by its date.
function compute(bytes) {
    let history;
    try {
        history = readHistory(bytes);
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        const [, line, reason] = /^line (\d+): (.*)$/s.exec(e.message) ?? [null, 1, e.message];
        return { reported: [], problems: [{ line: Number(line), reason }] };
    }
    const dateColumn = history.columns.find((name) => name.trim().toLowerCase() === 'date');
    if (dateColumn === undefined) {
        return { reported: [], problems: [{ line: 1, reason: "no column 'date' in the header" }] };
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
        reported.push({ line: row.line, date, report: row.report });
    }
    reported.sort((a, b) => a.date - b.date);
    problems.sort((a, b) => a.line - b.line);
    return { reported, problems };
}

function draw(name, bytes, { reported, problems }) {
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
    computed = { name, bytes };
    $('#history-download').disabled = false;
    $('#history-status').textContent = status;
}

async function show(name, read) {
    clear();
    $('#history-status').textContent = `${name}: reading…`;
    try {
        const bytes = new Uint8Array(await read());
        draw(name, bytes, compute(bytes));
    } catch (e) {
        clear();
        $('#history-status').textContent = `${name} could not be shown: ${e.message}`;
    }
}

$('#history-file').addEventListener('change', (event) => {
    const [file] = event.target.files;
    if (file) show(file.name, () => file.arrayBuffer());
});

$('#history-sample').addEventListener('click', () => show('sample-history.csv', async () => {
    const response = await fetch('sample-history.csv');
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    const bytes = await response.arrayBuffer();
    // The file input names what is shown.
    const files = new DataTransfer();
    files.items.add(new File([bytes], 'sample-history.csv', { type: 'text/csv' }));
    $('#history-file').files = files.files;
    return bytes;
}));

// What quorin batch writes for the file, every row it reports (a row
// without a readable date too: batch reads no dates).
$('#history-download').addEventListener('click', () => {
    if (!computed) return;
    let figures;
    try {
        figures = batchCsv(computed.bytes);
    } catch (e) {
        $('#history-status').textContent = `${computed.name}: the figures cannot be downloaded: ${e.message}`;
        return;
    }
    const url = URL.createObjectURL(new Blob([figures], { type: 'text/csv' }));
    const link = Object.assign(document.createElement('a'), {
        href: url, download: computed.name.replace(/(\.csv)?$/i, '-figures.csv'),
    });
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
});
