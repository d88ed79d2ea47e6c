/*
 * Runs the batch command from its words to an exit status: the options are parsed, the input
 * opened and the header read, then the rows are computed and written by one loop or by several
 * jobs. batch_command owns the input, the block writer and the counts; run_batch sets up the
 * reader and the row writer between them. The type of an exception decides the ending: a
 * UsageError stops the run before any output, while a failed read, a failed write or a stop signal
 * is kept in Counts and shapes both summary and status.
 */
#include "batch/batch.hpp"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "arguments.hpp"
#include "batch/input.hpp"
#include "batch/jobs.hpp"
#include "batch/options.hpp"
#include "batch/progress.hpp"
#include "batch/signals.hpp"
#include "display.hpp"
#include "exit_status.hpp"
#include "fields.hpp"
#include "format.hpp"
#include "history.hpp"  // the history reader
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
    // Two descriptors are the same file when device and inode both match. With rows and messages
    // on one terminal this gives false, and no progress line is drawn between the rows; if either
    // fstat fails, the two are taken as different.
    struct stat err {};
    struct stat out {};
    return fstat(2, &err) != 0 || fstat(1, &out) != 0 || err.st_dev != out.st_dev ||
           err.st_ino != out.st_ino;
}

using quorin_history::BlockWriter;
using quorin_history::CsvReadError;
using quorin_history::FileError;
using quorin_history::HistoryReader;
using quorin_history::Row;
using quorin_history::RowKind;
using quorin_history::RowWriter;
using quorin_history::WriteError;

// How a run ended.
enum class Ending { complete, signal, read_failed, write_failed };

// Filled by read_rows directly, or by read_rows_in_jobs from the totals of run_jobs. The number of
// rows written is not kept here: only the block writer knows what reached the output, and
// batch_command asks it for that.
struct Counts {
    std::uint64_t rows = 0;
    // Stays 0 with a single job, where the history reader's own dialect does the counting, so
    // adding the two in run_batch counts nothing twice.
    std::uint64_t decimal_commas = 0;  // rows read by the jobs with a decimal comma
    std::uint64_t weighings = 0;       // written without the impedance figures
    std::uint64_t rejected = 0;
    Ending ending = Ending::complete;
    std::uint64_t stop_line = 0;   // the first input line not read (a failed read)
    std::uint64_t lines_left = 0;  // after a read failure: lines not read
    std::string dialect;           // how the file was read
};

// How the file was read, for the summary: nothing for a plain comma file.
std::string dialect_note(const quorin_history::Dialect& dialect) {
    // Both conditions are needed: a comma file with a decimal comma in a quoted cell still gets a
    // note, since its numbers were not read the plain way.
    if (dialect.delimiter == ',' && dialect.decimal_commas == 0) {
        return "";
    }
    return "; read with " + dialect.describe();
}

// "line 3: ..." as "NAME:3: ...".
std::string located(const std::string& name, const std::string& what) {
    return what.rfind("line ", 0) == 0 ? name + ":" + what.substr(5) : name + ": " + what;
}

// A read that failed part way: said where, and the lines not read counted.
void reading_stopped(const std::string& name, HistoryReader& history, const CsvReadError& error,
                     Counts& counts) {
    counts.ending = Ending::read_failed;
    counts.stop_line = history.csv().line();
    say(name + ":" + std::to_string(history.csv().line()) + ": " + error.what() +
        "; reading stopped");
    // An errno of 0 means that the system did not fail the read, so the rest of the input can
    // still be gone through and counted. After a system error the count stays 0, and the summary
    // leaves it out.
    counts.lines_left = error.errno_value == 0 ? history.csv().lines_left() : 0;
}

void read_rows(const std::string& name, HistoryReader& history, RowWriter& writer,
               Progress& progress, Counts& counts);
void read_rows_in_jobs(const BatchRequest& request, const std::string& name, HistoryReader& history,
                       unsigned jobs, BlockWriter& out, Progress& progress, Counts& counts);

