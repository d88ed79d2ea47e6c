// The history reader's own rules, below the tool: the dates it reads and
// the ages it makes of them, the dialect it finds, and what a row becomes
// (decimal commas, whole-number floats, pounds, a weighing without an
// impedance, the profile). Figures are compared as bit patterns against
// the report core run on the same inputs given as numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bits.hpp"
#include "dates.hpp"
#include "dialect.hpp"
#include "history.hpp"

namespace {

using namespace quorin_history;

// One written date and what read_date must make of it; unix_ms is left 0 in the refused cases and
// is not looked at there.
struct DateCase {
    const char* text;
    bool read;
    std::int64_t unix_ms;  // when read
};

// A time without an offset counts as UTC, and an offset is taken off: 08:12+01:00 and 02:12-05:00
// are both 07:12Z. The fraction .25 adds 250 ms. Refused are an hour without minutes, a one-digit
// offset, two blanks between date and time, 24:00, and a zone on a date that has no time.
TEST(HistoryDates, WrittenAsScalesAndSpreadsheetsWriteThem) {
    // 2024-03-05T07:12Z is 1709622720000 ms.
    const DateCase cases[] = {
        {"2024-03-05", true, 1709596800000},
        {" 2024-03-05\t", true, 1709596800000},
        {"2024-03-05T07:12", true, 1709622720000},
        {"2024-03-05 07:12", true, 1709622720000},
        {"2024-03-05 07:12:30", true, 1709622750000},
        {"2024-03-05T07:12:30.25", true, 1709622750250},
        {"2024-03-05T07:12Z", true, 1709622720000},
        {"2024-03-05T08:12:00+0100", true, 1709622720000},
        {"2024-03-05T08:12+01", true, 1709622720000},
        {"2024-03-05T08:12+01:00", true, 1709622720000},
        {"2024-03-05T02:12-05:00", true, 1709622720000},
        {"2024-02-29", true, 1709164800000},
        {"2023-02-29", false, 0},
        {"2024-13-01", false, 0},
        {"2024-03-05T24:00", false, 0},
        {"2024-03-05T07:60", false, 0},
        {"2024-03-05T07", false, 0},
        {"2024-03-05T07:12+1", false, 0},
        {"2024-03-05  07:12", false, 0},
        {"05.03.2024", false, 0},
        {"2024-3-5", false, 0},
        {"2024-03-05Z", false, 0},
        {"", false, 0},
    };
    for (const DateCase& c : cases) {
        Date date;
        std::string why;
        // The message is put together after read_date has returned, so it shows the reason that
        // very call left in why.
        EXPECT_EQ(read_date(c.text, date, why), c.read) << "'" << c.text << "': " << why;
        if (c.read) {
            EXPECT_EQ(unix_milliseconds(date), c.unix_ms) << c.text;
        } else {
            // A refusal must also give its reason, since the row messages are built for a person
            // to read.
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

// The birthday itself already counts. Someone born on 29 February turns a year older on 1 March in
// a common year: 22 on 2023-02-28, 23 the day after. The date counts as written, not as UTC:
// 2024-05-17T00:00+14:00 is still 16 May in UTC, yet gives 34. A date before the birth gives a
// negative age.
TEST(HistoryDates, WholeYearsByTheCalendarBornOnALeapDay) {
    struct Case {
        const char* birth;
        const char* on;
        int years;
    } const cases[] = {
        {"1990-05-17", "2024-05-16", 33}, {"1990-05-17", "2024-05-17T00:00+14:00", 34},
        {"2000-02-29", "2023-02-28", 22}, {"2000-02-29", "2023-03-01", 23},
        {"2000-02-29", "2024-02-29", 24}, {"2024-06-01", "2024-05-31", -1},
    };
    for (const Case& c : cases) {
        Date birth;
        Date on;
        std::string why;
        // ASSERT, because whole_years on a date that was not read would only add a misleading
        // second failure.
        ASSERT_TRUE(read_date(c.birth, birth, why));
        ASSERT_TRUE(read_date(c.on, on, why));
        EXPECT_EQ(whole_years(birth, on), c.years) << c.birth << " to " << c.on;
    }
}

TEST(HistoryDialect, DelimiterFromTheHeaderLineOutsideQuotes) {
    // Only the header line decides: it has five semicolons and no comma, and the comma in the row
    // below is not considered.
    EXPECT_EQ(find_delimiter("date;sex;age;height_cm;weight_kg;impedance\n1,2;3"), ';');
    // The byte-order mark is skipped. The literal is split because a hex escape takes every hex
    // digit that follows, so the 'a' would otherwise become part of \xBF.
    EXPECT_EQ(find_delimiter("\xEF\xBB\xBF"
                             "a\tb\tc\n"),
              '\t');
    // The two semicolons are inside quotes, so the single comma outside them wins.
    EXPECT_EQ(find_delimiter("\"a;b;c\",d\n"), ',');
    // With no delimiter to be found, a one-column header falls back to the comma.
    EXPECT_EQ(find_delimiter("single\n"), ',');
}

TEST(HistoryDialect, NotUtf8IsNamed) {
    // The UTF-16 samples contain zero bytes, so std::string gets their length; built from the
    // literal alone it would stop at the first zero. In the sample without a mark, the zeros after
    // 's' and 'e' tell the byte order.
    const struct {
        std::string bytes;
        const char* named;
    } cases[] = {
        {std::string("\xFF\xFE"
                     "s\0e\0",
                     6),
         "UTF-16 (little-endian, with its byte-order mark)"},
        {std::string("\xFE\xFF\0s\0e", 6), "UTF-16 (big-endian, with its byte-order mark)"},
        {std::string("s\0e\0x\0", 6), "UTF-16 (little-endian)"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "sex",
         "two UTF-8 byte-order marks"},
    };
    for (const auto& c : cases) {
        try {
            check_encoding(c.bytes);
            // Reached only when check_encoding did not throw.
            ADD_FAILURE() << "accepted: " << c.named;
        } catch (const FileError& error) {
            // Only the name of the encoding has to appear; the rest of the message is free to
            // change.
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    // One UTF-8 mark is accepted; it is the second that is refused.
    EXPECT_NO_THROW(
        check_encoding("\xEF\xBB\xBF"
                       "sex,age"));
}

// Every row of a text, read with the options.
std::vector<Row> rows_of(const std::string& text, const ReadOptions& options) {
    HistoryReader history(text, options);
    // The header has to be read before the first row. It also throws FileError for columns that do
    // not fit the options, which the tests expecting a throw from rows_of rely on, even for a text
    // with no rows.
    history.header();
    std::vector<Row> rows;
    Row row;
    while (history.next(row)) {
        row.record = nullptr;  // the record is the reader's, until its next
        rows.push_back(row);
    }
    return rows;
}

std::vector<Row> rows_of(const std::string& text) { return rows_of(text, ReadOptions()); }

ReadOptions with_profile(const Profile& profile) {
    ReadOptions options;
    options.profile = profile;
    return options;
}

// The core's report of the measurement given as numbers.
quorin_report::Report core_report(int sex, int age, int height, double weight, int impedance) {
    quorin_report::Request request;
    // The order is that of Field, which indexes request.values. Hydration is left unset, so the
    // core uses its default, as it does for a file without that column.
    const double values[] = {double(sex), double(age), double(height), weight, double(impedance)};
    for (std::size_t i = 0; i < 5; ++i) {
        request.values[i] = quorin_report::Value::of_number(values[i]);
    }
    const quorin_report::Outcome outcome = quorin_report::run(request);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a Report can't do.
    EXPECT_TRUE(outcome.accepted);
    return outcome.report;
}

void expect_same_report(const quorin_report::Report& expected, const Row& row) {
    // A refused row has no figures worth comparing, so this stops here. It leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(row.kind, RowKind::reported) << row.why;
    for (std::size_t i = 0; i < quorin_report::figure_count; ++i) {
        // Compared by bits, not within a tolerance, so a reader that parses or converts a value
        // slightly differently is caught, and a NaN can match a NaN.
        EXPECT_PRED_FORMAT2(quorin_test::SameBits, expected.values[i], row.report.values[i])
            << quorin_report::figures[i].key;
    }
}

// The same person five ways: decimal commas beside semicolons or tabs, "m" for male, 30.0 as a
// whole age, CRLF line ends, header names with blanks and other capitals, and a unit after the
// weight. Where the comma is also the delimiter, 70,5 has to be quoted.
TEST(HistoryRows, TheSameMeasurementInEveryDialect) {
    const quorin_report::Report expected = core_report(1, 30, 175, 70.5, 500);
    const char* const files[] = {
        "sex,age,height_cm,weight_kg,impedance\nmale,30,175,70.5,500\n",
        "date;sex;age;height_cm;weight_kg;impedance\n2024-03-05;male;30;175;70,5;500\n",
        "sex\tage\theight_cm\tweight_kg\timpedance\r\nm\t30.0\t175\t70,5\t500\r\n",
        "Sex , AGE,Height_CM,Weight_KG,impedance_ohm\nmale,\"30\",175.0,\"70,5\",500\n",
        "sex,age,height_cm,weight_kg,impedance\nmale,30,175,70.5 kg,500\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::vector<Row> rows = rows_of(file);
        // Stops before rows[0] is read from an empty vector.
        ASSERT_EQ(rows.size(), 1u);
        expect_same_report(expected, rows[0]);
    }
}

TEST(HistoryRows, PoundsAreOneMultiplication) {
    const double pounds = 155.4;
    // 155.4 lb is about 70.488 kg. The reader must do this same single multiplication on doubles;
    // rounding in between or dividing by the inverse could change the last bit and fail the
    // comparison.
    const double kg = pounds * 0.45359237;
    // The second row writes kg in a pounds column. It is refused instead of converted, while the
    // row before it is still reported.
    const std::vector<Row> rows = rows_of(
        "sex,age,height_cm,weight_lb,impedance\nfemale,41,163,155.4,520\nfemale,41,163,70 "
        "kg,520\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_PRED_FORMAT2(quorin_test::SameBits, kg, rows[0].measurement.weight_kg);
    expect_same_report(core_report(2, 41, 163, kg, 520), rows[0]);
    EXPECT_EQ(rows[1].kind, RowKind::refused);
    EXPECT_EQ(rows[1].why,
              "weight_lb: '70 kg' is in kilograms, but the column holds pounds (one unit a "
              "column)");

    ReadOptions in_pounds;
    // A column named just weight does not tell its unit, so the option does; the suffix lbs agrees
    // with it.
    in_pounds.weight_unit = WeightUnit::lb;
    const std::vector<Row> plain =
        rows_of("sex,age,height_cm,weight,impedance\nfemale,41,163,155.4 lbs,520\n", in_pounds);
    expect_same_report(core_report(2, 41, 163, kg, 520), plain.at(0));
    // The column name says kilograms and the option pounds. The header alone is enough for the
    // throw, as the text has no rows.
    EXPECT_THROW(rows_of("sex,age,height_cm,weight_kg,impedance\n", in_pounds), FileError);
}

TEST(HistoryRows, AWeighingKeepsWhatNeedsNoImpedance) {
    const std::vector<Row> rows =
        rows_of("sex,age,height_cm,weight_kg,impedance\nmale,30,175,70.5,\nmale,30,175,0.5,\n");
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].kind, RowKind::weighing) << rows[0].why;
    // The reference has an impedance. Figures that do not use it must come out with the same bits
    // in the weighing, whatever value is given here.
    const quorin_report::Report full = core_report(1, 30, 175, 70.5, 500);
    // A figure's inputs are a bit mask with one bit for each Field, at the position of its enum
    // value.
    const unsigned impedance = 1u << static_cast<unsigned>(Field::impedance_ohm);
    for (std::size_t i = 0; i < quorin_report::figure_count; ++i) {
        // A figure that uses the impedance must be NaN in the weighing, not 0 or a stale number.
        const bool needs = (quorin_report::figures[i].inputs & impedance) != 0;
        EXPECT_PRED_FORMAT2(quorin_test::SameBits, needs ? quorin_test::nan : full.values[i],
                            rows[0].report.values[i])
            << quorin_report::figures[i].key;
    }
    EXPECT_FALSE(rows[0].measurement.has_impedance);
    // The weight is still checked.
    EXPECT_EQ(rows[1].kind, RowKind::refused);
}

// The age is worked out for each row from its own date: with a birth date of 2000-02-29, the first
// row is 22 and the second, a day later, 23. A row dated before the birth or with an unreadable
// date is refused alone; the others still stand.
TEST(HistoryRows, TheProfileGivesWhatTheFileLacks) {
    Profile profile;
    profile.sex.emplace("female");
    profile.height_cm.emplace("168");
    profile.birth_date.emplace("2000-02-29");
    const ReadOptions options = with_profile(profile);
    const std::vector<Row> rows = rows_of(
        "date,weight_kg,impedance\n2023-02-28 07:00,61.2,540\n2023-03-01,61.2,540\n"
        "1999-12-31,61.2,540\n03/01/2023,61.2,540\n",
        options);
    ASSERT_EQ(rows.size(), 4u);
    expect_same_report(core_report(2, 22, 168, 61.2, 540), rows[0]);
    expect_same_report(core_report(2, 23, 168, 61.2, 540), rows[1]);
    EXPECT_EQ(rows[2].why, "date: '1999-12-31' is before the birth date 2000-02-29");
    EXPECT_EQ(rows[3].kind, RowKind::refused);
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves its ending open.
    EXPECT_EQ(rows[3].why.rfind("date: '03/01/2023' is not a date", 0), 0u) << rows[3].why;
}

// The Profile initialisers are positional: sex, age, height, birth date. Reordering its members
// would quietly move these values to other inputs. In the last case sex and height come from the
// profile, so the age is the one input still missing.
TEST(HistoryRows, AColumnAndTheProfileForOneInputAreRefused) {
    const struct {
        const char* header;
        Profile profile;
        const char* message;
    } cases[] = {
        {"sex,age,height_cm,weight_kg,impedance\n",
         {"male", {}, {}, {}},
         "line 1: column 'sex' and --sex both give the sex: give one"},
        {"date,sex,age,height_cm,weight_kg,impedance\n",
         {{}, {}, {}, "1990-01-01"},
         "line 1: column 'age' and --birth-date both give the age: give one"},
        {"sex,height_cm,weight_kg,impedance\n",
         {{}, {}, {}, "1990-01-01"},
         "line 1: --birth-date needs a 'date' column in the header, to tell each row's age"},
        {"weight_kg,impedance\n",
         {"x", {}, {}, {}},
         "line 1: --sex: 'x' is not male, female, m, f, 1 or 2"},
        {"date,weight_kg,impedance\n",
         {"m", {}, "175", {}},
         "line 1: no column 'age' in the header (it needs sex, age, height_cm, weight_kg or "
         "weight_lb, and impedance; hydration and date are optional; for the history of one "
         "person, give the sex, the height and the age or birth date once instead)"},
    };
    for (const auto& c : cases) {
        const ReadOptions options = with_profile(c.profile);
        // Built outside the try: the refusal is expected from header(), not from the constructor.
        HistoryReader history(c.header, options);
        try {
            history.header();
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// With profile_fills_in, a column wins over the profile instead of clashing with it, so the row
// stays male. The birth date wins over the age of 50: from 1990-03-06 to 2024-03-05 is one day
// short of 34 years, hence 33.
TEST(HistoryRows, AProfileThatFillsInLeavesTheColumnsRead) {
    Profile profile;
    profile.sex.emplace("female");
    profile.age.emplace("50");
    profile.height_cm.emplace("163");
    profile.birth_date.emplace("1990-03-06");
    ReadOptions options = with_profile(profile);
    options.profile_fills_in = true;
    const std::vector<Row> rows =
        rows_of("date,sex,weight_kg,impedance\n2024-03-05,male,70.5,500\n", options);
    expect_same_report(core_report(1, 33, 163, 70.5, 500), rows.at(0));
    // With dates required, a file without a date column is refused, even though the profile's age
    // would be enough for the report.
    options.dates_required = true;
    EXPECT_THROW(rows_of("sex,weight_kg,impedance\nmale,70.5,500\n", options), FileError);
}

// Two stray quotes: what lies between them is one field, and the record
// still has the header's six fields. It is reported, with its lines named.
TEST(HistoryRows, ARecordOverSeveralLinesIsNamed) {
    const std::vector<Row> rows = rows_of(
        "sex,age,height_cm,weight_kg,impedance,note\n"
        "male,30,175,70,500,\"a note\nover two lines\"\n"
        "male,30,175,70,500,\"open\n"
        "male,30,175,70,500,x\n"
        "male,30,175,70,500,\"\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, RowKind::reported);
    EXPECT_EQ(rows[0].warning,
              "lines 2\u20133 were read as one record: the quote opened on line 2 closes on "
              "line 3");
    EXPECT_EQ(rows[1].kind, RowKind::reported);
    EXPECT_EQ(rows[1].warning,
              "lines 4\u20136 were read as one record: the quote opened on line 4 closes on "
              "line 6");
}

}  // namespace
