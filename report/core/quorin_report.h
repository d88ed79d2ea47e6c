/* The report of one measurement, as a small C interface for hosts that are
 * not C++ (the WebAssembly module, the Python extension, JNI): plain
 * structs of fixed size, no allocation on the caller's side, no I/O, no
 * callbacks. The same code as quorin report and batch run.
 *
 *     quorin_request request;
 *     quorin_request_init(&request);             // every input absent
 *     quorin_set_text(&request, QUORIN_SEX, "female", 6);
 *     quorin_set_number(&request, QUORIN_AGE, 50);
 *     ...
 *     quorin_result result;                      // about 7 KB: may live on the stack
 *     if (quorin_report_run(&request, &result)) {
 *         result.figures[i], result.marks[i]     // i as quorin_figure_key(i) says
 *     } else {
 *         result.refusals[0 .. result.refusal_count)   // field, reason, message
 *     }
 *
 * Inputs are numbers or text. Text follows the command line's rules: whole
 * numbers in decimal, doubles in decimal or exponent form, nothing around
 * them; sex male/female in any case, m/f, 1/2. A number for a whole-number
 * input must be whole (30.0 is 30). The hydration may be left absent
 * (73.2 %); every other input is required.
 *
 * A measurement is refused, with every reason at once, when an input cannot
 * be read or is outside its range, when the body-mass index of its height
 * and weight is outside 5 to 250, or when a figure comes out impossible (a
 * rate below 0 or above 100, a mass below 0 or above the weight, a negative
 * basal metabolic rate). Each refusal names the input it is about (or the
 * first of those to check), says why, and carries a message in the words of
 * the host chosen by `naming`.
 *
 * Every function is reentrant and thread-safe; results depend only on the
 * arguments. Strings returned by the description functions are static.
 */
#ifndef QUORIN_REPORT_H
#define QUORIN_REPORT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The inputs, in report order. */
enum quorin_field {
    QUORIN_SEX = 0,
    QUORIN_AGE = 1,
    QUORIN_HEIGHT_CM = 2,
    QUORIN_WEIGHT_KG = 3,
    QUORIN_IMPEDANCE_OHM = 4,
    QUORIN_HYDRATION_PCT = 5
};
#define QUORIN_FIELD_COUNT 6

/* Whose words a message uses for an input: the JSON key (weight_kg), the
 * quorin option (--weight), the CSV column (weight_kg), the JavaScript key
 * (weightKg), the Python keyword (weight_kg). */
enum quorin_naming {
    QUORIN_NAMING_JSON = 0,
    QUORIN_NAMING_OPTION = 1,
    QUORIN_NAMING_COLUMN = 2,
    QUORIN_NAMING_JS = 3,
    QUORIN_NAMING_PYTHON = 4
};

/* Why a measurement is refused; quorin_reason_name gives the word. */
enum quorin_reason {
    QUORIN_MISSING = 0,          /* "missing" */
    QUORIN_NOT_A_SEX = 1,        /* "not_a_sex" */
    QUORIN_NOT_A_NUMBER = 2,     /* "not_a_number" */
    QUORIN_NOT_WHOLE = 3,        /* "not_whole" */
    QUORIN_DECIMAL_COMMA = 4,    /* "decimal_comma" */
    QUORIN_UNDERFLOW = 5,        /* "underflow" */
    QUORIN_OUT_OF_RANGE = 6,     /* "out_of_range" */
    QUORIN_IMPLAUSIBLE_BMI = 7,  /* "implausible_bmi" */
    QUORIN_IMPOSSIBLE_FIGURE = 8 /* "impossible_figure" */
};

/* A figure's mark; quorin_mark_name gives the JSON word. */
enum quorin_mark {
    QUORIN_MARK_NONE = 0,
    QUORIN_MARK_AGE_GATE = 1, /* the export's default below its age gate */
    QUORIN_MARK_LOWER = 2,    /* exactly on a lower bound (or a mass of such a rate) */
    QUORIN_MARK_UPPER = 3
};

