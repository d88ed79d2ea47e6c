// Numbers as a person or a scale app writes them: digits with at most one
// decimal point, an optional sign and exponent, blanks around them allowed.
const plain = /^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$/;

/** The number a text holds, or NaN when it holds none. */
export const readNumber = (text) => (plain.test(text) ? Number(text) : NaN);

/**
 * The number typed into a form field: a decimal comma is read as a decimal
 * point ("68,5" is 68.5), as a keyboard in much of the world writes it.
 * NaN when it holds no number; undefined when it is empty.
 */
export function readTypedNumber(text) {
    const trimmed = text.trim();
    if (trimmed === '') return undefined;
    const commas = trimmed.split(',').length - 1;
    if (commas > 1 || (commas === 1 && trimmed.includes('.'))) return NaN;
    return readNumber(trimmed.replace(',', '.'));
}

/** A value with the figure's decimals, a negative zero shown as 0; "–" for none. */
export function shownValue(value, decimals) {
    if (value === null || value === undefined) return '–';
    const text = value.toFixed(decimals);
    return /^-[0.]+$/.test(text) ? text.slice(1) : text;
}