// Reads the header, then every row; a problem with the header is a
// UsageError (nothing written yet). A failed write is a WriteError, with
// the rows that reached the output counted by 'out'.
void run_batch(BatchRequest& request, const std::string& name, BatchInput& input, BlockWriter& out,
               Progress& progress, Counts& counts) {
    // Declared before the row writer and so destroyed after it. It is a pointer because it has to
    // be made inside the try, where its errors are turned into UsageErrors, and used long after
    // it.
    std::unique_ptr<HistoryReader> history;
    const quorin_history::Columns* columns = nullptr;
    try {
        // The reader pulls its bytes through this reference, so the input must outlive it;
        // batch_command holds the input until the end. A StopRequested thrown during the header is
        // not caught here and goes up to batch_command.
        history = std::make_unique<HistoryReader>(
            [&input](char* into, std::size_t room) { return input.read(into, room); },
            request.read);
        columns = &history->header();
    } catch (const CsvReadError& error) {
        throw UsageError(name + ": " + error.what());
    } catch (const FileError& error) {
        throw UsageError(located(name, error.what()));
    }
    const quorin_history::Dialect& dialect = history->dialect();
    // The output takes the delimiter the input turned out to have, so this has to stand after the
    // header is read and before the row writer is given request.write.
    request.write.delimiter = dialect.delimiter;
    // Between commas an unquoted 17,7 would read as two cells. The check cannot be made with the
    // options alone, as the delimiter may be known only from the header.
    if (request.write.decimal_comma && dialect.delimiter == ',') {
        throw UsageError(name +
                         ": --decimal-comma needs a ';' or tab delimiter, and the header is "
                         "delimited by ','");
    }
    std::unique_ptr<RowWriter> writer;
    try {
        writer = std::make_unique<RowWriter>(*columns, request.write, out);
    } catch (const FileError& error) {
        // Still ahead of writer->header(), so columns or figures the writer refuses end the run
        // with nothing on standard output.
        throw UsageError(error.what());
    }
    // When the input has to wait for more, the rows already computed go out instead of staying in
    // the buffer, which is what lets a followed log show its rows as they come.
    input.on_wait([&out] { out.flush(); });
    // Lets the block writer find out that a stop signal has come, so that a write need not hold up
    // the end of the run. batch_command looks at the same signal when a WriteError reaches it.
    out.on_interrupt([] { return StopSignals::received() != 0; });
    // A stream keeps the one job that writes each row as it comes.
    const unsigned jobs = input.stream()      ? 1
                          : request.jobs != 0 ? request.jobs
                                              : std::max(1u, std::thread::hardware_concurrency());
    // How the file was read, the jobs' decimal commas counted in.
    const auto note_dialect = [&] {
        // A copy, so that adding the jobs' commas leaves the reader's own count alone. It is taken
        // after the rows, because decimal commas turn up only while they are read.
        quorin_history::Dialect read_as = history->dialect();
        read_as.decimal_commas += counts.decimal_commas;
        counts.dialect = dialect_note(read_as);
    };
    try {
        writer->header();
        if (jobs == 1) {
            read_rows(name, *history, *writer, progress, counts);
        } else {
            read_rows_in_jobs(request, name, *history, jobs, out, progress, counts);
        }
        // Reached after a stop signal or a failed read as well, since both row readers return
        // normally then; the rows computed up to that point still go out.
        out.flush();
    } catch (const WriteError&) {
        // The summary is printed after a failed write too, so the dialect is noted before the
        // exception goes on.
        note_dialect();
        throw;
    }
    note_dialect();
}

// Every row after the header, until the end of the input, a stop signal
// or a read that fails.
void read_rows(const std::string& name, HistoryReader& history, RowWriter& writer,
               Progress& progress, Counts& counts) {
    Row row;
    std::string why;
    const auto at = [&](const Row& r) {
        return name + ":" + std::to_string(r.record->line) + ": ";
    };
    const auto reject = [&](const std::string& reason) {
        ++counts.rejected;
        progress.say(at(row) + reason);
    };
    for (;;) {
        try {
            // The signal is looked at between rows, so a row once begun is finished and either
            // written or rejected before the loop ends.
            if (StopSignals::received() != 0 || !history.next(row)) {
                break;
            }
        } catch (const StopRequested&) {
            break;
        } catch (const CsvReadError& error) {
            reading_stopped(name, history, error, counts);
            // Returns past the signal check below, so a failed read stays the reason given even if
            // a signal has come as well.
            return;
        }
        ++counts.rows;
        progress.update(history.csv().bytes_done(), counts.rows);
        // A row can be refused twice over: by the reader, which leaves its reason in the row, or
        // by the writer below, which gives it in why. Both count as rejected and neither stops the
        // run.
        if (row.kind == RowKind::refused) {
            reject(row.why);
            continue;
        }
        if (!writer.row(row, why)) {
            reject(why);
            continue;
        }
        // Only a row the writer accepted gets this far, so a rejected row is reported once, with
        // its reason and without the warning.
        if (!row.warning.empty()) {
            progress.say(at(row) + "warning: " + row.warning);
        }
        // Counted after the writer has taken the row, which keeps weighings a part of the written
        // rows and apart from the rejected ones.
        counts.weighings += row.kind == RowKind::weighing ? 1 : 0;
    }
    // Covers both ways out of the loop on a signal, the check and StopRequested. At the plain end
    // of the input nothing is set and the ending stays complete.
    if (StopSignals::received() != 0) {
        counts.ending = Ending::signal;
        counts.stop_line = history.csv().line();
    }
}

