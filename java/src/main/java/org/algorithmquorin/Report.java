package org.algorithmquorin;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The report of one measurement, as {@code quorin report} gives it: every
 * figure at full precision (the masses among them), the marks of the
 * figures that sit at an age gate or on a bound, and the same JSON text.
 * Computed by the library's report core; immutable.
 */
public final class Report {
    // The report core's C face has the same numbers (quorin_report.h): the
    // JNI glue is compiled against these lines and will not build if one of
    // them differs from it (java/jni/CMakeLists.txt reads them).
    static final int FIELDS = 6;
    static final int FIGURES_MAX = 64;
    static final int KIND_ABSENT = 0;
    static final int KIND_NUMBER = 1;
    static final int KIND_TEXT = 2;
    static final int KIND_BOOLEAN = 3;

    /** The report core's names of the figures and marks, read once. */
    private static final class Names {
        static final List<String> FIGURES;
        static final List<String> MARKS;

        static {
            String[] lines = describe().split("\n");
            FIGURES = List.of(lines[0].split("\t"));
            List<String> marks = new ArrayList<>();
            marks.add("");
            marks.addAll(List.of(lines[1].split("\t")));
            MARKS = List.copyOf(marks);
        }
    }

    /** The figures' keys, in report order. */
    static List<String> figureKeys() {
        return Names.FIGURES;
    }

    /** The marks' names by code: "" (0, none), then the core's. */
    static List<String> markNames() {
        return Names.MARKS;
    }

    private final int sexCode;
    private final int age;
    private final int heightCm;
    private final double weightKg;
    private final int impedance;
    private final double hydration;
    private final Map<String, Double> figures;
    private final Map<String, String> marks;
    private final String json;

    private Report(double[] inputs, double[] figureValues, int[] markCodes, String json) {
        this.sexCode = (int) inputs[0];
        this.age = (int) inputs[1];
        this.heightCm = (int) inputs[2];
        this.weightKg = inputs[3];
        this.impedance = (int) inputs[4];
        this.hydration = inputs[5];
        Map<String, Double> f = new LinkedHashMap<>();
        Map<String, String> m = new LinkedHashMap<>();
        for (int i = 0; i < Names.FIGURES.size(); i++) {
            f.put(Names.FIGURES.get(i), figureValues[i]);
            if (markCodes[i] != 0) {
                m.put(Names.FIGURES.get(i), Names.MARKS.get(markCodes[i]));
            }
        }
        this.figures = Collections.unmodifiableMap(f);
        this.marks = Collections.unmodifiableMap(m);
        this.json = json;
    }

    /** The sex code as read: 1 male, 2 female. */
    public int sexCode() {
        return sexCode;
    }

    public int age() {
        return age;
    }

    public int heightCm() {
        return heightCm;
    }

    public double weightKg() {
        return weightKg;
    }

    public int impedance() {
        return impedance;
    }

    /** The hydration of lean tissue used, in per cent (73.2 when none was given). */
    public double hydration() {
        return hydration;
    }

    /** Every figure by key, in report order; the three int figures are whole. */
    public Map<String, Double> figures() {
        return figures;
    }

    /** The figure of that key, as the JSON names it (body_fat_rate, bmr_kcal, ...). */
    public double figure(String key) {
        Double value = figures.get(key);
        if (value == null) {
            throw new IllegalArgumentException("no figure " + key + "; the figures are " + figures.keySet());
        }
        return value;
    }

    /** The masses in kg (the figures whose key ends in _kg), in report order. */
    public Map<String, Double> masses() {
        Map<String, Double> m = new LinkedHashMap<>();
        figures.forEach((key, value) -> {
            if (key.endsWith("_kg")) {
                m.put(key, value);
            }
        });
        return Collections.unmodifiableMap(m);
    }

    /** The marked figures: key to "age_gate", "lower_bound" or "upper_bound". */
    public Map<String, String> marks() {
        return marks;
    }

    /** The report as {@code quorin report --json} prints it. */
    public String json() {
        return json;
    }

    @Override
    public String toString() {
        return json;
    }

    /**
     * Two reports are equal when they are of the same inputs as read, with
     * every figure of the same bits and the same marks: when their JSON is
     * the same text.
     */
    @Override
    public boolean equals(Object other) {
        return other instanceof Report && json.equals(((Report) other).json)
                && figures.equals(((Report) other).figures);
    }

