/*
 * algorithm_quorin_sqlite: the figures as SQLite functions, a loadable
 * extension (.load algorithm_quorin_sqlite; entry point
 * sqlite3_algorithmquorinsqlite_init).
 *
 * The thirteen formulas under their own names (SQLite's function names
 * know no case: getBFR, getbfr), each registered deterministic and
 * innocuous, so they may stand in indexes, generated columns, views and
 * triggers. An int parameter takes an INTEGER in the int range (or a REAL
 * of such a whole value), a double parameter an INTEGER or a REAL; a TEXT
 * or a BLOB is an error, not read as a number. SQLite has no NaN: a NULL
 * argument gives NULL, and so does a NaN result (SQLite would store it as
 * NULL anyway).
 *
 * The report of one measurement, through the report core:
 *   quorin_report(sex, age, height_cm, weight_kg, impedance_ohm[, hydration_pct])
 *       the JSON object of quorin report --json, on one line;
 *   quorin_report_figure(figure, sex, age, ...)
 *       one figure ('body_fat_rate') at full precision, a REAL (an INTEGER
 *       for the three whole-number figures): the exact value, which the
 *       JSON's text gives only as exactly as SQLite reads it back;
 *   quorin_refusals(sex, age, ...)
 *       the refusals as a JSON array of {"field", "reason", "message"},
 *       '[]' for a measurement that is accepted.
 * An input is a number (INTEGER or REAL; an INTEGER a double would round
 * is passed as its decimal text), a TEXT read by the command
 * line's rules ('male', 'f', '70.5') or NULL for an absent one (a missing
 * required input; the hydration's default, 73.2 %). quorin_report and
 * quorin_report_figure raise an error with the core's messages for a
 * measurement it refuses.
 */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "algorithm-quorin.h"
#include "quorin_report.h"

#if defined(_WIN32)
#define QUORIN_SQLITE_ENTRY __declspec(dllexport)
#else
#define QUORIN_SQLITE_ENTRY __attribute__((visibility("default")))
#endif

#ifndef SQLITE_INNOCUOUS
#define SQLITE_INNOCUOUS 0 /* SQLite before 3.31 */
#endif

/* The thirteen formulas: an export's name, the kind of each parameter
 * ('i' int, 'd' double) and its name, for the messages. */
typedef struct quorin_export {
    const char* name;
    const char* kinds;
    const char* parameters[6];
} quorin_export;

enum { HEIGHT, BMI, BM, ROM, VWC, VWCOFPC, BFR, SFR, ROSM, PP, UVI, BMR, BODY_AGE, EXPORT_COUNT };

static const quorin_export exports[EXPORT_COUNT] = {
    [HEIGHT] = {"getHeight", "i", {"heightCm"}},
    [BMI] = {"getBMI", "dd", {"weight", "height"}},
    [BM] = {"getBM", "iddiid", {"sex", "ignored", "height", "age", "impedance", "mass"}},
    [ROM] = {"getROM", "iddii", {"sex", "weight", "height", "age", "impedance"}},
    [VWC] = {"getVWC", "idii", {"sex", "bmi", "impedance", "age"}},
    [VWCOFPC] = {"getVWCOFPC", "ddd", {"total", "part", "percent"}},
    [BFR] = {"getBFR", "idii", {"sex", "bmi", "impedance", "age"}},
    [SFR] = {"getSFR", "iid", {"sex", "age", "fatRate"}},
    [ROSM] = {"getROSM", "iidd", {"age", "sex", "muscleRate", "ignored"}},
    [PP] = {"getPP", "ddddii", {"percentA", "percentB", "numerator", "denominator", "age", "sex"}},
    [UVI] = {"getUVI", "iddii", {"sex", "weight", "height", "age", "impedance"}},
    [BMR] = {"getBMR", "iddii", {"sex", "weight", "height", "age", "impedance"}},
    [BODY_AGE] = {"getBodyAge", "idi", {"age", "bmi", "sex"}},
};

/* One call's arguments, by position. */
typedef struct quorin_arguments {
    int i[6];
    double d[6];
} quorin_arguments;

