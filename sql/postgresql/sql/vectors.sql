--
-- The reference vectors through the thirteen SQL functions, bit for bit.
-- Each double argument arrives as the shortest decimal that reads back to
-- its bits and is cast to double precision, as the function declares it;
-- each result is compared by its bits (float8send), any NaN matching any
-- NaN, an int result as an integer.
--
CREATE TEMP TABLE vectors (line integer, name text, a1 text, a2 text, a3 text, a4 text,
                           a5 text, a6 text, expected text);
\copy vectors FROM 'test-data/vectors.tsv'
CREATE TEMP TABLE results AS
SELECT line, name, expected, encode(float8send(getHeight(a1::integer)), 'hex') AS actual
    FROM vectors WHERE name = 'getHeight'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getBMI(a1::double precision, a2::double precision)), 'hex')
    FROM vectors WHERE name = 'getBMI'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getBM(a1::integer, a2::double precision, a3::double precision,
                               a4::integer, a5::integer, a6::double precision)), 'hex')
    FROM vectors WHERE name = 'getBM'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getROM(a1::integer, a2::double precision, a3::double precision,
                                a4::integer, a5::integer)), 'hex')
    FROM vectors WHERE name = 'getROM'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getVWC(a1::integer, a2::double precision, a3::integer, a4::integer)),
              'hex')
    FROM vectors WHERE name = 'getVWC'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getVWCOFPC(a1::double precision, a2::double precision,
                                    a3::double precision)), 'hex')
    FROM vectors WHERE name = 'getVWCOFPC'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getBFR(a1::integer, a2::double precision, a3::integer, a4::integer)),
              'hex')
    FROM vectors WHERE name = 'getBFR'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getSFR(a1::integer, a2::integer, a3::double precision)), 'hex')
    FROM vectors WHERE name = 'getSFR'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getROSM(a1::integer, a2::integer, a3::double precision,
                                 a4::double precision)), 'hex')
    FROM vectors WHERE name = 'getROSM'
UNION ALL
SELECT line, name, expected,
       encode(float8send(getPP(a1::double precision, a2::double precision, a3::double precision,
                               a4::double precision, a5::integer, a6::integer)), 'hex')
    FROM vectors WHERE name = 'getPP'
UNION ALL
SELECT line, name, expected,
       getUVI(a1::integer, a2::double precision, a3::double precision, a4::integer,
              a5::integer)::text
    FROM vectors WHERE name = 'getUVI'
UNION ALL
SELECT line, name, expected,
       getBMR(a1::integer, a2::double precision, a3::double precision, a4::integer,
              a5::integer)::text
    FROM vectors WHERE name = 'getBMR'
UNION ALL
SELECT line, name, expected, getBodyAge(a1::integer, a2::double precision, a3::integer)::text
    FROM vectors WHERE name = 'getBodyAge';
-- A double's 16 hex digits are a NaN's when the exponent is all ones and
-- the fraction is not zero.
CREATE FUNCTION pg_temp.is_nan_bits(hex text) RETURNS boolean LANGUAGE sql IMMUTABLE
    AS $$ SELECT length(hex) = 16 AND hex ~ '^[7f]ff' AND substr(hex, 4) !~ '^0+$' $$;
ALTER TABLE results ADD COLUMN same boolean;
UPDATE results SET same = actual = expected
                          OR (pg_temp.is_nan_bits(expected) AND pg_temp.is_nan_bits(actual));
-- Every vector ran, and every export has vectors.
SELECT (SELECT count(*) FROM results) = (SELECT count(*) FROM vectors) AS every_vector_ran,
       (SELECT count(DISTINCT name) FROM results) AS exports;
-- The results that differ, by export (none).
SELECT name, count(*) FILTER (WHERE same IS NOT TRUE) AS differing
    FROM results GROUP BY name ORDER BY name;
-- The first of them, with their arguments (none).
SELECT * FROM vectors
    WHERE line IN (SELECT line FROM results WHERE same IS NOT TRUE ORDER BY line LIMIT 20)
    ORDER BY line;
