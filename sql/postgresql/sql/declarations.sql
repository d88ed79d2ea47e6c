--
-- What the extension declares: the thirteen functions with the header's
-- parameters (int as integer, double as double precision), immutable,
-- strict and parallel safe, and the report's two functions of five or six
-- inputs of any type.
--
SELECT p.proname AS name, pg_get_function_identity_arguments(p.oid) AS arguments,
       pg_get_function_result(p.oid) AS result,
       p.provolatile AS volatility, p.proisstrict AS strict, p.proparallel AS parallel
    FROM pg_proc p
    JOIN pg_depend d ON d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e'
    JOIN pg_extension e ON e.oid = d.refobjid
    WHERE e.extname = 'algorithm_quorin'
    ORDER BY p.proname, p.pronargs;
SELECT a.attname AS column, format_type(a.atttypid, a.atttypmod) AS type
    FROM pg_attribute a
    WHERE a.attrelid = 'quorin_report_result'::regclass AND a.attnum > 0
    ORDER BY a.attnum;
-- Unquoted names fold to lower case: getBFR and getbfr are one function.
-- The header's worked example, (70.0, 1.75) gives 22.8, and the sample
-- person's body fat rate (report-cases.json: 17.7125716109557).
SET extra_float_digits = 3;
SELECT getBMI(70.0, 1.75) AS bmi, getBFR(1, 22.8, 500, 30) AS bfr, getbfr(1, 22.8, 500, 30) AS same;
-- A NULL argument gives NULL.
SELECT getBFR(NULL, 22.8, 500, 30) IS NULL AS null_sex, getBMI(70.0, NULL) IS NULL AS null_height;
-- IEEE-754 cases pass through as the header says: height 0 gives +inf for
-- a positive weight and NaN for weight 0; a NaN formula value rounds to 0,
-- then 1 for the visceral fat index.
SELECT getBMI(70, 0) AS infinite, getBMI(0, 0) AS nan, getUVI(1, 'NaN', 1.75, 30, 500) AS uvi;
