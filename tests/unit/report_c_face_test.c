/* The report core's C face (report/core/quorin_report.h), compiled as C as
 * a JNI or other C host compiles it: an accepted measurement's figures are
 * the exports' along the chain, bit for bit; a refused one lists each
 * refusal with its field, reason, figure and message; the text functions
 * report the length they need and write only when it fits; the report
 * object's members are the JSON object's, in its order, with its values. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "algorithm-quorin.h"
#include "quorin_report.h"

/* Incremented by check and read once at the end of main, where it decides the exit status. */
static int failures = 0;

/* Goes on after a failure, so later checks still run and each failing one is named. */
static void check(int ok, const char* what) {
    if (!ok) {
        printf("FAIL: %s\n", what);
        ++failures;
    }
}

/* memcpy gives the bit pattern without breaking the aliasing rules, so two doubles can be compared
   exactly. */
static uint64_t bits(double x) {
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

/* Each member stands in the one-line JSON of the same result, after the one
 * before it, under its part, as its kind says: a text in quotes, null, or a
 * number with the result's bits. */
static void check_members(const quorin_result* result, const char* what) {
    char json[4096];
    char expected[512];
    quorin_member members[QUORIN_MEMBER_MAX];
    /* Fills the array and returns how many entries are in use; only those may be read. */
    const int count = quorin_report_members(result, members);
    /* The place in the JSON up to which members have been matched. It only moves forward, which is
       what proves the order. */
    const char* at = json;
    int i;
    int part = QUORIN_PART_INPUT;
    /* Both must hold before the loop: the JSON fitted into the buffer, and there is at least one
       member, as an empty list would otherwise pass. */
    int ok = quorin_report_json(result, 1, json, sizeof json) < sizeof json && count > 0;
    for (i = 0; ok && i < count; ++i) {
        const quorin_member* m = &members[i];
        if (m->part != part) {
            /* Parts may only go up in number, so a member of an earlier part can't turn up after a
               later one. */
            ok = m->part > part;
            part = m->part;
            if (part == QUORIN_PART_NOTE) {
                snprintf(expected, sizeof expected, "\"%s\": {", quorin_part_key(part));
                /* Moves to the opening of the notes first. Note keys such as impedance_ohm are
                   input or figure keys too, so a note has to be found inside its own object. */
                at = strstr(at, expected);
                ok = ok && at != NULL;
            }
        }
        /* Leaves before the search below, which must not be given a null pointer when the notes
           were not found. */
        if (!ok) {
            break;
        }
        if (m->kind == QUORIN_MEMBER_TEXT) {
            snprintf(expected, sizeof expected, "\"%s\": \"%s\"", m->key, m->text);
        } else if (m->kind == QUORIN_MEMBER_NULL) {
            snprintf(expected, sizeof expected, "\"%s\": null", m->key);
        } else {
            /* Only the key is matched for a number; its value is read back from the text further
               down, so the check does not depend on how it is printed. */
            snprintf(expected, sizeof expected, "\"%s\": ", m->key);
        }
        at = strstr(at, expected);
        ok = at != NULL;
        if (ok && (m->kind == QUORIN_MEMBER_WHOLE || m->kind == QUORIN_MEMBER_NUMBER)) {
            double x = 0.0;
            /* The printed number must read back to the very same bits, so the JSON loses nothing.
               A whole kind must also survive the trip through int unchanged. */
            ok = sscanf(at + strlen(expected), "%lf", &x) == 1 && bits(x) == bits(m->number) &&
                 (m->kind == QUORIN_MEMBER_NUMBER || x == (double)(int)x);
        }
        /* Steps past the match, so the next search can't find the same text again. */
        at = at == NULL ? NULL : at + strlen(expected);
    }
    check(ok, what);
    /* strstr returning json itself means the text stands at the very start. */
    check(strcmp(quorin_part_key(QUORIN_PART_INPUT), "input") == 0 &&
              strstr(json, "{\"input\": {\"sex\": ") == json,
          "the input first, the sex first in it");
}

int main(void) {
    quorin_request request;
    quorin_result result;
    char text[4096];

    /* Mixes the two ways to give a value, text and number, and writes the sex with a capital: both
       must lead to the same person as plain numbers would. */
    quorin_request_init(&request);
    quorin_set_text(&request, QUORIN_SEX, "Male", 4);
    quorin_set_number(&request, QUORIN_AGE, 30.0);
    quorin_set_text(&request, QUORIN_HEIGHT_CM, "175", 3);
    quorin_set_number(&request, QUORIN_WEIGHT_KG, 70.0);
    quorin_set_text(&request, QUORIN_IMPEDANCE_OHM, "500", 3);
    check(quorin_report_run(&request, &result) == 1, "the sample person is accepted");
    check(result.refusal_count == 0 && result.sex_code == 1, "no refusal, sex code 1");
    {
        /* Runs the library's functions in the order the core needs them: height in metres, then
           bmi, then the rates made from it. */
        const double height = getHeight(175);
        const double bmi = getBMI(70.0, height);
        check(bits(result.figures[2]) == bits(getBFR(1, bmi, 500, 30)), "body fat is getBFR's");
        check(strcmp(quorin_figure_key(2), "body_fat_rate") == 0, "figure 2 is body_fat_rate");
        check(result.figures[15] == getBMR(1, 70.0, height, 30, 500), "bmr_kcal is getBMR's");
    }
    /* Ten bytes are too few for the table, so the call returns the length it needs, which is more
       than the room given. */
    check(quorin_report_table(&result, text, 10) > 10, "a short buffer: the length needed");
    check(quorin_report_table(&result, text, sizeof text) < sizeof text &&
              strncmp(text, "height                      1.75  m\n", 36) == 0,
          "the table's first line");
    /* Figure 4 is the lean mass, 57.60119987 in full and 57.6 as shown; the result is the length
       of that text, 4. */
    check(quorin_report_shown(&result, 4, text, sizeof text) == 4 && strcmp(text, "57.6") == 0,
          "lean mass shown as 57.6");
    check_members(&result, "the sample person's members are its JSON's");

    quorin_request_init(&request);
    quorin_set_number(&request, QUORIN_SEX, 2.0);
    quorin_set_number(&request, QUORIN_AGE, 8.0);
    quorin_set_number(&request, QUORIN_HEIGHT_CM, 130.0);
    quorin_set_number(&request, QUORIN_WEIGHT_KG, 27.5);
    /* Makes the impedance optional: leaving it out then gives a weighing with without_impedance
       set, not a refusal. */
    request.impedance_optional = 1;
    check(quorin_report_run(&request, &result) == 1 && result.without_impedance == 1,
          "a child weighed without an impedance is accepted");
    check_members(&result, "a weighing's members are its JSON's (null figures, a note)");
    {
        quorin_member members[QUORIN_MEMBER_MAX];
        const int count = quorin_report_members(&result, members);
        int i;
        int nulls = 0;
        int not_measured = 0;
        for (i = 0; i < count; ++i) {
            /* A comparison is 1 or 0 in C, so adding them up counts the matches. */
            nulls += members[i].kind == QUORIN_MEMBER_NULL;
            /* The part and the key are tested first, so the text is looked at only for the
               impedance's own note. */
            not_measured += members[i].part == QUORIN_PART_NOTE &&
                            strcmp(members[i].key, "impedance_ohm") == 0 &&
                            strcmp(members[i].text, "not_measured") == 0;
        }
        /* Of the 17 figures only height, bmi and body age do without the impedance. The other 14
           are null, and the impedance itself makes 15. */
        check(nulls == 15 && not_measured == 1 && strcmp(members[0].text, "female") == 0,
              "the impedance and its 14 figures null, its note, the sex's word");
    }

    quorin_request_init(&request);
    /* Messages name the inputs by their command-line options, --weight instead of weight_kg. */
    request.naming = QUORIN_NAMING_OPTION;
    quorin_set_text(&request, QUORIN_SEX, "female", 6);
    quorin_set_number(&request, QUORIN_AGE, 50.0);
    quorin_set_number(&request, QUORIN_HEIGHT_CM, 170.0);
    quorin_set_number(&request, QUORIN_WEIGHT_KG, 50.0);
    /* Each value is accepted by itself; it is the metabolic rate made from them that comes out
       negative. The refusal therefore names a figure, and its check mask has a bit for each input
       that could be at fault. */
    quorin_set_number(&request, QUORIN_IMPEDANCE_OHM, 3000.0);
    check(quorin_report_run(&request, &result) == 0, "a negative metabolic rate is refused");
    check(result.refusal_count == 1 && result.refusals[0].reason == QUORIN_IMPOSSIBLE_FIGURE &&
              strcmp(quorin_figure_key(result.refusals[0].figure), "bmr_kcal") == 0 &&
              (result.refusals[0].check & (1u << QUORIN_IMPEDANCE_OHM)) != 0,
          "refused for bmr_kcal, the impedance among the inputs to check");
    check(strstr(result.refusals[0].message,
                 "check --sex, --age, --height, --weight and --impedance") != NULL,
          "the message names the options to check");

    /* Sex, height and impedance are left out, 30.5 is not a whole age and 0.5 kg is below the
       range. All five inputs are refused, so here a refusal's index is also its field's, and the
       weight is at 3. */
    quorin_request_init(&request);
    quorin_set_text(&request, QUORIN_AGE, "30.5", 4);
    quorin_set_number(&request, QUORIN_WEIGHT_KG, 0.5);
    check(quorin_report_run(&request, &result) == 0 && result.refusal_count == 5,
          "every refusal at once: sex, age, height, weight, impedance");
    /* figure is -1 when a refusal concerns an input and not a computed figure. */
    check(result.refusals[0].field == QUORIN_SEX && result.refusals[0].reason == QUORIN_MISSING &&
              result.refusals[1].reason == QUORIN_NOT_WHOLE &&
              result.refusals[3].field == QUORIN_WEIGHT_KG &&
              result.refusals[3].reason == QUORIN_OUT_OF_RANGE && result.refusals[3].figure == -1,
          "fields and reasons in field order");
    check(strcmp(result.refusals[3].message,
                 "weight_kg: 0.5 is out of range (accepted: 1 to 700 kg)") == 0,
          "a number is shown as itself");
    /* An index one past the last figure gives NULL, so a caller can test for the end. */
    check(strcmp(quorin_reason_name(QUORIN_OUT_OF_RANGE), "out_of_range") == 0 &&
              strcmp(quorin_field_name(QUORIN_WEIGHT_KG, QUORIN_NAMING_JS), "weightKg") == 0 &&
              quorin_figure_key(QUORIN_FIGURE_COUNT) == NULL,
          "the description functions");
    if (failures == 0) {
        printf("all passed\n");
    }
    return failures == 0 ? 0 : 1;
}
