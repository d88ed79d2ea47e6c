// A whole body-composition report for one measurement, the object that
// `quorin report --json` prints, from the report core compiled to
// algorithm-quorin-report.wasm: the same acceptance, chain, masses, marks,
// display and messages as quorin. This file only turns JavaScript values
// into the core's inputs and its answer into JavaScript values.
import description from './report-description.js';
import { commonLength, isColumn } from './columns.js';
import { wasmBytes } from './wasm-file.js';
import { NAMING_JSON, NAMING_JS, MEMBER_NULL, MEMBER_TEXT } from './core-ids.js';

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

/**
 * A text's bytes as the core reads them: UTF-8, and a lone surrogate (a
 * string no encoding can hold) as its own three bytes (ED A0 80 for
 * U+D800), which the core refuses as text that is not UTF-8 with its own
 * reason. TextEncoder would put U+FFFD in its place, a character the core
 * would then read as if typed.
 */
export function textBytes(text) {
    if (text.isWellFormed?.() ?? !/[\uD800-\uDFFF]/.test(text.replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]/g, ''))) {
        return encoder.encode(text);
    }
    const bytes = [];
    for (let i = 0; i < text.length; i++) {
        const unit = text.charCodeAt(i);
        const next = text.charCodeAt(i + 1);
        if (unit >= 0xd800 && unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
            bytes.push(...encoder.encode(text.slice(i, i + 2)));
            i++;
        } else if (unit >= 0xd800 && unit <= 0xdfff) {
            bytes.push(0xe0 | (unit >> 12), 0x80 | ((unit >> 6) & 0x3f), 0x80 | (unit & 0x3f));
        } else {
            bytes.push(...encoder.encode(text[i]));
        }
    }
    return Uint8Array.from(bytes);
}

// The core's ids and words, as many as the module has: each list ends
// where the core's lookup gives no word (a null pointer).
function wordsOf(lookup, from = 0) {
    const words = [];
    for (let i = from, at = lookup(i); at !== 0; at = lookup(++i)) words.push(cString(at));
    return words;
}
const fieldKeys = wordsOf((f) => core.quorin_field_name(f, NAMING_JSON));
const FIELD_COUNT = fieldKeys.length;
const jsKeys = wordsOf((f) => core.quorin_field_name(f, NAMING_JS));
const figureKeys = wordsOf((i) => core.quorin_figure_key(i));
const FIGURE_COUNT = figureKeys.length;
const markNames = [undefined, ...wordsOf((m) => core.quorin_mark_name(m), 1)];
const reasonNames = wordsOf((r) => core.quorin_reason_name(r));
// The description the package ships (report/report.json) is the module's.
if (figureKeys.join() !== description.figures.map((f) => f.key).join()) {
    throw new Error(`algorithm-quorin-report.wasm: its figures (${figureKeys}) are not report.json's`);
}

