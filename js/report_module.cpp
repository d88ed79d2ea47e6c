// The JavaScript package's way into the report core: the C face
// (quorin_report.h) with every struct kept inside the module, so that
// report.js passes plain numbers and byte offsets and reads plain values
// back; and the history reader (report/history) that quorin batch and
// Python read a history file through, with its CSV writer.
// Marshalling only: every rule is the core's or the history reader's.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "display.hpp"
#include "history.hpp"  // the history reader
#include "quorin_report.h"

namespace {

// One request and its result, reused from call to call (the module runs
// on one thread).
quorin_request request;
quorin_result result;
char text[8192];  // the last table, shown value or note

// many.report's block: its rows' inputs by field, and their figures, marks
// and acceptance.
constexpr int many_block = 4096;
double many_inputs[QUORIN_FIELD_COUNT][many_block];
double many_figures[QUORIN_FIGURE_COUNT][many_block];
unsigned char many_marks[QUORIN_FIGURE_COUNT][many_block];
unsigned char many_accepted[many_block];

const char* kept(size_t length) { return length < sizeof text ? text : ""; }

size_t quorin_report_shown_text(const std::string& shown, char* out, size_t capacity) {
    if (shown.size() < capacity) {
        std::memcpy(out, shown.c_str(), shown.size() + 1);
    }
    return shown.size();
}

}  // namespace

extern "C" {

void* qr_alloc(size_t bytes) { return std::malloc(bytes); }

void qr_free(void* p) { std::free(p); }

void qr_begin(int naming, int decimal_comma) {
    quorin_request_init(&request);
    request.naming = naming;
    request.decimal_comma = decimal_comma;
}

void qr_set_number(int field, double number) { quorin_set_number(&request, field, number); }

// A host's boolean, for the core to refuse as it refuses one.
void qr_set_boolean(int field, int value) { quorin_set_boolean(&request, field, value); }

void qr_set_text(int field, const char* bytes, size_t length) {
    quorin_set_text(&request, field, bytes, length);
}

void qr_set_label(int field, const char* bytes, size_t length) {
    quorin_set_label(&request, field, bytes, length);
}

int qr_run() { return quorin_report_run(&request, &result); }

double qr_figure(int i) { return i >= 0 && i < QUORIN_FIGURE_COUNT ? result.figures[i] : 0.0; }

int qr_mark(int i) { return i >= 0 && i < QUORIN_FIGURE_COUNT ? result.marks[i] : 0; }

// The inputs as read, by field (an int input exactly).
double qr_input(int field) {
    switch (field) {
        case QUORIN_SEX:
            return result.sex_code;
        case QUORIN_AGE:
            return result.age;
        case QUORIN_HEIGHT_CM:
            return result.height_cm;
        case QUORIN_WEIGHT_KG:
            return result.weight_kg;
        case QUORIN_IMPEDANCE_OHM:
            return result.impedance_ohm;
        default:
            return result.hydration_pct;
    }
}

int qr_refusal_count() { return result.refusal_count; }

int qr_refusal_field(int i) { return result.refusals[i].field; }

int qr_refusal_reason(int i) { return result.refusals[i].reason; }

int qr_refusal_figure(int i) { return result.refusals[i].figure; }

// The inputs to check, bit (1 << field).
unsigned qr_refusal_check(int i) { return result.refusals[i].check; }

const char* qr_refusal_message(int i) { return result.refusals[i].message; }

const char* qr_table() { return kept(quorin_report_table(&result, text, sizeof text)); }

const char* qr_shown(int figure) {
    return kept(quorin_report_shown(&result, figure, text, sizeof text));
}

// x shown with this many decimals, as a figure is (display.hpp's rule).
const char* qr_fixed(double x, int decimals) {
    std::string shown;
    quorin_report::append_fixed(shown, x, decimals);
    return kept(quorin_report_shown_text(shown, text, sizeof text));
}

const char* qr_note(int figure) {
    return kept(quorin_report_note(&result, figure, text, sizeof text));
}

// ---------------------------------------------------------------------------
// Reports over columns, a block of rows at a time (many.report): the
// request begun by qr_begin (its naming, texts and labels) is every row's,
// and the inputs whose bit is set in `columns` come from the block's input
// columns, a number a row. A refused row's figures are NaN.

int qr_many_block() { return many_block; }

double* qr_many_inputs() { return &many_inputs[0][0]; }

double* qr_many_figures() { return &many_figures[0][0]; }

unsigned char* qr_many_marks() { return &many_marks[0][0]; }

unsigned char* qr_many_accepted() { return many_accepted; }

// Runs the block's first n rows.
void qr_many(int n, unsigned columns) {
    const quorin_request shared = request;
    for (int i = 0; i < n && i < many_block; ++i) {
        quorin_request row = shared;
        for (int f = 0; f < QUORIN_FIELD_COUNT; ++f) {
            if ((columns >> f) & 1u) {
                quorin_set_number(&row, f, many_inputs[f][i]);
            }
        }
        const bool accepted = quorin_report_run(&row, &result) != 0;
        many_accepted[i] = accepted ? 1 : 0;
        for (int k = 0; k < QUORIN_FIGURE_COUNT; ++k) {
            many_figures[k][i] =
                accepted ? result.figures[k] : std::numeric_limits<double>::quiet_NaN();
            many_marks[k][i] = static_cast<unsigned char>(accepted ? result.marks[k] : 0);
        }
    }
}

}  // extern "C"

