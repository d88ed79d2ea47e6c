// The dates of a history file, ISO 8601 only: YYYY-MM-DD, optionally a
// time THH:MM or THH:MM:SS (with a fraction, as JavaScript's toISOString
// writes it), optionally a zone (Z or +HH:MM / -HH:MM). A
// date without a zone is the reader's local time. Nothing else is guessed
// at: 02.01.2026 and 01/02/2026 mean different days in different countries.
const iso = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(\.\d{1,9})?)?(Z|[+-]\d{2}:\d{2})?)?$/;

const leap = (year) => year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
const daysIn = (year, month) => (month === 2 ? (leap(year) ? 29 : 28) : [4, 6, 9, 11].includes(month) ? 30 : 31);

/**
 * The instant a date text names, as a Date; or {reason} when it is not an
 * ISO 8601 date or names no real day or time (2026-02-30, 24:00).
 */
export function readDate(text) {
    const match = iso.exec(text);
    if (!match) return { reason: `"${text}" is not a date written as YYYY-MM-DD (with THH:MM if wanted)` };
    const [year, month, day, hour = 0, minute = 0, second = 0] = match.slice(1, 7).map((part) => Number(part ?? 0));
    const milliseconds = match[7] ? Math.floor(Number(`0${match[7]}`) * 1000) : 0;
    const zone = match[8];
    const [zoneHour, zoneMinute] = zone && zone !== 'Z' ? zone.slice(1).split(':').map(Number) : [0, 0];
    if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month) ||
        hour > 23 || minute > 59 || second > 59 || zoneHour > 23 || zoneMinute > 59) {
        return { reason: `"${text}" is no day or time of the calendar` };
    }
    if (zone === undefined) {
        const local = new Date(2000, 0, 1);
        local.setFullYear(year, month - 1, day); // years 0 to 99 as written
        local.setHours(hour, minute, second, milliseconds);
        return { date: local };
    }
    const offset = (zone === 'Z' ? 0 : (zone[0] === '-' ? -1 : 1) * (zoneHour * 60 + zoneMinute)) * 60000;
    const utc = new Date(0);
    utc.setUTCFullYear(year, month - 1, day);
    utc.setUTCHours(hour, minute, second, milliseconds);
    return { date: new Date(utc.getTime() - offset) };
}

const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

/** "4 Jan", in the reader's time zone; with the year when withYear. */
export function dayLabel(date, withYear = false) {
    const label = `${date.getDate()} ${months[date.getMonth()]}`;
    return withYear ? `${label} ${date.getFullYear()}` : label;
}

/** "Jan 2026", in the reader's time zone. */
export const monthLabel = (date) => `${months[date.getMonth()]} ${date.getFullYear()}`;

/** "4 Jan 2026 08:30", in the reader's time zone; the time only when it is not midnight. */
export function dateTimeLabel(date) {
    const two = (n) => String(n).padStart(2, '0');
    const time = date.getHours() || date.getMinutes() || date.getSeconds()
        ? ` ${two(date.getHours())}:${two(date.getMinutes())}` : '';
    return `${dayLabel(date, true)}${time}`;
}
