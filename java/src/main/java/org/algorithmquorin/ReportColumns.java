package org.algorithmquorin;

import java.lang.reflect.Array;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The reports of many measurements given as columns, from
 * {@link Many#report}: by figure key a column of values (NaN in a refused
 * row) and a column of mark codes ({@link #markNames()} names each), which
 * rows were accepted, and each refused row with its refusals, as
 * {@link Quorin#report} lists them for that row alone.
 */
public final class ReportColumns {
    private final int length;
    private final boolean[] accepted;
    private final Map<String, double[]> figures;
    private final Map<String, byte[]> marks;
    private final List<RefusedRow> refused;

    /** A refused row: its index and why. */
    public static final class RefusedRow {
        private final int row;
        private final List<ReportRefusedException.Refusal> refusals;

        RefusedRow(int row, List<ReportRefusedException.Refusal> refusals) {
            this.row = row;
            this.refusals = refusals;
        }

        public int row() {
            return row;
        }

        public List<ReportRefusedException.Refusal> refusals() {
            return refusals;
        }

        @Override
        public String toString() {
            return "row " + row + ": " + refusals;
        }
    }

    private ReportColumns(int length) {
        this.length = length;
        this.accepted = new boolean[length];
        Map<String, double[]> f = new LinkedHashMap<>();
        Map<String, byte[]> m = new LinkedHashMap<>();
        for (String key : Report.figureKeys()) {
            f.put(key, new double[length]);
            m.put(key, new byte[length]);
        }
        this.figures = Collections.unmodifiableMap(f);
        this.marks = Collections.unmodifiableMap(m);
        this.refused = new ArrayList<>();
    }

    /** The number of rows. */
    public int length() {
        return length;
    }

    /** Whether each row got a report. */
    public boolean[] accepted() {
        return accepted;
    }

    /** By figure key, in report order, each row's value (NaN where refused). */
    public Map<String, double[]> figures() {
        return figures;
    }

    /** By figure key, each row's mark code (0: none); {@link #markNames()} names them. */
    public Map<String, byte[]> marks() {
        return marks;
    }

    /** The names of the mark codes: "" (none), "age_gate", "lower_bound", "upper_bound". */
    public List<String> markNames() {
        return Report.markNames();
    }

    /** The refused rows, in order. */
    public List<RefusedRow> refused() {
        return Collections.unmodifiableList(refused);
    }

    static final String[] NAMES = {"sex", "age", "heightCm", "weightKg", "impedance", "hydration"};

    /** Rows a native call. */
    static final int BLOCK = 4096;

    /** Each input a column (any array) or one value for every row; see {@link Many#report}. */
    static ReportColumns of(Object... inputs) {
        int length = -1;
        String from = null;
        for (int f = 0; f < inputs.length; f++) {
            if (isColumn(inputs[f])) {
                int n = Array.getLength(inputs[f]);
                if (from == null) {
                    length = n;
                    from = NAMES[f];
                } else if (n != length) {
                    throw new IllegalArgumentException("many.report: " + NAMES[f] + " has " + n + " rows, " + from
                            + " has " + length);
                }
            }
        }
        ReportColumns columns = new ReportColumns(length == -1 ? 1 : length);
        int n = columns.length;
        List<String> keys = Report.figureKeys();
        int figureCount = keys.size();

        // The values shared by every row, as Report.of takes them; the
        // columns' numbers a block at a time. A row with anything but a
        // number in a column (a text, null, a Boolean) is read on its own.
        int mask = 0;
        Object[] shared = new Object[inputs.length];
        for (int f = 0; f < inputs.length; f++) {
            if (isColumn(inputs[f])) {
                mask |= 1 << f;
            } else {
                shared[f] = inputs[f];
            }
        }
        int[] kinds = new int[Report.FIELDS];
        double[] numbers = new double[Report.FIELDS];
        byte[][] texts = new byte[Report.FIELDS][];
        Report.marshal(shared, kinds, numbers, texts);
        boolean[] alone = new boolean[n];
        int block = Math.min(BLOCK, n);
        double[] rows = new double[Report.FIELDS * block];
        double[] figures = new double[figureCount * block];
        byte[] marks = new byte[figureCount * block];
        boolean[] accepted = new boolean[block];
        for (int start = 0; start < n; start += block) {
            int count = Math.min(block, n - start);
            for (int f = 0; f < inputs.length; f++) {
                if ((mask >> f & 1) != 0) {
                    for (int i = 0; i < count; i++) {
                        Object value = Array.get(inputs[f], start + i);
                        if (value instanceof Number) {
                            rows[f * count + i] = ((Number) value).doubleValue();
                        } else {
                            rows[f * count + i] = 0;
                            alone[start + i] = true;
                        }
                    }
                }
            }
            int status;
            try {
                status = Report.runRows(count, mask, rows, kinds, numbers, texts, figures, marks, accepted);
            } catch (UnsatisfiedLinkError e) {
                // A library without the block (or without the report): every
                // row on its own, whose Report.of says what it lacks.
                java.util.Arrays.fill(alone, true);
                break;
            }
            if (status < 0) {
                throw new OutOfMemoryError("algorithm-quorin: the reports could not be returned");
            }
            for (int k = 0; k < figureCount; k++) {
                double[] figure = columns.figures.get(keys.get(k));
                byte[] mark = columns.marks.get(keys.get(k));
                for (int i = 0; i < count; i++) {
                    figure[start + i] = accepted[i] ? figures[k * count + i] : Double.NaN;
                    mark[start + i] = accepted[i] ? marks[k * count + i] : 0;
                }
            }
            System.arraycopy(accepted, 0, columns.accepted, start, count);
        }

        // The refused rows and those read on their own, through Report.of.
        List<String> markNames = Report.markNames();
        Object[] row = new Object[inputs.length];
        for (int i = 0; i < n; i++) {
            if (columns.accepted[i] && !alone[i]) {
                continue;
            }
            for (int f = 0; f < inputs.length; f++) {
                row[f] = isColumn(inputs[f]) ? Array.get(inputs[f], i) : inputs[f];
            }
            try {
                Report report = Report.of(row);
                columns.accepted[i] = true;
                for (String key : keys) {
                    columns.figures.get(key)[i] = report.figure(key);
                    String mark = report.marks().get(key);
                    columns.marks.get(key)[i] = (byte) (mark == null ? 0 : markNames.indexOf(mark));
                }
            } catch (ReportRefusedException e) {
                columns.accepted[i] = false;
                for (String key : keys) {
                    columns.figures.get(key)[i] = Double.NaN;
                    columns.marks.get(key)[i] = 0;
                }
                columns.refused.add(new RefusedRow(i, e.refusals()));
            }
        }
        return columns;
    }

    private static boolean isColumn(Object value) {
        return value != null && value.getClass().isArray();
    }
}
