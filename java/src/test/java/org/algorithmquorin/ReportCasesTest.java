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
    static List<Map<String, Object>> cases() throws Exception {
        Map<String, Object> file = (Map<String, Object>) Json.parse(
                Files.readString(ReferenceVectorsTest.property("quorin.reportCases"), StandardCharsets.UTF_8));
        List<Map<String, Object>> cases = new ArrayList<>();
        for (Object c : (List<Object>) file.get("cases")) {
            cases.add((Map<String, Object>) c);
        }
        assertFalse(cases.isEmpty());
        return cases;
    }

    @TestFactory
    Stream<DynamicTest> everySharedCase() throws Exception {
        return cases().stream().map(c -> DynamicTest.dynamicTest((String) c.get("name"), () -> check(c)));
    }

    /**
     * A case's value as the Java type it stands for: a text as a String (a
     * lone surrogate kept, for Report to pass on as its bytes), {"number":
     * text} as an Integer where it is a whole int, else a Double (NaN for
     * "nan"), {"boolean": b} as a Boolean.
     */
    @SuppressWarnings("unchecked")
    static Object value(Object v) {
        if (!(v instanceof Map)) {
            return v;
        }
        Map<String, Object> typed = (Map<String, Object>) v;
        if (typed.containsKey("boolean")) {
            return (Boolean) typed.get("boolean");
        }
        String number = (String) typed.get("number");
        if (number.equals("nan")) {
            return Double.NaN;
        }
        if (number.matches("-?[0-9]{1,9}")) {
            return Integer.valueOf(number);
        }
        return Double.valueOf(number);
    }

    @SuppressWarnings("unchecked")
    static Object[] values(Map<String, Object> c) {
        Map<String, Object> input = (Map<String, Object>) c.get("input");
        Object[] values = new Object[FIELDS.length];
        for (int f = 0; f < FIELDS.length; f++) {
            values[f] = value(input.get(FIELDS[f]));
        }
        return values;
    }

    @SuppressWarnings("unchecked")
    static void check(Map<String, Object> c) throws Exception {
        Object[] values = values(c);
        if (Boolean.TRUE.equals(c.get("accepted"))) {
            List<String> command = new ArrayList<>(List.of(
                    ReferenceVectorsTest.property("quorin.tool").toString(), "report", "--json"));
            for (int f = 0; f < FIELDS.length; f++) {
                if (values[f] != null) {
                    command.add(OPTIONS[f] + "=" + values[f]);
                }
            }
            Report report = Report.of(values);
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
            assertEquals(report, Report.of(values));
            assertEquals(report.hashCode(), Report.of(values).hashCode());
        } else {
            ReportRefusedException refused = assertThrows(ReportRefusedException.class, () -> Report.of(values));
            List<String> expected = new ArrayList<>();
            List<Object> refusals = (List<Object>) c.get("refusals");
            for (Object r : refusals) {
                Map<String, Object> refusal = (Map<String, Object>) r;
                expected.add(refusal.get("field") + " " + refusal.get("reason"));
            }
            List<String> got = new ArrayList<>();
            for (ReportRefusedException.Refusal r : refused.refusals()) {
                got.add(r.field() + " " + r.reason());
                assertFalse(r.message().isEmpty());
            }
            assertEquals(expected, got);
            for (int i = 0; i < refusals.size(); i++) {
                Object end = ((Map<String, Object>) refusals.get(i)).get("message_end");
                if (end != null) {
                    String message = refused.refusals().get(i).message();
                    assertTrue(message.endsWith((String) end), message);
                }
            }
        }
    }

    /** One line per case of what Quorin gives: the JSON, or every refusal with its message. */
    static String outcomes() throws Exception {
        StringBuilder out = new StringBuilder();
        for (Map<String, Object> c : cases()) {
            out.append(c.get("name")).append(": ");
            try {
                out.append(Report.of(values(c)).json());
            } catch (ReportRefusedException e) {
                out.append(e.refusals());
            }
            out.append('\n');
        }
        return out.toString();
    }

    /** Prints outcomes(), for the JVM of decimalCommaLocale. */
    public static void main(String[] args) throws Exception {
        System.out.write(outcomes().getBytes(StandardCharsets.UTF_8));
        System.out.flush();
    }

    /**
     * The same outcomes in a JVM of a decimal-comma locale (German, as Java
     * and as the C library's LC_ALL see it): nothing of the report depends
     * on the locale.
     */
    @Test
    void decimalCommaLocale(@org.junit.jupiter.api.io.TempDir java.nio.file.Path folder) throws Exception {
        List<String> command = new ArrayList<>(List.of(
                java.nio.file.Path.of(System.getProperty("java.home"), "bin", "java").toString()));
        for (String option : java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            if (option.startsWith("--enable-native-access") || option.startsWith("--illegal-native-access")) {
                command.add(option);
            }
        }
        command.addAll(List.of("-Duser.language=de", "-Duser.country=DE",
                "-Dquorin.reportCases=" + ReferenceVectorsTest.property("quorin.reportCases"),
                "-cp", System.getProperty("java.class.path"), ReportCasesTest.class.getName()));
        ProcessBuilder builder = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT);
        builder.environment().put("LC_ALL", "de_DE.UTF-8");
        if (!localeInstalled("de_DE.utf8")) {
            // Generated here where the system has none (Debian's locales package has the sources).
            Process localedef = new ProcessBuilder("localedef", "-i", "de_DE", "-f", "UTF-8",
                    folder.resolve("de_DE.UTF-8").toString()).redirectErrorStream(true).start();
            String said = new String(localedef.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
            assertTrue(localedef.waitFor(120, TimeUnit.SECONDS));
            assertTrue(java.nio.file.Files.isDirectory(folder.resolve("de_DE.UTF-8")), said);
            builder.environment().put("LOCPATH", folder.toString());
        }
        Process child = builder.start();
        String got = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertTrue(child.waitFor(60, TimeUnit.SECONDS));
        assertEquals(0, child.exitValue());
        assertEquals(outcomes(), got);
        assertEquals(String.format(java.util.Locale.GERMANY, "%.1f", 70.5), "70,5", "a decimal-comma locale");
    }

    static boolean localeInstalled(String name) throws Exception {
        Process locale = new ProcessBuilder("locale", "-a").redirectErrorStream(true).start();
        String all = new String(locale.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        locale.waitFor(60, TimeUnit.SECONDS);
        return List.of(all.split("\n")).contains(name);
    }

    /** A refused report's exception keeps its refusals through serialization. */
    @Test
    void refusalsSurviveSerialization() throws Exception {
        ReportRefusedException refused = assertThrows(ReportRefusedException.class,
                () -> Quorin.report("male", -1, 20, 70.0, 500));
        java.io.ByteArrayOutputStream bytes = new java.io.ByteArrayOutputStream();
        try (java.io.ObjectOutputStream out = new java.io.ObjectOutputStream(bytes)) {
            out.writeObject(refused);
        }
        try (java.io.ObjectInputStream in = new java.io.ObjectInputStream(
                new java.io.ByteArrayInputStream(bytes.toByteArray()))) {
            ReportRefusedException back = (ReportRefusedException) in.readObject();
            assertEquals(refused.refusals(), back.refusals());
            assertEquals(refused.getMessage(), back.getMessage());
            assertThrows(UnsupportedOperationException.class, () -> back.refusals().clear());
        }
    }

    /** Reports are equal when every figure has the same bits, and only then. */
    @Test
    void equalReports() {
        Report a = Quorin.report("female", 45, 170, 95.25, 420, 70.5);
        assertEquals(a, Quorin.report("f", "45", "170", "95.25", "420", "70.5"));
        assertEquals(a.hashCode(), Quorin.report("f", "45", "170", "95.25", "420", "70.5").hashCode());
        assertFalse(a.equals(Quorin.report("female", 45, 170, Math.nextUp(95.25), 420, 70.5)));
        assertFalse(a.equals(a.json()));
    }

    /** A lone surrogate reaches the core as its own three bytes, never as a '?' it would read past. */
    @Test
    void aLoneSurrogateIsItsBytes() {
        assertEquals(List.of((byte) '7', (byte) 0xED, (byte) 0xA0, (byte) 0x80, (byte) '0'),
                toList(Report.bytes("7\ud8000")));
        assertEquals(List.of((byte) 0xF0, (byte) 0x9F, (byte) 0x98, (byte) 0x80), toList(Report.bytes("\ud83d\ude00")));
        assertEquals(List.of((byte) 0xED, (byte) 0xB8, (byte) 0x80), toList(Report.bytes("\ude00")));
    }

    static List<Byte> toList(byte[] bytes) {
        List<Byte> list = new ArrayList<>();
        for (byte b : bytes) {
            list.add(b);
        }
        return list;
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