// The same rows on several cores (jobs.hpp): the same rows written, the
// same messages, in the same order.
void read_rows_in_jobs(const BatchRequest& request, const std::string& name, HistoryReader& history,
                       unsigned jobs, BlockWriter& out, Progress& progress, Counts& counts) {
    // Handed to run_jobs by reference, so the totals reached so far are still here when it ends by
    // an exception.
    RowCounts rows;
    try {
        run_jobs(
            history, request.read, request.write, out, jobs, name, progress,
            [] { return StopSignals::received() != 0; }, rows);
    } catch (const StopRequested&) {
    } catch (const CsvReadError& error) {
        // Not thrown on: after the message the totals are copied below, and run_batch goes on to
        // its last flush.
        reading_stopped(name, history, error, counts);
    } catch (const WriteError&) {
        // The rethrow skips the copies below, and batch_command prints a summary after a failed
        // write, so the totals are saved first.
        counts.rows = rows.rows;
        counts.rejected = rows.rejected;
        counts.weighings = rows.weighings;
        throw;
    }
    counts.rows = rows.rows;
    counts.rejected = rows.rejected;
    counts.weighings = rows.weighings;
    counts.decimal_commas = rows.decimal_commas;
    // An ending set by reading_stopped is kept, the same precedence as in read_rows.
    if (StopSignals::received() != 0 && counts.ending == Ending::complete) {
        counts.ending = Ending::signal;
    }
}

// How far the output came, for a run stopped part way: resuming from the
// line after it loses nothing.
std::string written_up_to(std::uint64_t last_line) {
    return last_line == 0 ? "before any row was written"
                          : "rows written up to input line " + std::to_string(last_line);
}

// With 10 rows, 8 written, 1 of them without impedance, and 2 rejected, the text is "10 rows: 8
// written (1 without impedance), 2 rejected". After a failed write the written figure can be lower
// than rows minus rejected, because it counts only what reached the output.
std::string summary(const Counts& counts, std::uint64_t written, std::uint64_t last_line) {
    std::string text =
        std::to_string(counts.rows) + " rows: " + std::to_string(written) + " written";
    if (counts.weighings > 0) {
        text += " (" + std::to_string(counts.weighings) + " without impedance)";
    }
    // The dialect text brings its own "; " and is empty for a plain comma file, so it needs no
    // separator here.
    text += ", " + std::to_string(counts.rejected) + " rejected" + counts.dialect;
    const std::string line = std::to_string(counts.stop_line);
    switch (counts.ending) {
        case Ending::complete:
            break;
        case Ending::signal:
            text += "; stopped by " + signal_name(StopSignals::received()) + ", " +
                    written_up_to(last_line);
            break;
        case Ending::read_failed:
            text += "; reading stopped at input line " + line;
            // 0 covers both no lines left and a number that could not be found out, so nothing is
            // claimed in either case.
            if (counts.lines_left > 0) {
                text += ", " + std::to_string(counts.lines_left) +
                        (counts.lines_left == 1 ? " line" : " lines") + " not read";
            }
            break;
        case Ending::write_failed:
            text += "; stopped by a failed write, " + written_up_to(last_line);
            break;
    }
    return text + "\n";
}

}  // namespace

int batch_command(const std::vector<std::string_view>& words) {
    // Not const: run_batch writes the delimiter it finds into the request.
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
#ifndef _WIN32
        // Before the input is opened: it would take the closed descriptor's
        // number and be taken for the output.
        if (fcntl(1, F_GETFD) < 0 && errno == EBADF) {
            say("cannot write the output: standard output is closed");
            return exit_output_incomplete;
        }
#endif
        // Made last in this try, once the options are known to be good and standard output to be
        // open; an input that cannot be used is reported like a bad option.
        input = std::make_unique<BatchInput>(request.file, name);
    } catch (const UsageError& error) {
        say(error.what());
        return exit_bad_input;
    }
