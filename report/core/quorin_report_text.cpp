// The C face's text of a result: the table, a shown value,
// a mark's note and the report object's members, through display.hpp (which needs the C++ runtime's
// strings).
#include <cstring>
#include <string>

#include "c_face.hpp"
#include "display.hpp"
#include "quorin_report.h"

namespace {

using namespace quorin_report;
using quorin_report::c_face::c_text;
using quorin_report::c_face::measurement_of;
using quorin_report::c_face::report_of;
using quorin_report::c_face::valid_figure;

// The strict comparison keeps one byte for the terminator: "18.5" returns 4 and is written only
// from a capacity of 5 up. A text that doesn't fit leaves out untouched, not cut short. With a
// null out the call only measures.
std::size_t give(const std::string& text, char* out, std::size_t capacity) {
    if (text.size() < capacity && out != nullptr) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
    }
    return text.size();
}

}  // namespace

using quorin_report::c_face::same_id;
// quorin_report_members casts MemberKind straight to int, so the two enums must keep equal values.
static_assert(same_id(QUORIN_MEMBER_NULL, MemberKind::null) &&
                  same_id(QUORIN_MEMBER_TEXT, MemberKind::text) &&
                  same_id(QUORIN_MEMBER_WHOLE, MemberKind::whole) &&
                  same_id(QUORIN_MEMBER_NUMBER, MemberKind::number),
              "enum quorin_member_kind is MemberKind");
// The terms follow what quorin_report_members can add: the input members, one impedance note, then
// a value and a note for each figure. With 17 figures that is 7 + 1 + 34 = 42.
static_assert(QUORIN_MEMBER_MAX ==
                  sizeof(ReportObject::input) / sizeof(Member) + 1 + 2 * figure_count,
              "room for every member");

extern "C" {

size_t quorin_report_table(const quorin_result* result, char* out, size_t capacity) {
    std::string text;
    append_table(text, measurement_of(*result), report_of(*result));
    return give(text, out, capacity);
}

size_t quorin_report_shown(const quorin_result* result, int figure, char* out, size_t capacity) {
    std::string text;
    // The check must come before both arrays are indexed; a bad index leaves the text empty, so
    // the call returns 0.
    if (valid_figure(figure)) {
        append_fixed(text, result->figures[figure], figures[figure].decimals);
    }
    return give(text, out, capacity);
}

size_t quorin_report_note(const quorin_result* result, int figure, char* out, size_t capacity) {
    std::string text;
    if (valid_figure(figure)) {
        text = mark_note(report_of(*result), static_cast<std::size_t>(figure),
                         measurement_of(*result));
    }
    return give(text, out, capacity);
}

// The object is a local, so the pointers put into members must be to static text and not into the
// object itself.
int quorin_report_members(const quorin_result* result, quorin_member* members) {
    const ReportObject object = report_object(measurement_of(*result), report_of(*result));
    int count = 0;
    const auto add = [&](int part, const Member& member) {
        // Absent members take no slot, so a member's position varies between results; find it by
        // part and key.
        if (member.kind != MemberKind::absent) {
            members[count++] = {part, c_text(member.key), static_cast<int>(member.kind),
                                member.number,
                                member.kind == MemberKind::text ? c_text(member.text) : nullptr};
        }
    };
    for (const Member& member : object.input) {
        add(QUORIN_PART_INPUT, member);
    }
    for (const Member& member : object.figures) {
        add(QUORIN_PART_FIGURE, member);
    }
    // The impedance note goes ahead of the figures' notes, and hosts that write members in
    // sequence keep that order.
    add(QUORIN_PART_NOTE, object.impedance_note);
    for (const Member& member : object.notes) {
        add(QUORIN_PART_NOTE, member);
    }
    return count;
}

const char* quorin_part_key(int part) {
    switch (part) {
        case QUORIN_PART_INPUT:
            return c_text(ReportObject::input_key);
        case QUORIN_PART_FIGURE:
            return "";
        case QUORIN_PART_NOTE:
            return c_text(ReportObject::notes_key);
        default:
            return nullptr;
    }
}

}  // extern "C"
