// The dates of a history as the page shows them. Reading them is the
// history reader's (readHistory gives each row's date as written); here a
// date becomes an instant, and instants become labels in the reader's own
// time zone.

/**
 * The instant of a history row's date: in its zone where it has one,
 * else as a time in the reader's own time zone.
 */
export function instantOf(date) {
    if (date.hasZone) return new Date(date.unixMs);
    const local = new Date(2000, 0, 1);
    local.setFullYear(date.year, date.month - 1, date.day); // years 0 to 99 as written
    local.setHours(date.hour, date.minute, date.second, date.millisecond);
    return local;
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

/** "07:30", in the reader's time zone. */
export const timeLabel = (date) => `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
