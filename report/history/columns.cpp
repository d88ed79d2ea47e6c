/*
 * Works out from a CSV header where each input of a measurement comes from: a column, or a profile
 * value given once for the whole file. map_columns walks the header and fills one Columns, then
 * read_profile adds the profile's values to it, and last the inputs still without a source are
 * gathered into one message. Names are compared in their normalized form but kept as written for
 * messages. A header or profile that cannot be used ends in a FileError, so a Columns that is
 * returned has a source for each input but hydration_pct, which may be absent.
 */
#include "columns.hpp"

#include <unordered_map>
#include <unordered_set>

#include "figures.hpp"  // the report core
#include "numbers.hpp"
#include "report.hpp"

namespace quorin_history {

namespace {

using quorin_report::quoted;

constexpr std::size_t at(Field f) { return static_cast<std::size_t>(f); }

// A weight column by name: weight_kg (or plain weight, in the unit given,
// kilograms by default) or weight_lb.
bool weight_column(std::string_view key, const ReadOptions& options, WeightUnit& unit) {
    // Expects a normalized key. On false, unit keeps the caller's value, which map_columns sets to
    // kilograms.
    if (key == "weight") {
        unit = options.weight_unit.value_or(WeightUnit::kg);
        return true;
    }
    if (key == pound_column || key == "weight_lbs") {
        unit = WeightUnit::lb;
        return true;
    }
    return false;
}

std::string column_of(Field field) {
    return std::string(quorin_report::name_of(field, quorin_report::Naming::column));
}

bool date_column(std::string_view key) {
    return key == "date" || key == "datetime" || key == "timestamp";
}

const char* unit_word(WeightUnit unit) { return unit == WeightUnit::lb ? "lb" : "kg"; }

// The profile's value for a field, checked once by the rows' own rules.
void read_profile(const ReadOptions& options, Columns& columns) {
    const Profile& p = options.profile;
    // The profile's inputs by field: the first three, in field order.
    static_assert(at(Field::sex) == 0 && at(Field::age) == 1 && at(Field::height_cm) == 2,
                  "the profile's inputs are the first fields");
    // Field order lets one index serve as the Field, the label's place in profile_names and the
    // slot in columns. The places after the third are null, so the loop must stop at 3.
    const std::optional<std::string>* given[field_count] = {&p.sex, &p.age, &p.height_cm};
    for (std::size_t i = 0; i < 3; ++i) {
        // A profile value of blanks is not given, as a cell of blanks is absent.
        if (!given[i]->has_value() || without_blanks(**given[i]).empty()) {
            continue;
        }
        const Field field = static_cast<Field>(i);
        const std::string& label = options.profile_names[i];
        if (columns.of[i] && options.profile_fills_in) {
            continue;  // the column is read
        }
        if (columns.of[i]) {
            throw FileError(
                "column " + quoted(columns.names[*columns.of[i]]) + " and " + label +
                " both give the " +
                std::string(quorin_report::name_of(field, quorin_report::Naming::json)) +
                ": give one");
        }
        const std::string& text = **given[i];
        // The sex is a word or a code, not a number in a range, so read_input does not fit it;
        // sex_code_of gives 0 for a text it does not know.
        if (field == Field::sex) {
            if (quorin_report::sex_code_of(text) == 0) {
                throw FileError(label + ": " + quoted(text) + " is not male, female, m, f, 1 or 2");
            }
        } else {
            quorin_report::Request rule;
            // The label makes a refusal name the profile's input as the user gave it, not the
            // field.
            rule.labels[i] = label;
            rule.decimal_comma = true;
            rule.values[i] = quorin_report::Value::of_text(text);
            // Only the verdict matters here: x is dropped and the text itself is kept in
            // columns.given.
            double x = 0.0;
            quorin_report::Refusal refusal;
            if (!quorin_report::read_input(rule, field, x, refusal)) {
                throw FileError(std::string(refusal.message));
            }
        }
        columns.given[i] = text;
    }
    // When the profile fills in, an age column wins and the birth date is not even read. Past this
    // test an age column therefore means that both were given without filling in, which is
    // refused.
    if (p.birth_date && !without_blanks(*p.birth_date).empty() &&
        !(options.profile_fills_in && columns.of[at(Field::age)])) {
        const std::string& label = options.birth_date_name;
        if (columns.of[at(Field::age)]) {
            throw FileError("column " + quoted(columns.names[*columns.of[at(Field::age)]]) +
                            " and " + label + " both give the age: give one");
        }
        if (p.age && !without_blanks(*p.age).empty() && !options.profile_fills_in) {
            throw FileError(options.profile_names[at(Field::age)] + " and " + label +
                            " both give the age: give one");
        }
        if (!columns.date) {
            throw FileError(label + " needs a 'date' column in the header, to tell each row's age");
        }
        Date birth;
        std::string why;
        if (!read_date(*p.birth_date, birth, why)) {
            throw FileError(label + ": " + why);
        }
        columns.birth_date = birth;
        columns.given[at(Field::age)].reset();  // (filling in: the birth date before the age)
    }
}

}  // namespace

// Lowers ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 letters,
// stay as they are.
std::string normalized(std::string_view name) {
    std::string out(without_blanks(name));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string required_columns() {
    std::vector<std::string> names;
    for (const quorin_report::FieldInfo& f : quorin_report::fields) {
        if (!f.has_default) {
            names.push_back(column_of(f.id) +
                            (f.id == Field::weight_kg ? " or " + std::string(pound_column) : ""));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Three names give "A, B, and C": nothing before the first, ", and " before the last, ", "
        // between the others.
        text += i == 0 ? "" : i + 1 == names.size() ? ", and " : ", ";
        text += names[i];
    }
    return text;
}

std::string optional_columns() {
    std::string text;
    for (const quorin_report::FieldInfo& f : quorin_report::fields) {
        if (f.has_default) {
            text += (text.empty() ? "" : " and ") + column_of(f.id);
        }
    }
    return text;
}

std::string Columns::display_name(std::size_t column) const {
    const std::string_view name = without_blanks(names[column]);
    return quorin_report::has_hidden_characters(name) ? quoted(name) : std::string(name);
}

Columns map_columns(const CsvRecord& header, const ReadOptions& options) {
    Columns columns;
    columns.header_text = std::string(header.text);
    // Each name once, found by hash: a header of a million columns is
    // checked in a moment.
    std::unordered_map<std::string, std::size_t> seen;
    seen.reserve(header.fields.size());
    // The set holds views, not copies, so what goes in must outlive it: a literal and the keys of
    // the figures table do, a local string would not.
    std::unordered_set<std::string_view> added = {"notes"};
    for (const quorin_report::Figure& f : quorin_report::figures) {
        added.insert(f.key);
    }
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = header.fields[i].text;
        std::string key = normalized(name);
        // A column is named as batch names an input or by its JSON key.
        Field field{};
        WeightUnit unit = WeightUnit::kg;
        bool input = quorin_report::field_of_column(key, field);
        if (!input && weight_column(key, options, unit)) {
            input = true;
            field = Field::weight_kg;
        }
        if (input) {
            // Two spellings of one input are refused here with both names: weight_kg first and
            // weight_lb third gives "(columns 1 and 3)", counted from 1.
            const std::size_t f = at(field);
            // (The same name twice is refused below, as any column's.)
            if (columns.of[f] && normalized(columns.names[*columns.of[f]]) != key) {
                throw FileError("columns " + quoted(columns.names[*columns.of[f]]) + " and " +
                                quoted(name) + " are the same input (columns " +
                                std::to_string(*columns.of[f] + 1) + " and " +
                                std::to_string(i + 1) + ")");
            }
            columns.of[f] = i;
            if (field == Field::weight_kg) {
                columns.weight_unit = unit;
            }
        } else {
            // The first date column dates the rows; a later one is only passed through. The date
            // column is itself in passed too.
            if (date_column(key) && !columns.date) {
                columns.date = i;
            }
            if (added.count(key) != 0) {
                columns.figure_named.push_back(i);
            }
            columns.passed.push_back(i);
        }
        // The key is moved from here, so it must not be used below. For a repeated name emplace
        // keeps the first entry, and where->second is the earlier column. "Age" and " age " count
        // as repeated, and so do two blank names.
        const auto [where, fresh] = seen.emplace(std::move(key), i);
        if (!fresh) {
            throw FileError("column " + quoted(name) + " appears twice (columns " +
                            std::to_string(where->second + 1) + " and " + std::to_string(i + 1) +
                            ")");
        }
        // Added last, so that names[i] is column i; until then the messages above take the current
        // column's name from the header.
        columns.names.emplace_back(name);
        columns.name_quoted.push_back(header.fields[i].quoted);
    }
    // A plain weight column took its unit from the option and cannot disagree; one that names its
    // unit can, such as weight_lb with kilograms given.
    if (options.weight_unit && columns.of[at(Field::weight_kg)] &&
        *options.weight_unit != columns.weight_unit) {
        throw FileError("column " + quoted(columns.names[*columns.of[at(Field::weight_kg)]]) +
                        " holds " + unit_word(columns.weight_unit) +
                        ", but the weight unit given is " + unit_word(*options.weight_unit));
    }
    if (options.dates_required && !columns.date) {
        throw FileError(
            "no column 'date' in the header (a history needs the date of each row: "
            "date, datetime or timestamp)");
    }
    // Needs the finished columns.of and columns.date, and must run before the search for lacking
    // inputs, which counts what it fills in.
    read_profile(options, columns);
    std::string lacking;
    for (std::size_t f = 0; f < field_count; ++f) {
        const Field field = static_cast<Field>(f);
        // The profile can stand in for sex, age and height only, so the weight and the impedance
        // must be columns.
        const bool has = columns.of[f] || columns.given[f] ||
                         (field == Field::age && columns.birth_date) ||
                         field == Field::hydration_pct;
        if (!has) {
            const std::string name(quorin_report::name_of(field, quorin_report::Naming::column));
            lacking += lacking.empty() ? "" : ", ";
            lacking += "'" + name + "'";
        }
    }
    if (!lacking.empty()) {
        // The names are joined by commas, so a comma means more than one; this relies on no column
        // name holding a comma.
        const bool one = lacking.find(',') == std::string::npos;
        throw FileError(
            std::string(one ? "no column " : "no columns ") + lacking +
            " in the header (it needs " + required_columns() + "; " + optional_columns() +
            " and date are optional; for the history of one person, give the sex, the height "
            "and the age or birth date once instead)");
    }
    return columns;
}

}  // namespace quorin_history
