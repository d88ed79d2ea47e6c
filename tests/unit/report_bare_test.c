/* The report core's bare part linked into a C program by the C compiler,
 * with no C++ runtime library: it links, and reads, refuses and reports as
 * every host does (the numbers in its messages, text with a decimal comma,
 * a number too small for a double), and writes the JSON object of quorin
 * report --json. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quorin_report.h"

/* Counts failed checks over the whole run; main turns it into the exit status. */
static int failures = 0;

/* A failed check is printed and counted but does not stop the program, so one run shows every
   failure. */
static void check(int ok, const char* what) {
    if (!ok) {
        printf("FAILED: %s\n", what);
        failures++;
    }
}

/* Copies the bytes, since reading a double through an integer pointer breaks C's aliasing rules.
   Comparing the results is stricter than ==: 0.0 and -0.0 differ. */
static uint64_t bits(double x) {
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

/* The length is tested first: with a text shorter than end, text + n - m would point before its
   start. */
static int ends_with(const char* text, const char* end) {
    const size_t n = strlen(text), m = strlen(end);
    return n >= m && strcmp(text + n - m, end) == 0;
}

/* Starts from quorin_request_init, so options set for an earlier case, such as decimal_comma, are
   gone after each call. */
static void person(quorin_request* r, const char* weight) {
    quorin_request_init(r);
    quorin_set_text(r, QUORIN_SEX, "male", 4);
    quorin_set_number(r, QUORIN_AGE, 30);
    quorin_set_number(r, QUORIN_HEIGHT_CM, 175);
    quorin_set_text(r, QUORIN_WEIGHT_KG, weight, strlen(weight));
    quorin_set_number(r, QUORIN_IMPEDANCE_OHM, 500);
}

/* One refusal of the weight, with this message. */
static void refused(const quorin_request* r, int reason, const char* message) {
    quorin_result result;
    /* The expected message doubles as the name of the check. The count is tested before
       refusals[0] is looked at. */
    check(quorin_report_run(r, &result) == 0 && result.refusal_count == 1 &&
              result.refusals[0].field == QUORIN_WEIGHT_KG && result.refusals[0].reason == reason,
          message);
    /* A separate comparison, so that a wrong text is printed beside the expected one. */
    if (result.refusal_count == 1 && strcmp(result.refusals[0].message, message) != 0) {
        printf("FAILED: got \"%s\", not \"%s\"\n", result.refusals[0].message, message);
        failures++;
    }
}

int main(void) {
    quorin_request request;
    quorin_result result;

    /* The report cases' sample person, to the bit. */
    person(&request, "70");
    check(quorin_report_run(&request, &result) == 1, "the sample person is accepted");
    /* Index 2 is body_fat_rate. The expected digits go through strtod, and the bits must agree,
       not just the printed decimals. */
    check(bits(result.figures[2]) == bits(strtod("17.7125716109557", NULL)), "body fat rate");
    check(bits(result.figures[3]) == bits(strtod("12.39880012766899", NULL)), "fat mass");
    check(result.marks[2] == QUORIN_MARK_NONE, "body fat rate unmarked");

    /* A decimal comma, where the request allows it. */
    person(&request, "70,5");
    request.decimal_comma = 1;
    check(quorin_report_run(&request, &result) == 1 && bits(result.weight_kg) == bits(70.5),
          "70,5 with decimal commas is 70.5");
    /* Sets the request up again to clear decimal_comma; the same text is now refused with a reason
       of its own, not as something that is no number at all. */
    person(&request, "70,5");
    refused(&request, QUORIN_DECIMAL_COMMA,
            "weight_kg: '70,5' has a decimal comma; write a decimal point");

    /* The smallest positive double is about 4.9e-324, so 1e-400 would turn into 0. It is refused
       as an underflow, not as a weight of 0 out of range. */
    person(&request, "1e-400");
    refused(&request, QUORIN_UNDERFLOW,
            "weight_kg: '1e-400' underflows: it is too close to zero for a double");
    /* Numbers in the messages: a whole one beyond 2^53 in all its digits,
     * one in exponent form, and a range. */
    person(&request, "");
    /* The number replaces the empty text set just before. A power of two is exact in a double even
       beyond 2^53, so all nineteen digits are meaningful. */
    quorin_set_number(&request, QUORIN_WEIGHT_KG, 1152921504606846976.0); /* 2^60 */
    refused(&request, QUORIN_OUT_OF_RANGE,
            "weight_kg: 1152921504606846976 is out of range (accepted: 1 to 700 kg)");
    quorin_set_number(&request, QUORIN_WEIGHT_KG, 1e300);
    refused(&request, QUORIN_OUT_OF_RANGE,
            "weight_kg: 1e+300 is out of range (accepted: 1 to 700 kg)");
    /* Six bytes: the no-break space takes two in UTF-8. The message spells the character out, as
       it would otherwise look like a plain blank. */
    quorin_set_text(&request, QUORIN_WEIGHT_KG, "70\xc2\xa0kg", 6);
    refused(&request, QUORIN_NOT_A_NUMBER, "weight_kg: '70<no-break space>kg' is not a number");

    /* The report without its messages gives the same codes. */
    {
        quorin_codes codes;
        person(&request, "70");
        check(quorin_report_run(&request, &result) == 1 &&
                  quorin_report_codes(&request, &codes) == 1,
              "the sample person's codes accepted");
        /* memcmp compares the arrays byte by byte, so even a last-bit difference between the two
           calls fails. */
        check(memcmp(codes.figures, result.figures, sizeof codes.figures) == 0 &&
                  memcmp(codes.marks, result.marks, sizeof codes.marks) == 0,
              "the same figures and marks");
        /* The height is the one valid input, so four refusals remain, in field order: sex, age,
           weight, impedance. That puts the age at index 1 and the impedance at index 3. */
        quorin_request_init(&request);
        quorin_set_number(&request, QUORIN_AGE, -1);
        quorin_set_number(&request, QUORIN_HEIGHT_CM, 175);
        check(quorin_report_run(&request, &result) == 0 &&
                  quorin_report_codes(&request, &codes) == 0 &&
                  codes.refusal_count == result.refusal_count && codes.refusal_count == 4 &&
                  codes.refusals[1].field == QUORIN_AGE &&
                  codes.refusals[1].reason == QUORIN_OUT_OF_RANGE &&
                  codes.refusals[3].reason == result.refusals[3].reason &&
                  codes.refusals[3].field == QUORIN_IMPEDANCE_OHM,
              "the same refusals: sex missing, age out of range, weight and impedance missing");
    }

    /* The JSON object, byte for byte as quorin batch writes it, and the
     * length asked for when the room is short. */
    {
        /* The whole line, with its newline at the end. Figures keep their full digits, but the bmi
           does not: 70 / 1.75² is 22.857 and is cut, not rounded, to 22.8. The hydration was never
           set, so 73.2 is the default. */
        static const char sample[] =
            "{\"input\": {\"sex\": \"male\", \"sex_code\": 1, \"age\": 30, \"height_cm\": 175, "
            "\"weight_kg\": 70, \"impedance_ohm\": 500, \"hydration_pct\": 73.2}, "
            "\"height_m\": 1.75, \"bmi\": 22.8, \"body_fat_rate\": 17.7125716109557, "
            "\"fat_mass_kg\": 12.39880012766899, \"lean_mass_kg\": 57.60119987233101, "
            "\"subcutaneous_fat_rate\": 15.905889306638217, "
            "\"body_water_rate\": 60.135936544264936, \"body_water_kg\": 42.1640783065463, "
            "\"muscle_rate\": 52.41400000000001, \"muscle_mass_kg\": 36.689800000000005, "
            "\"skeletal_muscle_rate\": 46.91053000000001, "
            "\"bone_mass_kg\": 2.9187500000000006, \"protein_rate\": 17.687836332966345, "
            "\"protein_mass_kg\": 12.381485433076442, \"visceral_fat_index\": 7, "
            "\"bmr_kcal\": 1555, \"body_age\": 30, \"notes\": {}}\n";
        char json[4096];
        /* sizeof counts the terminating zero, which the returned length leaves out. */
        const size_t length = sizeof sample - 1;
        person(&request, "70");
        quorin_report_run(&request, &result);
        /* Filled with a known byte, so the next check can see that nothing was written. */
        memset(json, 'x', sizeof json);
        /* A room of exactly length bytes has no place for the terminating zero, so the text is not
           written, yet the length needed is still returned. */
        check(quorin_report_json(&result, 1, json, length) == length && json[0] == 'x',
              "a JSON object longer than the room is not written");
        /* One byte more is enough. The same length comes back, so a caller can tell success by a
           result smaller than the room. */
        check(quorin_report_json(&result, 1, json, length + 1) == length &&
                  strcmp(json, sample) == 0,
              "the sample person's JSON line");
        if (strcmp(json, sample) != 0) {
            printf("got %s", json);
        }
        /* A second argument of 0 gives the indented form. && works from left to right, so the text
           has been written before the later parts look at it. */
        check(quorin_report_json(&result, 0, json, sizeof json) < sizeof json &&
                  strncmp(json, "{\n  \"input\": {\"sex\": \"male\", ", 25) == 0 &&
                  strstr(json, ",\n  \"bmi\": 22.8,\n  \"body_fat_rate\": 17.7125716109557,\n") &&
                  ends_with(json, ",\n  \"body_age\": 30,\n  \"notes\": {}\n}\n"),
              "the sample person's indented JSON");

        /* A child weighed without an impedance: nulls, marks and the note
         * of the weighing. */
        quorin_request_init(&request);
        /* Six-year-old, 120 cm, 22.5 kg: the bmi is 22.5 / 1.44 = 15.625, shown as 15.6. */
        quorin_set_text(&request, QUORIN_SEX, "female", 6);
        quorin_set_number(&request, QUORIN_AGE, 6);
        quorin_set_number(&request, QUORIN_HEIGHT_CM, 120);
        quorin_set_number(&request, QUORIN_WEIGHT_KG, 22.5);
        /* Without this a missing impedance is a refusal, as in the four-refusal case above. */
        request.impedance_optional = 1;
        check(quorin_report_run(&request, &result) == 1 &&
                  quorin_report_json(&result, 1, json, sizeof json) < sizeof json,
              "a child's weighing is accepted");
        /* The body age needs no impedance, so it is not null; it equals the age, 6, and its note
           says the age gate decided it. */
        check(strstr(json, "\"weight_kg\": 22.5, \"impedance_ohm\": null, ") != NULL &&
                  strstr(json, "\"bmi\": 15.6, \"body_fat_rate\": null, ") != NULL &&
                  ends_with(json,
                            ", \"body_age\": 6, \"notes\": {\"impedance_ohm\": "
                            "\"not_measured\", \"body_age\": \"age_gate\"}}\n"),
              "the child's JSON: nulls where nothing is made, the weighing's note first");
        if (failures) {
            printf("got %s", json);
        }
    }

    if (failures == 0) {
        printf("the bare report core, linked without a C++ runtime: every check holds\n");
    }
    return failures == 0 ? 0 : 1;
}