// ---------------------------------------------------------------------------
// A history file, read through the history reader (report/history) as
// quorin batch reads its input: the dialect found from the file, the same
// header and row rules, so that the page accepts what batch accepts, with
// the same line numbers and messages. The page's reading and its download
// go through one reading of the file (read_through below). What the next
// reading is told (the profile, the weight unit, a delimiter) is set one
// value at a time first.

namespace {

using quorin_history::Columns;
using quorin_history::CsvReadError;
using quorin_history::FileError;
using quorin_history::HistoryReader;
using quorin_history::ReadOptions;
using quorin_history::Row;
using quorin_history::RowKind;
using quorin_report::Field;

// The profile's inputs as report.js numbers them: sex, age and height by
// their field ids, then the birth date.
constexpr int profile_count = 4;
constexpr int profile_birth_date = 3;
constexpr unsigned bit(Field f) { return 1u << static_cast<unsigned>(f); }
constexpr unsigned birth_date_bit = 1u << profile_birth_date;

// What the next reading (and download) is told.
struct HistoryOptions {
    std::optional<std::string> profile[profile_count];
    std::string names[profile_count];  // how messages name each; empty: the reader's words
    std::optional<quorin_history::WeightUnit> weight_unit;  // of a column named weight
    char delimiter = 0;                                     // 0: found from the header
    bool dates_required = false;
    // The profile fills in only what the header has no column for (a
    // form's values, offered for any file): a value the file has a column
    // for is left unused rather than refused, and a birth date is taken
    // before an age.
    bool fill_in = false;
};

HistoryOptions options;

// The options of one reading of a file, with which of the profile's
// inputs it takes (bit per input, numbered as above) and which of sex,
// age and height (bit (1 << field)) neither the header nor the profile
// gives (none of them when the header cannot be read at all).
struct Reading {
    ReadOptions read;
    unsigned taken = 0;
    unsigned lacking = 0;
};

// Which of sex, age and height the header line names a column for (bit
// (1 << field)), by the reader's own encoding, delimiter and names; none
// when the header cannot be read (the reading then says why).
std::optional<unsigned> header_inputs(std::string_view text, char delimiter) {
    using namespace quorin_history;
    unsigned named = 0;
    try {
        check_encoding(text);
        CsvReader csv(text, delimiter != 0 ? delimiter : find_delimiter(text));
        CsvRecord header;
        if (!csv.next(header) || header.fault != nullptr) {
            return std::nullopt;
        }
        for (const CsvField& field : header.fields) {
            Field f{};
            if (quorin_report::field_of_column(normalized(field.text), f)) {
                named |= bit(f);
            }
        }
    } catch (const FileError&) {
        return std::nullopt;
    } catch (const CsvReadError&) {
        return std::nullopt;
    }
    return named & (bit(Field::sex) | bit(Field::age) | bit(Field::height_cm));
}

// rows: for the rows of the page, which may need dates; the download
// writes what batch writes, which needs none.
Reading reading_of(std::string_view text, bool rows) {
    Reading reading;
    ReadOptions& read = reading.read;
    read.delimiter = options.delimiter;
    // Columns named like figures, as in a file the page or batch wrote
    // before, are left out and the figures made afresh: a downloaded
    // history loads again, and an old one is recomputed.
    read.replace_figures = true;
    read.weight_unit = options.weight_unit;
    read.dates_required = rows && options.dates_required;
    for (int i = 0; i < profile_birth_date; ++i) {
        if (!options.names[i].empty()) {
            read.profile_names[i] = options.names[i];
        }
    }
    if (!options.names[profile_birth_date].empty()) {
        read.birth_date_name = options.names[profile_birth_date];
    }
    const std::optional<unsigned> header = header_inputs(text, options.delimiter);
    const unsigned named = header.value_or(0);
    std::optional<std::string>* const into[profile_count] = {
        &read.profile.sex, &read.profile.age, &read.profile.height_cm, &read.profile.birth_date};
    for (int i = 0; i < profile_count; ++i) {
        if (!options.profile[i]) {
            continue;
        }
        const unsigned column = i == profile_birth_date ? bit(Field::age) : 1u << i;
        const bool age_from_birth_date =
            i == static_cast<int>(Field::age) && options.profile[profile_birth_date];
        if (options.fill_in && ((named & column) != 0 || age_from_birth_date)) {
            continue;
        }
        *into[i] = *options.profile[i];
        reading.taken |= 1u << i;
    }
    for (const Field f : {Field::sex, Field::age, Field::height_cm}) {
        const bool given = (reading.taken & bit(f)) != 0 ||
                           (f == Field::age && (reading.taken & birth_date_bit) != 0);
        if (header && (named & bit(f)) == 0 && !given) {
            reading.lacking |= bit(f);
        }
    }
    return reading;
}

// Reads a file through the history reader, the one row loop of both the
// page's reading and the download: on_header(columns) once, on_row(row)
// for every row after the header, then on_end(dialect), all while the
// reader (which owns the columns and the record) lives. Returns why the
// file cannot be read ("" when it can): the reader's message ("line 1: no
// column ..."), or the line where reading stopped and why.
template <typename OnHeader, typename OnRow, typename OnEnd>
std::string read_through(std::string_view text, const ReadOptions& read, OnHeader&& on_header,
                         OnRow&& on_row, OnEnd&& on_end) {
    std::optional<HistoryReader> reader;
    try {
        reader.emplace(text, read);
        on_header(reader->header());
        Row row;
        while (reader->next(row)) {
            on_row(row);
        }
        on_end(reader->dialect());
        return {};
    } catch (const FileError& error) {
        return error.what();
    } catch (const CsvReadError& error) {
        const std::uint64_t line = reader ? reader->csv().line() : 1;
        return "line " + std::to_string(line) + ": " + error.what() + "; reading stopped";
    } catch (const std::exception& error) {
        return error.what();
    }
}

struct HistoryRow {
    std::uint64_t line;
    std::string text;                 // the record as it stands
    std::vector<std::string> fields;  // each cell, unquoted
    RowKind kind;
    std::string why;      // refused: every reason
    std::string warning;  // read over several lines: which, and why
    bool has_date;
    quorin_history::Date date;
    quorin_report::Measurement measurement;
    quorin_report::Report report;
};

struct History {
    std::string problem;  // why the file cannot be read at all
    std::string header;
    std::vector<std::string> columns;
    int date_column = -1;  // none
    std::string dialect;
    unsigned taken = 0;
    unsigned lacking = 0;
    std::vector<HistoryRow> rows;
};

History history;

void read_history(std::string_view text) {
    history = History{};
    const Reading reading = reading_of(text, true);
    history.taken = reading.taken;
    history.lacking = reading.lacking;
    history.problem = read_through(
        text, reading.read,
        [](const Columns& columns) {
            history.header = columns.header_text;
            history.columns = columns.names;
            history.date_column = columns.date ? static_cast<int>(*columns.date) : -1;
        },
        [](const Row& row) {
            const quorin_history::CsvRecord& record = *row.record;
            HistoryRow kept{record.line,
                            std::string(record.text),
                            {},
                            row.kind,
                            row.why,
                            row.warning,
                            row.has_date,
                            row.date,
                            row.measurement,
                            row.report};
            kept.fields.reserve(record.fields.size());
            for (const quorin_history::CsvField& field : record.fields) {
                kept.fields.emplace_back(field.text);
            }
            history.rows.push_back(std::move(kept));
        },
        [](const quorin_history::Dialect& dialect) { history.dialect = dialect.describe(); });
    if (!history.problem.empty()) {
        history.rows.clear();
    }
}

// What `quorin batch --replace-figures` (with the same profile, weight
// unit and delimiter) writes to its standard output for a file: its row
// writer, the lines going to a string instead of a descriptor. Rows
// batch rejects are left out, as batch leaves them out; nothing else is
// (batch needs no dates).
std::string batch_output;
std::string batch_problem;  // why batch writes nothing for the file

void write_batch(std::string_view text) {
    using namespace quorin_history;
    batch_output.clear();
    const Reading reading = reading_of(text, false);
    WriteOptions write;
    write.replace_figures = true;
    std::optional<BlockWriter> out;
    std::optional<RowWriter> writer;
    batch_problem = read_through(
        text, reading.read,
        [&](const Columns& columns) {
            write.delimiter = columns.delimiter;
            out.emplace(batch_output);
            writer.emplace(columns, write, *out);
            writer->header();
        },
        [&](const Row& row) {
            std::string why;  // (only JSON Lines refuses a row it reads)
            if (row.kind != RowKind::refused) {
                writer->row(row, why);
            }
        },
        [&](const Dialect&) { out->flush(); });
    if (!batch_problem.empty()) {
        batch_output.clear();
    }
}

const HistoryRow* row_at(int r) {
    return r >= 0 && static_cast<std::size_t>(r) < history.rows.size() ? &history.rows[r] : nullptr;
}

}  // namespace