#define QUORIN_FIGURE_COUNT 17
#define QUORIN_REFUSAL_MAX 24 /* every input and every figure */
#define QUORIN_MESSAGE_MAX 256

/* A value as the host was given it: a host's boolean stays a boolean (and is
 * refused), a text is read without the blanks around it (a text of blanks
 * only is absent). */
enum quorin_value_kind {
    QUORIN_ABSENT = 0,
    QUORIN_NUMBER = 1,
    QUORIN_TEXT = 2,
    QUORIN_BOOLEAN = 3
};

typedef struct quorin_value {
    int kind;         /* enum quorin_value_kind */
    double number;    /* QUORIN_NUMBER; QUORIN_BOOLEAN: 1 or 0 */
    const char* text; /* QUORIN_TEXT: `length` bytes, need not end in NUL */
    size_t length;
} quorin_value;

/* What a host calls an input in its messages (a form's label), when not
 * the word of its naming. */
typedef struct quorin_label {
    const char* text; /* `length` bytes, need not end in NUL; NULL: none */
    size_t length;
} quorin_label;

typedef struct quorin_request {
    quorin_value values[QUORIN_FIELD_COUNT]; /* by enum quorin_field */
    quorin_label labels[QUORIN_FIELD_COUNT]; /* by enum quorin_field */
    int naming;                              /* enum quorin_naming */
    int decimal_comma;                       /* non-zero: "70,5" in a text is 70.5 */
    int comma_hint; /* non-zero: a refused comma suggests --decimal-comma */
    int nan_absent; /* non-zero: a NaN number is a missing value (a frame's NaN) */
    /* non-zero: an absent impedance makes a weighing (the figures that need
     * none; the others NaN, result->without_impedance set) */
    int impedance_optional;
    int weight_in_pounds; /* non-zero: the weight is in pounds (times 0.45359237) */
} quorin_request;

typedef struct quorin_refusal {
    int field;                        /* enum quorin_field: the input, or the first one to check */
    int reason;                       /* enum quorin_reason */
    int figure;                       /* the figure refused (implausible/impossible), else -1 */
    unsigned check;                   /* the inputs to check, bit (1 << field) */
    char message[QUORIN_MESSAGE_MAX]; /* NUL-terminated UTF-8, cut if longer */
} quorin_refusal;

typedef struct quorin_result {
    int accepted;          /* 1: the figures hold; 0: see refusals */
    int without_impedance; /* accepted as a weighing: impedance_ohm 0, its figures NaN */
    /* The inputs as read. */
    int sex_code;
    int age;
    int height_cm;
    double weight_kg;
    int impedance_ohm;
    double hydration_pct;
    double figures[QUORIN_FIGURE_COUNT]; /* full precision; an int figure exactly */
    int marks[QUORIN_FIGURE_COUNT];      /* enum quorin_mark */
    int refusal_count;
    quorin_refusal refusals[QUORIN_REFUSAL_MAX];
} quorin_result;

/* A refusal's codes alone, and a report without any text: what the
 * firmware archives give (their core reads no text and writes none), and
 * what a host that needs no message may keep instead of a quorin_result
 * (about 600 bytes against 7 KB). */
typedef struct quorin_refusal_code {
    int field;      /* enum quorin_field: the input, or the first one to check */
    int reason;     /* enum quorin_reason */
    int figure;     /* the figure refused (implausible/impossible), else -1 */
    unsigned check; /* the inputs to check, bit (1 << field) */
} quorin_refusal_code;

typedef struct quorin_codes {
    int accepted;                        /* 1: the figures hold; 0: see refusals */
    int without_impedance;               /* accepted as a weighing: its figures NaN */
    double figures[QUORIN_FIGURE_COUNT]; /* full precision; an int figure exactly */
    int marks[QUORIN_FIGURE_COUNT];      /* enum quorin_mark */
    int refusal_count;
    quorin_refusal_code refusals[QUORIN_REFUSAL_MAX];
} quorin_codes;

