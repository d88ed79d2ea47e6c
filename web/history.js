// A history file: every readable row's report, the weighings without an
// impedance (their weight only), the rows left out with their line and
// reason and the warnings beside them, a chart per figure, and the
// computed history to download as `quorin batch` writes it (batch's own
// writer, through the package). The file is read by the package's history
// reader, as batch reads it: the delimiter and decimal commas found from
// the file, its dates, pounds, and the form's sex, age (or birth date) and
// height for what the file has no column for. Any failure clears what an
// earlier file drew and says what happened.
import { batchCsv, readHistory, reportDescription } from './algorithm-quorin/algorithm-quorin.js';
import { instantOf } from './dates.js';
import { trendChart } from './chart.js';
import { figureOf, markExplanation } from './marks.js';
import { formProfile, profileLabels, unitText } from './form.js';

const $ = (selector) => document.querySelector(selector);
// The most problems listed; the status line counts them all.
const mostProblems = 200;

// minSpan: the least change the vertical axis spans, so that a tenth of a
// per cent does not fill a chart.
const trends = [
    // The weight is an input, not a figure: the page shows it to 0.1 kg.
    // A weighing without an impedance has one too.
    {
        key: 'weight_kg', title: 'weight', unit: unitText(reportDescription.ranges.weight_kg.unit), decimals: 1, minSpan: 4,
        value: (r) => r.input.weight_kg,
    },
    ...[['body_fat_rate', 6], ['muscle_rate', 6], ['body_water_rate', 6]].map(([key, minSpan]) => ({
        key, title: figureOf[key].label, unit: unitText(figureOf[key].unit), decimals: figureOf[key].decimals, minSpan,
        value: (r) => r[key], mark: (r) => r.notes[key], explain: (mark) => markExplanation(key, mark),
    })),
];

// How the page reads a file: the form's values offered for what the file
// lacks, and a date on every row, which places it in time.
const readOptions = () => ({ ...formProfile(), fillIn: true, labels: profileLabels });

// What the page says of an input that neither the file nor the form gives.
const lackingText = {
    sex: 'the file has no sex column: fill in Sex in the form',
    age: 'the file has no age column: fill in Age or Birth date in the form',
    heightCm: 'the file has no height_cm column: fill in Height in the form',
};

const plainDialect = "delimiter ',' (found from the header)";

let computed = null;
// The last file shown and the form's values it was read with: shown again
// with the new ones when the view is opened after they changed (as when
// the page asked for a value the file lacks).
let last = null;

function clear() {
    computed = null;
    $('#charts').replaceChildren();
    $('#history-problems').replaceChildren();
    $('#history-download').disabled = true;
}

const count = (n, one, many) => `${n} ${n === 1 ? one : many}`;
const listed = (words) => (words.length < 2 ? words.join('') : `${words.slice(0, -1).join(', ')} and ${words.at(-1)}`);

// The file (its bytes) read by the package's history reader, as quorin
// batch reads it (the same rows accepted, the same lines and messages),
// each reported row and weighing placed by its date.
function compute(bytes, options) {
    let history;
    try {
        history = readHistory(bytes, { ...options, datesRequired: true });
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        // What the form can give, first: the reader's message then names
        // what is left.
        if (e.lacking?.length) return { problems: e.lacking.map((key) => ({ line: 1, reason: lackingText[key] })) };
        const [, line, reason] = /^line (\d+): (.*)$/s.exec(e.message) ?? [null, 1, e.message];
        return { problems: [{ line: Number(line), reason }] };
    }
    if (history.dateColumn === null) {
        return {
            problems: [{
                line: 1,
                reason: "no column 'date' in the header: the page places each row by its date (a column named date, datetime or timestamp)",
            }],
        };
    }
    const reported = [];
    const problems = [];
    for (const row of history.rows) {
        if (row.kind === 'refused') {
            problems.push({ line: row.line, reason: row.problem });
            continue;
        }
        if (row.warning) problems.push({ line: row.line, reason: `warning: ${row.warning}`, warning: true });
        reported.push({ line: row.line, date: instantOf(row.date), report: row.report, weighing: row.kind === 'weighing' });
    }
    reported.sort((a, b) => a.date - b.date);
    problems.sort((a, b) => a.line - b.line);
    return { reported, problems, dialect: history.dialect, profile: history.profile };
}

function draw(name, bytes, options, { reported = [], problems, dialect = plainDialect, profile = [] }) {
    const weighings = reported.filter((r) => r.weighing).length;
    const warnings = problems.filter((p) => p.warning).length;
    const leftOut = problems.length - warnings;
    const counts = [count(reported.length - weighings, 'measurement', 'measurements')];
    if (weighings) counts.push(count(weighings, 'weighing without impedance', 'weighings without impedance'));
    if (leftOut) counts.push(count(leftOut, 'row left out', 'rows left out'));
    if (warnings) counts.push(count(warnings, 'warning', 'warnings'));
    const how = [];
    if (dialect !== plainDialect) how.push(`read with ${dialect}`);
    if (profile.length) how.push(`${listed(profile.map((key) => profileLabels[key]))} from the form`);
    const status = `${name}: ${counts.join(', ')}${how.map((h) => `; ${h}`).join('')}`;

    const items = problems.slice(0, mostProblems).map(({ line, reason, warning }) =>
        Object.assign(document.createElement('li'), { textContent: `line ${line}: ${reason}`, className: warning ? 'warning' : '' }));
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
    computed = { name, bytes, options };
    $('#history-download').disabled = false;
    $('#history-status').textContent = status;
}

async function show(name, read) {
    clear();
    $('#history-status').textContent = `${name}: reading…`;
    try {
        const bytes = new Uint8Array(await read());
        const options = readOptions();
        last = { name, bytes, profile: JSON.stringify(formProfile()) };
        draw(name, bytes, options, compute(bytes, options));
    } catch (e) {
        clear();
        $('#history-status').textContent = `${name} could not be shown: ${e.message}`;
    }
}

$('#show-history').addEventListener('click', () => {
    if (last && JSON.stringify(formProfile()) !== last.profile) show(last.name, () => last.bytes);
});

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

// What quorin batch writes for the file, given what the page took from
// the form: every row it reports (a row without a readable date too:
// batch needs none).
$('#history-download').addEventListener('click', () => {
    if (!computed) return;
    let figures;
    try {
        figures = batchCsv(computed.bytes, computed.options);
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
