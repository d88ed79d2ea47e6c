/*
 * Spreads the reading, computing and formatting of rows over worker threads while one thread does
 * the input and the output. run_jobs copies records into a Block, gives the full block to Workers,
 * and later waits for the blocks in the order they were given, which keeps rows and messages in
 * input order. A block belongs to one side at a time: to run_jobs until give(), to a worker until
 * done is set, then to run_jobs again. The mutex guards the queue, the done flags and the first
 * failure, not the contents of the blocks.
 */
#include "batch/jobs.hpp"

#include <condition_variable>
#include <csignal>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <pthread.h>
#endif

#include "batch/progress.hpp"

namespace quorin_tool {

namespace {

using quorin_history::CsvField;
using quorin_history::CsvRecord;
using quorin_history::Row;
using quorin_history::RowKind;

// 131072 bytes. The size is tested after a whole record is added, so a block can run past this by
// part of its last record.
constexpr std::size_t block_bytes = 128u << 10;

// A record copied out of the reader's buffers: its spans in the block's
// bytes.
struct Span {
    std::uint32_t at;  // a block holds far less than 4 GiB
    std::uint32_t size;
};

Span span_of(std::size_t at, std::size_t size) {
    return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size)};
}

struct CopiedRecord {
    Span text;
    std::uint32_t first_field;  // in Block::fields
    std::uint32_t field_count;
    std::uint64_t line, last_line, quote_opened, quote_closed;
    const char* fault;  // a static text of the reader's
    std::size_t fault_field;
};

// One unit of work, used again and again from a fixed pool. The first half is filled by add() on
// the reading thread, the second by Workers::run().
struct Block {
    // In: the records.
    std::string bytes;
    struct Field {
        Span text;
        bool quoted;
    };
    std::vector<Field> fields;
    std::vector<CopiedRecord> records;
    // Out: the written rows, each with its first input line, and the
    // messages in input order.
    std::string output;
    std::vector<std::size_t> row_ends;
    std::vector<std::uint64_t> row_lines;
    std::vector<std::string> messages;
    std::uint64_t rejected = 0;
    std::uint64_t weighings = 0;
    std::uint64_t decimal_commas = 0;
    bool done = false;

    // Copies the record, since the reader's views do not outlast its next record. If bytes holds
    // 100 and the record is "ab,cd", the text span is 100 and 5, and the field "cd", 3 into the
    // record, becomes 103 and 2 without a second copy.
    void add(const CsvRecord& record) {
        const Span text = span_of(bytes.size(), record.text.size());
        bytes.append(record.text);
        CopiedRecord r{text,
                       static_cast<std::uint32_t>(fields.size()),
                       static_cast<std::uint32_t>(record.fields.size()),
                       record.line,
                       record.last_line,
                       record.quote_opened,
                       record.quote_closed,
                       record.fault,
                       record.fault_field};
        const char* const begin = record.text.data();
        const char* const end = begin + record.text.size();
        for (const CsvField& field : record.fields) {
            // A field as it stands in the record is a part of the record's
            // copy; one unquoted from doubled quotes is copied apart.
            const char* const at = field.text.data();
            if (field.text.empty() || (at >= begin && at + field.text.size() <= end)) {
                // An empty field may point anywhere, so its pointer is not used and it gets offset
                // 0 with size 0.
                const std::size_t offset =
                    field.text.empty() ? 0 : static_cast<std::size_t>(at - begin);
                fields.push_back({span_of(text.at + offset, field.text.size()), field.quoted});
            } else {
                // The span is taken before the append, while bytes.size() is still the place where
                // the field will start.
                fields.push_back({span_of(bytes.size(), field.text.size()), field.quoted});
                bytes.append(field.text);
            }
        }
        records.push_back(r);
    }
};