// Text is copied into the module for the length of one call.
function withTexts(texts, run) {
    const pointers = [];
    try {
        return run((field, text, set = core.qr_set_text) => {
            const bytes = textBytes(text);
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
            else if (typeof value === 'boolean') core.qr_set_boolean(field, value ? 1 : 0);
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

// The current result (the last report run, or the history row selected)
// as the core lays out its report object: each member in its part, in
// order, a text, a whole number, a number or null as the core says.
const memberTexts = new Map();  // the core's static texts, by address
function coreText(pointer) {
    let text = memberTexts.get(pointer);
    if (text === undefined) memberTexts.set(pointer, (text = cString(pointer)));
    return text;
}
const [inputKey, , notesKey] = [0, 1, 2].map((part) => cString(core.qr_part_key(part)));
function accepted() {
    const input = {};
    const result = { [inputKey]: input };
    const notes = {};
    const into = [input, result, notes];
    const count = core.qr_members();
    for (let i = 0; i < count; i++) {
        const kind = core.qr_member_kind(i);
        into[core.qr_member_part(i)][coreText(core.qr_member_key(i))] =
            kind === MEMBER_NULL ? null : kind === MEMBER_TEXT ? coreText(core.qr_member_text(i)) : core.qr_member_number(i);
    }
    result[notesKey] = notes;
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
 * hydration}, hydration optional; each a number or a text (undefined or
 * null: not given; a text is the core's to read: blanks around it are no
 * part of it, a text of blanks is not given, a boolean is refused). options.decimalComma reads "70,5" as 70.5;
 * options.labels ({heightCm: 'Height', ...}) names inputs so in messages.
 * A measurement no person can have throws a RangeError naming every
 * refusal, with error.refusals listing each as {field, reason, check,
 * message}, check being the inputs to look at (JS keys).
 */
export function report(measurement, { decimalComma = false, labels = {} } = {}) {
    const values = valuesOf(measurement, jsKeys);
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

// A file's bytes copied into the module: {at, length}, at from qr_alloc.
function bytesInModule(input, what) {
    let bytes = input;
    if (typeof input === 'string') bytes = textBytes(input);
    else if (input instanceof ArrayBuffer) bytes = new Uint8Array(input);
    else if (!(input instanceof Uint8Array)) throw new TypeError(`${what}: expected the text, the bytes or a Blob of a CSV file`);
    const at = core.qr_alloc(bytes.length + 1);
    if (at === 0) throw new RangeError(`${what}: ${bytes.length} bytes do not fit in the module's memory`);
    new Uint8Array(core.memory.buffer, at, bytes.length).set(bytes);
    return { at, length: bytes.length };
}

const isBlob = (input) => typeof Blob !== 'undefined' && input instanceof Blob;

// A Blob's bytes (a File a page was given) streamed into the module a
// chunk at a time: the file is never whole in JavaScript's memory too.
async function blobInModule(blob, what) {
    const at = core.qr_alloc(blob.size + 1);
    if (at === 0) throw new RangeError(`${what}: ${blob.size} bytes do not fit in the module's memory`);
    let length = 0;
    try {
        const reader = blob.stream().getReader();
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            if (length + value.length > blob.size) throw new RangeError(`${what}: the file grew while it was read`);
            // A view made afresh: the memory may have grown meanwhile.
            new Uint8Array(core.memory.buffer, at + length, value.length).set(value);
            length += value.length;
        }
    } catch (e) {
        core.qr_free(at);
        throw e;
    }
    return { at, length };
}

// A file's bytes in the module for the length of one call.
function withBytes(input, what, run) {
    const { at, length } = bytesInModule(input, what);
    try {
        return run(at, length);
    } finally {
        core.qr_free(at);
    }
}

// The options of a history's reading, as readHistory and batchCsv take
// them, set in the module for the next call.
const profileKeys = ['sex', 'age', 'heightCm', 'birthDate'];
const weightUnits = { kg: 1, lb: 2 };
const delimiters = { ',': ',', ';': ';', '\t': '\t', tab: '\t' };

function setHistoryOptions(where, options) {
    if (options === null || typeof options !== 'object') {
        throw new TypeError(`${where}: expected an options object such as { sex: 'male', heightCm: 175 }, got ${options === null ? 'null' : typeof options}`);
    }
    const { weightUnit, delimiter, datesRequired = false, fillIn = false, labels = {} } = options;
    if (weightUnit !== undefined && !(weightUnit in weightUnits)) {
        throw new RangeError(`${where}: weightUnit must be 'kg' or 'lb', got ${JSON.stringify(weightUnit)}`);
    }
    if (delimiter !== undefined && !Object.hasOwn(delimiters, delimiter)) {
        throw new RangeError(`${where}: delimiter must be ',', ';' or tab ('\\t'), got ${JSON.stringify(delimiter)}`);
    }
    core.qr_history_options_reset();
    core.qr_history_set_weight_unit(weightUnit === undefined ? 0 : weightUnits[weightUnit]);
    core.qr_history_set_delimiter(delimiter === undefined ? 0 : delimiters[delimiter].charCodeAt(0));
    core.qr_history_set_dates_required(datesRequired ? 1 : 0);
    core.qr_history_set_fill_in(fillIn ? 1 : 0);
    withTexts([], (setText) => {
        profileKeys.forEach((key, which) => {
            const value = options[key];
            // As given: the reader reads it by the core's rules (a text of
            // blanks, as a form's field left blank, is not given).
            if (value !== undefined && value !== null) setText(which, String(value), core.qr_history_set_profile);
            setText(which, String(labels[key] ?? key), core.qr_history_set_name);
        });
    });
}

// sex, age, heightCm by the bits of the module's answer (bit (1 << field),
// the birth date after them).
const profileOf = (bits) => profileKeys.filter((_, which) => (bits >> which) & 1);

const rowKinds = ['reported', 'weighing', 'refused'];
const dateParts = ['year', 'month', 'day', 'hour', 'minute', 'second', 'millisecond', 'hasTime', 'hasZone', 'offsetMinutes'];
const DATE_PARTS = dateParts.length;

// The history open in the module: one at a time (opening one closes the
// one before), each reader knowing whether it is still the open one.
let openCount = 0;

function refusedFile(lacking) {
    const error = new RangeError(cString(core.qr_history_problem()));
    error.lacking = lacking;
    return error;
}

function openedHistory(where, at, length, options, keepTexts) {
    setHistoryOptions(where, options);
    const readable = core.qr_history_open(at, length, keepTexts ? 1 : 0) === 1;
    const which = ++openCount;
    if (!readable) {
        const error = refusedFile(profileOf(core.qr_history_lacking()));
        core.qr_history_close();
        throw error;
    }
    const columns = Array.from({ length: core.qr_history_column_count() }, (_, c) => cString(core.qr_history_column(c)));
    const dateAt = core.qr_history_date_column();
    const personAt = core.qr_history_person_column();
    const stride = core.qr_history_block();
    let ended = false;
    let dialect = null;
    const isOpen = () => {
        if (which !== openCount) throw new Error(`${where}: another history was opened since; this one is closed`);
    };
    // Row r of the current block as readHistory gives it.
    const rowOf = (block, r) => {
        const kind = rowKinds[block.kind[r]];
        const row = { line: block.line[r], text: cString(core.qr_history_row_text(r)), kind };
        row.fields = Object.fromEntries(columns.map((name, c) => [name, cString(core.qr_history_row_field(r, c))]));
        if (block.hasDate[r]) {
            row.date = Object.fromEntries(dateParts.map((part, p) => {
                const value = block.date[p * stride + r];
                return [part, p === 7 || p === 8 ? value === 1 : value];
            }));
            row.date.unixMs = block.unixMs[r];
        }
        if (kind === 'refused') {
            row.problem = cString(core.qr_history_row_problem(r));
            return row;
        }
        const warning = cString(core.qr_history_row_warning(r));
        if (warning) row.warning = warning;
        core.qr_history_select(r);
        row.report = accepted();
        return row;
    };
    return {
        header: cString(core.qr_history_header()),
        columns,
        dateColumn: dateAt >= 0 ? columns[dateAt] : null,
        personColumn: personAt >= 0 ? columns[personAt] : null,
        profile: profileOf(core.qr_history_taken()),
        bytes: length,
        /** The file's bytes read so far. */
        bytesDone() {
            isOpen();
            return core.qr_history_bytes_done();
        },
        /** The dialect as batch's summary says it, once every row is read (null before). */
        get dialect() {
            return dialect;
        },
        /** The names in the person column met so far, numbered as a block's person gives them. */
        people() {
            isOpen();
            return Array.from({ length: core.qr_history_person_count() }, (_, p) => cString(core.qr_history_person(p)));
        },
        /**
         * The next block of rows, null after the last; views into the
         * module's memory, good until the next call of the package.
         */
        next() {
            isOpen();
            if (ended) return null;
            const count = core.qr_history_next();
            if (count === 0) {
                const problem = cString(core.qr_history_problem());
                ended = true;
                if (problem) {
                    core.qr_history_close();
                    openCount++;
                    throw new RangeError(problem);
                }
                dialect = cString(core.qr_history_dialect());
                return null;
            }
            const { buffer } = core.memory;
            const column = (Type, at, k = 0) => new Type(buffer, at + k * stride * Type.BYTES_PER_ELEMENT, count);
            const block = {
                count,
                stride,
                kind: column(Uint8Array, core.qr_history_rows_kind()),
                hasDate: column(Uint8Array, core.qr_history_rows_has_date()),
                /** 1 where the row has a warning (block.warning(r)). */
                warned: column(Uint8Array, core.qr_history_rows_warned()),
                line: column(Float64Array, core.qr_history_rows_line()),
                unixMs: column(Float64Array, core.qr_history_rows_unix_ms()),
                date: new Int32Array(buffer, core.qr_history_rows_date(), DATE_PARTS * stride),
                person: column(Int32Array, core.qr_history_rows_person()),
                /** An input's values by its JS key (NaN for a refused row). */
                input: (key) => column(Float64Array, core.qr_history_rows_inputs(), jsKeys.indexOf(key)),
                /** A figure's values by its key (NaN where not made). */
                figure: (key) => column(Float64Array, core.qr_history_rows_figures(), figureKeys.indexOf(key)),
                /** A figure's marks by its key (markNames[code]). */
                marks: (key) => column(Uint8Array, core.qr_history_rows_marks(), figureKeys.indexOf(key)),
                problem: (r) => cString(core.qr_history_row_problem(r)),
                warning: (r) => cString(core.qr_history_row_warning(r)),
                row: (r) => rowOf(block, r),
            };
            return block;
        },
        /** Lets go of the file in the module. */
        close() {
            if (which === openCount) {
                core.qr_history_close();
                openCount++;
            }
        },
    };
}

/**
 * A history file opened for reading a block of rows at a time (as a
 * worker reads one, with progress between blocks): its text, its bytes,
 * or a Blob (a File; then a Promise), the options as readHistory takes
 * them (keepTexts: each row's record and cells, for block.row(r)). The
 * file's bytes stay in the module until close(), or until another
 * history is opened.
 */
export function openHistory(input, options = {}) {
    return openAs('openHistory', input, options);
}

function openAs(where, input, options) {
    setHistoryOptions(where, options);
    const keepTexts = options.keepTexts === true;
    if (isBlob(input)) {
        return blobInModule(input, where).then(({ at, length }) => openedHistory(where, at, length, options, keepTexts));
    }
    const { at, length } = bytesInModule(input, where);
    return openedHistory(where, at, length, options, keepTexts);
}

/**
 * A history file (its text, or its bytes as read) read through the
 * history reader quorin batch reads its input with: the delimiter (comma,
 * semicolon or tab) found from the header, decimal commas, dates, pounds,
 * the same columns and row rules. Returns {header, columns, dateColumn,
 * personColumn, dialect, profile, rows}: dateColumn the name of the dates'
 * column (null without one), personColumn that of a column naming people
 * (person, name or user; null without one), dialect as batch's summary
 * says it ("delimiter ';' (found from the header), decimal commas"),
 * profile the keys of the options' inputs the reading took. Each row is
 * {line, text, fields: {column: text}, kind, date?, warning?} and, by
 * kind, report (reported; a weighing without impedance: the figures that
 * need none, the others null, notes impedance_ohm: 'not_measured') or
 * problem (refused: every reason, batch's message). date is {year, month,
 * day, hour, minute, second, millisecond, hasTime, hasZone,
 * offsetMinutes, unixMs} (unixMs: a date without a zone read as UTC);
 * warning names the lines of a record read over several.
 *
 * options: the profile of the one person whose history it is, for the
 * inputs the file has no column for (sex, age, heightCm, birthDate: each
 * row's age from its date), a column and the profile for one input being
 * refused; weightUnit ('kg' or 'lb', of a column named weight);
 * delimiter (',', ';' or '\t', in place of the one found); datesRequired
 * (a date column, and a readable date on every row); fillIn (the profile
 * fills in only what the file lacks, a birth date before an age: a form's
 * values offered for any file); labels ({sex: 'Sex', ...}: what messages
 * call the profile's inputs). A file that cannot be read as a history
 * throws a RangeError with batch's message ("line 1: no column
 * 'impedance' ..."), whose `lacking` lists sex, age and heightCm where
 * neither the file nor the profile gives one.
 */
export function readHistory(input, options = {}) {
    if (options === null || typeof options !== 'object') setHistoryOptions('readHistory', options);
    const history = openAs('readHistory', input, { ...options, keepTexts: true });
    try {
        const rows = [];
        for (let block = history.next(); block; block = history.next()) {
            for (let r = 0; r < block.count; r++) rows.push(block.row(r));
        }
        const { header, columns, dateColumn, personColumn, dialect, profile } = history;
        return { header, columns, dateColumn, personColumn, dialect, profile, rows };
    } finally {
        history.close();
    }
}

/**
 * The bytes `quorin batch --replace-figures` (its CSV output) writes to
 * standard output for a file, its text or its bytes, given the same
 * profile, weight unit and delimiter (options as readHistory takes them;
 * datesRequired plays no part: batch writes every row it reports): by
 * the history reader and batch's own row writer, so byte for byte the
 * same. Rows batch rejects are left out. A file batch refuses as a whole
 * throws a RangeError with batch's message. Given a Blob (a File), the
 * same as a Promise.
 */
export function batchCsv(input, options = {}) {
    setHistoryOptions('batchCsv', options);
    const written = (at, length) => {
        setHistoryOptions('batchCsv', options);
        try {
            if (core.qr_batch_csv(at, length) !== 1) throw new RangeError(cString(core.qr_batch_problem()));
        } finally {
            core.qr_free(at);
        }
        try {
            return new Uint8Array(core.memory.buffer, core.qr_batch_output(), core.qr_batch_output_length()).slice();
        } finally {
            core.qr_batch_release();
        }
    };
    if (isBlob(input)) return blobInModule(input, 'batchCsv').then(({ at, length }) => written(at, length));
    const { at, length } = bytesInModule(input, 'batchCsv');
    return written(at, length);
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
    const shared = values.map((value) => (isColumn(value) ? undefined : value));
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
    const rowOf = (i) => values.map((value) => (isColumn(value) ? value[i] : value));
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
