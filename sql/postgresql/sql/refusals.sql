--
-- quorin_report and quorin_refusals on what a table holds: numbers of any
-- type, text, NULL; and what they refuse.
--
SET extra_float_digits = 3;
-- The sample person as numbers (sex as its code), as text, and with the
-- weight as numeric and real: the same report. The hydration left out, or
-- NULL, takes its default.
SELECT height_m, bmi, body_fat_rate, lean_mass_kg, bmr_kcal, hydration_pct, notes
    FROM quorin_report(1, 30, 175, 70, 500);
SELECT height_m, bmi, body_fat_rate, lean_mass_kg, bmr_kcal, hydration_pct, notes
    FROM quorin_report('male', '30', '175', '70', '500', NULL);
SELECT r.body_fat_rate, r.weight_kg
    FROM quorin_report('m'::varchar, 30::smallint, 175::bigint, 70.0::numeric, 500, 73.2) r;
SELECT weight_kg, body_fat_rate FROM quorin_report('m', 30, 175, 70.1::real, 500);
-- Named inputs, a child below the age gates: its notes.
SELECT body_fat_rate, bone_mass_kg, notes
    FROM quorin_report(sex => 'female', age => 8, height_cm => 130, weight_kg => 25,
                       impedance_ohm => 600);
-- A table of weighings, one report a row.
CREATE TEMP TABLE weighings (id integer, sex text, age integer, height_cm integer,
                             weight_kg double precision, impedance integer);
INSERT INTO weighings VALUES (1, 'male', 30, 175, 70, 500), (2, 'f', 45, 170, 95.25, 420),
                             (3, 'female', 8, 130, 25, 600);
SELECT w.id, r.bmi, r.body_fat_rate, r.visceral_fat_index, r.body_age
    FROM weighings w, quorin_report(w.sex, w.age, w.height_cm, w.weight_kg, w.impedance) r
    ORDER BY w.id;
-- Refused: an error with the core's messages, every refusal at once, and
-- what each is about in the detail. A bigint that a double holds is a
-- number; one it would round is passed as its decimal text.
SELECT * FROM quorin_report('male', 30, 175, '+70', 500);
SELECT * FROM quorin_report('male', 'x', 20, -1, 500, 0);
SELECT * FROM quorin_report('male', 30, 175, 70, NULL);
SELECT * FROM quorin_report('male', 30, 300, 20, 500);
SELECT * FROM quorin_report(true, 30, 175, 70, 500);
SELECT * FROM quorin_report('male', 30, 175, 'NaN'::double precision, 500);
SELECT * FROM quorin_report('male', 30, 175, 18014398509481984, 500);
SELECT * FROM quorin_report('male', 30, 175, 9007199254740993, 500);
SELECT * FROM quorin_report('male', 30, 175, 70, current_date);
-- The same refusals as rows, and none for an accepted measurement: the
-- rows a query over a table can keep or leave out without stopping.
SELECT * FROM quorin_refusals('male', 'x', 20, -1, 500, 0);
SELECT count(*) AS refusals FROM quorin_refusals(1, 30, 175, 70, 500);
INSERT INTO weighings VALUES (4, 'male', 30, 175, 0.5, 500), (5, NULL, 30, 175, 70, 500);
SELECT w.id, f.field, f.reason
    FROM weighings w, quorin_refusals(w.sex, w.age, w.height_cm, w.weight_kg, w.impedance) f
    ORDER BY w.id;
WITH accepted AS MATERIALIZED (
    SELECT * FROM weighings w
        WHERE NOT EXISTS (SELECT FROM quorin_refusals(w.sex, w.age, w.height_cm, w.weight_kg,
                                                      w.impedance)))
SELECT w.id, r.bmi
    FROM accepted w, quorin_report(w.sex, w.age, w.height_cm, w.weight_kg, w.impedance) r
    ORDER BY w.id;
