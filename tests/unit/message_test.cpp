// The report core's messages kept in place: a text beyond the room is cut
// at a character with "...", and the longest message a person's typing can
// make is never cut.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "numbers.hpp"
#include "report.hpp"

namespace {

using quorin_report::Message;

struct CutCase {
    const char* name;
    std::string first;  // appended before
    std::string text;   // the text that does not fit
    std::string expected_tail;
};

// A text whose last whole character ends where the dots must go, and ones
// that would be broken there.
TEST(Message, CutsAtACharacterWithDots) {
    const std::size_t room = Message::capacity - 3;
    const CutCase cases[] = {
        {"ascii", "", std::string(Message::capacity + 1, 'a'), "aaa..."},
        {"two-byte character across the end", std::string(room - 1, 'a'), "\xc3\xa9\xc3\xa9zzzz",
         "aaa..."},
        {"three-byte character across the end", std::string(room - 2, 'a'), "\xe2\x80\x8b!!!!!!",
         "aaa..."},
        {"three-byte character that fits", std::string(room - 3, 'a'), "\xe2\x80\x8b!!!!!!!!",
         "a\xe2\x80\x8b..."},
        {"already full", std::string(Message::capacity, 'b'), "c", "bbb..."},
    };
    for (const CutCase& c : cases) {
        Message m;
        m += c.first;
        m += c.text;
        const std::string_view got = m;
        EXPECT_TRUE(m.cut()) << c.name;
        EXPECT_LE(got.size(), Message::capacity) << c.name;
        EXPECT_TRUE(quorin_report::is_utf8(got)) << c.name;
        ASSERT_GE(got.size(), c.expected_tail.size()) << c.name;
        EXPECT_EQ(got.substr(got.size() - c.expected_tail.size()), c.expected_tail) << c.name;
        EXPECT_EQ(std::string_view(m.c_str()), got) << c.name;
        m += "more";  // nothing after the dots
        EXPECT_EQ(std::string_view(m), got) << c.name;
    }
}

TEST(Message, FillsToTheRoomExactlyWithoutCutting) {
    Message m;
    m += std::string(Message::capacity - 1, 'x');
    m += 'y';
    EXPECT_FALSE(m.cut());
    EXPECT_EQ(m.size(), Message::capacity);
    EXPECT_EQ(m.view().back(), 'y');
}

quorin_report::Request request_of(std::string_view weight) {
    quorin_report::Request r;
    r.values[0] = quorin_report::Value::of_text("female");
    r.values[1] = quorin_report::Value::of_number(50);
    r.values[2] = quorin_report::Value::of_number(170);
    r.values[3] = quorin_report::Value::of_text(weight);
    r.values[4] = quorin_report::Value::of_number(500);
    return r;
}

// Forty bytes of the character with the longest name: the longest quoted
// value, whole.
TEST(Message, TheLongestQuotedValueIsWhole) {
    std::string weight;
    for (int i = 0; i < 13; ++i) {
        weight += "\xe2\x80\x8c";  // zero-width non-joiner
    }
    weight += "\x01";
    quorin_report::Request r = request_of(weight);
    r.weight_in_pounds = true;
    const quorin_report::Outcome outcome = quorin_report::run(r);
    ASSERT_EQ(outcome.refusals.size(), 1u);
    const quorin_report::Refusal& refusal = outcome.refusals[0];
    EXPECT_EQ(refusal.reason, quorin_report::Reason::not_a_number);
    EXPECT_FALSE(refusal.message.cut());
    std::string expected = "weight_kg: '";
    for (int i = 0; i < 13; ++i) {
        expected += "<zero-width non-joiner>";
    }
    expected += "\\x01' is not a number";
    EXPECT_EQ(std::string_view(refusal.message), expected);
}

// A host's label of any length: the message is cut, the refusal stays.
TEST(Message, AVeryLongLabelIsCut) {
    const std::string label(2000, 'W');
    quorin_report::Request r = request_of("-5");
    r.labels[3] = label;
    const quorin_report::Outcome outcome = quorin_report::run(r);
    ASSERT_EQ(outcome.refusals.size(), 1u);
    EXPECT_EQ(outcome.refusals[0].field, quorin_report::Field::weight_kg);
    EXPECT_EQ(outcome.refusals[0].reason, quorin_report::Reason::out_of_range);
    EXPECT_TRUE(outcome.refusals[0].message.cut());
    EXPECT_EQ(std::string_view(outcome.refusals[0].message),
              std::string(Message::capacity - 3, 'W') + "...");
}

}  // namespace