static void argument_error(sqlite3_context* context, const quorin_export* e, int k,
                           const char* why) {
    char message[200];
    snprintf(message, sizeof message, "%s: %s: %s", e->name, e->parameters[k], why);
    sqlite3_result_error(context, message, -1);
}

/* Reads the arguments as the export's parameters. Returns 0 with the
 * result set (NULL, or an error) where the call gives no figure. */
static int read_arguments(sqlite3_context* context, sqlite3_value** argv, const quorin_export* e,
                          quorin_arguments* a) {
    int k;
    for (k = 0; e->kinds[k] != '\0'; ++k) {
        const int type = sqlite3_value_type(argv[k]);
        if (type == SQLITE_NULL) {
            sqlite3_result_null(context);
            return 0;
        }
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) {
            argument_error(context, e, k,
                           type == SQLITE_TEXT ? "a text is not a number"
                                               : "a blob is not a number");
            return 0;
        }
        if (e->kinds[k] == 'd') {
            a->d[k] = sqlite3_value_double(argv[k]);
        } else if (type == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_value_int64(argv[k]);
            if (n < INT32_MIN || n > INT32_MAX) {
                argument_error(context, e, k, "not in the int range");
                return 0;
            }
            a->i[k] = (int)n;
        } else {
            const double x = sqlite3_value_double(argv[k]);
            if (!(x >= (double)INT32_MIN && x <= (double)INT32_MAX)) {
                argument_error(context, e, k, "not in the int range");
                return 0;
            }
            if (x != floor(x)) {
                argument_error(context, e, k, "not a whole number");
                return 0;
            }
            a->i[k] = (int)x;
        }
    }
    return 1;
}

static void result_double(sqlite3_context* context, double x) {
    if (isnan(x)) {
        sqlite3_result_null(context);
    } else {
        sqlite3_result_double(context, x);
    }
}

static void call_export(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const quorin_export* e = (const quorin_export*)sqlite3_user_data(context);
    const int* i;
    const double* d;
    quorin_arguments a;
    (void)argc; /* registered with the export's own arity */
    if (!read_arguments(context, argv, e, &a)) {
        return;
    }
    i = a.i;
    d = a.d;
    switch (e - exports) {
        case HEIGHT:
            result_double(context, getHeight(i[0]));
            break;
        case BMI:
            result_double(context, getBMI(d[0], d[1]));
            break;
        case BM:
            result_double(context, getBM(i[0], d[1], d[2], i[3], i[4], d[5]));
            break;
        case ROM:
            result_double(context, getROM(i[0], d[1], d[2], i[3], i[4]));
            break;
        case VWC:
            result_double(context, getVWC(i[0], d[1], i[2], i[3]));
            break;
        case VWCOFPC:
            result_double(context, getVWCOFPC(d[0], d[1], d[2]));
            break;
        case BFR:
            result_double(context, getBFR(i[0], d[1], i[2], i[3]));
            break;
        case SFR:
            result_double(context, getSFR(i[0], i[1], d[2]));
            break;
        case ROSM:
            result_double(context, getROSM(i[0], i[1], d[2], d[3]));
            break;
        case PP:
            result_double(context, getPP(d[0], d[1], d[2], d[3], i[4], i[5]));
            break;
        case UVI:
            sqlite3_result_int(context, getUVI(i[0], d[1], d[2], i[3], i[4]));
            break;
        case BMR:
            sqlite3_result_int(context, getBMR(i[0], d[1], d[2], i[3], i[4]));
            break;
        case BODY_AGE:
            sqlite3_result_int(context, getBodyAge(i[0], d[1], i[2]));
            break;
        default:
            sqlite3_result_error(context, "algorithm_quorin: no such export", -1);
            break;
    }
}

/* The report. */

/* Whether a double holds n exactly. */
static int exact_in_double(sqlite3_int64 n) {
    const double x = (double)n;
    return x >= -9223372036854775808.0 && x < 9223372036854775808.0 && (sqlite3_int64)x == n;
}

/* Reads the inputs into the request; returns 0 with an error set for a
 * blob. The texts stay SQLite's until the call returns. */
