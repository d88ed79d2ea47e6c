package org.algorithmquorin;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/**
 * Quorin.many against the reference vectors: each export over the columns
 * of all its vector lines (some 20,000, so several blocks and a partial
 * last one), every element bit for bit; the out form; the refusals.
 */
class ManyTest {
    static final boolean FOREIGN = Runtime.version().feature() >= 22;

    /** The vector calls of each export, in file order. */
    static Map<String, List<VectorFile.Call>> byExport() throws Exception {
        Map<String, List<VectorFile.Call>> calls = new LinkedHashMap<>();
        for (VectorFile.Call call : VectorFile.read(ReferenceVectorsTest.property("quorin.vectors")).calls) {
            calls.computeIfAbsent(call.text.split(" ")[0], k -> new ArrayList<>()).add(call);
        }
        return calls;
    }

    static Method scalar(String name) {
        return Arrays.stream(Quorin.class.getMethods()).filter(m -> m.getName().equals(name)).findFirst()
                .orElseThrow();
    }

    /** The arguments of the calls as one column per parameter (int[] or double[]). */
    static Object[] columns(Method scalar, List<VectorFile.Call> calls) {
        Class<?>[] types = scalar.getParameterTypes();
        Object[] columns = new Object[types.length];
        for (int k = 0; k < types.length; k++) {
            columns[k] = types[k] == int.class ? new int[calls.size()] : new double[calls.size()];
            for (int i = 0; i < calls.size(); i++) {
                java.lang.reflect.Array.set(columns[k], i, calls.get(i).arguments[k]);
            }
        }
        return columns;
    }

    static Method arrayForm(Method scalar, boolean withOut) throws NoSuchMethodException {
        Class<?>[] types = scalar.getParameterTypes();
        Class<?>[] arrays = new Class<?>[types.length + (withOut ? 1 : 0)];
        for (int k = 0; k < arrays.length; k++) {
            Class<?> type = k < types.length ? types[k] : scalar.getReturnType();
            arrays[k] = type == int.class ? int[].class : double[].class;
        }
        return Many.class.getMethod(scalar.getName(), arrays);
    }

    /** Every element of results against its call's expected bits, as ReferenceVectorsTest compares. */
    static void assertBits(List<VectorFile.Call> calls, Object results, String what) {
        List<String> failures = new ArrayList<>();
        for (int i = 0; i < calls.size(); i++) {
            VectorFile.Call call = calls.get(i);
            long got = results instanceof int[] ? ((int[]) results)[i]
                    : Double.doubleToRawLongBits(((double[]) results)[i]);
            boolean bothNaN = results instanceof double[] && Double.isNaN(((double[]) results)[i])
                    && Double.isNaN(Double.longBitsToDouble(call.expected));
            if (got != call.expected && !bothNaN) {
                failures.add("line " + call.line + ": " + call.text + ", got " + Long.toHexString(got));
            }
        }
        ReferenceVectorsTest.assertNoFailure(failures, calls.size());
        assertTrue(calls.size() > 2 * Many.BLOCK, what + ": the vectors make more than two blocks");
    }

    @Test
    void everyExportOverItsVectors() throws Exception {
        Map<String, List<VectorFile.Call>> calls = byExport();
        assertEquals(ReferenceVectorsTest.exports(), new java.util.TreeSet<>(calls.keySet()));
        for (Map.Entry<String, List<VectorFile.Call>> export : calls.entrySet()) {
            Method scalar = scalar(export.getKey());
            Object[] columns = columns(scalar, export.getValue());
            assertBits(export.getValue(), arrayForm(scalar, false).invoke(Quorin.many, columns), export.getKey());

            // Into out, which held other numbers, and which is returned.
            Object out = scalar.getReturnType() == int.class ? new int[export.getValue().size()]
                    : new double[export.getValue().size()];
            if (out instanceof int[]) {
                Arrays.fill((int[]) out, 0x5a5a5a5a);
            } else {
                Arrays.fill((double[]) out, -1.5);
            }
            Object[] withOut = Arrays.copyOf(columns, columns.length + 1);
            withOut[columns.length] = out;
            assertSame(out, arrayForm(scalar, true).invoke(Quorin.many, withOut));
            assertBits(export.getValue(), out, export.getKey() + " into out");
        }
    }

