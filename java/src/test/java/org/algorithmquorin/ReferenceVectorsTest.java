package org.algorithmquorin;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

/** Quorin against the reference vectors and the worked values, bit for bit. */
class ReferenceVectorsTest {
    static Path property(String name) {
        String value = System.getProperty(name);
        assertTrue(value != null && !value.isEmpty(), "system property " + name + " is not set");
        return Path.of(value);
    }

    /** The exports as Quorin has them: its public static methods but the report. */
    static Set<String> exports() {
        return java.util.Arrays.stream(Quorin.class.getDeclaredMethods())
                .filter(m -> java.lang.reflect.Modifier.isPublic(m.getModifiers())
                        && java.lang.reflect.Modifier.isStatic(m.getModifiers()) && !m.getName().equals("report"))
                .map(java.lang.reflect.Method::getName)
                .collect(Collectors.toCollection(TreeSet::new));
    }

    static void assertNoFailure(List<String> failures, int calls) {
        assertTrue(failures.isEmpty(), failures.size() + " of " + calls + " calls differ, first ones:\n"
                + String.join("\n", failures.subList(0, Math.min(20, failures.size()))));
    }

    @Test
    void everyReferenceVector() throws Exception {
        VectorFile vectors = VectorFile.read(property("quorin.vectors"));
        assertEquals(exports(), vectors.perExport.keySet(), "the vectors call every function of Quorin");
        assertEquals(0, vectors.notExports, "every line of the vector file calls a method of Quorin");
        assertNoFailure(vectors.failures(0, vectors.calls.size()), vectors.calls.size());
    }

    @Test
    void everyWorkedValue() throws Exception {
        VectorFile worked = VectorFile.read(property("quorin.workedValues"));
        assertEquals(exports(), worked.perExport.keySet(), "the worked values call every function of Quorin");
        assertNoFailure(worked.failures(0, worked.calls.size()), worked.calls.size());
    }

    /** Eight threads, each through the whole file from its own starting point. */
    @Test
    void eightThreadsAtOnce() throws Exception {
        VectorFile vectors = VectorFile.read(property("quorin.vectors"));
        int n = vectors.calls.size();
        int threads = 8;
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            List<Future<List<String>>> results = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                int start = t * (n / threads);
                results.add(pool.submit(() -> {
                    List<String> failures = new ArrayList<>(vectors.failures(start, n));
                    failures.addAll(vectors.failures(0, start));
                    return failures;
                }));
            }
            List<String> failures = new ArrayList<>();
            for (Future<List<String>> result : results) {
                failures.addAll(result.get());
            }
            assertNoFailure(failures, n * threads);
        } finally {
            pool.shutdownNow();
        }
    }
}
