// libFuzzer target: turns arbitrary bytes into a history file and the
// options a host reads it with (its first byte: the delimiter given or
// found, a profile, the weight unit, the dates asked for), reads it through
// the history reader, and checks what holds for every input:
//   - the file is read the same, row for row (kind, line, reason, warning,
//     every figure's bits), from memory at once and from a source that
//     hands its bytes out a few at a time, so that a record cut between two
//     reads is read as a whole one is;
//   - every row written has the figures the report core computes for its
//     measurement, and a weighing lacks exactly those needing an impedance;
//   - every cell's number rule: a text read as a double reads back to the
//     same bits from its shortest text.
// A broken property prints what differed and aborts, which libFuzzer
// reports as a crash and saves the input.
//
//   build/fuzz/fuzz/history_fuzzer -max_total_time=60 fuzz/history-corpus
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "display.hpp"
#include "history.hpp"
#include "numbers.hpp"
#include "report.hpp"

namespace {

using quorin_history::FileError;
using quorin_history::HistoryReader;
using quorin_history::ReadOptions;
using quorin_history::Row;
using quorin_history::RowKind;

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

std::uint64_t bits(double x) {
    std::uint64_t b = 0;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// One row as compared between the two readings.
std::string described(const Row& row) {
    std::string text = std::to_string(row.record->line) + " kind " +
                       std::to_string(static_cast<int>(row.kind)) + " why " + row.why +
                       " warning " + row.warning;
    if (row.kind != RowKind::refused) {
        for (const double x : row.report.values) {
            text += " " + std::to_string(bits(x));
        }
    }
    return text;
}

// Every row of the file, or the file's refusal.
std::vector<std::string> read_all(HistoryReader& history) {
    std::vector<std::string> rows;
    try {
        history.header();
    } catch (const FileError& error) {
        return {std::string("refused: ") + error.what()};
    } catch (const quorin_history::CsvReadError& error) {
        return {std::string("unread: ") + error.what()};
    }
    Row row;
    try {
        while (history.next(row)) {
            rows.push_back(described(row));
            if (row.kind == RowKind::refused) {
                continue;
            }
            const quorin_report::Report fresh = quorin_report::compute_report(row.measurement);
            for (std::size_t i = 0; i < quorin_report::figure_count; ++i) {
                const bool needs =
                    (quorin_report::figures[i].inputs &
                     (1u << static_cast<unsigned>(quorin_report::Field::impedance_ohm))) != 0;
                const double x = row.report.values[i];
                if (row.kind == RowKind::weighing && needs) {
                    if (!std::isnan(x)) {
                        broken("a weighing holds a figure that needs the impedance", rows.back());
                    }
                } else if (bits(x) != bits(fresh.values[i]) &&
                           !(std::isnan(x) && std::isnan(fresh.values[i]))) {
                    broken("a row's figure is not the core's for its measurement", rows.back());
                }
            }
        }
    } catch (const quorin_history::CsvReadError& error) {
        rows.push_back(std::string("stopped: ") + error.what());
    }
    return rows;
}

void check_numbers(std::string_view text) {
    double x = 0.0;
    if (quorin_report::read_double(text, x) == quorin_report::ReadError::none) {
        std::string shortest;
        quorin_report::append_shortest(shortest, x);
        double again = 0.0;
        if (quorin_report::read_double(shortest, again) != quorin_report::ReadError::none ||
            (bits(again) != bits(x) && !(std::isnan(x) && std::isnan(again)))) {
            broken("a double does not read back from its shortest text", shortest);
        }
    }
    int n = 0;
    (void)quorin_report::read_int(text, n);
    (void)quorin_report::quoted(text);
    (void)quorin_report::without_blanks(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 16)) {
        return 0;
    }
    const unsigned choice = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    ReadOptions options;
    constexpr char delimiters[] = {0, ',', ';', '\t'};
    options.delimiter = delimiters[choice & 3u];
    if ((choice & 4u) != 0) {
        options.profile.sex.emplace("female");
        options.profile.height_cm.emplace("163");
    }
    if ((choice & 8u) != 0) {
        options.profile.birth_date.emplace("1990-02-28");
    } else if ((choice & 4u) != 0) {
        options.profile.age.emplace("41");
    }
    if ((choice & 16u) != 0) {
        options.weight_unit = quorin_history::WeightUnit::lb;
    }
    options.dates_required = (choice & 32u) != 0;
    options.profile_fills_in = (choice & 64u) != 0;

    HistoryReader whole(std::string_view(text), options);
    const std::vector<std::string> at_once = read_all(whole);
    // The same bytes 1 to 8 at a time (the choice's top bit: 1 or 7).
    std::size_t given = 0;
    const std::size_t step = (choice & 128u) != 0 ? 7 : 1;
    HistoryReader streamed(
        [&](char* into, std::size_t room) -> long {
            const std::size_t n = std::min({room, step, text.size() - given});
            std::memcpy(into, text.data() + given, n);
            given += n;
            return static_cast<long>(n);
        },
        options, 16);
    const std::vector<std::string> in_pieces = read_all(streamed);
    if (at_once != in_pieces) {
        std::string detail;
        for (std::size_t i = 0; i < std::max(at_once.size(), in_pieces.size()); ++i) {
            const std::string a = i < at_once.size() ? at_once[i] : "(none)";
            const std::string b = i < in_pieces.size() ? in_pieces[i] : "(none)";
            if (a != b) {
                detail =
                    "row " + std::to_string(i) + ": at once '" + a + "', in pieces '" + b + "'";
                break;
            }
        }
        broken("read in pieces, the file reads otherwise", detail);
    }
    // Each cell's number rule on its own.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',' || text[i] == ';' || text[i] == '\n') {
            check_numbers(std::string_view(text).substr(start, i - start));
            start = i + 1;
        }
    }
    return 0;
}
