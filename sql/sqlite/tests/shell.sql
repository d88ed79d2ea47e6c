-- The SQLite extension from the sqlite3 shell, on the test database that
-- sql/tests/make_test_data.py writes: the reference vectors bit for bit
-- and the shared report cases. A double travels as the BLOB of its bits
-- (the shell's ieee754_from_blob and ieee754_to_blob); NULL where SQLite
-- has no NaN. run_shell_test.py loads the extension first.
.headers on
.mode list
.nullvalue NULL

-- Every export has vectors.
SELECT count(DISTINCT name) AS exports FROM vectors;

-- The results that differ, by export (none differs).
CREATE TEMP TABLE results AS
SELECT line, name, CASE name
    WHEN 'getHeight' THEN ieee754_to_blob(getHeight(a1))
    WHEN 'getBMI' THEN ieee754_to_blob(getBMI(ieee754_from_blob(a1), ieee754_from_blob(a2)))
    WHEN 'getBM' THEN ieee754_to_blob(getBM(a1, ieee754_from_blob(a2), ieee754_from_blob(a3), a4,
                                            a5, ieee754_from_blob(a6)))
    WHEN 'getROM' THEN ieee754_to_blob(getROM(a1, ieee754_from_blob(a2), ieee754_from_blob(a3),
                                              a4, a5))
    WHEN 'getVWC' THEN ieee754_to_blob(getVWC(a1, ieee754_from_blob(a2), a3, a4))
    WHEN 'getVWCOFPC' THEN ieee754_to_blob(getVWCOFPC(ieee754_from_blob(a1),
                                                      ieee754_from_blob(a2),
                                                      ieee754_from_blob(a3)))
    WHEN 'getBFR' THEN ieee754_to_blob(getBFR(a1, ieee754_from_blob(a2), a3, a4))
    WHEN 'getSFR' THEN ieee754_to_blob(getSFR(a1, a2, ieee754_from_blob(a3)))
    WHEN 'getROSM' THEN ieee754_to_blob(getROSM(a1, a2, ieee754_from_blob(a3),
                                                ieee754_from_blob(a4)))
    WHEN 'getPP' THEN ieee754_to_blob(getPP(ieee754_from_blob(a1), ieee754_from_blob(a2),
                                            ieee754_from_blob(a3), ieee754_from_blob(a4), a5,
                                            a6))
    WHEN 'getUVI' THEN getUVI(a1, ieee754_from_blob(a2), ieee754_from_blob(a3), a4, a5)
    WHEN 'getBMR' THEN getBMR(a1, ieee754_from_blob(a2), ieee754_from_blob(a3), a4, a5)
    WHEN 'getBodyAge' THEN getBodyAge(a1, ieee754_from_blob(a2), a3)
    END AS actual, expected
    FROM vectors;
SELECT name, sum(actual IS NOT expected) AS differing FROM results GROUP BY name ORDER BY name;

-- The first of them, if any.
SELECT line, name, hex(expected), hex(actual) FROM results
    WHERE actual IS NOT expected ORDER BY line LIMIT 20;

-- The vectors with a NaN argument, which SQLite holds as NULL, give NULL;
-- so do those whose result is NaN (both counted: none is left out).
SELECT count(*) > 0 AS some_give_null, sum(actual IS NOT NULL) AS not_null
    FROM results WHERE expected IS NULL;

-- The report cases SQLite cannot pass, and why.
SELECT name, skipped FROM cases WHERE skipped IS NOT NULL ORDER BY name;

-- Every figure of the accepted cases at full precision, and every value
-- as the report's JSON writes it (none differs).
CREATE TEMP TABLE reported AS
SELECT c.name, v.key, v.expected, v.json AS expected_json,
       v.key IN ('sex_code', 'age', 'height_cm', 'weight_kg', 'impedance_ohm', 'hydration_pct')
           AS input,
       quorin_report_figure(v.key, c.sex, c.age, c.height_cm, c.weight_kg, c.impedance_ohm,
                            c.hydration_pct) AS figure,
       quorin_report(c.sex, c.age, c.height_cm, c.weight_kg, c.impedance_ohm, c.hydration_pct)
           AS report
    FROM cases c JOIN case_values v USING (name)
    WHERE c.skipped IS NULL AND v.key NOT IN ('sex_code', 'age', 'height_cm', 'weight_kg',
                                               'impedance_ohm', 'hydration_pct')
UNION ALL
SELECT c.name, v.key, v.expected, v.json, 1, NULL,
       quorin_report(c.sex, c.age, c.height_cm, c.weight_kg, c.impedance_ohm, c.hydration_pct)
    FROM cases c JOIN case_values v USING (name)
    WHERE c.skipped IS NULL AND v.key IN ('sex_code', 'age', 'height_cm', 'weight_kg',
                                           'impedance_ohm', 'hydration_pct');
CREATE TEMP VIEW compared AS
SELECT name, key, expected, expected_json,
       CASE WHEN input THEN NULL WHEN typeof(expected) = 'blob' THEN ieee754_to_blob(figure)
            ELSE figure END AS figure,
       report -> (iif(input, '$.input.', '$.') || key) AS json, input
    FROM reported;
SELECT count(DISTINCT name) = (SELECT count(*) FROM cases WHERE skipped IS NULL AND notes IS NOT NULL)
           AS every_accepted_case,
       sum(NOT input) > 0 AS figures_checked, sum(input) > 0 AS inputs_checked
    FROM compared;
SELECT name, key, hex(expected), hex(figure), expected_json, json FROM compared
    WHERE (NOT input AND figure IS NOT expected) OR json IS NOT expected_json
    ORDER BY name, key;

-- Their notes (none differs).
SELECT name, notes, quorin_report(sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct)
                    -> '$.notes' AS reported
    FROM cases
    WHERE skipped IS NULL AND notes IS NOT NULL
      AND json(notes) IS NOT json(quorin_report(sex, age, height_cm, weight_kg, impedance_ohm,
                                                hydration_pct) -> '$.notes');

-- Every refusal of the refused cases in order, with the message's end the
-- case gives (none differs).
CREATE TEMP TABLE refused AS
SELECT c.name, r.key + 1 AS position, r.value ->> '$.field' AS field,
       r.value ->> '$.reason' AS reason, r.value ->> '$.message' AS message
    FROM cases c, json_each(quorin_refusals(c.sex, c.age, c.height_cm, c.weight_kg,
                                            c.impedance_ohm, c.hydration_pct)) r
    WHERE c.skipped IS NULL;
SELECT count(DISTINCT name) = (SELECT count(*) FROM cases WHERE skipped IS NULL AND notes IS NULL)
           AS every_refused_case
    FROM refused;
SELECT coalesce(e.name, r.name) AS name, coalesce(e.position, r.position) AS position,
       e.field, e.reason, e.message_end, r.field, r.reason, r.message
    FROM case_refusals e FULL JOIN refused r ON r.name = e.name AND r.position = e.position
    WHERE coalesce(e.name, r.name) NOT IN (SELECT name FROM cases WHERE skipped IS NOT NULL)
      AND (r.field IS NOT e.field OR r.reason IS NOT e.reason
           OR (e.message_end IS NOT NULL
               AND substr(r.message, -length(e.message_end)) IS NOT e.message_end))
    ORDER BY 1, 2;