#ifdef SIGXFSZ
    // A file over the size limit is a failed write with a message.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Given a name so that it lives until the function returns; a temporary would be gone at the
    // end of this line. The row loops only ask StopSignals::received().
    const StopSignals stop_signals;
    Progress progress(!request.quiet && stderr_is_own_terminal(), input->size());
#ifdef _WIN32
    _setmode(1, _O_BINARY);
#endif
    // Kept here and not in run_batch, because the summary needs its row count and last line after
    // an exception has unwound run_batch.
    BlockWriter out(1);
    Counts counts;
    try {
        run_batch(request, name, *input, out, progress, counts);
    } catch (const UsageError& error) {
        progress.finish();
        say(error.what());
        // No summary on this way out: the header or the options were refused before a row was
        // read.
        return exit_bad_input;
    } catch (const WriteError& error) {
        progress.finish();
        say(std::string("cannot write the output: ") + error.what());
        // A write given up because of a stop signal also arrives as a WriteError, so the signal is
        // looked at first and named as the cause.
        counts.ending = StopSignals::received() != 0 ? Ending::signal : Ending::write_failed;
    } catch (const StopRequested&) {
        counts.ending = Ending::signal;  // before the header was read
        counts.stop_line = 1;
    }
    progress.finish();
    // --quiet silences the summary of a complete run only; one that ended early still says how far
    // it came, as that is needed to resume it.
    if (!request.quiet || counts.ending != Ending::complete) {
        const std::string text = summary(counts, out.rows_written(), out.last_line_written());
        std::fwrite(text.data(), 1, text.size(), stderr);
        // Has to come before the switch, where StopSignals::die may end the process.
        std::fflush(stderr);
    }
    switch (counts.ending) {
        case Ending::signal:
            // There is no break: should die return, control goes on to the next labels and the
            // status is that of an incomplete output.
            StopSignals::die();
        case Ending::read_failed:
        case Ending::write_failed:
            return exit_output_incomplete;
        case Ending::complete:
            break;
    }
    // Rejected rows decide the status only for a complete run, as the other endings have returned
    // above. Rows without impedance are not rejected and leave it a success.
    return counts.rejected > 0 ? exit_rows_rejected : exit_success;
}

// The section and the table of statuses are put in from their own functions, so a change to either
// shows here without an edit.
std::string batch_usage_text() {
    return "Usage: quorin batch [FILE|-] [--format csv|jsonl] [--hydration PCT]\n"
           "                    [--delimiter ,|;|tab] [--decimal-comma] [--weight-unit kg|lb]\n"
           "                    [--sex SEX] [--age YEARS | --birth-date YYYY-MM-DD]\n"
           "                    [--height CM] [--jobs N] [--figures KEY,...] [--shown]\n"
           "                    [--replace-figures] [--quiet]\n"
           "\n" +
           batch_section() + "\n" + exit_status_text() +
           "\n"
           "Examples:\n"
           "  quorin batch history.csv > figures.csv\n"
           "  quorin batch --sex female --birth-date 1990-05-17 --height 168 scale.csv\n";
}