/* Every input absent, JSON names, no decimal comma. */
void quorin_request_init(quorin_request* request);
void quorin_set_number(quorin_request* request, int field, double number);
void quorin_set_text(quorin_request* request, int field, const char* text, size_t length);
void quorin_set_boolean(quorin_request* request, int field, int value);
/* Messages name this input by the given text instead. */
void quorin_set_label(quorin_request* request, int field, const char* text, size_t length);

/* Checks the request, runs the chain and fills *result; returns
 * result->accepted. */
int quorin_report_run(const quorin_request* request, quorin_result* result);

/* The same report without its messages into *codes; returns
 * codes->accepted. Where the core holds no text (the firmware archives),
 * quorin_report_run's messages are empty and a text input is refused as
 * not a number (not a whole number, not a sex): give numbers. */
int quorin_report_codes(const quorin_request* request, quorin_codes* codes);

/* Text of an accepted result into out[0 .. capacity): the JSON object of
 * quorin report --json (one_line non-zero: on one line, as batch writes
 * JSON Lines), the table of quorin report, the value of figure i as shown
 * (rounded to its decimals), or the note of figure i ("" if unmarked).
 * Each returns the length of the whole text; it is written, NUL-terminated,
 * only when that length is less than capacity. */
size_t quorin_report_json(const quorin_result* result, int one_line, char* out, size_t capacity);
size_t quorin_report_table(const quorin_result* result, char* out, size_t capacity);
size_t quorin_report_shown(const quorin_result* result, int figure, char* out, size_t capacity);
size_t quorin_report_note(const quorin_result* result, int figure, char* out, size_t capacity);

/* The report object of an accepted result, the one description that every
 * host's form of it follows (the JSON of quorin report --json, Python's
 * dict, the JavaScript object):
 *     {"input": {"sex": ..., "sex_code": ..., the other inputs},
 *      each figure by its key, "notes": {key: mark, ...}}
 * Its members in that order, each with the part it belongs in (under
 * "input", at the top, under "notes") and its kind: a text, a whole
 * number (an int input or figure), a number (a double at full precision),
 * or null (a figure not made or not finite, the impedance of a weighing
 * without one). Keys and texts are static. */
enum quorin_part {
    QUORIN_PART_INPUT = 0,  /* under quorin_part_key(QUORIN_PART_INPUT) */
    QUORIN_PART_FIGURE = 1, /* at the top */
    QUORIN_PART_NOTE = 2    /* under quorin_part_key(QUORIN_PART_NOTE) */
};
enum quorin_member_kind {
    QUORIN_MEMBER_NULL = 1,
    QUORIN_MEMBER_TEXT = 2,
    QUORIN_MEMBER_WHOLE = 3,
    QUORIN_MEMBER_NUMBER = 4
};
typedef struct quorin_member {
    int part; /* enum quorin_part */
    const char* key;
    int kind;         /* enum quorin_member_kind */
    double number;    /* QUORIN_MEMBER_WHOLE, QUORIN_MEMBER_NUMBER */
    const char* text; /* QUORIN_MEMBER_TEXT */
} quorin_member;
#define QUORIN_MEMBER_MAX (QUORIN_FIELD_COUNT + 2 + 2 * QUORIN_FIGURE_COUNT)

/* Fills members[0 .. count) (room for QUORIN_MEMBER_MAX) and returns count. */
int quorin_report_members(const quorin_result* result, quorin_member* members);
/* "input", "" (the top), "notes"; NULL for another part. */
const char* quorin_part_key(int part);

/* What the figures and inputs are; NULL (or -1) for an index out of range. */
const char* quorin_figure_key(int figure);   /* "body_fat_rate" */
const char* quorin_figure_label(int figure); /* "body fat" */
const char* quorin_figure_unit(int figure);  /* "%" */
int quorin_figure_decimals(int figure);      /* shown decimals */
int quorin_figure_is_int(int figure);        /* 1 for an int export's result */
const char* quorin_field_name(int field, int naming);
const char* quorin_reason_name(int reason);
const char* quorin_mark_name(int mark); /* "" for QUORIN_MARK_NONE */

#ifdef __cplusplus
}
#endif

#endif