    /** out as one of the arguments: each element is read before it is written. */
    @Test
    void outMayBeAnArgument() {
        int n = 3 * Many.BLOCK + 7;
        int[] sex = new int[n];
        int[] age = new int[n];
        double[] fat = new double[n];
        for (int i = 0; i < n; i++) {
            sex[i] = 1 + i % 3;
            age[i] = i % 90;
            fat[i] = 5.0 + i % 451 / 10.0;
        }
        double[] expected = new double[n];
        for (int i = 0; i < n; i++) {
            expected[i] = Quorin.getSFR(sex[i], age[i], fat[i]);
        }
        assertSame(fat, Quorin.many.getSFR(sex, age, fat, fat));
        assertArrayEquals(expected, fat);
    }

    @Test
    void emptyArraysGiveAnEmptyResult() {
        assertEquals(0, Quorin.many.getBMR(new int[0], new double[0], new double[0], new int[0], new int[0]).length);
        assertEquals(0, Quorin.many.getHeight(new int[0]).length);
    }

    @Test
    void arraysOfOtherLengthsAreRefusedByName() {
        int[] four = new int[4];
        double[] fourD = new double[4];
        Object[][] cases = {
            {(Runnable) () -> Quorin.many.getBFR(new int[10000], new double[9999], new int[10000], new int[10000]),
                "many.getBFR: bmi has 9999 elements, sex has 10000"},
            {(Runnable) () -> Quorin.many.getBFR(four, fourD, four, new int[5]),
                "many.getBFR: age has 5 elements, sex has 4"},
            {(Runnable) () -> Quorin.many.getBFR(four, fourD, four, four, new double[3]),
                "many.getBFR: out has 3 elements, sex has 4"},
            {(Runnable) () -> Quorin.many.getUVI(four, fourD, fourD, four, four, new int[0]),
                "many.getUVI: out has 0 elements, sex has 4"},
        };
        for (Object[] c : cases) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, ((Runnable) c[0])::run);
            assertEquals(c[1], e.getMessage());
        }
        NullPointerException e = assertThrows(NullPointerException.class,
                () -> Quorin.many.getBFR(four, fourD, null, four));
        assertEquals("many.getBFR: impedance is null", e.getMessage());
    }

    /** Java 22 and later run the jar's versions/22 classes, the Foreign Function & Memory API; older ones JNI. */
    @Test
    void thisJavaRunsItsClasses() throws Exception {
        assertEquals(!FOREIGN, Modifier.isNative(scalar("getBFR").getModifiers()), "Quorin.getBFR native on "
                + Runtime.version());
        boolean segments = Arrays.stream(Many.class.getMethods())
                .anyMatch(m -> m.getParameterTypes().length > 0
                        && m.getParameterTypes()[0].getName().equals("java.lang.foreign.MemorySegment"));
        assertEquals(FOREIGN, segments, "Many has memory-segment forms on " + Runtime.version());
    }

    /**
     * Java 22 and later: the memory-segment forms over native and heap
     * segments give the array form's bits; segments of other sizes, a
     * misaligned one and a read-only out are refused by name. (Through
     * reflection: these tests are compiled for Java 17.)
     */
    @Test
    void memorySegments() throws Throwable {
        if (!FOREIGN) {
            return;
        }
        Map<String, List<VectorFile.Call>> calls = byExport();
        Class<?> segment = Class.forName("java.lang.foreign.MemorySegment");
        Class<?> arena = Class.forName("java.lang.foreign.Arena");
        Method ofArrayInt = segment.getMethod("ofArray", int[].class);
        Method ofArrayDouble = segment.getMethod("ofArray", double[].class);
        Method copyFrom = segment.getMethod("copyFrom", segment);
        Method byteSize = segment.getMethod("byteSize");
        Method asSlice = segment.getMethod("asSlice", long.class);
        Method asReadOnly = segment.getMethod("asReadOnly");
        Method allocate = arena.getMethod("allocate", long.class, long.class);
        // Each with its first two parameters' names.
        Map<String, String[]> tried = Map.of("getBFR", new String[] {"sex", "bmi"},
                "getBMR", new String[] {"sex", "weight"}, "getPP", new String[] {"percentA", "percentB"});
        for (String name : tried.keySet()) {
            Method scalar = scalar(name);
            Object[] columns = columns(scalar, calls.get(name));
            int n = calls.get(name).size();
            boolean intResult = scalar.getReturnType() == int.class;
            Class<?>[] types = new Class<?>[columns.length + 1];
            Arrays.fill(types, segment);
            Method form = Many.class.getMethod(name, types);
            try (AutoCloseable confined = (AutoCloseable) arena.getMethod("ofConfined").invoke(null)) {
                for (boolean heap : new boolean[] {true, false}) {
                    Object[] arguments = new Object[columns.length + 1];
                    for (int k = 0; k < columns.length; k++) {
                        Object onHeap = columns[k] instanceof int[] ? ofArrayInt.invoke(null, columns[k])
                                : ofArrayDouble.invoke(null, columns[k]);
                        if (heap) {
                            arguments[k] = onHeap;
                        } else {
                            arguments[k] = allocate.invoke(confined, byteSize.invoke(onHeap), 8L);
                            copyFrom.invoke(arguments[k], onHeap);
                        }
                    }
                    Object results = intResult ? new int[n] : new double[n];
                    Object resultsOnHeap = intResult ? ofArrayInt.invoke(null, results)
                            : ofArrayDouble.invoke(null, results);
                    Object out = heap ? resultsOnHeap
                            : allocate.invoke(confined, byteSize.invoke(resultsOnHeap), 8L);
                    arguments[columns.length] = out;
                    assertSame(out, form.invoke(Quorin.many, arguments));
                    if (!heap) {
                        copyFrom.invoke(resultsOnHeap, out);
                    }
                    assertBits(calls.get(name), results, name + (heap ? " over heap segments" : " over native ones"));

                    // A segment of another size, a misaligned one, a read-only out.
                    Object[] shorter = arguments.clone();
                    shorter[1] = asSlice.invoke(arguments[1], 8L);
                    assertRefused(form, shorter, name + ": " + tried.get(name)[1] + " has " + (n - 1)
                            + " elements, " + tried.get(name)[0] + " has " + n);
                    Object[] readOnly = arguments.clone();
                    readOnly[columns.length] = asReadOnly.invoke(out);
                    assertRefused(form, readOnly, name + ": out is read-only");
                }
            }
        }
        Object bytes = segment.getMethod("ofArray", byte[].class).invoke(null, (Object) new byte[64]);
        Object odd = segment.getMethod("asSlice", long.class, long.class).invoke(bytes, 1L, 8L);
        Object[] arguments = {odd, odd, odd, odd, odd};
        Class<?>[] types = new Class<?>[5];
        Arrays.fill(types, segment);
        assertRefused(Many.class.getMethod("getBFR", types), arguments, "getBFR: sex is not aligned to 4 bytes");
    }

    static void assertRefused(Method form, Object[] arguments, String message) throws IllegalAccessException {
        try {
            form.invoke(Quorin.many, arguments);
        } catch (InvocationTargetException e) {
            assertTrue(e.getCause() instanceof IllegalArgumentException, e.getCause().toString());
            assertEquals("many." + message, e.getCause().getMessage());
            return;
        }
        throw new AssertionError("not refused: many." + message);
    }
}
