/*
 * algorithm_quorin.duckdb_extension: the thirteen formulas as DuckDB scalar
 * functions, a loadable extension of DuckDB's C extension interface
 * (entry point algorithm_quorin_init_c_api).
 *
 * Each function takes DuckDB's vectors as they come (a data chunk of up to
 * 2048 rows) and runs the formula over them in a plain loop, on whichever
 * of DuckDB's threads executes the query: no interpreter, no conversion.
 * The names are the exports' (DuckDB's names know no case: getbfr is
 * getBFR), the types their C types: int is INTEGER, double is DOUBLE, so
 * DuckDB widens a SMALLINT to INTEGER or an INTEGER to DOUBLE and refuses a
 * DOUBLE or BIGINT where an INTEGER is meant when the query is bound. A row
 * with a NULL argument gives NULL; NaN and the infinities are DOUBLE values
 * like any other and go through the formulas. The functions are
 * deterministic (DuckDB may fold a call on constants).
 *
 * The extension is not signed: DuckDB loads it only on a database opened
 * with allow_unsigned_extensions (algorithm_quorin.duckdb.connect() opens
 * one, loads this file and switches the setting off again).
 */
#define DUCKDB_EXTENSION_NAME algorithm_quorin
/* The header names the access table's struct without typedef, as C++. */
typedef struct duckdb_extension_access duckdb_extension_access;
#include <duckdb_extension.h>
/* The table of DuckDB's functions, filled in by the entry point below. */
DUCKDB_EXTENSION_EXTERN

#include <stdint.h>

#include "algorithm-quorin.h"

/* The rows of a chunk whose arguments are all valid, marked in output's
 * validity words (bit r % 64 of word r / 64): NULL where every argument of
 * every row is valid (output's mask then untouched). */
static uint64_t* valid_rows(duckdb_data_chunk input, idx_t columns, duckdb_vector output,
                            idx_t rows) {
    uint64_t* result = NULL;
    idx_t column;
    for (column = 0; column < columns; ++column) {
        const uint64_t* valid =
            duckdb_vector_get_validity(duckdb_data_chunk_get_vector(input, column));
        idx_t word;
        if (valid == NULL) {
            continue;
        }
        if (result == NULL) {
            duckdb_vector_ensure_validity_writable(output);
            result = duckdb_vector_get_validity(output);
        }
        for (word = 0; word < (rows + 63) / 64; ++word) {
            result[word] &= valid[word];
        }
    }
    return result;
}

static int row_is_valid(const uint64_t* valid, idx_t row) {
    return valid == NULL || (valid[row / 64] >> (row % 64) & 1u) != 0;
}

#define ARGUMENT(type, k) const type* a##k = (const type*)column_data(input, k)

static void* column_data(duckdb_data_chunk input, idx_t column) {
    return duckdb_vector_get_data(duckdb_data_chunk_get_vector(input, column));
}

/* One function's loop: the formula over every row whose arguments are all
 * valid (a NULL row's result is left as 0, under its NULL). parameters
 * names the C types of the arguments ('i' int, 'd' double), whose columns
 * ARGUMENTS_<parameters> declares as a0, a1, ... */
#define FIGURE_LOOP(name, result_type, parameters, arity, call)                   \
    static void name##_vector(duckdb_function_info info, duckdb_data_chunk input, \
                              duckdb_vector output) {                             \
        const idx_t rows = duckdb_data_chunk_get_size(input);                     \
        result_type* out = (result_type*)duckdb_vector_get_data(output);          \
        const uint64_t* valid = valid_rows(input, arity, output, rows);           \
        idx_t r;                                                                  \
        (void)info;                                                               \
        ARGUMENTS_##parameters;                                                   \
        if (valid == NULL) {                                                      \
            for (r = 0; r < rows; ++r) {                                          \
                out[r] = call;                                                    \
            }                                                                     \
        } else {                                                                  \
            for (r = 0; r < rows; ++r) {                                          \
                out[r] = row_is_valid(valid, r) ? call : 0;                       \
            }                                                                     \
        }                                                                         \
    }

#define ARGUMENTS_i ARGUMENT(int32_t, 0)
FIGURE_LOOP(getHeight, double, i, 1, getHeight(a0[r]))
#define ARGUMENTS_dd     \
    ARGUMENT(double, 0); \
    ARGUMENT(double, 1)
FIGURE_LOOP(getBMI, double, dd, 2, getBMI(a0[r], a1[r]))
#define ARGUMENTS_iddiid  \
    ARGUMENT(int32_t, 0); \
    ARGUMENT(double, 1);  \
    ARGUMENT(double, 2);  \
    ARGUMENT(int32_t, 3); \
    ARGUMENT(int32_t, 4); \
    ARGUMENT(double, 5)
FIGURE_LOOP(getBM, double, iddiid, 6, getBM(a0[r], a1[r], a2[r], a3[r], a4[r], a5[r]))
#define ARGUMENTS_iddii   \
    ARGUMENT(int32_t, 0); \
    ARGUMENT(double, 1);  \
    ARGUMENT(double, 2);  \
    ARGUMENT(int32_t, 3); \
    ARGUMENT(int32_t, 4)
