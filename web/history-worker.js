// Reads a history file off the page's main thread: the package's history
// reader a block of rows at a time, the progress posted between blocks,
// and the rows kept in typed arrays (a few bytes a value, no object a
// row), handed to the page without a copy when the file is read. The page
// cancels a reading by ending this worker. The download (what quorin
// batch writes for the file) is made here too.
//
// The package is imported after the handler is set: it instantiates its
// WebAssembly at the top level, and a message that came meanwhile would
// find no handler.
const quorin = import('./algorithm-quorin/algorithm-quorin.js');
let figureKeys;
// The most problems a reading keeps to list; every one is counted.
const mostProblems = 200;
// A quoted cell or value longer than this is cut in a message.
const longestQuote = 60;
// Progress at most this often (ms).
const progressEvery = 50;

/** A reader's message with long quoted texts (a 200,000-character cell) cut to a readable length. */
export function cutQuotes(message) {
    return message.replace(/'([^']{61,})'/gu, (_, quoted) => `'${[...quoted].slice(0, longestQuote).join('')}…' (${quoted.length} characters)`);
}

// The instant of a date: in its zone where it has one, else as a time in
// the reader's own time zone.
function instantOf(date, r, stride, unixMs) {
    if (date[8 * stride + r] === 1) return unixMs[r];
    const local = new Date(2000, 0, 1);
    local.setFullYear(date[r], date[stride + r] - 1, date[2 * stride + r]); // years 0 to 99 as written
    local.setHours(date[3 * stride + r], date[4 * stride + r], date[5 * stride + r], date[6 * stride + r]);
    return local.getTime();
}

// Columns that grow as rows come: by the file's size, so that most files
// never grow one.
class Columns {
    constructor(capacity, withPeople) {
        this.length = 0;
        this.capacity = Math.max(capacity, 1024);
        this.withPeople = withPeople;
        this.make(this.capacity);
    }

    make(capacity, from) {
        const grown = (Type, old) => {
            const column = new Type(capacity);
            if (old) column.set(old.subarray(0, this.length));
            return column;
        };
        this.time = grown(Float64Array, from?.time);
        this.kind = grown(Uint8Array, from?.kind);
        this.line = grown(Float64Array, from?.line);
        this.weight = grown(Float64Array, from?.weight);
        this.person = this.withPeople ? grown(Int32Array, from?.person) : null;
        this.figures = figureKeys.map((_, k) => grown(Float64Array, from?.figures[k]));
        this.marks = figureKeys.map((_, k) => grown(Uint8Array, from?.marks[k]));
    }

    room(more) {
        if (this.length + more <= this.capacity) return;
        const old = { ...this };
        this.capacity = Math.ceil((this.length + more) * 1.5);
        this.make(this.capacity, old);
    }

    // The columns in order of person, then time (a stable sort: rows of
    // one instant in file order).
    sorted() {
        const n = this.length;
        const { time, person } = this;
        const before = person
            ? (a, b) => person[a] - person[b] || time[a] - time[b] || a - b
            : (a, b) => time[a] - time[b] || a - b;
        let inOrder = true;
        for (let i = 1; i < n && inOrder; i++) inOrder = before(i - 1, i) < 0;
        const all = [this.time, this.kind, this.line, this.weight, ...(this.person ? [this.person] : []), ...this.figures, ...this.marks];
        if (inOrder) return all.map((column) => column.slice(0, n));
        const order = new Uint32Array(n);
        for (let i = 0; i < n; i++) order[i] = i;
        order.sort(before);
        return all.map((column) => {
            const out = new column.constructor(n);
            for (let i = 0; i < n; i++) out[i] = column[order[i]];
            return out;
        });
    }
}