// A fixed set of threads fed from one queue. It holds references to the options, columns and name
// and plain pointers to blocks, so all of these must outlive it.
class Workers {
public:
    Workers(const quorin_history::Columns& columns, const quorin_history::ReadOptions& read,
            const quorin_history::WriteOptions& write, const std::string& name, unsigned jobs)
        : columns_(columns), read_(read), write_(write), name_(name) {
#ifndef _WIN32
        // The stop signals are this thread's to take: the workers inherit
        // a mask that blocks them.
        sigset_t stops;
        sigset_t before;
        sigemptyset(&stops);
        for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
            sigaddset(&stops, s);
        }
        // A new thread takes over the mask of its creator, so the signals are blocked before the
        // threads start and the old mask is put back after.
        pthread_sigmask(SIG_BLOCK, &stops, &before);
#endif
        for (unsigned i = 0; i < jobs; ++i) {
            // The threads use the members at once, which is why they start in the constructor's
            // body, when every member is built.
            threads_.emplace_back([this] { work(); });
        }
#ifndef _WIN32
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
    }

    // Workers leave only when the queue is empty, so blocks already given are still run before the
    // joins return.
    ~Workers() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock, so that a worker between its test and its sleep cannot miss the
            // notice.
            closing_ = true;
        }
        wanted_.notify_all();
        for (std::thread& t : threads_) {
            t.join();
        }
    }

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // From here until wait() returns, the caller must not touch the block: a worker reads its
    // bytes through views.
    void give(Block* block) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back(block);
        }
        wanted_.notify_one();
    }

    // Waits until the block is done (a worker's exception is rethrown).
    void wait(Block* block) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Reading done under the mutex also makes the worker's results visible to this thread. A
        // failure in any block ends the wait, even if this block itself was finished.
        finished_.wait(lock, [&] { return block->done || failure_; });
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    // What a worker keeps from block to block, so that after the first
    // blocks it allocates nothing more.
    struct Kept {
        Kept(const quorin_history::Columns& columns, const quorin_history::ReadOptions& read,
             const quorin_history::WriteOptions& write)
            : rows(columns, read), out(text, 64u << 10), writer(columns, write, out) {}
        quorin_history::RowReader rows;
        // Declared before out, which is built on it, as writer is built on out; members are built
        // in the order of declaration.
        std::string text;  // the rows written, swapped into the block
        quorin_history::BlockWriter out;
        quorin_history::RowWriter writer;
        CsvRecord record;
        Row row;
        std::string why;
    };

    void work() {
        Kept kept(columns_, read_, write_);
        for (;;) {
            Block* block = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // Closing alone does not end the loop: the test below returns only once nothing is
                // queued.
                wanted_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
                if (waiting_.empty()) {
                    return;
                }
                block = waiting_.front();
                waiting_.pop_front();
            }
            try {
                run(*block, kept);
            } catch (...) {
                // The first failure is kept and later ones are dropped. The worker goes on, and
                // the block still counts as done.
                const std::lock_guard<std::mutex> lock(mutex_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                block->done = true;
            }
            finished_.notify_all();
        }
    }

    // Rebuilds each record as views into the block's bytes and puts it through the reader and then
    // the writer. Either can reject it, which adds a message and no row; a warning is added only
    // for a row that was written.
    void run(Block& block, Kept& kept) {
        quorin_history::RowReader& rows = kept.rows;
        quorin_history::BlockWriter& out = kept.out;
        CsvRecord& record = kept.record;
        Row& row = kept.row;
        std::string& why = kept.why;
        kept.text.clear();
        // The reader counts over its whole life, so the block's share is a difference: 7 before
        // and 9 after gives 2.
        const std::uint64_t commas_before = rows.decimal_commas();
        const auto at = [this](std::uint64_t line) {
            return name_ + ":" + std::to_string(line) + ": ";
        };
        for (const CopiedRecord& r : block.records) {
            // Clearing keeps the vector's memory for the next record.
            record.fields.clear();
            for (std::size_t i = 0; i < r.field_count; ++i) {
                const Block::Field& field = block.fields[r.first_field + i];
                record.fields.push_back(
                    {std::string_view(block.bytes).substr(field.text.at, field.text.size),
                     field.quoted});
            }
            record.text = std::string_view(block.bytes).substr(r.text.at, r.text.size);
            record.line = r.line;
            record.last_line = r.last_line;
            record.quote_opened = r.quote_opened;
            record.quote_closed = r.quote_closed;
            record.fault = r.fault;
            record.fault_field = r.fault_field;
            rows.read(record, row);
            if (row.kind == RowKind::refused) {
                ++block.rejected;
                block.messages.push_back(at(r.line) + row.why);
                continue;
            }
            if (!kept.writer.row(row, why)) {
                ++block.rejected;
                block.messages.push_back(at(r.line) + why);
                continue;
            }
            // The writer's buffer must reach the text first, or the size taken next would not
            // include this row.
            out.flush();
            block.row_ends.push_back(kept.text.size());
            block.row_lines.push_back(r.last_line);
            if (!row.warning.empty()) {
                block.messages.push_back(at(r.line) + "warning: " + row.warning);
            }
            block.weighings += row.kind == RowKind::weighing ? 1 : 0;
        }
        block.decimal_commas = rows.decimal_commas() - commas_before;
        block.output.swap(kept.text);  // (the block's old bytes, cleared, come back)
    }

    const quorin_history::Columns& columns_;
    const quorin_history::ReadOptions& read_;
    const quorin_history::WriteOptions& write_;
    const std::string& name_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wanted_;
    std::condition_variable finished_;
    std::deque<Block*> waiting_;
    bool closing_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void run_jobs(quorin_history::HistoryReader& history, const quorin_history::ReadOptions& read,
              const quorin_history::WriteOptions& write, quorin_history::BlockWriter& out,
              unsigned jobs, const std::string& name, Progress& progress,
              const std::function<bool()>& stop, RowCounts& counts) {
    // A block a job, and two more: one being filled, one being written.
    std::vector<std::unique_ptr<Block>> pool;
    for (unsigned i = 0; i < jobs + 2; ++i) {
        pool.push_back(std::make_unique<Block>());
    }
    Workers workers(history.columns(), read, write, name, jobs);
    std::deque<Block*> in_hand;  // given to the workers, in input order
    std::size_t next_free = 0;
    // Messages go out just before the rows of the same block. The counts are added here, on one
    // thread, so they need no lock.
    const auto write_out = [&](Block* block) {
        workers.wait(block);
        for (const std::string& message : block->messages) {
            progress.say(message);
        }
        out.write_rows(block->output, block->row_ends, block->row_lines);
        counts.rejected += block->rejected;
        counts.weighings += block->weighings;
        counts.decimal_commas += block->decimal_commas;
    };
    const auto reuse = [](Block* block) {
        block->bytes.clear();
        block->fields.clear();
        block->records.clear();
        block->output.clear();
        block->row_ends.clear();
        block->row_lines.clear();
        block->messages.clear();
        block->rejected = block->weighings = block->decimal_commas = 0;
        block->done = false;
    };
    const auto drain = [&] {
        while (!in_hand.empty()) {
            write_out(in_hand.front());
            in_hand.pop_front();
        }
    };
    CsvRecord record;
    Block* filling = nullptr;
    try {
        for (;;) {
            if (filling == nullptr) {
                // Blocks are taken in turn, so with the whole pool in hand the next one is also
                // the oldest. With 2 jobs the pool is 4; after blocks 0 to 3 comes 4 % 4 = 0,
                // which has to be written before it is filled again. This wait is also what bounds
                // the memory.
                if (in_hand.size() == pool.size()) {
                    Block* oldest = in_hand.front();
                    write_out(oldest);
                    in_hand.pop_front();
                }
                filling = pool[next_free++ % pool.size()].get();
                reuse(filling);
            }
            // The stop is asked first, so no further record is read and counted once it says yes.
            if (stop() || !history.csv().next(record)) {
                break;
            }
            ++counts.rows;
            filling->add(record);
            if (filling->bytes.size() >= block_bytes) {
                workers.give(filling);
                in_hand.push_back(filling);
                filling = nullptr;
                progress.update(history.csv().bytes_done(), counts.rows);
            }
        }
    } catch (const quorin_history::WriteError&) {
        throw;
    } catch (...) {
        // A read that failed or a stop: the rows before it still go out.
        if (filling != nullptr && !filling->records.empty()) {
            workers.give(filling);
            in_hand.push_back(filling);
        }
        drain();
        throw;
    }
    // The end of the input or a stop usually leaves a block below the size limit; an empty one is
    // not given.
    if (filling != nullptr && !filling->records.empty()) {
        workers.give(filling);
        in_hand.push_back(filling);
    }
    drain();
}

}  // namespace quorin_tool
