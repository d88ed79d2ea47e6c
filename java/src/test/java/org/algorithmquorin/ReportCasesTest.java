package org.algorithmquorin;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestFactory;

/** Quorin.report on the shared report cases, against the case file and quorin report --json. */
class ReportCasesTest {
    static final String[] FIELDS = {"sex", "age", "height_cm", "weight_kg", "impedance_ohm", "hydration_pct"};
    static final String[] OPTIONS = {"--sex", "--age", "--height", "--weight", "--impedance", "--hydration"};

    @SuppressWarnings("unchecked")
    @TestFactory
    Stream<DynamicTest> everySharedCase() throws Exception {
        Map<String, Object> file = (Map<String, Object>) Json.parse(
                Files.readString(ReferenceVectorsTest.property("quorin.reportCases"), StandardCharsets.UTF_8));
        List<Object> cases = (List<Object>) file.get("cases");
        assertFalse(cases.isEmpty());
        return cases.stream().map(c -> (Map<String, Object>) c)
                .map(c -> DynamicTest.dynamicTest((String) c.get("name"), () -> check(c)));
    }

    @SuppressWarnings("unchecked")
    static void check(Map<String, Object> c) throws Exception {
        Map<String, Object> input = (Map<String, Object>) c.get("input");
        String[] text = new String[FIELDS.length];
        List<String> command = new ArrayList<>(List.of(
                ReferenceVectorsTest.property("quorin.tool").toString(), "report", "--json"));
        for (int f = 0; f < FIELDS.length; f++) {
            text[f] = (String) input.get(FIELDS[f]);
            if (text[f] != null) {
                command.add(OPTIONS[f] + "=" + text[f]);
            }
        }
        if (Boolean.TRUE.equals(c.get("accepted"))) {
            Report report = Quorin.report(text[0], text[1], text[2], text[3], text[4], text[5]);
            assertEquals(run(command), report.json(), "the JSON of quorin report --json");
            Map<String, Object> figures = (Map<String, Object>) c.get("figures");
            assertEquals(List.copyOf(figures.keySet()), List.copyOf(report.figures().keySet()));
            for (Map.Entry<String, Object> figure : figures.entrySet()) {
                double expected = Double.parseDouble((String) figure.getValue());
                assertEquals(Double.doubleToRawLongBits(expected),
                        Double.doubleToRawLongBits(report.figure(figure.getKey())), figure.getKey());
            }
            Map<String, Object> notes = (Map<String, Object>) c.get("notes");
            assertEquals(notes.keySet(), report.marks().keySet(), "the marked figures");
        } else {
            ReportRefusedException refused = assertThrows(ReportRefusedException.class,
                    () -> Quorin.report(text[0], text[1], text[2], text[3], text[4], text[5]));
            List<String> expected = new ArrayList<>();
            for (Object r : (List<Object>) c.get("refusals")) {
                Map<String, Object> refusal = (Map<String, Object>) r;
                expected.add(refusal.get("field") + " " + refusal.get("reason"));
            }
            List<String> got = new ArrayList<>();
            for (ReportRefusedException.Refusal r : refused.refusals()) {
                got.add(r.field() + " " + r.reason());
                assertFalse(r.message().isEmpty());
            }
            assertEquals(expected, got);
        }
    }

    static String run(List<String> command) throws Exception {
        Process tool = new ProcessBuilder(command).redirectErrorStream(true).start();
        String out = new String(tool.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(tool.waitFor(60, TimeUnit.SECONDS));
        assertEquals(0, tool.exitValue(), out);
        return out;
    }

    @Test
    void typedInputs() {
        Report report = Quorin.report("male", 30, 175, 70.0, 500);
        assertEquals(1, report.sexCode());
        assertEquals(73.2, report.hydration());
        assertEquals(Quorin.getBFR(1, Quorin.getBMI(70.0, Quorin.getHeight(175)), 500, 30),
                report.figure("body_fat_rate"));
        assertEquals(1555.0, report.figure("bmr_kcal"));
        assertTrue(report.masses().keySet().stream().allMatch(k -> k.endsWith("_kg")));
        assertThrows(UnsupportedOperationException.class, () -> report.figures().put("bmi", 0.0));
        ReportRefusedException refused = assertThrows(ReportRefusedException.class,
                () -> Quorin.report("male", -1, 20, -1.0, 500, 0.0));
        assertEquals(List.of("age", "height_cm", "weight_kg", "hydration_pct"),
                refused.refusals().stream().map(ReportRefusedException.Refusal::field).toList());
        assertTrue(refused.getMessage().contains("heightCm"), refused.getMessage());
    }

    /** Text goes to the core as UTF-8, whatever it holds: a NUL, a character beyond the BMP. */
    @Test
    void anyTextReachesTheCoreAsItIs() {
        ReportRefusedException refused = assertThrows(ReportRefusedException.class,
                () -> Quorin.report("male", "3\u00000", "175", "70", "\ud83d\ude00", null));
        assertEquals(List.of("age", "impedance_ohm"),
                refused.refusals().stream().map(ReportRefusedException.Refusal::field).toList());
        String message = refused.refusals().get(1).message();
        assertTrue(message.contains("\ud83d\ude00"), message);
    }

    /** Eight threads at once, each many reports, all the same JSON. */
    @Test
    void eightThreadsAtOnce() throws Exception {
        String expected = Quorin.report("female", 45, 170, 95.25, 420, 70.5).json();
        java.util.concurrent.ExecutorService pool = java.util.concurrent.Executors.newFixedThreadPool(8);
        try {
            List<java.util.concurrent.Future<Boolean>> results = new ArrayList<>();
            for (int t = 0; t < 8; t++) {
                results.add(pool.submit(() -> {
                    for (int i = 0; i < 2000; i++) {
                        if (!expected.equals(Quorin.report("female", 45, 170, 95.25, 420, 70.5).json())) {
                            return false;
                        }
                    }
                    return true;
                }));
            }
            for (java.util.concurrent.Future<Boolean> result : results) {
                assertTrue(result.get());
            }
        } finally {
            pool.shutdownNow();
        }
    }
}
