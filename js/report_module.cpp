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
#include <unordered_map>
#include <vector>

#include <emscripten/emscripten.h>

#include "c_face.hpp"
#include "display.hpp"
#include "history.hpp"  // the history reader
#include "quorin_report.h"

namespace {

// One request and its result, reused from call to call (the module runs
// on one thread).
quorin_request request;
quorin_result result;
char text[8192];                           // the last table, shown value or note
quorin_member members[QUORIN_MEMBER_MAX];  // the last result's, laid out by qr_members
int member_count = 0;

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

// The current result's report object, member for member (quorin_member):
// qr_members() lays it out and gives the count; each member's part, key,
// kind, number and text by index. Exported by their definition here
// (EMSCRIPTEN_KEEPALIVE), as the module's other functions are by name.
EMSCRIPTEN_KEEPALIVE int qr_members() {
    member_count = quorin_report_members(&result, members);
    return member_count;
}

EMSCRIPTEN_KEEPALIVE int qr_member_part(int i) {
    return i >= 0 && i < member_count ? members[i].part : -1;
}

EMSCRIPTEN_KEEPALIVE const char* qr_member_key(int i) {
    return i >= 0 && i < member_count ? members[i].key : "";
}

EMSCRIPTEN_KEEPALIVE int qr_member_kind(int i) {
    return i >= 0 && i < member_count ? members[i].kind : 0;
}

EMSCRIPTEN_KEEPALIVE double qr_member_number(int i) {
    return i >= 0 && i < member_count ? members[i].number : 0.0;
}

EMSCRIPTEN_KEEPALIVE const char* qr_member_text(int i) {
    return i >= 0 && i < member_count && members[i].text != nullptr ? members[i].text : "";
}

EMSCRIPTEN_KEEPALIVE const char* qr_part_key(int part) {
    const char* key = quorin_part_key(part);
    return key == nullptr ? "" : key;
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
// go through the same reading options (reading_of below). What the next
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

// The options of one reading of a file (the form's profile filling in
// only what the header has no column for, where the page asks so).
// rows: for the rows of the page, which may need dates; the download
// writes what batch writes, which needs none.
ReadOptions reading_of(bool rows) {
    ReadOptions read;
    read.delimiter = options.delimiter;
    // Columns named like figures, as in a file the page or batch wrote
    // before, are left out and the figures made afresh: a downloaded
    // history loads again, and an old one is recomputed.
    read.replace_figures = true;
    read.weight_unit = options.weight_unit;
    read.dates_required = rows && options.dates_required;
    read.profile_fills_in = options.fill_in;
    for (int i = 0; i < profile_birth_date; ++i) {
        if (!options.names[i].empty()) {
            read.profile_names[i] = options.names[i];
        }
    }
    if (!options.names[profile_birth_date].empty()) {
        read.birth_date_name = options.names[profile_birth_date];
    }
    std::optional<std::string>* const into[profile_count] = {
        &read.profile.sex, &read.profile.age, &read.profile.height_cm, &read.profile.birth_date};
    for (int i = 0; i < profile_count; ++i) {
        *into[i] = options.profile[i];
    }
    return read;
}

// The profile's inputs the columns took (bit per input, numbered as
// qr_history_set_profile's).
unsigned taken_of(const Columns& columns) {
    unsigned taken = 0;
    for (const Field f : {Field::sex, Field::age, Field::height_cm}) {
        if (columns.given[static_cast<int>(f)]) {
            taken |= bit(f);
        }
    }
    return columns.birth_date ? taken | birth_date_bit : taken;
}

// Which of sex, age and height (bit (1 << field)) a header refused for
// lacking them names: the reader's "no column 'age'" / "no columns 'age',
// 'height_cm'", by the columns' own names.
unsigned lacking_of(const std::string& problem) {
    const std::string::size_type end = problem.find(" in the header");
    if (problem.rfind("line 1: no column", 0) != 0 || end == std::string::npos) {
        return 0;
    }
    const std::string named = problem.substr(0, end);
    unsigned lacking = 0;
    for (const Field f : {Field::sex, Field::age, Field::height_cm}) {
        const std::string name =
            "'" + std::string(quorin_report::name_of(f, quorin_report::Naming::column)) + "'";
        if (named.find(name) != std::string::npos) {
            lacking |= bit(f);
        }
    }
    return lacking;
}

// Why a reading stopped: the reader's message ("line 1: no column ..."),
// or the line where reading stopped and why.
template <typename Read>
std::string reading_problem(Read&& read, std::optional<HistoryReader>& reader) {
    try {
        read();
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

// A file read a block of rows at a time, the page's and readHistory's
// one way through the reader: the file's bytes stay in the module (given
// by qr_history_open), the reader keeps its place between calls, and each
// block's rows are laid out as columns (one array per value, a row an
// element) for the host to take with a few copies rather than a call per
// value. The texts of a row (its record, its cells) are kept only when
// asked for.
constexpr int history_block = 4096;
constexpr int date_parts = 10;

struct BlockRow {
    std::string text;
    std::vector<std::string> fields;
    std::string why;
    std::string warning;
    quorin_report::Measurement measurement;
    quorin_report::Report report;
};

struct Stream {
    char* bytes = nullptr;  // qr_alloc'd, owned
    std::size_t length = 0;
    ReadOptions read;
    std::optional<HistoryReader> reader;
    std::string problem;  // why the file cannot be read (or reading stopped)
    std::string header;
    std::vector<std::string> columns;
    int date_column = -1;
    int person_column = -1;  // a column naming people: person, name or user
    std::string dialect;
    unsigned taken = 0;
    unsigned lacking = 0;
    bool keep_texts = false;
    bool ended = false;
    // People by their name in the person column, in the order met.
    std::vector<std::string> people;
    std::unordered_map<std::string, int> person_of;
    // The last block, by column.
    int count = 0;
    unsigned char kind[history_block];
    unsigned char has_date[history_block];
    unsigned char warned[history_block];  // 1: read over several lines
    double line[history_block];
    double unix_ms[history_block];
    int date[date_parts][history_block];
    int person[history_block];
    double inputs[QUORIN_FIELD_COUNT][history_block];
    double figures[QUORIN_FIGURE_COUNT][history_block];
    unsigned char marks[QUORIN_FIGURE_COUNT][history_block];
    BlockRow rows[history_block];
};

Stream* stream = nullptr;

void close_stream() {
    if (stream != nullptr) {
        std::free(stream->bytes);
        delete stream;
        stream = nullptr;
    }
}

bool person_column_name(const std::string& name) {
    return name == "person" || name == "name" || name == "user";
}

// Reads the header of the stream's file.
void open_stream() {
    Stream& s = *stream;
    s.problem = reading_problem(
        [&] {
            s.reader.emplace(std::string_view(s.bytes, s.length), s.read);
            const Columns& columns = s.reader->header();
            s.header = columns.header_text;
            s.columns = columns.names;
            s.date_column = columns.date ? static_cast<int>(*columns.date) : -1;
            s.taken = taken_of(columns);
            for (const std::size_t c : columns.passed) {
                if (person_column_name(quorin_history::normalized(columns.names[c]))) {
                    s.person_column = static_cast<int>(c);
                    break;
                }
            }
        },
        s.reader);
    if (!s.problem.empty()) {
        s.lacking = lacking_of(s.problem);
    }
}

// The next block of rows into the stream's columns.
void next_block() {
    Stream& s = *stream;
    s.count = 0;
    if (s.ended || !s.problem.empty()) {
        return;
    }
    Row row;
    const std::string problem = reading_problem(
        [&] {
            while (s.count < history_block) {
                if (!s.reader->next(row)) {
                    s.ended = true;
                    s.dialect = s.reader->dialect().describe();
                    return;
                }
                const int i = s.count++;
                const quorin_history::CsvRecord& record = *row.record;
                BlockRow& kept = s.rows[i];
                s.kind[i] = row.kind == RowKind::reported   ? 0
                            : row.kind == RowKind::weighing ? 1
                                                            : 2;
                s.line[i] = static_cast<double>(record.line);
                s.has_date[i] = row.has_date ? 1 : 0;
                const quorin_history::Date& d = row.date;
                const int parts[date_parts] = {d.year,
                                               d.month,
                                               d.day,
                                               d.hour,
                                               d.minute,
                                               d.second,
                                               d.millisecond,
                                               d.has_time ? 1 : 0,
                                               d.has_zone ? 1 : 0,
                                               d.offset_minutes};
                for (int p = 0; p < date_parts; ++p) {
                    s.date[p][i] = row.has_date ? parts[p] : 0;
                }
                s.unix_ms[i] =
                    row.has_date ? static_cast<double>(quorin_history::unix_milliseconds(d)) : 0.0;
                s.person[i] = -1;
                if (s.person_column >= 0 &&
                    static_cast<std::size_t>(s.person_column) < record.fields.size()) {
                    const std::string name(quorin_report::without_blanks(
                        record.fields[static_cast<std::size_t>(s.person_column)].text));
                    const auto [at, added] =
                        s.person_of.emplace(name, static_cast<int>(s.people.size()));
                    if (added) {
                        s.people.push_back(name);
                    }
                    s.person[i] = at->second;
                }
                const quorin_report::Measurement& m = row.measurement;
                const double in[QUORIN_FIELD_COUNT] = {
                    static_cast<double>(m.sex_code),      static_cast<double>(m.age),
                    static_cast<double>(m.height_cm),     m.weight_kg,
                    static_cast<double>(m.impedance_ohm), m.hydration_pct};
                const bool read = row.kind != RowKind::refused;
                for (int f = 0; f < QUORIN_FIELD_COUNT; ++f) {
                    s.inputs[f][i] = read ? in[f] : std::numeric_limits<double>::quiet_NaN();
                }
                for (int k = 0; k < QUORIN_FIGURE_COUNT; ++k) {
                    s.figures[k][i] =
                        read ? row.report.values[k] : std::numeric_limits<double>::quiet_NaN();
                    s.marks[k][i] = static_cast<unsigned char>(
                        read ? static_cast<int>(row.report.marks[k]) : 0);
                }
                kept.why = row.why;
                kept.warning = row.warning;
                s.warned[i] = row.warning.empty() ? 0 : 1;
                kept.measurement = row.measurement;
                kept.report = row.report;
                if (s.keep_texts) {
                    kept.text.assign(record.text);
                    kept.fields.resize(record.fields.size());
                    for (std::size_t c = 0; c < record.fields.size(); ++c) {
                        kept.fields[c].assign(record.fields[c].text);
                    }
                }
            }
        },
        s.reader);
    if (!problem.empty()) {
        s.problem = problem;
        s.count = 0;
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
    const ReadOptions read = reading_of(false);
    WriteOptions write;
    write.replace_figures = true;
    std::optional<BlockWriter> out;
    std::optional<RowWriter> writer;
    std::optional<HistoryReader> reader;
    batch_problem = reading_problem(
        [&] {
            reader.emplace(text, read);
            const Columns& columns = reader->header();
            write.delimiter = columns.delimiter;
            out.emplace(batch_output);
            writer.emplace(columns, write, *out);
            writer->header();
            Row row;
            std::string why;  // (only JSON Lines refuses a row it reads)
            while (reader->next(row)) {
                if (row.kind != RowKind::refused) {
                    writer->row(row, why);
                }
            }
            out->flush();
        },
        reader);
    if (!batch_problem.empty()) {
        batch_output.clear();
    }
}

}  // namespace

extern "C" {

// The options of the next reading and download: none given, the
// delimiter found, no dates needed, the profile taken as given.
void qr_history_options_reset() { options = HistoryOptions{}; }

// A profile input's text (0 sex, 1 age, 2 height_cm, 3 birth date), for a
// file without a column for it.
// A text of blanks only (a form's field left empty) is not given, by the
// report core's rule for blanks.
void qr_history_set_profile(int which, const char* bytes, size_t length) {
    if (which >= 0 && which < profile_count &&
        !quorin_report::without_blanks(std::string_view(bytes, length)).empty()) {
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

// Opens a history: `bytes` (from qr_alloc) become the module's until the
// next qr_history_open or qr_history_close. Reads the header; 1 when it
// could be read, else 0 and qr_history_problem says why. keep_texts: each
// row's record and cells kept for qr_history_row_text and _field.
int qr_history_open(char* bytes, size_t length, int keep_texts) {
    close_stream();
    stream = new Stream;
    stream->bytes = bytes;
    stream->length = length;
    stream->keep_texts = keep_texts != 0;
    stream->read = reading_of(true);
    open_stream();
    return stream->problem.empty() ? 1 : 0;
}

// Lets go of the history and its bytes.
void qr_history_close() { close_stream(); }

// Reads the next block of rows (at most qr_history_block()); the rows
// read, 0 at the end or when reading stopped (qr_history_problem then
// says why).
int qr_history_next() {
    if (stream == nullptr) {
        return 0;
    }
    next_block();
    return stream->count;
}

int qr_history_block() { return history_block; }

// The file's bytes read so far (for progress).
double qr_history_bytes_done() {
    return stream && stream->reader ? static_cast<double>(stream->reader->csv().bytes_done()) : 0.0;
}

const char* qr_history_problem() { return stream ? stream->problem.c_str() : ""; }

const char* qr_history_header() { return stream ? stream->header.c_str() : ""; }

int qr_history_column_count() { return stream ? static_cast<int>(stream->columns.size()) : 0; }

const char* qr_history_column(int c) {
    return stream && c >= 0 && static_cast<std::size_t>(c) < stream->columns.size()
               ? stream->columns[static_cast<std::size_t>(c)].c_str()
               : "";
}

// The column of the rows' dates; -1 when the header has none.
int qr_history_date_column() { return stream ? stream->date_column : -1; }

// The column naming people (person, name or user); -1 when none.
int qr_history_person_column() { return stream ? stream->person_column : -1; }

// The people met so far, numbered as qr_history_rows_person gives them.
int qr_history_person_count() { return stream ? static_cast<int>(stream->people.size()) : 0; }

const char* qr_history_person(int p) {
    return stream && p >= 0 && static_cast<std::size_t>(p) < stream->people.size()
               ? stream->people[static_cast<std::size_t>(p)].c_str()
               : "";
}

// "delimiter ';' (found from the header), decimal commas", once every row
// is read.
const char* qr_history_dialect() { return stream ? stream->dialect.c_str() : ""; }

// The profile's inputs the reading took (bit per input, numbered as
// qr_history_set_profile's).
unsigned qr_history_taken() { return stream ? stream->taken : 0; }

// Sex, age and height (bit (1 << field)) that neither the header of the
// file nor its profile gives.
unsigned qr_history_lacking() { return stream ? stream->lacking : 0; }

// The last block, a column each: row r of the block at [r] (dates: part
// p at [p * qr_history_block() + r], inputs and figures likewise by field
// and figure).
const unsigned char* qr_history_rows_kind() { return stream ? stream->kind : nullptr; }
const unsigned char* qr_history_rows_has_date() { return stream ? stream->has_date : nullptr; }
const unsigned char* qr_history_rows_warned() { return stream ? stream->warned : nullptr; }
const double* qr_history_rows_line() { return stream ? stream->line : nullptr; }
const double* qr_history_rows_unix_ms() { return stream ? stream->unix_ms : nullptr; }
const int* qr_history_rows_date() { return stream ? &stream->date[0][0] : nullptr; }
const int* qr_history_rows_person() { return stream ? stream->person : nullptr; }
const double* qr_history_rows_inputs() { return stream ? &stream->inputs[0][0] : nullptr; }
const double* qr_history_rows_figures() { return stream ? &stream->figures[0][0] : nullptr; }
const unsigned char* qr_history_rows_marks() { return stream ? &stream->marks[0][0] : nullptr; }

namespace {
const BlockRow* row_at(int r) {
    return stream && r >= 0 && r < stream->count ? &stream->rows[r] : nullptr;
}
}  // namespace

// Row r of the block: its record and cells (kept texts only), every
// reason of a refused row, the warning of one read over several lines.
const char* qr_history_row_text(int r) {
    const BlockRow* row = row_at(r);
    return row ? row->text.c_str() : "";
}

const char* qr_history_row_field(int r, int c) {
    const BlockRow* row = row_at(r);
    return row && c >= 0 && static_cast<std::size_t>(c) < row->fields.size()
               ? row->fields[static_cast<std::size_t>(c)].c_str()
               : "";
}

const char* qr_history_row_problem(int r) {
    const BlockRow* row = row_at(r);
    return row && stream->kind[r] == 2 ? row->why.c_str() : "";
}

const char* qr_history_row_warning(int r) {
    const BlockRow* row = row_at(r);
    return row ? row->warning.c_str() : "";
}

// Makes row r of the block's report the current result (qr_figure,
// qr_mark, qr_input).
void qr_history_select(int r) {
    const BlockRow* row = row_at(r);
    if (row == nullptr) {
        return;
    }
    result = quorin_report::result_of(row->measurement, &row->report, stream->kind[r] != 2);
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
