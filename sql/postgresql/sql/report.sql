--
-- The shared report cases (tests/reference/report-cases.json) through
-- quorin_report and quorin_refusals: every reported input and figure bit
-- for bit, the notes, and every refusal in order. A case's inputs are
-- passed as it gives them: a text as text, a number as double precision,
-- a boolean as boolean.
--
CREATE TEMP TABLE cases (name text, sex text, age text, height_cm text, weight_kg text,
                         impedance_ohm text, hydration_pct text, kinds text, notes jsonb,
                         skipped text);
\copy cases FROM 'test-data/cases.tsv'
CREATE TEMP TABLE case_values (name text, key text, expected text);
\copy case_values FROM 'test-data/case_values.tsv'
CREATE TEMP TABLE case_refusals (name text, position bigint, field text, reason text,
                                 message_end text);
\copy case_refusals FROM 'test-data/case_refusals.tsv'
-- How the inputs of a case are passed, one letter an input: t text, n a
-- number, b a boolean, - none. The ways this file passes them:
CREATE TEMP VIEW runnable AS
SELECT *, CASE WHEN kinds ~ '^[t-]{6}$' THEN 'text'
               WHEN kinds ~ '^[t-]{3}n[t-]{2}$' THEN 'weight as a number'
               WHEN kinds ~ '^bb[t-]{4}$' THEN 'sex and age as booleans' END AS way
    FROM cases WHERE skipped IS NULL;
-- Every case is run, or says why it cannot be.
SELECT name, kinds FROM runnable WHERE way IS NULL;
SELECT name, skipped FROM cases WHERE skipped IS NOT NULL ORDER BY name;
-- The accepted cases' reports.
CREATE TEMP TABLE reports AS
SELECT c.name, r.* FROM runnable c,
    quorin_report(c.sex, c.age, c.height_cm, c.weight_kg, c.impedance_ohm, c.hydration_pct) r
    WHERE c.way = 'text' AND c.notes IS NOT NULL
UNION ALL
SELECT c.name, r.* FROM runnable c,
    quorin_report(c.sex, c.age, c.height_cm, c.weight_kg::double precision, c.impedance_ohm,
                  c.hydration_pct) r
    WHERE c.way = 'weight as a number' AND c.notes IS NOT NULL
UNION ALL
SELECT c.name, r.* FROM runnable c,
    quorin_report(c.sex::boolean, c.age::boolean, c.height_cm, c.weight_kg, c.impedance_ohm,
                  c.hydration_pct) r
    WHERE c.way = 'sex and age as booleans' AND c.notes IS NOT NULL;
-- Their values by key.
CREATE TEMP VIEW reported AS
SELECT r.name, v.key, v.value FROM reports r, LATERAL (VALUES
    ('sex_code', r.sex_code::double precision), ('age', r.age), ('height_cm', r.height_cm),
    ('weight_kg', r.weight_kg), ('impedance_ohm', r.impedance_ohm),
    ('hydration_pct', r.hydration_pct), ('height_m', r.height_m), ('bmi', r.bmi),
    ('body_fat_rate', r.body_fat_rate), ('fat_mass_kg', r.fat_mass_kg),
    ('lean_mass_kg', r.lean_mass_kg), ('subcutaneous_fat_rate', r.subcutaneous_fat_rate),
    ('body_water_rate', r.body_water_rate), ('body_water_kg', r.body_water_kg),
    ('muscle_rate', r.muscle_rate), ('muscle_mass_kg', r.muscle_mass_kg),
    ('skeletal_muscle_rate', r.skeletal_muscle_rate), ('bone_mass_kg', r.bone_mass_kg),
    ('protein_rate', r.protein_rate), ('protein_mass_kg', r.protein_mass_kg),
    ('visceral_fat_index', r.visceral_fat_index), ('bmr_kcal', r.bmr_kcal),
    ('body_age', r.body_age)) v(key, value);
