// A history file: read by the package's history reader in a worker
// (history-worker.js), as quorin batch reads it (the delimiter and
// decimal commas found from the file, its dates, pounds, and the form's
// sex, age or birth date and height for what the file has no column for),
// with progress and a Cancel button; then drawn a chart per chosen figure
// for a chosen period, person and weight unit. The rows left out are
// listed with their line and reason, the warnings beside them, and the
// computed history can be downloaded as batch writes it. Any failure
// clears what an earlier file drew and says what happened.
import { reportDescription } from './algorithm-quorin/algorithm-quorin.js';
import { DAY, HOUR, WEEK, firstAtOrAfter, trendChart } from './chart.js';
import { dateTimeLabel, dayLabel } from './dates.js';
import { markExplanation } from './marks.js';
import { formProfile, profileLabels, unitText } from './form.js';

const $ = (selector) => document.querySelector(selector);
const markNames = [undefined, 'age_gate', 'lower_bound', 'upper_bound'];

// The weight is an input, not a figure: the page shows it to 0.1 kg. A
// weighing without an impedance has one too. minSpan: the least change
// the vertical axis spans, so that a tenth of a per cent does not fill a
// chart.
const minSpans = { weight_kg: 4, body_fat_rate: 6, muscle_rate: 6, body_water_rate: 6 };
const trends = [
    { key: 'weight_kg', title: 'weight', unit: reportDescription.ranges.weight_kg.unit, decimals: 1 },
    ...reportDescription.figures.map((f) => ({ key: f.key, title: f.label, unit: f.unit, decimals: f.decimals })),
].map((t) => ({ ...t, minSpan: minSpans[t.key] ?? 0 }));
const shownFirst = ['weight_kg', 'body_fat_rate', 'muscle_rate', 'body_water_rate'];

// The display units of a weight (and of every mass): each unit's share of a kilogram.
const POUND = 0.45359237;
const weightUnits = {
    kg: { scale: 1, decimals: 0 },
    lb: { scale: 1 / POUND, decimals: 0 },
    st: { scale: 1 / (14 * POUND), decimals: 2 },
};

// Each period's start for its end, and the end n periods from an end.
const periods = {
    week: (end, n = -1) => end + n * WEEK,
    month: (end, n = -1) => { const d = new Date(end); d.setMonth(d.getMonth() + n); return d.getTime(); },
    year: (end, n = -1) => { const d = new Date(end); d.setFullYear(d.getFullYear() + n); return d.getTime(); },
};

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

// The reading worker, made when a file is to be read; ended by Cancel.
let worker = null;
let asked = 0; // the id of the last message to the worker
const waiting = new Map(); // id: what the answer does
// The last file shown, the form's values it was read with and its rows.
let last = null;
let shown = null; // { name, file, options, history }
// period: week, month, year, all, or null for a window zoomed to, of
// span ms; end: the window's end (null: the latest row).
const view = { period: 'all', end: null, span: 0, unit: 'kg', person: 0, keys: new Set(shownFirst) };
// The least window a zoom shows.
const leastSpan = HOUR;

