/*
 * algorithm_quorin: the figures as PostgreSQL functions.
 *
 * The thirteen formulas under their own names (getbfr and so on: SQL folds
 * unquoted names to lower case, so getBFR(...) finds them too), integer for
 * int and double precision for double, each the library's function on the
 * server's own binary64 values: no conversion, no rounding on the way.
 *
 * quorin_report(sex, age, height_cm, weight_kg, impedance_ohm
 *               [, hydration_pct]) is one measurement's report through the
 * report core's C face: a row of the inputs as read, the seventeen figures
 * and their marks (notes, as quorin report --json names them), or an error
 * carrying the core's messages. quorin_refusals(...) gives the same
 * refusals as rows instead, and none for a measurement that is accepted.
 *
 * The report's inputs take what a table holds: numbers of any type,
 * text (read by the command line's rules), booleans (refused, as the core
 * refuses them) and NULL for an absent input.
 */
#include "postgres.h"

#include <string.h>

#include "catalog/pg_type.h"
#include "fmgr.h"
#include "funcapi.h"
#include "lib/stringinfo.h"
#include "utils/builtins.h"
#include "utils/lsyscache.h"

#include "algorithm-quorin.h"
#include "quorin_report.h"

PG_MODULE_MAGIC;

/* The thirteen formulas. */

PG_FUNCTION_INFO_V1(quorin_pg_getheight);
Datum quorin_pg_getheight(PG_FUNCTION_ARGS) { PG_RETURN_FLOAT8(getHeight(PG_GETARG_INT32(0))); }