SELECT count(*) > 0 AS reports_made, count(*) = (SELECT count(*) FROM runnable WHERE notes IS NOT NULL)
           AS every_accepted_case
    FROM reports;
-- Every reported input and figure as the case gives it, bit for bit (no
-- row differs).
SET extra_float_digits = 3;
SELECT coalesce(e.name, r.name) AS name, coalesce(e.key, r.key) AS key, e.expected, r.value
    FROM case_values e FULL JOIN reported r ON r.name = e.name AND r.key = e.key
    WHERE r.value IS NULL OR e.expected IS NULL
       OR float8send(r.value) <> float8send(e.expected::double precision)
    ORDER BY 1, 2;
-- The notes, as the case gives them (no row differs).
SELECT c.name, c.notes, r.notes FROM runnable c JOIN reports r USING (name)
    WHERE r.notes IS DISTINCT FROM c.notes;
-- The refused cases' refusals.
CREATE TEMP TABLE refused AS
SELECT c.name, f.* FROM runnable c, quorin_refusals(c.sex, c.age, c.height_cm, c.weight_kg,
                                                    c.impedance_ohm, c.hydration_pct)
                                    WITH ORDINALITY f(field, reason, message, position)
    WHERE c.way = 'text'
UNION ALL
SELECT c.name, f.* FROM runnable c, quorin_refusals(c.sex, c.age, c.height_cm,
                                                    c.weight_kg::double precision,
                                                    c.impedance_ohm, c.hydration_pct)
                                    WITH ORDINALITY f(field, reason, message, position)
    WHERE c.way = 'weight as a number'
UNION ALL
SELECT c.name, f.* FROM runnable c, quorin_refusals(c.sex::boolean, c.age::boolean, c.height_cm,
                                                    c.weight_kg, c.impedance_ohm,
                                                    c.hydration_pct)
                                    WITH ORDINALITY f(field, reason, message, position)
    WHERE c.way = 'sex and age as booleans';
SELECT count(DISTINCT name) = (SELECT count(*) FROM runnable WHERE notes IS NULL)
           AS every_refused_case
    FROM refused;
-- Every refusal in order, and each message with the end the case gives
-- (no row differs).
SELECT coalesce(e.name, r.name) AS name, coalesce(e.position, r.position) AS position,
       e.field, e.reason, e.message_end, r.field, r.reason, r.message
    FROM case_refusals e
    FULL JOIN refused r ON r.name = e.name AND r.position = e.position
    WHERE e.name IN (SELECT name FROM cases WHERE skipped IS NOT NULL) IS NOT TRUE
      AND (r.field IS DISTINCT FROM e.field OR r.reason IS DISTINCT FROM e.reason
           OR (e.message_end IS NOT NULL
               AND right(r.message, length(e.message_end)) <> e.message_end))
    ORDER BY 1, 2;
-- quorin_report raises every message of a refused case at once, joined
-- by '; ', and nothing for an accepted one (no row differs).
CREATE FUNCTION pg_temp.raised(sex text, age text, height_cm text, weight_kg text,
                               impedance_ohm text, hydration_pct text) RETURNS text
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM quorin_report(sex, age, height_cm, weight_kg, impedance_ohm, hydration_pct);
    RETURN NULL;
EXCEPTION WHEN invalid_parameter_value THEN
    RETURN SQLERRM;
END
$$;
SELECT c.name, pg_temp.raised(c.sex, c.age, c.height_cm, c.weight_kg, c.impedance_ohm,
                              c.hydration_pct) AS raised, f.messages
    FROM runnable c LEFT JOIN (SELECT name, string_agg(message, '; ' ORDER BY position) AS messages
                               FROM refused GROUP BY name) f USING (name)
    WHERE c.way = 'text'
      AND pg_temp.raised(c.sex, c.age, c.height_cm, c.weight_kg, c.impedance_ohm,
                         c.hydration_pct) IS DISTINCT FROM f.messages;