// The column names in the first paragraph are looked up, not typed, so they follow the field
// table. The line breaks around them are set by hand, so a longer name needs the wrapping checked.
std::string batch_section() {
    using quorin_report::Field;
    using quorin_report::Naming;
    // Made a std::string so that + can join the name to the literals around it.
    const auto column = [](Field f) { return std::string(name_of(f, Naming::column)); };
    const auto key = [](Field f) { return std::string(name_of(f, Naming::json)); };
    std::string hydration_default;
    quorin_report::append_shortest(hydration_default, info(Field::hydration_pct).default_value);
    return "Batch:\n"
           "  Reads measurements from a CSV file (- or none: standard input) and writes\n"
           "  every figure of each to standard output, the same figures as quorin report\n"
           "  --json. The header names the columns, in any order, case and surrounding\n"
           "  spaces ignored: " +
           column(Field::sex) + " (male, female, m, f, 1 or 2), " + column(Field::age) + ", " +
           column(Field::height_cm) + ",\n  " + column(Field::weight_kg) + " (or " +
           std::string(quorin_history::pound_column) + ", or weight in --weight-unit), " +
           column(Field::impedance_ohm) + ", and\n  optionally " + column(Field::hydration_pct) +
           " (per cent; an empty cell takes --hydration) and\n"
           "  date; " +
           key(Field::impedance_ohm) + " and " + key(Field::hydration_pct) +
           " name the same inputs. For the\n"
           "  history of one person, --sex, --height and --age or --birth-date give\n"
           "  what the file has no column for (a column and an option for the same\n"
           "  input are refused). Every other column passes through unchanged, byte\n"
           "  for byte: that is what lets the output join back to the input. A cell\n"
           "  starting with =, +, - or @ stays as it is too, so a spreadsheet may run\n"
           "  it as a formula when it opens the output.\n"
           "\n"
           "  The delimiter (comma, semicolon or tab) is found from the header line; a\n"
           "  decimal comma is read wherever it cannot be the delimiter (a semicolon or\n"
           "  tab file, or a quoted cell). A whole number written 30.0 is 30. Dates are\n"
           "  YYYY-MM-DD, a time after T or a space if wanted (HH:MM, seconds and a\n"
           "  fraction optional, then Z, +HH:MM, +HHMM or +HH); with --birth-date each\n"
           "  row's age is the whole years to its date (born on 29 February, a year\n"
           "  older on 1 March in a common year). Pounds are made kilograms by one\n"
           "  multiplication by 0.45359237; a weight whose written unit is not its\n"
           "  column's (155 lb in weight_kg) is refused.\n"
           "\n"
           "  A row without an impedance (an empty cell) is written with the figures\n"
           "  that need none (height, body-mass index, body age), the others empty, and\n"
           "  the note impedance_ohm:not_measured; the summary counts these apart, and\n"
           "  they leave the exit status 0. A row\n"
           "  that cannot be read or is outside the report's ranges is not written:\n"
           "  stderr gets FILE:LINE: column: reason, and at the end N rows: M written,\n"
           "  K rejected, and the dialect when it is not a plain comma file. A record\n"
           "  read over several lines (a quoted line break, or a stray quote) is\n"
           "  written with a warning naming its lines. Blank lines are skipped; a line\n"
           "  longer than 8 MiB is rejected and skipped. A file read and written at\n"
           "  once is refused.\n"
           "\n"
           "  The output goes out in whole rows: on SIGTERM, SIGINT or SIGHUP reading\n"
           "  stops, the rows computed are written and the summary ends \"stopped by\n"
           "  SIGTERM, rows written up to input line L\"; a write that fails (a full\n"
           "  disk) leaves no part of a row behind and ends the same way, so that a run\n"
           "  resumed after line L loses nothing. Into a pipe, each write holds whole\n"
           "  rows of at most PIPE_BUF bytes: runs writing into one pipe never\n"
           "  interleave inside a row. From a pipe or a FIFO, rows are written as they\n"
           "  come (tail -n +1 -f log.csv | quorin batch: the header first).\n"
           "\n"
           "Options of batch (each once, as --name VALUE or --name=VALUE):\n"
           "  --format FORMAT    csv: the input columns, one column per figure, then\n"
           "                     notes as key:mark;key:mark (the default); jsonl: one\n"
           "                     report --json object a line, the other columns as\n"
           "                     strings under \"input\"\n"
           "  --hydration PCT    for rows without their own (default " +
           hydration_default +
           ")\n"
           "  --delimiter DELIM  , ; or tab, for the input and the output (default:\n"
           "                     found from the header line)\n"
           "  --decimal-comma    write the figures with decimal commas (a ';' or tab\n"
           "                     file only)\n"
           "  --weight-unit UNIT kg or lb: the unit of a column named weight (default\n"
           "                     kg); weight_kg and weight_lb say their own\n"
           "  --sex SEX          the sex of every row, for a file without a sex column\n"
           "  --age YEARS        the age of every row, for a file without an age column\n"
           "  --birth-date DATE  YYYY-MM-DD: each row's age from its date column\n"
           "  --height CM        the height of every row, for a file without height_cm\n"
           "  --jobs N           compute on N cores (default: all of them; a pipe or a\n"
           "                     FIFO as input: one, row by row); the output is the\n"
           "                     same bytes, in input order, whatever N\n"
           "  --figures KEYS     only these figures, in this order (bmi,body_fat_rate)\n"
           "  --shown            each figure as the report shows it (its display\n"
           "                     decimals: 17.7), not at full precision\n"
           "  --replace-figures  leave out the input columns named like a figure or\n"
           "                     notes (a file batch wrote before) and write fresh ones;\n"
           "                     without it such a file is refused in CSV (status 2)\n"
           "  --quiet            no progress line and no summary (unless the run stops\n"
           "                     early); rejected rows and warnings are still reported\n"
           "  -h, --help         this help\n";
}

}  // namespace quorin_tool