static int read_inputs(sqlite3_context* context, const char* function, int argc,
                       sqlite3_value** argv, quorin_request* request, char* digits,
                       size_t digits_size) {
    int field;
    quorin_request_init(request);
    request->naming = QUORIN_NAMING_JSON;
    for (field = 0; field < argc && field < QUORIN_FIELD_COUNT; ++field) {
        sqlite3_value* v = argv[field];
        switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER: {
                const sqlite3_int64 n = sqlite3_value_int64(v);
                if (exact_in_double(n)) {
                    quorin_set_number(request, field, (double)n);
                } else {
                    /* Its decimal text, which the core reads exactly. */
                    char* text = digits + field * (digits_size / QUORIN_FIELD_COUNT);
                    const int length =
                        snprintf(text, digits_size / QUORIN_FIELD_COUNT, "%lld", (long long)n);
                    quorin_set_text(request, field, text, (size_t)length);
                }
                break;
            }
            case SQLITE_FLOAT:
                quorin_set_number(request, field, sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const char* text = (const char*)sqlite3_value_text(v);
                const int length = sqlite3_value_bytes(v);
                if (text == NULL) {
                    sqlite3_result_error_nomem(context);
                    return 0;
                }
                quorin_set_text(request, field, text, (size_t)length);
                break;
            }
            default: {
                char message[160];
                snprintf(message, sizeof message, "%s: %s: a blob is neither a number nor a text",
                         function, quorin_field_name(field, QUORIN_NAMING_JSON));
                sqlite3_result_error(context, message, -1);
                return 0;
            }
        }
    }
    return 1;
}

/* Every refusal's message, joined by "; ", as the error. */
static void raise_refusals(sqlite3_context* context, const quorin_result* result) {
    char message[QUORIN_REFUSAL_MAX * (QUORIN_MESSAGE_MAX + 2)];
    size_t used = 0;
    int i;
    message[0] = '\0';
    for (i = 0; i < result->refusal_count; ++i) {
        const int n = snprintf(message + used, sizeof message - used, "%s%s", i == 0 ? "" : "; ",
                               result->refusals[i].message);
        if (n < 0 || (size_t)n >= sizeof message - used) {
            break;
        }
        used += (size_t)n;
    }
    sqlite3_result_error(context, message, (int)used);
}

/* Runs the report on the inputs; returns 0 with the error set where it
 * gives none. */
static int run_report(sqlite3_context* context, const char* function, int argc,
                      sqlite3_value** argv, quorin_result* result) {
    quorin_request request;
    char digits[QUORIN_FIELD_COUNT * 24];
    if (!read_inputs(context, function, argc, argv, &request, digits, sizeof digits)) {
        return 0;
    }
    quorin_report_run(&request, result);
    if (!result->accepted) {
        raise_refusals(context, result);
        return 0;
    }
    return 1;
}

static void report_json(sqlite3_context* context, int argc, sqlite3_value** argv) {
    quorin_result result;
    char json[4096];
    size_t length;
    if (!run_report(context, "quorin_report", argc, argv, &result)) {
        return;
    }
    length = quorin_report_json(&result, 1, json, sizeof json);
    if (length >= sizeof json) {
        sqlite3_result_error(context, "quorin_report: the report does not fit", -1);
        return;
    }
    sqlite3_result_text(context, json, (int)length, SQLITE_TRANSIENT);
}

static void report_figure(sqlite3_context* context, int argc, sqlite3_value** argv) {
    quorin_result result;
    const char* key = (const char*)sqlite3_value_text(argv[0]);
    int figure;
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || key == NULL) {
        sqlite3_result_error(context, "quorin_report_figure: name the figure as a text", -1);
        return;
    }
    for (figure = 0; figure < QUORIN_FIGURE_COUNT; ++figure) {
        if (strcmp(key, quorin_figure_key(figure)) == 0) {
            break;
        }
    }
    if (figure == QUORIN_FIGURE_COUNT) {
        char message[QUORIN_FIGURE_COUNT * 24 + 80];
        size_t used = (size_t)snprintf(message, sizeof message,
                                       "quorin_report_figure: no figure named '%.24s' (", key);
        int i;
        for (i = 0; i < QUORIN_FIGURE_COUNT && used < sizeof message; ++i) {
            used += (size_t)snprintf(message + used, sizeof message - used, "%s%s",
                                     i == 0 ? "" : ", ", quorin_figure_key(i));
        }
        if (used < sizeof message) {
            snprintf(message + used, sizeof message - used, ")");
        }
        sqlite3_result_error(context, message, -1);
        return;
    }
    if (!run_report(context, "quorin_report_figure", argc - 1, argv + 1, &result)) {
        return;
    }
    if (quorin_figure_is_int(figure) == 1) {
        sqlite3_result_int(context, (int)result.figures[figure]);
    } else {
        result_double(context, result.figures[figure]);
    }
}