async function read(id, file, options) {
    const { openHistory } = await quorin;
    let history;
    try {
        history = await openHistory(file, { ...options, datesRequired: true });
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        postMessage({ type: 'refused', id, message: cutQuotes(e.message), lacking: e.lacking ?? [] });
        return;
    }
    const total = history.bytes;
    let columns = null;
    const problems = [];
    let [refused, warnings] = [0, 0];
    let lastProgress = 0;
    try {
        for (let block = history.next(); block; block = history.next()) {
            if (!columns) {
                // The rows the file holds, from the bytes of the first block.
                const perRow = Math.max(1, history.bytesDone() / block.count);
                columns = new Columns(Math.ceil((total / perRow) * 1.05), history.personColumn !== null);
            }
            columns.room(block.count);
            const { count, stride, kind, line, date, unixMs, person, warned } = block;
            const weight = block.input('weightKg');
            const figures = figureKeys.map((key) => block.figure(key));
            const marks = figureKeys.map((key) => block.marks(key));
            // The rows kept (reported and weighings), where the block's
            // own order; the problems listed.
            let [kept, zoned] = [0, 0];
            for (let r = 0; r < count; r++) {
                if (kind[r] === 2) {
                    refused++;
                    if (problems.length < mostProblems) problems.push({ line: line[r], reason: cutQuotes(block.problem(r)) });
                    continue;
                }
                kept++;
                if (date[8 * stride + r] === 1) zoned++;
                if (warned[r]) {
                    warnings++;
                    if (problems.length < mostProblems) problems.push({ line: line[r], reason: `warning: ${cutQuotes(block.warning(r))}`, warning: true });
                }
            }
            const at = columns.length;
            if (kept === count) {
                // Every row kept: each column copied whole.
                columns.kind.set(kind, at);
                columns.line.set(line, at);
                columns.weight.set(weight, at);
                if (columns.person) columns.person.set(person, at);
                for (let k = 0; k < figures.length; k++) {
                    columns.figures[k].set(figures[k], at);
                    columns.marks[k].set(marks[k], at);
                }
                if (zoned === count) columns.time.set(unixMs, at);
                else for (let r = 0; r < count; r++) columns.time[at + r] = instantOf(date, r, stride, unixMs);
            } else {
                for (let r = 0, i = at; r < count; r++) {
                    if (kind[r] === 2) continue;
                    columns.time[i] = instantOf(date, r, stride, unixMs);
                    columns.kind[i] = kind[r];
                    columns.line[i] = line[r];
                    columns.weight[i] = weight[r];
                    if (columns.person) columns.person[i] = person[r];
                    for (let k = 0; k < figures.length; k++) {
                        columns.figures[k][i] = figures[k][r];
                        columns.marks[k][i] = marks[k][r];
                    }
                    i++;
                }
            }
            columns.length += kept;
            const now = Date.now();
            if (now - lastProgress >= progressEvery) {
                lastProgress = now;
                postMessage({ type: 'progress', id, done: history.bytesDone(), total });
            }
        }
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        history.close();
        postMessage({ type: 'refused', id, message: cutQuotes(e.message), lacking: [] });
        return;
    }
    const people = history.people();
    const { dialect, profile, personColumn } = history;
    history.close();
    columns ??= new Columns(0, false);
    const n = columns.length;
    const [time, kind, line, weight, ...rest] = columns.sorted();
    const person = columns.person ? rest.shift() : null;
    const figures = Object.fromEntries(figureKeys.map((key, k) => [key, rest[k]]));
    const marks = Object.fromEntries(figureKeys.map((key, k) => [key, rest[figureKeys.length + k]]));
    problems.sort((a, b) => a.line - b.line);
    let weighings = 0;
    for (let i = 0; i < n; i++) weighings += kind[i];
    // Each person's rows, [from, to).
    const ranges = person ? people.map(() => [0, 0]) : null;
    for (let i = 0; person && i < n; i++) {
        const range = ranges[person[i]];
        if (range[1] === 0) range[0] = i;
        range[1] = i + 1;
    }
    const transfer = [time, kind, line, weight, ...(person ? [person] : []), ...Object.values(figures), ...Object.values(marks)]
        .map((column) => column.buffer);
    postMessage({
        type: 'read', id,
        history: { length: n, time, kind, line, weight, person, people, ranges, personColumn, figures, marks, problems, refused, warnings, weighings, dialect, profile },
    }, transfer);
}

async function download(id, file, options) {
    const { batchCsv } = await quorin;
    try {
        // The Blob is made here: the page takes it without a copy of its bytes.
        const blob = new Blob([await batchCsv(file, options)], { type: 'text/csv' });
        postMessage({ type: 'download', id, blob });
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        postMessage({ type: 'refused', id, message: cutQuotes(e.message) });
    }
}

onmessage = ({ data }) => {
    const run = data.type === 'read' ? read : download;
    quorin.then(({ reportDescription }) => {
        figureKeys ??= reportDescription.figures.map((f) => f.key);
        return run(data.id, data.file, data.options);
    }).catch((e) => postMessage({ type: 'failed', id: data.id, message: String(e?.message ?? e) }));
};
