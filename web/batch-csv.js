// The computed history as `quorin batch` writes it: each row's text as it
// was read, then one column per figure of the report in its order, then
// the notes as key:mark;key:mark. A double is in its shortest round-trip
// form, as C++'s std::to_chars writes it (the shorter of the plain and the
// exponent form, the plain one on a tie), a NaN as nan.
import { reportDescription } from './algorithm-quorin/algorithm-quorin.js';

const keys = reportDescription.figures.map((f) => f.key);

export function shortestText(x) {
    if (x === null || Number.isNaN(x)) return 'nan';
    if (!Number.isFinite(x)) return x < 0 ? '-inf' : 'inf';
    if (x === 0) return Object.is(x, -0) ? '-0' : '0';
    const sign = x < 0 ? '-' : '';
    const [mantissa, exponentText] = Math.abs(x).toExponential().split('e');
    const digits = mantissa.replace('.', '');
    const exponent = Number(exponentText);
    const scientific = `${digits[0]}${digits.length > 1 ? `.${digits.slice(1)}` : ''}e${exponent < 0 ? '-' : '+'}` +
        String(Math.abs(exponent)).padStart(2, '0');
    let plain;
    if (exponent < 0) plain = `0.${'0'.repeat(-exponent - 1)}${digits}`;
    else if (digits.length > exponent + 1) plain = `${digits.slice(0, exponent + 1)}.${digits.slice(exponent + 1)}`;
    else plain = digits + '0'.repeat(exponent + 1 - digits.length);
    return sign + (scientific.length < plain.length ? scientific : plain);
}

/** The CSV text for the header's text and rows [{text, report}] in file order. */
export function batchCsv(header, rows) {
    const lines = [`${header},${keys.join(',')},notes`];
    for (const { text, report } of rows) {
        const notes = keys.filter((k) => report.notes[k]).map((k) => `${k}:${report.notes[k]}`).join(';');
        lines.push(`${text},${keys.map((k) => shortestText(report[k])).join(',')},${notes}`);
    }
    return `${lines.join('\n')}\n`;
}
