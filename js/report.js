// A whole body-composition report for one measurement, the object that
// `quorin report --json` prints, from the report core compiled to
// algorithm-quorin-report.wasm: the same acceptance, chain, masses, marks,
// display and messages as quorin. This file only turns JavaScript values
// into the core's inputs and its answer into JavaScript values.
import description from './report-description.js';
import { commonLength, isColumn } from './columns.js';
import { wasmBytes } from './wasm-file.js';

export { description as reportDescription };

const wasmUrl = new URL('./algorithm-quorin-report.wasm', import.meta.url);

// The C library's stdio and environment, which the core never calls: a
// call fails rather than does anything.
const ENOSYS = 52;
const wasi = {
    proc_exit: (code) => {
        throw new Error(`algorithm-quorin-report.wasm: exit ${code}`);
    },
    fd_close: () => ENOSYS,
    fd_read: () => ENOSYS,
    fd_write: () => ENOSYS,
    fd_seek: () => ENOSYS,
    environ_sizes_get: (count, size) => {
        const view = new DataView(core.memory.buffer);
        view.setUint32(count, 0, true);
        view.setUint32(size, 0, true);
        return 0;
    },
    environ_get: () => 0,
};
// Memory may grow during a call; every view here is made afresh from
// core.memory.buffer, so there is nothing to redo.
const env = { emscripten_notify_memory_growth: () => {} };
const { instance } = await WebAssembly.instantiate(await wasmBytes(wasmUrl), { env, wasi_snapshot_preview1: wasi });
const core = instance.exports;
core._initialize();

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function cString(pointer) {
    const bytes = new Uint8Array(core.memory.buffer, pointer);
    return decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
}

// The core's ids (quorin_report.h).
const NAMING_JS = 3;
const FIELD_COUNT = 6;
const FIGURE_COUNT = 17;
const fieldKeys = Array.from({ length: FIELD_COUNT }, (_, f) => cString(core.quorin_field_name(f, 0)));
const jsKeys = Array.from({ length: FIELD_COUNT }, (_, f) => cString(core.quorin_field_name(f, NAMING_JS)));
const figureKeys = Array.from({ length: FIGURE_COUNT }, (_, i) => cString(core.quorin_figure_key(i)));
const figureIsInt = Array.from({ length: FIGURE_COUNT }, (_, i) => core.quorin_figure_is_int(i) === 1);
const markNames = [undefined, ...[1, 2, 3].map((m) => cString(core.quorin_mark_name(m)))];
const reasonNames = Array.from({ length: 9 }, (_, r) => cString(core.quorin_reason_name(r)));

// Text is copied into the module for the length of one call.
function withTexts(texts, run) {
    const pointers = [];
    try {
        return run((field, text, set = core.qr_set_text) => {
            const bytes = encoder.encode(text);
            const at = core.qr_alloc(bytes.length + 1);
            pointers.push(at);
            new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
            set(field, at, bytes.length);
        });
    } finally {
        pointers.forEach((p) => core.qr_free(p));
    }
}

// Begins a request of values by field id (undefined or null: absent),
// with the host's labels by field id for its messages. Texts stay in the
// module until `run` returns.
function withRequest(values, naming, decimalComma, labels, run) {
    core.qr_begin(naming, decimalComma ? 1 : 0);
    return withTexts(values, (setText) => {
        values.forEach((value, field) => {
            if (value === undefined || value === null) return;
            if (typeof value === 'number') core.qr_set_number(field, value);
            else setText(field, String(value));
        });
        labels.forEach((label, field) => {
            if (label !== undefined) setText(field, String(label), core.qr_set_label);
        });
        return run();
    });
}

// The current result's refusals, as report() gives them.
function refusalsOfResult() {
    return Array.from({ length: core.qr_refusal_count() }, (_, i) => {
        const figure = core.qr_refusal_figure(i);
        const check = core.qr_refusal_check(i);
        return {
            field: figure >= 0 ? figureKeys[figure] : jsKeys[core.qr_refusal_field(i)],
            reason: reasonNames[core.qr_refusal_reason(i)],
            check: jsKeys.filter((_, f) => (check >> f) & 1),
            message: cString(core.qr_refusal_message(i)),
        };
    });
}

// Runs the core on one measurement; the refusals, empty when accepted.
function runCore(values, naming, decimalComma = false, labels = []) {
    const accepted = withRequest(values, naming, decimalComma, labels, () => core.qr_run() === 1);
    return accepted ? [] : refusalsOfResult();
}

function refusalError(where, refusals) {
    const error = new RangeError(`${where}: ${refusals.map((r) => r.message).join('; ')}`);
    error.refusals = refusals;
    return error;
}