extern "C" {

// The options of the next reading and download: none given, the
// delimiter found, no dates needed, the profile taken as given.
void qr_history_options_reset() { options = HistoryOptions{}; }

// A profile input's text (0 sex, 1 age, 2 height_cm, 3 birth date), for a
// file without a column for it.
void qr_history_set_profile(int which, const char* bytes, size_t length) {
    if (which >= 0 && which < profile_count) {
        options.profile[which] = std::string(bytes, length);
    }
}

// What messages call a profile input (numbered as above): a form's label.
void qr_history_set_name(int which, const char* bytes, size_t length) {
    if (which >= 0 && which < profile_count) {
        options.names[which] = std::string(bytes, length);
    }
}

// The unit of a column named weight: 1 kg, 2 lb; 0 none given (kg).
void qr_history_set_weight_unit(int unit) {
    options.weight_unit = unit == 1   ? std::optional(quorin_history::WeightUnit::kg)
                          : unit == 2 ? std::optional(quorin_history::WeightUnit::lb)
                                      : std::nullopt;
}

// ',', ';' or tab in place of the one the header shows; 0: found.
void qr_history_set_delimiter(int delimiter) {
    options.delimiter = delimiter == ',' || delimiter == ';' || delimiter == '\t'
                            ? static_cast<char>(delimiter)
                            : 0;
}

// Every row of the reading needs a readable date (the page places rows in
// time); the download writes what batch writes, dates or not.
void qr_history_set_dates_required(int required) { options.dates_required = required != 0; }

// The profile fills in only what the header has no column for.
void qr_history_set_fill_in(int fill_in) { options.fill_in = fill_in != 0; }

// Reads a history; 1 when its header could be read, else 0 and
// qr_history_problem says why.
int qr_history_read(const char* bytes, size_t length) {
    read_history(std::string_view(bytes, length));
    return history.problem.empty() ? 1 : 0;
}

const char* qr_history_problem() { return history.problem.c_str(); }

const char* qr_history_header() { return history.header.c_str(); }

int qr_history_column_count() { return static_cast<int>(history.columns.size()); }

const char* qr_history_column(int c) {
    return c >= 0 && static_cast<std::size_t>(c) < history.columns.size()
               ? history.columns[c].c_str()
               : "";
}

// The column of the rows' dates; -1 when the header has none.
int qr_history_date_column() { return history.date_column; }

// "delimiter ';' (found from the header), decimal commas".
const char* qr_history_dialect() { return history.dialect.c_str(); }

// The profile's inputs the last reading took (bit per input, numbered as
// qr_history_set_profile's), also when it failed.
unsigned qr_history_taken() { return history.taken; }

// Sex, age and height (bit (1 << field)) that neither the header of the
// last file nor its profile gives.
unsigned qr_history_lacking() { return history.lacking; }

int qr_history_row_count() { return static_cast<int>(history.rows.size()); }

double qr_history_row_line(int r) {
    const HistoryRow* row = row_at(r);
    return row ? static_cast<double>(row->line) : 0.0;
}

const char* qr_history_row_text(int r) {
    const HistoryRow* row = row_at(r);
    return row ? row->text.c_str() : "";
}

const char* qr_history_row_field(int r, int c) {
    const HistoryRow* row = row_at(r);
    return row && c >= 0 && static_cast<std::size_t>(c) < row->fields.size()
               ? row->fields[c].c_str()
               : "";
}

// 0 reported, 1 a weighing without impedance, 2 refused.
int qr_history_row_kind(int r) {
    const HistoryRow* row = row_at(r);
    if (row == nullptr) {
        return 2;
    }
    switch (row->kind) {
        case RowKind::reported:
            return 0;
        case RowKind::weighing:
            return 1;
        case RowKind::refused:
            break;
    }
    return 2;
}

// A refused row's reasons; "" for a row read.
const char* qr_history_row_problem(int r) {
    const HistoryRow* row = row_at(r);
    return row && row->kind == RowKind::refused ? row->why.c_str() : "";
}

const char* qr_history_row_warning(int r) {
    const HistoryRow* row = row_at(r);
    return row ? row->warning.c_str() : "";
}

// A row's date as written: year, month, day, hour, minute, second,
// millisecond, has_time, has_zone, offset_minutes; null when the row has
// no readable date.
const int* qr_history_row_date(int r) {
    static int parts[10];
    const HistoryRow* row = row_at(r);
    if (row == nullptr || !row->has_date) {
        return nullptr;
    }
    const quorin_history::Date& d = row->date;
    const int values[10] = {d.year,
                            d.month,
                            d.day,
                            d.hour,
                            d.minute,
                            d.second,
                            d.millisecond,
                            d.has_time ? 1 : 0,
                            d.has_zone ? 1 : 0,
                            d.offset_minutes};
    std::memcpy(parts, values, sizeof parts);
    return parts;
}

// Milliseconds since 1970-01-01T00:00Z of a row's date in its zone (one
// without a zone read as UTC); 0 without a date.
double qr_history_row_unix_ms(int r) {
    const HistoryRow* row = row_at(r);
    return row && row->has_date ? static_cast<double>(quorin_history::unix_milliseconds(row->date))
                                : 0.0;
}

// Makes row r's report the current result (qr_figure, qr_mark, qr_input).
void qr_history_select(int r) {
    const HistoryRow* row = row_at(r);
    if (row == nullptr) {
        return;
    }
    const quorin_report::Measurement& m = row->measurement;
    result = quorin_result{};
    result.accepted = row->kind == RowKind::refused ? 0 : 1;
    result.sex_code = m.sex_code;
    result.age = m.age;
    result.height_cm = m.height_cm;
    result.weight_kg = m.weight_kg;
    result.impedance_ohm = m.impedance_ohm;
    result.hydration_pct = m.hydration_pct;
    for (int i = 0; i < QUORIN_FIGURE_COUNT; ++i) {
        result.figures[i] = row->report.values[i];
        result.marks[i] = static_cast<int>(row->report.marks[i]);
    }
}

// quorin batch's CSV output for a file, with the options set; 1 when
// batch writes one, else 0 and qr_batch_problem says why.
int qr_batch_csv(const char* bytes, size_t length) {
    write_batch(std::string_view(bytes, length));
    return batch_problem.empty() ? 1 : 0;
}

const char* qr_batch_output() { return batch_output.data(); }

size_t qr_batch_output_length() { return batch_output.size(); }

const char* qr_batch_problem() { return batch_problem.c_str(); }

// Lets go of the last output.
void qr_batch_release() { std::string().swap(batch_output); }

}  // extern "C"
