import { readDate } from './dates.js';
import { readNumber as number } from './numbers.js';

// CSV as scale apps and `quorin batch` write it (RFC 4180): comma-separated,
// fields optionally in double quotes, a doubled quote inside quotes, CRLF
// or LF, a UTF-8 byte-order mark ignored. Each record keeps the line it
// starts on, counting the header as line 1, across quoted newlines, and its
// text as it stands, without the line break.
export function parseCsv(text) {
    const records = [];
    let record = [];
    let field = '';
    let line = 1;
    let recordLine = 1;
    let quoted = false;
    let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
    let recordStart = i;
    const endField = () => {
        record.push(field);
        field = '';
    };
    const endRecord = (end) => {
        endField();
        if (!(record.length === 1 && record[0] === '')) {
            records.push({ line: recordLine, fields: record, text: text.slice(recordStart, end) });
        }
        record = [];
    };
    for (; i < text.length; i++) {
        const c = text[i];
        if (quoted) {
            if (c === '"' && text[i + 1] === '"') {
                field += '"';
                i++;
            } else if (c === '"') {
                quoted = false;
            } else {
                if (c === '\n') line++;
                field += c;
            }
        } else if (c === '"' && field === '') {
            quoted = true;
        } else if (c === ',') {
            endField();
        } else if (c === '\n' || c === '\r') {
            const end = i;
            if (c === '\r' && text[i + 1] === '\n') i++;
            endRecord(end);
            recordStart = i + 1;
            line++;
            recordLine = line;
        } else {
            field += c;
        }
    }
    if (field !== '' || record.length > 0) endRecord(text.length);
    return records;
}

/**
 * The measurements of a history file: each row's date and report input,
 * its text as it stands (for the computed history's download),
 * found by header name (case and surrounding spaces ignored). Rows that
 * cannot be read come back as problems: {line, reason}.
 */
export function readHistory(text) {
    const [header, ...rows] = parseCsv(text);
    if (!header) return { rows: [], problems: [{ line: 1, reason: 'the file is empty' }] };
    const names = header.fields.map((name) => name.trim().toLowerCase());
    const columns = {
        date: 'date', sex: 'sex', age: 'age', heightCm: 'height_cm',
        weightKg: 'weight_kg', impedance: 'impedance', hydration: 'hydration',
    };
    const index = {};
    const problems = [];
    for (const [field, name] of Object.entries(columns)) {
        index[field] = names.indexOf(name);
        if (index[field] < 0 && field !== 'hydration') problems.push({ line: 1, reason: `no column "${name}"` });
    }
    if (problems.length) return { rows: [], problems };

    const out = [];
    for (const record of rows) {
        const { line, fields } = record;
        const cell = (field) => (index[field] >= 0 ? (fields[index[field]] ?? '').trim() : '');
        const { date, reason } = readDate(cell('date'));
        if (!date) {
            problems.push({ line, reason: `date: ${reason}` });
            continue;
        }
        const sex = cell('sex').toLowerCase();
        out.push({
            line,
            date,
            text: record.text,
            input: {
                sex: { 1: 'male', 2: 'female' }[sex] ?? sex,
                age: number(cell('age')),
                heightCm: number(cell('heightCm')),
                weightKg: number(cell('weightKg')),
                impedance: number(cell('impedance')),
                hydration: cell('hydration') === '' ? undefined : number(cell('hydration')),
            },
        });
    }
    out.sort((a, b) => a.date - b.date);
    return { header: header.text, rows: out, problems };
}
