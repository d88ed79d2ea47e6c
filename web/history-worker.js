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

    // A block's rows kept (reported and weighings) at the end of the
    // columns, where the block's own order; the problems listed in tally.
    // A function of its own, not a part of the reading's async one, so
    // that its loops are compiled while they run.
    take(block, tally) {
        this.room(block.count);
        const { count, stride, kind, line, date, unixMs, person, warned } = block;
        const weight = block.input('weightKg');
        const figures = figureKeys.map((key) => block.figure(key));
        const marks = figureKeys.map((key) => block.marks(key));
        let [kept, zoned] = [0, 0];
        for (let r = 0; r < count; r++) {
            if (kind[r] === 2) {
                tally.refused++;
                if (tally.problems.length < mostProblems) tally.problems.push({ line: line[r], reason: cutQuotes(block.problem(r)) });
                continue;
            }
            kept++;
            if (kind[r] === 1) tally.weighings++;
            if (date[8 * stride + r] === 1) zoned++;
            if (warned[r]) {
                tally.warnings++;
                if (tally.problems.length < mostProblems) tally.problems.push({ line: line[r], reason: `warning: ${cutQuotes(block.warning(r))}`, warning: true });
            }
        }
        const at = this.length;
        if (kept === count) {
            // Every row kept: each column copied whole.
            this.kind.set(kind, at);
            this.line.set(line, at);
            this.weight.set(weight, at);
            if (this.person) this.person.set(person, at);
            for (let k = 0; k < figures.length; k++) {
                this.figures[k].set(figures[k], at);
                this.marks[k].set(marks[k], at);
            }
            if (zoned === count) this.time.set(unixMs, at);
            else for (let r = 0; r < count; r++) this.time[at + r] = instantOf(date, r, stride, unixMs);
        } else {
            for (let r = 0, i = at; r < count; r++) {
                if (kind[r] === 2) continue;
                this.time[i] = instantOf(date, r, stride, unixMs);
                this.kind[i] = kind[r];
                this.line[i] = line[r];
                this.weight[i] = weight[r];
                if (this.person) this.person[i] = person[r];
                for (let k = 0; k < figures.length; k++) {
                    this.figures[k][i] = figures[k][r];
                    this.marks[k][i] = marks[k][r];
                }
                i++;
            }
        }
        this.length += kept;
    }

    // The columns in order of person, then time (a stable sort: rows of
    // one instant in file order). A file already in order (the usual
    // export) is handed on as it is: views of its first rows, no copy.
    sorted() {
        const n = this.length;
        const { time, person } = this;
        let inOrder = true;
        for (let i = 1; i < n && inOrder; i++) {
            inOrder = person ? person[i - 1] < person[i] || (person[i - 1] === person[i] && time[i - 1] <= time[i]) : time[i - 1] <= time[i];
        }
        const all = [this.time, this.kind, this.line, this.weight, ...(this.person ? [this.person] : []), ...this.figures, ...this.marks];
        if (inOrder) return all.map((column) => column.subarray(0, n));
        const before = person
            ? (a, b) => person[a] - person[b] || time[a] - time[b] || a - b
            : (a, b) => time[a] - time[b] || a - b;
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

// Each person's rows [from, to) in columns sorted by person.
function personRanges(person, people) {
    const ranges = Array.from({ length: people }, () => [0, 0]);
    for (let i = 0; i < person.length; i++) {
        const range = ranges[person[i]];
        if (range[1] === 0) range[0] = i;
        range[1] = i + 1;
    }
    return ranges;
}

async function read(id, file, options) {
    const { openHistory } = await quorin;
    // How long each step took (ms), for the page's performance timeline.
    const began = performance.now();
    let history;
    try {
        history = await openHistory(file, { ...options, datesRequired: true });
    } catch (e) {
        if (!(e instanceof RangeError)) throw e;
        postMessage({ type: 'refused', id, message: cutQuotes(e.message), lacking: e.lacking ?? [] });
        return;
    }
    const opened = performance.now();
    const total = history.bytes;
    let columns = null;
    const tally = { problems: [], refused: 0, warnings: 0, weighings: 0 };
    let lastProgress = 0;
    try {
        for (let block = history.next(); block; block = history.next()) {
            if (!columns) {
                // The rows the file holds, from the bytes of the first block.
                const perRow = Math.max(1, history.bytesDone() / block.count);
                columns = new Columns(Math.ceil((total / perRow) * 1.05), history.personColumn !== null);
            }
            columns.take(block, tally);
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
    const readAll = performance.now();
    const people = history.people();
    const { dialect, profile, personColumn } = history;
    history.close();
    columns ??= new Columns(0, false);
    const n = columns.length;
    const [time, kind, line, weight, ...rest] = columns.sorted();
    const person = columns.person ? rest.shift() : null;
    const figures = Object.fromEntries(figureKeys.map((key, k) => [key, rest[k]]));
    const marks = Object.fromEntries(figureKeys.map((key, k) => [key, rest[figureKeys.length + k]]));
    const { problems, refused, warnings, weighings } = tally;
    problems.sort((a, b) => a.line - b.line);
    const ranges = person ? personRanges(person, people.length) : null;
    const transfer = [time, kind, line, weight, ...(person ? [person] : []), ...Object.values(figures), ...Object.values(marks)]
        .map((column) => column.buffer);
    const spent = { opening: opened - began, reading: readAll - opened, arranging: performance.now() - readAll };
    postMessage({
        type: 'read', id, spent,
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