// The worker, started when the History view opens (it readies the
// reader while a file is picked) or when a file is to be read.
function startWorker() {
    if (worker) return;
    worker = new Worker(new URL('./history-worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => waiting.get(data.id)?.(data);
    worker.onerror = (event) => {
        event.preventDefault();
        for (const answered of waiting.values()) answered({ type: 'failed', message: event.message || 'the reading stopped' });
        waiting.clear();
    };
}

function ask(message, answer) {
    startWorker();
    const id = ++asked;
    waiting.set(id, (data) => {
        if (data.type !== 'progress') waiting.delete(id);
        answer(data);
    });
    worker.postMessage({ ...message, id });
}

function clear() {
    shown = null;
    $('#charts').replaceChildren();
    $('#history-problems').replaceChildren();
    $('#history-download').disabled = true;
    $('#history-view').hidden = true;
}

const count = (n, one, many) => `${n} ${n === 1 ? one : many}`;
const listed = (words) => (words.length < 2 ? words.join('') : `${words.slice(0, -1).join(', ')} and ${words.at(-1)}`);
const megabytes = (bytes) => (bytes >= 1e6 ? `${(bytes / 1e6).toFixed(1)} MB` : `${Math.ceil(bytes / 1e3)} kB`);

function showProgress(done, total) {
    const box = $('#history-progress');
    box.hidden = false;
    const bar = $('#history-progress-bar');
    bar.max = Math.max(total, 1);
    bar.value = done;
    $('#history-progress-text').textContent = `${Math.floor((100 * done) / Math.max(total, 1))} % of ${megabytes(total)} read`;
}

function problemItems(problems, more) {
    const items = problems.map(({ line, reason, warning }) =>
        Object.assign(document.createElement('li'), { textContent: `line ${line}: ${reason}`, className: warning ? 'warning' : '' }));
    if (more > 0) items.push(Object.assign(document.createElement('li'), { textContent: `and ${count(more, 'more', 'more')}` }));
    return items;
}

function nothingToDraw(name, problems) {
    $('#history-problems').replaceChildren(...problemItems(problems, 0));
    $('#history-status').textContent = `${name}: nothing to draw, ` +
        (problems.length === 1 ? 'one problem listed below' : `${problems.length} problems listed below`);
}

// The rows of the person chosen: the worker sorted them by person, then
// time, so each person's are one range [from, to) of the columns.
function personRange(history) {
    if (!history.ranges || history.people.length < 2) return [0, history.length];
    return history.ranges[view.person];
}

// A turn for the page between slices of work: scheduler.yield where the
// browser has it, else a message to itself (no 4 ms clamp of setTimeout).
const channel = new MessageChannel();
const turns = [];
channel.port1.onmessage = () => turns.shift()?.();
const nextTask = () => globalThis.scheduler?.yield?.() ?? new Promise((done) => {
    turns.push(done);
    channel.port2.postMessage(null);
});
let drawing = 0;

// The charts of the chosen figures over the chosen period, one task a
// chart so that the page answers in between.
async function drawCharts() {
    const { history } = shown;
    const { first, after, start, end } = shownWindow(history);
    const drawn = ++drawing;
    const { time } = history;
    const from = firstAtOrAfter(time, start, first, after);
    const to = firstAtOrAfter(time, end + 1, first, after);
    const pause = async () => {
        await nextTask();
        return drawn === drawing;
    };
    const units = weightUnits[view.unit];
    const figures = [];
    for (const t of trends.filter((trend) => view.keys.has(trend.key))) {
        const inKg = t.unit === 'kg';
        const chart = await trendChart({
            key: t.key, title: t.title, decimals: inKg ? Math.max(t.decimals, units.decimals) : t.decimals,
            unit: inKg ? view.unit : unitText(t.unit), scale: inKg ? units.scale : 1, minSpan: t.minSpan,
            time, value: t.key === 'weight_kg' ? history.weight : history.figures[t.key],
            mark: t.key === 'weight_kg' ? null : history.marks[t.key], markName: (code) => markNames[code],
            explain: (mark) => markExplanation(t.key, mark), since: first, from, to, t0: start, t1: end, onKey: moveWith,
            onWindow: (from, to, zoomed) => showWindow(from, to, zoomed, t.key), pause,
        });
        if (!chart) return false;
        figures.push(chart);
        await nextTask();
        if (drawn !== drawing) return false;
    }
    const charts = $('#charts');
    charts.replaceChildren(...figures);
    Object.assign(charts.dataset, { start, end });
    const label = end - start < 2 * DAY ? dateTimeLabel : (date) => dayLabel(date, true);
    const span = view.period === 'all' ? 'all of the history' : `${label(new Date(start))} to ${label(new Date(end))}`;
    $('#history-period-shown').textContent = `Shown: ${span}`;
    return true;
}

// The person's rows [first, after) and the window shown, start to end.
function shownWindow(history) {
    const [first, after] = personRange(history);
    const { time } = history;
    const latest = time[after - 1];
    const end = Math.min(view.end ?? latest, latest);
    const start = view.period === 'all' ? time[first] : view.period ? periods[view.period](end) : end - view.span;
    return { first, after, latest, start, end };
}

// The charts drawn afresh, the chart of key focused again where it had
// the focus; at most once a frame, however many wheel turns ask.
let redrawing = false;
function redraw(key) {
    pressPeriod();
    if (redrawing) return;
    redrawing = true;
    requestAnimationFrame(() => {
        redrawing = false;
        const focused = document.activeElement?.closest?.('figure.trend')?.dataset.key === key;
        drawCharts().then((done) => {
            if (done && focused) document.querySelector(`figure.trend[data-key=${key}] svg`)?.focus();
        });
    });
}

// The window a gesture or a zoom button asks for, kept within the
// person's history: zoomed, a window of its own (all of the history at
// most, an hour at least); moved, the period it was, by as much.
function showWindow(start, end, zoomed, key) {
    const { history } = shown ?? {};
    if (!history) return;
    const { first, latest } = shownWindow(history);
    const earliest = history.time[first];
    if (!zoomed && view.period === 'all') return;
    if (!zoomed && view.period) {
        view.end = Math.max(earliest, Math.min(latest, end));
        redraw(key);
        return;
    }
    if (end - start < leastSpan) [start, end] = [(start + end - leastSpan) / 2, (start + end + leastSpan) / 2];
    const span = end - start;
    if (span >= latest - earliest) {
        [view.period, view.end] = ['all', null];
    } else {
        [view.period, view.span] = [null, span];
        view.end = Math.max(earliest + span, Math.min(latest, end));
    }
    redraw(key);
}

// PageUp and PageDown move the period by its length, ↑ and ↓ by a week.
function moveWith(event) {
    const { history } = shown ?? {};
    if (!history) return;
    const [first, after] = personRange(history);
    const { time } = history;
    const latest = time[after - 1];
    if (view.period === 'all') view.period = 'month';
    const end = Math.min(view.end ?? latest, latest);
    const by = { PageUp: -1, PageDown: 1 }[event.key];
    const moved = by === undefined ? end + (event.key === 'ArrowUp' ? -WEEK : WEEK)
        : view.period ? periods[view.period](end, by) : end + by * view.span;
    view.end = Math.max(time[first], Math.min(latest, moved));
    redraw(event.target.closest('figure')?.dataset.key);
}

function pressPeriod() {
    for (const button of document.querySelectorAll('#history-periods button')) {
        button.setAttribute('aria-pressed', String(button.dataset.period === view.period));
    }
}

// True when the charts were drawn (not overtaken by another drawing).
async function draw(name, file, options, history) {
    const { length, weighings, problems, refused, warnings, dialect = plainDialect, profile = [], people } = history;
    const counts = [count(length - weighings, 'measurement', 'measurements')];
    if (weighings) counts.push(count(weighings, 'weighing without impedance', 'weighings without impedance'));
    if (refused) counts.push(count(refused, 'row left out', 'rows left out'));
    if (warnings) counts.push(count(warnings, 'warning', 'warnings'));
    const how = [];
    if (dialect !== plainDialect) how.push(`read with ${dialect}`);
    if (profile.length) how.push(`${listed(profile.map((key) => profileLabels[key]))} from the form`);
    if (people.length > 1) how.push(`${count(people.length, 'person', 'people')} in column ${history.personColumn}`);
    const status = `${name}: ${counts.join(', ')}${how.map((h) => `; ${h}`).join('')}`;
    $('#history-problems').replaceChildren(...problemItems(problems, refused + warnings - problems.length));
    if (length === 0) {
        $('#history-status').textContent = `${name}: nothing to draw, ` +
            (problems.length === 1 ? 'one problem listed below' : `${refused + warnings} problems listed below`);
        return false;
    }
    shown = { name, file, options, history };
    // The people with a row to draw, in the order the file names them.
    const chooser = $('#history-person');
    const drawable = people.map((person, p) => [person, p]).filter(([, p]) => !history.ranges || history.ranges[p][1] > history.ranges[p][0]);
    chooser.replaceChildren(...drawable.map(([person, p]) => Object.assign(document.createElement('option'), { value: String(p), textContent: person || '(no name)' })));
    view.person = drawable[0]?.[1] ?? 0;
    // A new file is shown whole.
    view.period = 'all';
    view.end = null;
    pressPeriod();
    $('#history-person-field').hidden = drawable.length < 2;
    $('#history-view').hidden = false;
    if (!(await drawCharts())) return false;
    $('#history-download').disabled = false;
    $('#history-status').textContent = status;
    return true;
}

function finish() {
    $('#history-progress').hidden = true;
}

function show(name, file) {
    clear();
    $('#history-status').textContent = `${name}: reading…`;
    showProgress(0, file.size);
    const options = readOptions();
    last = { name, file, profile: JSON.stringify(formProfile()) };
    // The steps of a load on the page's performance timeline: "history:
    // read" (its detail the worker's own steps), "history: drawn" and
    // "history: loaded", the whole from the file picked to its charts.
    const picked = performance.now();
    ask({ type: 'read', file, options }, (answer) => {
        if (answer.type === 'progress') {
            showProgress(answer.done, answer.total);
            return;
        }
        finish();
        if (answer.type === 'read') {
            const read = performance.measure('history: read', { start: picked, detail: answer.spent });
            draw(name, file, options, answer.history).then((drawn) => {
                if (!drawn) return;
                performance.measure('history: drawn', { start: read.startTime + read.duration });
                performance.measure('history: loaded', { start: picked });
            }).catch((e) => {
                clear();
                $('#history-status').textContent = `${name} could not be shown: ${e.message}`;
            });
        } else if (answer.type === 'refused') {
            // What the form can give, first: the reader's message then names
            // what is left.
            if (answer.lacking?.length) {
                nothingToDraw(name, answer.lacking.map((key) => ({ line: 1, reason: lackingText[key] })));
                return;
            }
            const [, line, reason] = /^line (\d+): (.*)$/s.exec(answer.message) ?? [null, 1, answer.message];
            nothingToDraw(name, [{ line: Number(line), reason }]);
        } else {
            $('#history-status').textContent = `${name} could not be shown: ${answer.message}`;
        }
    });
}

// Cancel: the worker is ended, whatever it was doing.
$('#history-cancel').addEventListener('click', () => {
    worker?.terminate();
    worker = null;
    waiting.clear();
    finish();
    clear();
    if (last) $('#history-status').textContent = `${last.name}: reading cancelled`;
    last = null;
});

$('#show-history').addEventListener('click', () => {
    startWorker();
    if (last && JSON.stringify(formProfile()) !== last.profile) show(last.name, last.file);
});

$('#history-file').addEventListener('change', (event) => {
    const [file] = event.target.files;
    if (file) show(file.name, file);
});

$('#history-sample').addEventListener('click', async () => {
    const name = 'sample-history.csv';
    try {
        const response = await fetch(name);
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        const file = new File([await response.arrayBuffer()], name, { type: 'text/csv' });
        // The file input names what is shown.
        const files = new DataTransfer();
        files.items.add(file);
        $('#history-file').files = files.files;
        show(name, file);
    } catch (e) {
        clear();
        $('#history-status').textContent = `${name} could not be shown: ${e.message}`;
    }
});

// The buttons beside the periods: what a drag and a pinch do, for a
// click or a key.
const windowButtons = {
    earlier: () => moveWith({ key: 'PageUp', target: document.body }),
    later: () => moveWith({ key: 'PageDown', target: document.body }),
    'zoom-in': () => zoomShown(0.5),
    'zoom-out': () => zoomShown(2),
};
function zoomShown(factor) {
    if (!shown) return;
    const { start, end } = shownWindow(shown.history);
    const middle = (start + end) / 2;
    showWindow(middle - (middle - start) * factor, middle + (end - middle) * factor, true);
}
for (const button of document.querySelectorAll('#history-window button')) {
    button.addEventListener('click', () => windowButtons[button.dataset.move]());
}

for (const button of document.querySelectorAll('#history-periods button')) {
    button.addEventListener('click', () => {
        view.period = button.dataset.period;
        view.end = null;
        pressPeriod();
        if (shown) drawCharts();
    });
}
$('#history-unit').addEventListener('change', (event) => {
    view.unit = event.target.value;
    if (shown) drawCharts();
});
$('#history-person').addEventListener('change', (event) => {
    view.person = Number(event.target.value);
    view.end = null;
    if (shown) drawCharts();
});

// The figure chooser: a box for each figure, the weight first.
$('#history-figures').append(...trends.map((t) => {
    const label = document.createElement('label');
    const box = Object.assign(document.createElement('input'), { type: 'checkbox', value: t.key, checked: view.keys.has(t.key) });
    box.addEventListener('change', () => {
        if (box.checked) view.keys.add(t.key);
        else view.keys.delete(t.key);
        if (shown) drawCharts();
    });
    label.append(box, ` ${t.title}`);
    return label;
}));

// What quorin batch writes for the file, given what the page took from
// the form: every row it reports (a row without a readable date too:
// batch needs none). Made in the worker.
$('#history-download').addEventListener('click', () => {
    if (!shown) return;
    const { name, file, options } = shown;
    $('#history-download').disabled = true;
    ask({ type: 'download', file, options }, (answer) => {
        $('#history-download').disabled = false;
        if (answer.type !== 'download') {
            $('#history-status').textContent = `${name}: the figures cannot be downloaded: ${answer.message}`;
            return;
        }
        const url = URL.createObjectURL(answer.blob);
        const link = Object.assign(document.createElement('a'), { href: url, download: name.replace(/(\.csv)?$/i, '-figures.csv') });
        link.click();
        setTimeout(() => URL.revokeObjectURL(url), 1000);
    });
});

