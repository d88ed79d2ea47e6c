// quorin batch's CSV reader gives the same records whatever the size of its
// reads: each input below is read in one block and again in blocks of 1 to
// 9, 13 and 64 bytes, so that a read ends inside every kind of token (a
// quoted field, a doubled quote, a CRLF, the byte-order mark, a field at the
// end of the input). The semantics themselves are checked through the tool
// in tests/tool/batch_test.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "csv_reader.hpp"

namespace {

using quorin_history::CsvReader;
using quorin_history::CsvRecord;

// Every record of the input, one line of text each: its lines, its text,
// each field (q: when quoted), the lines of a quoted line break and its
// fault.
std::vector<std::string> records(const std::string& input, char delimiter, std::size_t block) {
    std::FILE* file = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), file);
    std::fflush(file);
    std::rewind(file);
    CsvReader reader(fileno(file), delimiter, block);
    CsvRecord record;
    std::vector<std::string> out;
    while (reader.next(record)) {
        std::string line = std::to_string(record.line) +
                           (record.last_line != record.line ? "-" + std::to_string(record.last_line)
                                                            : std::string()) +
                           " <" + std::string(record.text) + ">";
        for (const auto& field : record.fields) {
            line += " [" + std::string(field.quoted ? "q:" : "") + std::string(field.text) + "]";
        }
        if (record.quote_opened != 0) {
            line += " quote " + std::to_string(record.quote_opened) + "-" +
                    std::to_string(record.quote_closed);
        }
        if (record.fault != nullptr) {
            line += " fault " + std::to_string(record.fault_field) + ": " + record.fault;
        }
        out.push_back(line);
    }
    std::fclose(file);
    return out;
}

const char* const inputs[] = {
    "\357\273\277a,b,c\r\n1,\"x\r\ny\",3\r\n\r\n4,\"q\"\"q\",\n",
    "a,b\n\"\",\"\"\"\"\n\"open",
    "a,b\n5,ab\"c\n\"7\"x,8\n\"\"\"\",\"a\nb\nc\"\n9,10",
    "a;b\r1;\"2;3\"\r\r4;5\r\n",
    "no line end,\"at the end\"",
    "\xEF\xBB",
    "a,b\n1,2\n\"x,y\nz,w\"\n3,4\n\"open\nlast\n",
};

TEST(CsvReader, SameRecordsWhateverTheReadSize) {
    for (const char* input : inputs) {
        const char delimiter = std::string(input).find(';') != std::string::npos ? ';' : ',';
        const std::vector<std::string> whole = records(input, delimiter, 1 << 20);
        for (const std::size_t block : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 64}) {
            EXPECT_EQ(records(input, delimiter, block), whole)
                << "input \"" << input << "\" read " << block << " bytes at a time";
        }
    }
}

TEST(CsvReader, LinesAndFaults) {
    // One reference reading, so that a fault shared by every block size
    // is caught too.
    EXPECT_EQ(records(inputs[0], ',', 3), (std::vector<std::string>{
                                              "1 <a,b,c> [a] [b] [c]",
                                              "2-3 <1,\"x\r\ny\",3> [1] [q:x\r\ny] [3] quote 2-3",
                                              "5 <4,\"q\"\"q\",> [4] [q:q\"q] []",
                                          }));
    EXPECT_EQ(records(inputs[2], ',', 5),
              (std::vector<std::string>{
                  "1 <a,b> [a] [b]",
                  "2 <5,ab\"c> [5] [ab\"c] fault 1: a quote inside an unquoted field (quote the "
                  "whole field)",
                  "3 <\"7\"x,8> [q:7x] [8] fault 0: text after the closing quote (double a quote "
                  "inside a quoted field)",
                  "4-6 <\"\"\"\",\"a\nb\nc\"> [q:\"] [q:a\nb\nc] quote 4-6",
                  "7 <9,10> [9] [10]",
              }));
    // A stray quote: the record, its lines and the quote's.
    EXPECT_EQ(records(inputs[6], ',', 4),
              (std::vector<std::string>{
                  "1 <a,b> [a] [b]",
                  "2 <1,2> [1] [2]",
                  "3-4 <\"x,y\nz,w\"> [q:x,y\nz,w] quote 3-4",
                  "5 <3,4> [3] [4]",
                  "6-7 <\"open\nlast\n> [q:open\nlast\n] quote 6-0 fault 0: a quoted field is "
                  "not closed at the end of the input",
              }));
    EXPECT_EQ(records(inputs[3], ';', 2), (std::vector<std::string>{
                                              "1 <a;b> [a] [b]",
                                              "2 <1;\"2;3\"> [1] [q:2;3]",
                                              "4 <4;5> [4] [5]",
                                          }));
}

}  // namespace