PG_FUNCTION_INFO_V1(quorin_pg_getbmi);
Datum quorin_pg_getbmi(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(getBMI(PG_GETARG_FLOAT8(0), PG_GETARG_FLOAT8(1)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getbm);
Datum quorin_pg_getbm(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(getBM(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2),
                           PG_GETARG_INT32(3), PG_GETARG_INT32(4), PG_GETARG_FLOAT8(5)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getrom);
Datum quorin_pg_getrom(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(getROM(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2),
                            PG_GETARG_INT32(3), PG_GETARG_INT32(4)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getvwc);
Datum quorin_pg_getvwc(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(
        getVWC(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_INT32(2), PG_GETARG_INT32(3)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getvwcofpc);
Datum quorin_pg_getvwcofpc(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(getVWCOFPC(PG_GETARG_FLOAT8(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getbfr);
Datum quorin_pg_getbfr(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(
        getBFR(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_INT32(2), PG_GETARG_INT32(3)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getsfr);
Datum quorin_pg_getsfr(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(getSFR(PG_GETARG_INT32(0), PG_GETARG_INT32(1), PG_GETARG_FLOAT8(2)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getrosm);
Datum quorin_pg_getrosm(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(
        getROSM(PG_GETARG_INT32(0), PG_GETARG_INT32(1), PG_GETARG_FLOAT8(2), PG_GETARG_FLOAT8(3)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getpp);
Datum quorin_pg_getpp(PG_FUNCTION_ARGS) {
    PG_RETURN_FLOAT8(getPP(PG_GETARG_FLOAT8(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2),
                           PG_GETARG_FLOAT8(3), PG_GETARG_INT32(4), PG_GETARG_INT32(5)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getuvi);
Datum quorin_pg_getuvi(PG_FUNCTION_ARGS) {
    PG_RETURN_INT32(getUVI(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2),
                           PG_GETARG_INT32(3), PG_GETARG_INT32(4)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getbmr);
Datum quorin_pg_getbmr(PG_FUNCTION_ARGS) {
    PG_RETURN_INT32(getBMR(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_FLOAT8(2),
                           PG_GETARG_INT32(3), PG_GETARG_INT32(4)));
}

PG_FUNCTION_INFO_V1(quorin_pg_getbodyage);
Datum quorin_pg_getbodyage(PG_FUNCTION_ARGS) {
    PG_RETURN_INT32(getBodyAge(PG_GETARG_INT32(0), PG_GETARG_FLOAT8(1), PG_GETARG_INT32(2)));
}

/* The report. */

/* The inputs as read, then the figures, then the notes. */
#define QUORIN_PG_INPUTS 6
#define QUORIN_PG_COLUMNS (QUORIN_PG_INPUTS + QUORIN_FIGURE_COUNT + 1)

/* Whether a double holds n exactly. */
static bool exact_in_double(int64 n) {
    double x = (double)n;

    return x >= -9223372036854775808.0 && x < 9223372036854775808.0 && (int64)x == n;
}

/*
 * One argument into the request. NULL (or an argument not given) leaves
 * the input absent. Numbers go in as numbers, except those a double cannot
 * hold exactly (a numeric, a bigint it would round), which go in as their
 * decimal text for the core to read by the command line's rules. Domains
 * count as their base type.
 */
static void set_input(FunctionCallInfo fcinfo, const char *function, int field,
                      quorin_request *request) {
    Oid type;
    Datum value;

    if (field >= PG_NARGS() || PG_ARGISNULL(field)) return;
    type = getBaseType(get_fn_expr_argtype(fcinfo->flinfo, field));
    value = PG_GETARG_DATUM(field);
    switch (type) {
        case INT2OID:
            quorin_set_number(request, field, (double)DatumGetInt16(value));
            break;
        case INT4OID:
            quorin_set_number(request, field, (double)DatumGetInt32(value));
            break;
        case INT8OID: {
            int64 n = DatumGetInt64(value);

            if (exact_in_double(n))
                quorin_set_number(request, field, (double)n);
            else {
                char *text = psprintf(INT64_FORMAT, n);

                quorin_set_text(request, field, text, strlen(text));
            }
            break;
        }
        case FLOAT4OID:
            quorin_set_number(request, field, (double)DatumGetFloat4(value));
            break;
        case FLOAT8OID:
            quorin_set_number(request, field, DatumGetFloat8(value));
            break;
        case NUMERICOID: {
            char *text = DatumGetCString(DirectFunctionCall1(numeric_out, value));

            quorin_set_text(request, field, text, strlen(text));
            break;
        }
        case BOOLOID:
            quorin_set_boolean(request, field, DatumGetBool(value) ? 1 : 0);
            break;
        case TEXTOID:
        case VARCHAROID:
        case BPCHAROID: {
            text *t = PG_DETOAST_DATUM_PACKED(value);

            quorin_set_text(request, field, VARDATA_ANY(t), VARSIZE_ANY_EXHDR(t));
            break;
        }
        case UNKNOWNOID: {
            /* A quoted literal the call did not give a type. */
            const char *literal = DatumGetCString(value);

            quorin_set_text(request, field, literal, strlen(literal));
            break;
        }
        default:
            ereport(ERROR,
                    (errcode(ERRCODE_DATATYPE_MISMATCH),
                     errmsg("%s: %s is of type %s", function,
                            quorin_field_name(field, QUORIN_NAMING_JSON), format_type_be(type)),
                     errhint("Give a number, a text or NULL.")));
    }
}

static void run_report(FunctionCallInfo fcinfo, const char *function, quorin_result *result) {
    quorin_request request;
    int field;

    quorin_request_init(&request);
    request.naming = QUORIN_NAMING_JSON;
    for (field = 0; field < QUORIN_FIELD_COUNT; ++field)
        set_input(fcinfo, function, field, &request);
    quorin_report_run(&request, result);
}

/* What a refusal is about: the figure refused, or else the input. */
static const char *refused_name(const quorin_refusal *refusal) {
    if (refusal->figure >= 0) return quorin_figure_key(refusal->figure);
    return quorin_field_name(refusal->field, QUORIN_NAMING_JSON);
}

/* Every refusal's message in one error, and what each is about in its detail. */
static void raise_refusals(const quorin_result *result) {
    StringInfoData message;
    StringInfoData detail;
    int i;

    initStringInfo(&message);
    initStringInfo(&detail);
    for (i = 0; i < result->refusal_count; ++i) {
        const quorin_refusal *refusal = &result->refusals[i];

        appendStringInfo(&message, "%s%s", i == 0 ? "" : "; ", refusal->message);
        appendStringInfo(&detail, "%s%s %s", i == 0 ? "" : ", ", refused_name(refusal),
                         quorin_reason_name(refusal->reason));
    }
    ereport(ERROR, (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s", message.data),
                    errdetail("Refused: %s.", detail.data)));
}

/* The notes as quorin report --json writes them: {"figure": "mark", ...}. */
static Datum notes_of(const quorin_result *result) {
    StringInfoData json;
    int i;
    int written = 0;

    initStringInfo(&json);
    appendStringInfoChar(&json, '{');
    for (i = 0; i < QUORIN_FIGURE_COUNT; ++i) {
        if (result->marks[i] == QUORIN_MARK_NONE) continue;
        /* Both words are the core's fixed identifiers: nothing to escape. */
        appendStringInfo(&json, "%s\"%s\": \"%s\"", written == 0 ? "" : ", ", quorin_figure_key(i),
                         quorin_mark_name(result->marks[i]));
        ++written;
    }
    appendStringInfoChar(&json, '}');
    return DirectFunctionCall1(jsonb_in, CStringGetDatum(json.data));
}

PG_FUNCTION_INFO_V1(quorin_pg_report);
Datum quorin_pg_report(PG_FUNCTION_ARGS) {
    TupleDesc descriptor;
    Datum values[QUORIN_PG_COLUMNS];
    bool nulls[QUORIN_PG_COLUMNS];
    quorin_result result;
    int i;

    if (get_call_result_type(fcinfo, NULL, &descriptor) != TYPEFUNC_COMPOSITE ||
        descriptor->natts != QUORIN_PG_COLUMNS)
        ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                        errmsg("quorin_report: the result type is not quorin_report_result")));
    descriptor = BlessTupleDesc(descriptor);

    run_report(fcinfo, "quorin_report", &result);
    if (!result.accepted) raise_refusals(&result);

    memset(nulls, 0, sizeof nulls);
    values[0] = Int32GetDatum(result.sex_code);
    values[1] = Int32GetDatum(result.age);
    values[2] = Int32GetDatum(result.height_cm);
    values[3] = Float8GetDatum(result.weight_kg);
    values[4] = Int32GetDatum(result.impedance_ohm);
    values[5] = Float8GetDatum(result.hydration_pct);
    for (i = 0; i < QUORIN_FIGURE_COUNT; ++i) {
        /* An int figure is held exactly in its double. */
        if (quorin_figure_is_int(i) == 1)
            values[QUORIN_PG_INPUTS + i] = Int32GetDatum((int32)result.figures[i]);
        else
            values[QUORIN_PG_INPUTS + i] = Float8GetDatum(result.figures[i]);
    }
    values[QUORIN_PG_COLUMNS - 1] = notes_of(&result);
    PG_RETURN_DATUM(HeapTupleGetDatum(heap_form_tuple(descriptor, values, nulls)));
}

PG_FUNCTION_INFO_V1(quorin_pg_refusals);
Datum quorin_pg_refusals(PG_FUNCTION_ARGS) {
    ReturnSetInfo *set;
    quorin_result result;
    int i;

    InitMaterializedSRF(fcinfo, 0);
    set = (ReturnSetInfo *)fcinfo->resultinfo;
    run_report(fcinfo, "quorin_refusals", &result);
    for (i = 0; i < result.refusal_count; ++i) {
        const quorin_refusal *refusal = &result.refusals[i];
        Datum values[3];
        bool nulls[3] = {false, false, false};

        values[0] = CStringGetTextDatum(refused_name(refusal));
        values[1] = CStringGetTextDatum(quorin_reason_name(refusal->reason));
        values[2] = CStringGetTextDatum(refusal->message);
        tuplestore_putvalues(set->setResult, set->setDesc, values, nulls);
    }
    return (Datum)0;
}