/* A JSON string of text: quotes, backslashes and control characters
 * escaped, every other byte as it is. */
static void append_json_string(sqlite3_str* out, const char* text) {
    const unsigned char* c;
    sqlite3_str_appendchar(out, 1, '"');
    for (c = (const unsigned char*)text; *c != '\0'; ++c) {
        if (*c == '"' || *c == '\\') {
            sqlite3_str_appendchar(out, 1, '\\');
            sqlite3_str_appendchar(out, 1, (char)*c);
        } else if (*c < 0x20) {
            sqlite3_str_appendf(out, "\\u%04x", (unsigned)*c);
        } else {
            sqlite3_str_appendchar(out, 1, (char)*c);
        }
    }
    sqlite3_str_appendchar(out, 1, '"');
}

static void refusals_json(sqlite3_context* context, int argc, sqlite3_value** argv) {
    quorin_request request;
    quorin_result result;
    char digits[QUORIN_FIELD_COUNT * 24];
    sqlite3_str* out;
    int i;
    char* text;
    if (!read_inputs(context, "quorin_refusals", argc, argv, &request, digits, sizeof digits)) {
        return;
    }
    quorin_report_run(&request, &result);
    out = sqlite3_str_new(sqlite3_context_db_handle(context));
    sqlite3_str_appendchar(out, 1, '[');
    for (i = 0; i < result.refusal_count; ++i) {
        const quorin_refusal* r = &result.refusals[i];
        const char* about = r->figure >= 0 ? quorin_figure_key(r->figure)
                                           : quorin_field_name(r->field, QUORIN_NAMING_JSON);
        sqlite3_str_appendf(out, "%s{\"field\": \"%s\", \"reason\": \"%s\", \"message\": ",
                            i == 0 ? "" : ", ", about, quorin_reason_name(r->reason));
        append_json_string(out, r->message);
        sqlite3_str_appendchar(out, 1, '}');
    }
    sqlite3_str_appendchar(out, 1, ']');
    if (sqlite3_str_errcode(out) != SQLITE_OK) {
        sqlite3_free(sqlite3_str_finish(out));
        sqlite3_result_error_nomem(context);
        return;
    }
    text = sqlite3_str_finish(out);
    sqlite3_result_text(context, text, -1, sqlite3_free);
}

QUORIN_SQLITE_ENTRY int sqlite3_algorithmquorinsqlite_init(sqlite3* db, char** error,
                                                           const sqlite3_api_routines* api) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = SQLITE_OK;
    int k;
    (void)error;
    SQLITE_EXTENSION_INIT2(api);
    for (k = 0; rc == SQLITE_OK && k < EXPORT_COUNT; ++k) {
        rc = sqlite3_create_function(db, exports[k].name, (int)strlen(exports[k].kinds), flags,
                                     (void*)&exports[k], call_export, NULL, NULL);
    }
    for (k = 5; rc == SQLITE_OK && k <= 6; ++k) {
        rc = sqlite3_create_function(db, "quorin_report", k, flags, NULL, report_json, NULL, NULL);
        if (rc == SQLITE_OK) {
            rc = sqlite3_create_function(db, "quorin_report_figure", k + 1, flags, NULL,
                                         report_figure, NULL, NULL);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_create_function(db, "quorin_refusals", k, flags, NULL, refusals_json, NULL,
                                         NULL);
        }
    }
    return rc;
}