// The current result (the last report run, or the history row selected).
function accepted() {
    const input = {};
    const sexCode = core.qr_input(0);
    input.sex = sexCode === 1 ? 'male' : 'female';
    input.sex_code = sexCode;
    for (let f = 1; f < FIELD_COUNT; f++) input[fieldKeys[f]] = core.qr_input(f);
    const result = { input };
    const notes = {};
    for (let i = 0; i < FIGURE_COUNT; i++) {
        const value = core.qr_figure(i);
        // As JSON gives it: a non-finite double is null.
        result[figureKeys[i]] = figureIsInt[i] || Number.isFinite(value) ? value : null;
        const mark = markNames[core.qr_mark(i)];
        if (mark) notes[figureKeys[i]] = mark;
    }
    result.notes = notes;
    return result;
}

function valuesOf(measurement, keys, where = 'report') {
    if (measurement === null || typeof measurement !== 'object') {
        throw new TypeError(`${where}: expected an object such as { sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 }, got ${measurement === null ? 'null' : typeof measurement}`);
    }
    return keys.map((key) => measurement[key]);
}

/**
 * The report of one measurement: {sex, age, heightCm, weightKg, impedance,
 * hydration}, hydration optional; each a number or a text (an empty text
 * or undefined: not given). options.decimalComma reads "70,5" as 70.5;
 * options.labels ({heightCm: 'Height', ...}) names inputs so in messages.
 * A measurement no person can have throws a RangeError naming every
 * refusal, with error.refusals listing each as {field, reason, check,
 * message}, check being the inputs to look at (JS keys).
 */
export function report(measurement, { decimalComma = false, labels = {} } = {}) {
    const values = valuesOf(measurement, jsKeys).map((v) => (v === '' ? undefined : v));
    const refusals = runCore(values, NAMING_JS, decimalComma, jsKeys.map((key) => labels[key]));
    if (refusals.length > 0) throw refusalError('report', refusals);
    return accepted();
}

/** x shown with this many decimals, by the rule of every shown figure. */
export function shownNumber(x, decimals) {
    return cString(core.qr_fixed(x, decimals));
}

/**
 * The same measurement as the lines a person sees: each figure's key,
 * label, unit, value as shown (its decimals, rounded half to even on the
 * exact binary value) and note; `table` is quorin report's table.
 */
export function reportDisplay(measurement, options = {}) {
    const json = report(measurement, options);
    const figures = figureKeys.map((key, i) => ({
        key,
        label: cString(core.quorin_figure_label(i)),
        unit: cString(core.quorin_figure_unit(i)),
        shown: cString(core.qr_shown(i)),
        note: cString(core.qr_note(i)),
    }));
    return { report: json, figures, table: cString(core.qr_table()) };
}

// A file's bytes in the module for the length of one call.
function withBytes(input, what, run) {
    let bytes = input;
    if (typeof input === 'string') bytes = encoder.encode(input);
    else if (input instanceof ArrayBuffer) bytes = new Uint8Array(input);
    else if (!(input instanceof Uint8Array)) throw new TypeError(`${what}: expected the text or the bytes of a CSV file`);
    const at = core.qr_alloc(bytes.length + 1);
    try {
        new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
        return run(at, bytes.length);
    } finally {
        core.qr_free(at);
    }
}

/**
 * A history file (its text, or its bytes as read) read as `quorin batch`
 * reads its input (the same CSV reader, columns and row rules): {header,
 * columns, rows}, each row {line, text, fields: {column: text}, report}
 * for a reported row or {line, text, fields, problem} for one left out,
 * problem being batch's message for it. A file whose header cannot be
 * read throws a RangeError with batch's message ("line 1: no column 'sex'
 * ...").
 */
export function readHistory(input) {
    const readable = withBytes(input, 'readHistory', (at, length) => core.qr_history_read(at, length) === 1);
    if (!readable) throw new RangeError(cString(core.qr_history_problem()));
    const columns = Array.from({ length: core.qr_history_column_count() }, (_, c) => cString(core.qr_history_column(c)));
    const rows = Array.from({ length: core.qr_history_row_count() }, (_, r) => {
        const fields = Object.fromEntries(columns.map((name, c) => [name, cString(core.qr_history_row_field(r, c))]));
        const row = { line: core.qr_history_row_line(r), text: cString(core.qr_history_row_text(r)), fields };
        const problem = cString(core.qr_history_row_problem(r));
        if (problem) return { ...row, problem };
        core.qr_history_select(r);
        return { ...row, report: accepted() };
    });
    return { header: cString(core.qr_history_header()), columns, rows };
}

