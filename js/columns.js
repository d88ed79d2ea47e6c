// What `many` and `many.report` take as a column: an array or a typed
// array, anything else being one value for every element; and the one
// length their columns must share.

/** Whether a value is a column (an array or a typed array, not a DataView). */
export const isColumn = (value) =>
    Array.isArray(value) || (ArrayBuffer.isView(value) && !(value instanceof DataView));

/**
 * The length of the columns among [name, value] pairs (the others are
 * skipped), -1 when there is none; a RangeError names the first that
 * differs and the column it differs from, counting in `unit`.
 */
export function commonLength(where, unit, named) {
    let length = -1;
    let from;
    for (const [name, value] of named) {
        if (!isColumn(value)) continue;
        if (length === -1) {
            length = value.length;
            from = name;
        } else if (value.length !== length) {
            throw new RangeError(`${where}: ${name} has ${value.length} ${unit}, ${from} has ${length}`);
        }
    }
    return length;
}