    @Override
    public int hashCode() {
        return json.hashCode();
    }

    /**
     * Each input as the Java value it is, for the report core to accept or
     * refuse: a number (Integer, Double, any Number), a text (String), a
     * Boolean (which the core refuses as a boolean), or null for absent.
     */
    static Report of(Object... values) {
        int[] kinds = new int[FIELDS];
        double[] numbers = new double[FIELDS];
        byte[][] texts = new byte[FIELDS][];
        marshal(values, kinds, numbers, texts);
        double[] figureValues = new double[FIGURES_MAX];
        int[] markCodes = new int[FIGURES_MAX];
        double[] inputs = new double[FIELDS];
        byte[][] answer = new byte[1][];
        int status;
        try {
            status = run(kinds, numbers, texts, figureValues, markCodes, inputs, answer);
        } catch (UnsatisfiedLinkError e) {
            UnsupportedOperationException unsupported = new UnsupportedOperationException(
                    "the native library " + NativeLibrary.loadedFrom() + " has no report: " + e.getMessage());
            unsupported.initCause(e);
            throw unsupported;
        }
        if (status < 0) {
            throw new OutOfMemoryError("algorithm-quorin: the report could not be returned");
        }
        if (status == 0) {
            List<ReportRefusedException.Refusal> refusals = new ArrayList<>();
            for (String line : new String(answer[0], StandardCharsets.UTF_8).split("\n")) {
                String[] parts = line.split("\t", 3);
                refusals.add(new ReportRefusedException.Refusal(parts[0], parts[1], parts[2]));
            }
            throw new ReportRefusedException(refusals);
        }
        return new Report(inputs, figureValues, markCodes, new String(answer[0], StandardCharsets.UTF_8));
    }

    /** Each input's kind, number and text, as the core takes them (see {@link #of}). */
    static void marshal(Object[] values, int[] kinds, double[] numbers, byte[][] texts) {
        for (int f = 0; f < FIELDS; f++) {
            Object v = values[f];
            if (v instanceof String) {
                kinds[f] = KIND_TEXT;
                texts[f] = bytes((String) v);
            } else if (v instanceof Boolean) {
                kinds[f] = KIND_BOOLEAN;
                numbers[f] = (Boolean) v ? 1 : 0;
            } else if (v instanceof Number) {
                kinds[f] = KIND_NUMBER;
                numbers[f] = ((Number) v).doubleValue();
            } else if (v != null) {
                kinds[f] = KIND_TEXT;
                texts[f] = bytes(v.toString());
            }
        }
    }

    /**
     * A text's bytes as the core reads them: UTF-8, and a lone surrogate
     * (which has no UTF-8) as the three bytes of its own code point, for
     * the core to refuse as no text rather than to read a '?' in its place.
     */
    static byte[] bytes(String text) {
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream(text.length() + 8);
        for (int i = 0; i < text.length(); ) {
            int c = text.codePointAt(i);
            i += Character.charCount(c);
            if (c < 0x80) {
                out.write(c);
            } else if (c < 0x800) {
                out.write(0xC0 | c >> 6);
                out.write(0x80 | c & 0x3F);
            } else if (c < 0x10000) {
                out.write(0xE0 | c >> 12);
                out.write(0x80 | c >> 6 & 0x3F);
                out.write(0x80 | c & 0x3F);
            } else {
                out.write(0xF0 | c >> 18);
                out.write(0x80 | c >> 12 & 0x3F);
                out.write(0x80 | c >> 6 & 0x3F);
                out.write(0x80 | c & 0x3F);
            }
        }
        return out.toByteArray();
    }

    private static native String describe();

    /**
     * The reports of count rows at once (ReportColumns' block): the shared
     * inputs as run takes them, and for each field whose bit is set in
     * columns, row i's number at numbers[field * count + i]. Fills, for an
     * accepted row, figures[k * count + i] and marks[k * count + i], and
     * accepted[i]; returns -1 when the JVM threw (out of memory), else 0.
     */
    static native int runRows(int count, int columns, double[] rows, int[] kinds, double[] numbers, byte[][] texts,
            double[] figures, byte[] marks, boolean[] accepted);

    private static native int run(int[] kinds, double[] numbers, byte[][] texts, double[] figures, int[] marks,
            double[] inputs, byte[][] answer);

    static {
        NativeLibrary.load();
    }
}