/**
 * The bytes `quorin batch` (its CSV output, default options) writes to
 * standard output for a file, its text or its bytes: by batch's own
 * reader, row rules and writer, so byte for byte the same. Rows batch
 * rejects are left out. A file batch refuses as a whole throws a
 * RangeError with batch's message.
 */
export function batchCsv(input) {
    const written = withBytes(input, 'batchCsv', (at, length) => core.qr_batch_csv(at, length) === 1);
    if (!written) throw new RangeError(cString(core.qr_batch_problem()));
    try {
        return new Uint8Array(core.memory.buffer, core.qr_batch_output(), core.qr_batch_output_length()).slice();
    } finally {
        core.qr_batch_release();
    }
}

/**
 * Reports over columns (many.report): {sex, age, heightCm, weightKg,
 * impedance, hydration}, each an array (all of one length) or one value
 * for every row, the values as report() takes them. Numbers go to the core
 * a block of rows at a time inside the module; a row with a text or a hole
 * in a column ('male', '', null) is read on its own, by the same rules.
 * Returns {length, accepted, figures, marks, markNames, refused}: accepted
 * a Uint8Array (1: accepted), figures and marks by figure key, a
 * Float64Array of values (NaN where refused) and a Uint8Array of marks
 * (markNames[code]: undefined, 'age_gate', 'lower_bound', 'upper_bound'),
 * and refused the refused rows as {row, refusals}, refusals as report()'s
 * RangeError lists them.
 */
export function reportColumns(columns, { decimalComma = false, labels = {} } = {}) {
    const where = 'many.report';
    const values = valuesOf(columns, jsKeys, where);
    const labelList = jsKeys.map((key) => labels[key]);
    let length = commonLength(where, 'rows', values.map((value, f) => [jsKeys[f], value]));
    if (length === -1) length = 1;

    const alone = new Set();
    const numeric = values.map((value) => {
        if (!isColumn(value)) return undefined;
        if (ArrayBuffer.isView(value)) return value;
        const column = new Float64Array(length);
        for (let i = 0; i < length; i++) {
            const element = value[i];
            if (typeof element === 'number') column[i] = element;
            else alone.add(i);
        }
        return column;
    });
    const shared = values.map((value) => (isColumn(value) || value === '' ? undefined : value));
    let mask = 0;
    numeric.forEach((column, f) => {
        if (column) mask |= 1 << f;
    });

    const figures = Object.fromEntries(figureKeys.map((key) => [key, new Float64Array(length)]));
    const marks = Object.fromEntries(figureKeys.map((key) => [key, new Uint8Array(length)]));
    const accepted = new Uint8Array(length);
    const figureColumns = figureKeys.map((key) => figures[key]);
    const markColumns = figureKeys.map((key) => marks[key]);

    const block = core.qr_many_block();
    withRequest(shared, NAMING_JS, decimalComma, labelList, () => {
        for (let start = 0; start < length; start += block) {
            const count = Math.min(block, length - start);
            // Views made afresh for each block: a report may grow the memory.
            const inputs = new Float64Array(core.memory.buffer, core.qr_many_inputs(), FIELD_COUNT * block);
            numeric.forEach((column, f) => {
                if (column) inputs.set(column.subarray(start, start + count), f * block);
            });
            core.qr_many(count, mask);
            const { buffer } = core.memory;
            const rowFigures = new Float64Array(buffer, core.qr_many_figures(), FIGURE_COUNT * block);
            const rowMarks = new Uint8Array(buffer, core.qr_many_marks(), FIGURE_COUNT * block);
            for (let k = 0; k < FIGURE_COUNT; k++) {
                figureColumns[k].set(rowFigures.subarray(k * block, k * block + count), start);
                markColumns[k].set(rowMarks.subarray(k * block, k * block + count), start);
            }
            accepted.set(new Uint8Array(buffer, core.qr_many_accepted(), count), start);
        }
    });

    // The rows read on their own, and the refusals of every refused row.
    const rowOf = (i) => values.map((value) => {
        const element = isColumn(value) ? value[i] : value;
        return element === '' ? undefined : element;
    });
    const refused = [];
    for (let i = 0; i < length; i++) {
        if (!alone.has(i) && accepted[i] === 1) continue;
        const refusals = runCore(rowOf(i), NAMING_JS, decimalComma, labelList);
        accepted[i] = refusals.length === 0 ? 1 : 0;
        for (let k = 0; k < FIGURE_COUNT; k++) {
            figureColumns[k][i] = accepted[i] ? core.qr_figure(k) : NaN;
            markColumns[k][i] = accepted[i] ? core.qr_mark(k) : 0;
        }
        if (refusals.length > 0) refused.push({ row: i, refusals });
    }
    return { length, accepted, figures, marks, markNames, refused };
}
