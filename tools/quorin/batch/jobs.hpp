// quorin batch on several cores: the records read in order on this thread,
// in blocks of about 256 KiB, each block read, checked, computed and
// formatted by a worker into text of its own, and the blocks' rows written
// out in input order. What reaches the output, and every message on stderr,
// is what one job gives, byte for byte: each worker runs the same row reader
// and row writer on the same records. A block a job and two more are in
// hand, so memory does not grow with the input.
#ifndef QUORIN_TOOL_BATCH_JOBS_HPP
#define QUORIN_TOOL_BATCH_JOBS_HPP

#include <cstdint>
#include <functional>
#include <string>

#include "history.hpp"  // the history reader

namespace quorin_tool {

class Progress;

// What the rows of a run came to.
struct RowCounts {
    std::uint64_t rows = 0;
    std::uint64_t rejected = 0;
    std::uint64_t weighings = 0;
    std::uint64_t decimal_commas = 0;  // rows read with a decimal comma
};

// Every row after the header, read by 'history' and written to 'out' by
// 'jobs' workers, until the end of the input or until 'stop' says so
// (checked between records). A CsvReadError or a WriteError is thrown on
// this thread once the rows before it are written.
void run_jobs(quorin_history::HistoryReader& history, const quorin_history::ReadOptions& read,
              const quorin_history::WriteOptions& write, quorin_history::BlockWriter& out,
              unsigned jobs, const std::string& name, Progress& progress,
              const std::function<bool()>& stop, RowCounts& counts);

}  // namespace quorin_tool

#endif