FIGURE_LOOP(getROM, double, iddii, 5, getROM(a0[r], a1[r], a2[r], a3[r], a4[r]))
#define ARGUMENTS_idii    \
    ARGUMENT(int32_t, 0); \
    ARGUMENT(double, 1);  \
    ARGUMENT(int32_t, 2); \
    ARGUMENT(int32_t, 3)
FIGURE_LOOP(getVWC, double, idii, 4, getVWC(a0[r], a1[r], a2[r], a3[r]))
#define ARGUMENTS_ddd    \
    ARGUMENT(double, 0); \
    ARGUMENT(double, 1); \
    ARGUMENT(double, 2)
FIGURE_LOOP(getVWCOFPC, double, ddd, 3, getVWCOFPC(a0[r], a1[r], a2[r]))
FIGURE_LOOP(getBFR, double, idii, 4, getBFR(a0[r], a1[r], a2[r], a3[r]))
#define ARGUMENTS_iid     \
    ARGUMENT(int32_t, 0); \
    ARGUMENT(int32_t, 1); \
    ARGUMENT(double, 2)
FIGURE_LOOP(getSFR, double, iid, 3, getSFR(a0[r], a1[r], a2[r]))
#define ARGUMENTS_iidd    \
    ARGUMENT(int32_t, 0); \
    ARGUMENT(int32_t, 1); \
    ARGUMENT(double, 2);  \
    ARGUMENT(double, 3)
FIGURE_LOOP(getROSM, double, iidd, 4, getROSM(a0[r], a1[r], a2[r], a3[r]))
#define ARGUMENTS_ddddii  \
    ARGUMENT(double, 0);  \
    ARGUMENT(double, 1);  \
    ARGUMENT(double, 2);  \
    ARGUMENT(double, 3);  \
    ARGUMENT(int32_t, 4); \
    ARGUMENT(int32_t, 5)
FIGURE_LOOP(getPP, double, ddddii, 6, getPP(a0[r], a1[r], a2[r], a3[r], a4[r], a5[r]))
FIGURE_LOOP(getUVI, int32_t, iddii, 5, getUVI(a0[r], a1[r], a2[r], a3[r], a4[r]))
FIGURE_LOOP(getBMR, int32_t, iddii, 5, getBMR(a0[r], a1[r], a2[r], a3[r], a4[r]))
#define ARGUMENTS_idi     \
    ARGUMENT(int32_t, 0); \
    ARGUMENT(double, 1);  \
    ARGUMENT(int32_t, 2)
FIGURE_LOOP(getBodyAge, int32_t, idi, 3, getBodyAge(a0[r], a1[r], a2[r]))

/* The thirteen functions: a name, the C type of the result and of each
 * parameter ('i' int, 'd' double), and the loop. */
typedef struct figure_function {
    const char* name;
    char result;
    const char* parameters;
    duckdb_scalar_function_t loop;
} figure_function;

static const figure_function functions[] = {
    {"getHeight", 'd', "i", getHeight_vector},     {"getBMI", 'd', "dd", getBMI_vector},
    {"getBM", 'd', "iddiid", getBM_vector},        {"getROM", 'd', "iddii", getROM_vector},
    {"getVWC", 'd', "idii", getVWC_vector},        {"getVWCOFPC", 'd', "ddd", getVWCOFPC_vector},
    {"getBFR", 'd', "idii", getBFR_vector},        {"getSFR", 'd', "iid", getSFR_vector},
    {"getROSM", 'd', "iidd", getROSM_vector},      {"getPP", 'd', "ddddii", getPP_vector},
    {"getUVI", 'i', "iddii", getUVI_vector},       {"getBMR", 'i', "iddii", getBMR_vector},
    {"getBodyAge", 'i', "idi", getBodyAge_vector},
};

static duckdb_logical_type sql_type(char c_type) {
    return duckdb_create_logical_type(c_type == 'i' ? DUCKDB_TYPE_INTEGER : DUCKDB_TYPE_DOUBLE);
}

static int register_function(duckdb_connection connection, const figure_function* f) {
    duckdb_scalar_function function = duckdb_create_scalar_function();
    duckdb_logical_type type;
    const char* p;
    duckdb_state state;
    duckdb_scalar_function_set_name(function, f->name);
    for (p = f->parameters; *p != '\0'; ++p) {
        type = sql_type(*p);
        duckdb_scalar_function_add_parameter(function, type);
        duckdb_destroy_logical_type(&type);
    }
    type = sql_type(f->result);
    duckdb_scalar_function_set_return_type(function, type);
    duckdb_destroy_logical_type(&type);
    duckdb_scalar_function_set_function(function, f->loop);
    state = duckdb_register_scalar_function(connection, function);
    duckdb_destroy_scalar_function(&function);
    return state == DuckDBSuccess;
}

DUCKDB_EXTENSION_ENTRYPOINT(duckdb_connection connection, duckdb_extension_info info,
                            duckdb_extension_access* access) {
    size_t k;
    for (k = 0; k < sizeof functions / sizeof functions[0]; ++k) {
        if (!register_function(connection, &functions[k])) {
            access->set_error(info,
                              "algorithm_quorin: a function could not be registered "
                              "(is one of the same name already there?)");
            return;
        }
    }
}
