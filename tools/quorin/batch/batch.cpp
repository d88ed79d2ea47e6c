#include "batch/batch.hpp"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "arguments.hpp"
#include "batch/columns.hpp"
#include "batch/input.hpp"
#include "batch/options.hpp"
#include "batch/progress.hpp"
#include "batch/rows.hpp"
#include "batch/signals.hpp"
#include "batch/writer.hpp"
#include "csv_reader.hpp"
#include "exit_status.hpp"
#include "format.hpp"
#include "report.hpp"

namespace quorin_tool {

namespace {

void say(const std::string& line) {
    const std::string text = "quorin: batch: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// A progress line only where someone watches it: stderr a terminal that
// is not also where the rows go.
bool stderr_is_own_terminal() {
    if (isatty(2) == 0) {
        return false;
    }
    struct stat err {};
    struct stat out {};
    return fstat(2, &err) != 0 || fstat(1, &out) != 0 || err.st_dev != out.st_dev ||
           err.st_ino != out.st_ino;
}

// How a run ended.
enum class Ending { complete, signal, read_failed, write_failed };

struct Counts {
    std::uint64_t rows = 0;
    std::uint64_t rejected = 0;
    Ending ending = Ending::complete;
    std::uint64_t stop_line = 0;   // the first input line not read
    std::uint64_t lines_left = 0;  // after a read failure: lines not read
};

void read_rows(const BatchRequest& request, const std::string& name, CsvReader& reader,
               CsvRecord& record, const Columns& columns, RowReader& rows, RowWriter& writer,
               Progress& progress, Counts& counts);

// Reads the header, then every row; a problem with the header is a
// UsageError (nothing written yet). A failed write is a WriteError, with
// the rows that reached the output counted by 'out'.
void run_batch(const BatchRequest& request, const std::string& name, BatchInput& input,
               BlockWriter& out, Progress& progress, Counts& counts) {
    CsvReader reader([&input](char* into, std::size_t room) { return input.read(into, room); },
                     request.delimiter);
    CsvRecord record;
    try {
        if (!reader.next(record)) {
            throw UsageError(name + ": no header line (the input is empty)");
        }
    } catch (const CsvReadError& error) {
        throw UsageError(name + ": " + error.what());
    }
    const Columns columns = read_header(record, name, request.delimiter);
    RowWriter writer(columns, request, out);
    RowReader rows(columns, request);
    input.on_wait([&out] { out.flush(); });
    try {
        writer.header();
        read_rows(request, name, reader, record, columns, rows, writer, progress, counts);
        out.flush();
    } catch (const WriteError&) {
        counts.stop_line = reader.line();
        throw;
    }
}

// Every row after the header, until the end of the input, a stop signal
// or a read that fails.
void read_rows(const BatchRequest& request, const std::string& name, CsvReader& reader,
               CsvRecord& record, const Columns& columns, RowReader& rows, RowWriter& writer,
               Progress& progress, Counts& counts) {
    Measurement m;
    std::string why;
    const auto reject = [&](const std::string& reason) {
        ++counts.rejected;
        progress.say(name + ":" + std::to_string(record.line) + ": " + reason);
    };
    for (;;) {
        try {
            if (StopSignals::received() != 0 || !reader.next(record)) {
                break;
            }
        } catch (const StopRequested&) {
            break;
        } catch (const CsvReadError& error) {
            counts.ending = Ending::read_failed;
            counts.stop_line = reader.line();
            say(name + ":" + std::to_string(reader.line()) + ": " + error.what() +
                "; reading stopped");
            counts.lines_left = error.errno_value == 0 ? reader.lines_left() : 0;
            return;
        }
        ++counts.rows;
        progress.update(reader.bytes_done(), counts.rows);
        if (record_problem(record, columns, request.delimiter, why)) {
            reject(why);
            continue;
        }
        if (!rows.read(record, m, why)) {
            reject(why);
            continue;
        }
        const Report& report = rows.report();
        if (!writer.row(record, m, report, why)) {
            reject(why);
            continue;
        }
    }
    if (StopSignals::received() != 0) {
        counts.ending = Ending::signal;
        counts.stop_line = reader.line();
    }
}

std::string summary(const Counts& counts, std::uint64_t written) {
    std::string text = std::to_string(counts.rows) + " rows: " + std::to_string(written) +
                       " written, " + std::to_string(counts.rejected) + " rejected";
    const std::string line = std::to_string(counts.stop_line);
    switch (counts.ending) {
        case Ending::complete:
            break;
        case Ending::signal:
            text +=
                "; stopped by " + signal_name(StopSignals::received()) + " at input line " + line;
            break;
        case Ending::read_failed:
            text += "; reading stopped at input line " + line;
            if (counts.lines_left > 0) {
                text += ", " + std::to_string(counts.lines_left) +
                        (counts.lines_left == 1 ? " line" : " lines") + " not read";
            }
            break;
        case Ending::write_failed:
            text += "; stopped by a failed write at input line " + line;
            break;
    }
    return text + "\n";
}

}  // namespace

int batch_command(const std::vector<std::string_view>& words) {
    BatchRequest request;
    std::unique_ptr<BatchInput> input;
    std::string name;
    try {
        request = parse_batch_options(words);
        if (request.help) {
            const std::string help = batch_usage_text();
            const bool written = std::fwrite(help.data(), 1, help.size(), stdout) == help.size() &&
                                 std::fflush(stdout) == 0;
            if (!written) {
                std::perror("quorin: batch: cannot write the output");
            }
            return written ? exit_success : exit_output_incomplete;
        }
        name = request.file == "-" ? "<stdin>" : request.file;
        input = std::make_unique<BatchInput>(request.file, name);
    } catch (const UsageError& error) {
        say(error.what());
        return exit_bad_input;
    }
#ifdef SIGXFSZ
    // A file over the size limit is a failed write with a message.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const StopSignals stop_signals;
    Progress progress(!request.quiet && stderr_is_own_terminal(), input->size());
#ifdef _WIN32
    _setmode(1, _O_BINARY);
#endif
    BlockWriter out(1);
    Counts counts;
    try {
        run_batch(request, name, *input, out, progress, counts);
    } catch (const UsageError& error) {
        progress.finish();
        say(error.what());
        return exit_bad_input;
    } catch (const WriteError& error) {
        progress.finish();
        say(std::string("cannot write the output: ") + error.what());
        counts.ending = Ending::write_failed;
    } catch (const StopRequested&) {
        counts.ending = Ending::signal;  // before the header was read
        counts.stop_line = 1;
    }
    progress.finish();
    if (!request.quiet || counts.ending != Ending::complete) {
        const std::string text = summary(counts, out.rows_written());
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    switch (counts.ending) {
        case Ending::signal:
            StopSignals::die();
        case Ending::read_failed:
        case Ending::write_failed:
            return exit_output_incomplete;
        case Ending::complete:
            break;
    }
    return counts.rejected > 0 ? exit_rows_rejected : exit_success;
}

std::string batch_usage_text() {
    return "Usage: quorin batch [FILE|-] [--format csv|jsonl] [--hydration PCT]\n"
           "                    [--delimiter ,|;|tab] [--decimal-comma]\n"
           "                    [--replace-figures] [--quiet]\n"
           "\n" +
           batch_section() + "\n" + exit_status_text() +
           "\n"
           "Example:\n"
           "  quorin batch history.csv > figures.csv\n";
}

std::string batch_section() {
    std::string hydration_default;
    append_shortest(hydration_default, info(Field::hydration_pct).default_value);
    return "Batch:\n"
           "  Reads measurements from a CSV file (- or none: standard input) and writes\n"
           "  every figure of each to standard output, the same figures as quorin report\n"
           "  --json. The header names the columns, in any order, case and surrounding\n"
           "  spaces ignored: sex (male, female, m, f, 1 or 2), age, height_cm,\n"
           "  weight_kg, impedance, and optionally hydration (per cent; an empty cell\n"
           "  takes --hydration); impedance_ohm and hydration_pct name the same\n"
           "  inputs. Every other column passes through unchanged, byte for byte:\n"
           "  that is what lets the output join back to the input. A cell starting with\n"
           "  =, +, - or @ stays as it is too, so a spreadsheet may run it as a formula\n"
           "  when it opens the output. A row that cannot be read or is outside the\n"
           "  report's ranges is not written: stderr gets FILE:LINE: column: reason, and\n"
           "  at the end N rows: M written, K rejected. Blank lines are skipped; a line\n"
           "  longer than 8 MiB is rejected and skipped. A file read and written at once\n"
           "  is refused.\n"
           "\n"
           "  The output goes out in whole rows: on SIGTERM, SIGINT or SIGHUP reading\n"
           "  stops, the rows computed are written and the summary ends \"stopped by\n"
           "  SIGTERM at input line L\"; a write that fails (a full disk) leaves no part\n"
           "  of a row behind, and the summary says how far it came. From a pipe or a\n"
           "  FIFO, rows are written as they come (tail -f log.csv | quorin batch).\n"
           "\n"
           "Options of batch (each once, as --name VALUE or --name=VALUE):\n"
           "  --format FORMAT    csv: the input columns, one column per figure, then\n"
           "                     notes as key:mark;key:mark (the default); jsonl: one\n"
           "                     report --json object a line, the other columns as\n"
           "                     strings under \"input\"\n"
           "  --hydration PCT    for rows without their own (default " +
           hydration_default +
           ")\n"
           "  --delimiter DELIM  , (the default), ; or tab, for the input and the output\n"
           "  --decimal-comma    read 70,5 as 70.5, and write the figures so (with\n"
           "                     --delimiter ';' only)\n"
           "  --replace-figures  leave out the input columns named like a figure or\n"
           "                     notes (a file batch wrote before) and write fresh ones;\n"
           "                     without it such a file is refused in CSV (status 2)\n"
           "  --quiet            no progress line and no summary (unless the run stops\n"
           "                     early); rejected rows are still reported\n"
           "  -h, --help         this help\n";
}

}  // namespace quorin_tool
