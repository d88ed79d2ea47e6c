/*
 * Reads measurements from a CSV file or standard input and writes a report row for each accepted
 * one to standard output, one at a time. batch_command parses the options, opens the input and
 * turns the outcome into a status. run_batch does the reading: CsvReader fills one record,
 * RowReader makes a measurement and a report of it, and RowWriter hands the result to a block
 * writer. A refused row is reported and counted, while header, read and write failures leave
 * run_batch as three exception types that batch_command tells apart.
 */
#include "batch.hpp"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include "arguments.hpp"
#include "batch_columns.hpp"
#include "batch_options.hpp"
#include "batch_progress.hpp"
#include "batch_rows.hpp"
#include "batch_writer.hpp"
#include "csv_reader.hpp"
#include "format.hpp"
#include "report.hpp"  // the report core

namespace quorin_tool {

namespace {

#ifndef O_BINARY
// Where the platform has no such flag, 0 leaves the open flags as they are when it is or-ed in.
constexpr int O_BINARY = 0;
#endif

void say(const std::string& line) {
    const std::string text = "quorin: batch: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The measurement file: standard input for "-". A file that cannot be
// opened is a UsageError.
int open_input(const std::string& file) {
    if (file == "-") {
#ifdef _WIN32
        _setmode(0, _O_BINARY);
#endif
        // batch_command closes only descriptors above 0, so standard input stays open.
        return 0;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_BINARY);
    if (fd < 0) {
        throw UsageError(file + ": " + std::strerror(errno));
    }
    return fd;
}

// The size of a regular file, for the progress line; 0 when unknown.
std::uint64_t input_size(int fd) {
    struct stat about {};
    // Only a regular file has a size that says how much there is to read; a pipe or a terminal
    // takes the same way out as a failed fstat.
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        return 0;
    }
    return static_cast<std::uint64_t>(about.st_size);
}

struct Counts {
    std::uint64_t rows = 0;
    std::uint64_t written = 0;
    std::uint64_t rejected = 0;
};

// Reads the header, then every row; a problem with the header is a
// UsageError (nothing written yet), a failed read or write part way a
// CsvReadError or WriteError.
void run_batch(const BatchRequest& request, const std::string& name, int fd, Progress& progress,
               Counts& counts) {
    CsvReader reader(fd, request.delimiter);
    CsvRecord record;
    // An empty input and a failed read of the header both become a UsageError, which gives status
    // 2; the same read error further down, after output has begun, gives 1.
    try {
        if (!reader.next(record)) {
            throw UsageError(name + ": no header line (the input is empty)");
        }
    } catch (const CsvReadError& error) {
        throw UsageError(name + ": " + error.what());
    }
    const Columns columns = read_header(record, name);
#ifdef _WIN32
    // Without binary mode Windows would turn each "\n" into "\r\n" on the way out.
    _setmode(1, _O_BINARY);
#endif
    BlockWriter out(1);
    RowWriter writer(columns, request, out);
    RowReader rows(columns, request);
    Measurement m;
    std::string why;
    // The record is captured by reference, so the line named is that of the record read last:
    // "history.csv:12: reason".
    const auto reject = [&](const std::string& reason) {
        ++counts.rejected;
        progress.say(name + ":" + std::to_string(record.line) + ": " + reason);
    };
    writer.header();
    for (;;) {
        try {
            if (!reader.next(record)) {
                break;
            }
        } catch (const CsvReadError& error) {
            out.flush();  // the rows before it are written whole
            // Only the line number is put in front here; batch_command adds the name, which gives
            // "history.csv:12: ...; reading stopped".
            throw CsvReadError(std::to_string(reader.line()) + ": " + error.what(),
                               error.errno_value);
        }
        // Counted before the checks, and each path below counts the row once more as rejected or
        // written, so rows is the sum of the two whenever the summary is printed.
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
        // The writer can refuse a row that was read without a problem, so written goes up only
        // after it has accepted the row.
        if (!writer.row(record, m, report, why)) {
            reject(why);
            continue;
        }
        ++counts.written;
    }
    out.flush();
}

}  // namespace

int batch_command(const std::vector<std::string_view>& words) {
    BatchRequest request;
    int fd = -1;
    try {
        request = parse_batch_options(words);
        if (request.help) {
            const std::string help = batch_usage_text();
            // The flush belongs to the check: a full disk may show only when stdio empties its
            // buffer, after fwrite has reported every byte as taken.
            const bool written = std::fwrite(help.data(), 1, help.size(), stdout) == help.size() &&
                                 std::fflush(stdout) == 0;
            if (!written) {
                std::perror("quorin: batch: writing the help");
            }
            return written ? 0 : 1;
        }
        fd = open_input(request.file);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quorin: batch: %s\n", error.what());
        return 2;
    }
#ifdef SIGPIPE
    // A closed pipe is a failed write with a message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::string name = request.file == "-" ? "<stdin>" : request.file;
    Progress progress(!request.quiet && isatty(2), input_size(fd));
    Counts counts;
    int status = 0;
    try {
        run_batch(request, name, fd, progress, counts);
    } catch (const UsageError& error) {
        progress.finish();
        say(error.what());
        return 2;
    } catch (const CsvReadError& error) {
        progress.finish();
        say(name + ":" + error.what() + "; reading stopped");
        // No return here, unlike the other two handlers: the rows before the failure were flushed,
        // so the summary still holds and is printed.
        status = 1;
    } catch (const WriteError& error) {
        // How many rows reached the output is not known: no summary.
        progress.finish();
        say(std::string("cannot write the output: ") + error.what());
        return 1;
    }
    progress.finish();
    if (fd > 0) {
        ::close(fd);
    }
    if (!request.quiet) {
        const std::string summary = std::to_string(counts.rows) + " rows: " +
                                    std::to_string(counts.written) + " written, " +
                                    std::to_string(counts.rejected) + " rejected\n";
        std::fwrite(summary.data(), 1, summary.size(), stderr);
    }
    if (status != 0) {
        return status;
    }
    // One refused row is enough: 100 rows with 99 written give 1. A header with no rows after it
    // gives 0.
    return counts.rejected > 0 ? 1 : 0;
}

std::string batch_usage_text() {
    std::string hydration_default;
    // The default is taken from the field's own entry, so the help follows a change made there.
    append_shortest(hydration_default, info(Field::hydration_pct).default_value);
    return "Usage: quorin batch [FILE|-] [--format csv|jsonl] [--hydration PCT]\n"
           "                    [--delimiter ,|;|tab] [--decimal-comma] [--quiet]\n"
           "\n"
           "Batch:\n"
           "  Reads measurements from a CSV file (- or none: standard input) and writes\n"
           "  every figure of each to standard output, the same figures as quorin report\n"
           "  --json. The header names the columns, in any order, case and surrounding\n"
           "  spaces ignored: sex (male, female, m, f, 1 or 2), age, height_cm,\n"
           "  weight_kg, impedance, and optionally hydration (per cent; an empty cell\n"
           "  takes --hydration); a column may also be named by its JSON key\n"
           "  (impedance_ohm, hydration_pct). Every other column passes through\n"
           "  unchanged. A row that cannot be read or is no measurement a person can\n"
           "  have (as quorin report refuses it) is not written: stderr\n"
           "  gets FILE:LINE: column: reason, and at the end N rows: M written, K\n"
           "  rejected. Blank lines are skipped.\n"
           "\n"
           "Options of batch (each once, as --name VALUE or --name=VALUE):\n"
           "  --format FORMAT    csv: the input columns, one column per figure, then\n"
           "                     notes as key:mark;key:mark (the default); jsonl: one\n"
           "                     report --json object a line, the other columns as\n"
           "                     strings under \"input\"\n"
           "  --hydration PCT    for rows without their own (default " + hydration_default + ")\n"
           "  --delimiter DELIM  , (the default), ; or tab, for the input and the output\n"
           "  --decimal-comma    read 70,5 as 70.5 (with --delimiter ';' only)\n"
           "  --quiet            no progress line and no summary; rejected rows are\n"
           "                     still reported\n"
           "  -h, --help         this help\n"
           "\n"
           "Exit status:\n"
           "  0  every row written\n"
           "  1  a row rejected, or the input could not be read or the output written\n"
           "     part way\n"
           "  2  a bad option, an unreadable file, or a header without the measurement\n"
           "     columns (one line on stderr, nothing on stdout)\n"
           "\n"
           "Example:\n"
           "  quorin batch history.csv > figures.csv\n";
}

}  // namespace quorin_tool
