package org.algorithmquorin;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/** Quorin.many.report: each row as Quorin.report gives it for that row alone. */
class ManyReportTest {
    /** Row i of columns against the scalar report of the same values. */
    static void assertRow(ReportColumns columns, int i, Object[] values) {
        List<ReportColumns.RefusedRow> refused = new ArrayList<>();
        for (ReportColumns.RefusedRow r : columns.refused()) {
            if (r.row() == i) {
                refused.add(r);
            }
        }
        try {
            Report report = Report.of(values);
            assertTrue(columns.accepted()[i], "row " + i + " accepted");
            assertTrue(refused.isEmpty(), "row " + i + " is not among the refused");
            for (Map.Entry<String, Double> figure : report.figures().entrySet()) {
                assertEquals(Double.doubleToRawLongBits(figure.getValue()),
                        Double.doubleToRawLongBits(columns.figures().get(figure.getKey())[i]),
                        "row " + i + ", " + figure.getKey());
                String mark = report.marks().getOrDefault(figure.getKey(), "");
                assertEquals(mark, columns.markNames().get(columns.marks().get(figure.getKey())[i]),
                        "row " + i + ", the mark of " + figure.getKey());
            }
        } catch (ReportRefusedException e) {
            assertTrue(!columns.accepted()[i], "row " + i + " refused");
            assertEquals(1, refused.size(), "row " + i + " is among the refused once");
            assertEquals(e.refusals(), refused.get(0).refusals(), "row " + i + "'s refusals");
            for (double[] figure : columns.figures().values()) {
                assertTrue(Double.isNaN(figure[i]), "row " + i + "'s figures are NaN");
            }
        }
    }

    /** Every shared report case as a row of Object[] columns, accepted and refused ones mixed. */
    @Test
    void everySharedCaseAsARow() throws Exception {
        List<Map<String, Object>> cases = ReportCasesTest.cases();
        Object[][] columns = new Object[6][cases.size()];
        for (int i = 0; i < cases.size(); i++) {
            Object[] values = ReportCasesTest.values(cases.get(i));
            for (int f = 0; f < 6; f++) {
                columns[f][i] = values[f];
            }
        }
        ReportColumns result = Quorin.many.report(columns[0], columns[1], columns[2], columns[3], columns[4],
                columns[5]);
        assertEquals(cases.size(), result.length());
        assertTrue(!result.refused().isEmpty() && result.refused().size() < cases.size(), "both kinds among the cases");
        for (int i = 0; i < cases.size(); i++) {
            assertRow(result, i, ReportCasesTest.values(cases.get(i)));
        }
    }

    /** Typed columns beside values for every row; no column at all is one row. */
    @Test
    void columnsAndValuesForEveryRow() {
        int[] ages = {30, 12, 45, 200};
        double[] weights = {70.0, 40.5, 95.25, 80.0};
        ReportColumns result = Quorin.many.report("female", ages, 170, weights, new int[] {500, 600, 420, 500}, null);
        assertEquals(4, result.length());
        for (int i = 0; i < 4; i++) {
            assertRow(result, i, new Object[] {"female", ages[i], 170, weights[i], new int[] {500, 600, 420, 500}[i],
                null});
        }
        assertEquals(List.of(3), result.refused().stream().map(ReportColumns.RefusedRow::row).collect(
                java.util.stream.Collectors.toList()), "the age of 200 is refused");

        ReportColumns one = Quorin.many.report("m", 40, 180, 80.0, 480, 73.2);
        assertEquals(1, one.length());
        assertRow(one, 0, new Object[] {"m", 40, 180, 80.0, 480, 73.2});
        assertArrayEquals(new boolean[] {true}, one.accepted());
    }

    /** Numeric columns over several blocks and a part of one, accepted and refused rows mixed. */
    @Test
    void numericColumnsOverSeveralBlocks() {
        int n = 2 * ReportColumns.BLOCK + 5;
        int[] sex = new int[n];
        double[] age = new double[n];
        int[] heightCm = new int[n];
        double[] weight = new double[n];
        long[] impedance = new long[n];
        for (int i = 0; i < n; i++) {
            sex[i] = 1 + i % 2;
            age[i] = i % 97 == 0 ? 30.5 : 5 + i % 90;      // not whole, now and then
            heightCm[i] = 120 + i % 90;
            weight[i] = i % 101 == 0 ? Double.NaN : 20.0 + i % 150;
            impedance[i] = 200 + i % 700;
        }
        ReportColumns result = Quorin.many.report(sex, age, heightCm, weight, impedance, 73.2);
        assertEquals(n, result.length());
        for (int i = 0; i < n; i++) {
            assertRow(result, i, new Object[] {sex[i], age[i], heightCm[i], weight[i], impedance[i], 73.2});
        }
        assertTrue(result.refused().size() > 100 && result.refused().size() < n / 2, result.refused().size()
                + " refused rows");
    }

    @Test
    void columnsOfOtherLengthsAreRefusedByName() {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> Quorin.many.report(new String[4], new int[3], 170, 70.0, 500, null));
        assertEquals("many.report: age has 3 rows, sex has 4", e.getMessage());
    }
}
