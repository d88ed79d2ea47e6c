// CSV as scale apps and `quorin batch` write it (RFC 4180): comma-separated,
// fields optionally in double quotes, a doubled quote inside quotes, CRLF
// or LF, a UTF-8 byte-order mark ignored. Each record keeps the line it
// starts on, counting the header as line 1, across quoted newlines.
export function parseCsv(text) {
    const records = [];
    let record = [];
    let field = '';
    let line = 1;
    let recordLine = 1;
    let quoted = false;
    let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
    const endField = () => {
        record.push(field);
        field = '';
    };
    const endRecord = () => {
        endField();
        if (!(record.length === 1 && record[0] === '')) records.push({ line: recordLine, fields: record });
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
            if (c === '\r' && text[i + 1] === '\n') i++;
            endRecord();
            line++;
            recordLine = line;
        } else {
            field += c;
        }
    }
    if (field !== '' || record.length > 0) endRecord();
    return records;
}

/**
 * The measurements of a history file: each row's date and report input,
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

    const number = (text) => (/^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$/.test(text) ? Number(text) : NaN);
    const out = [];
    for (const { line, fields } of rows) {
        const cell = (field) => (index[field] >= 0 ? (fields[index[field]] ?? '').trim() : '');
        const date = new Date(cell('date'));
        if (Number.isNaN(date.getTime())) {
            problems.push({ line, reason: `date: "${cell('date')}" is not a date` });
            continue;
        }
        const sex = cell('sex').toLowerCase();
        out.push({
            line,
            date,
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
    return { rows: out, problems };
}
