package org.algorithmquorin;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.net.URLClassLoader;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.concurrent.TimeUnit;
import org.openjdk.jmh.annotations.Benchmark;
import org.openjdk.jmh.annotations.BenchmarkMode;
import org.openjdk.jmh.annotations.Mode;
import org.openjdk.jmh.annotations.OperationsPerInvocation;
import org.openjdk.jmh.annotations.OutputTimeUnit;
import org.openjdk.jmh.annotations.Param;
import org.openjdk.jmh.annotations.Scope;
import org.openjdk.jmh.annotations.Setup;
import org.openjdk.jmh.annotations.State;
import org.openjdk.jmh.infra.BenchmarkParams;

/**
 * One whole measurement, the thirteen calls in the order an app makes them,
 * each result passed on, per measurement:
 *
 * <ul>
 *   <li>plainJava: the same formulas written in plain Java;</li>
 *   <li>jni: through JNI, the jar's base classes (Java 17 to 21, Android);</li>
 *   <li>ffm: through the Foreign Function &amp; Memory API, the jar's Java
 *       22 classes (on Java 22 and later only);</li>
 *   <li>manyPerRow: the chain over a population of {@link Rows#rows}
 *       people as thirteen calls of Quorin.many, per person;</li>
 *   <li>nativeChainPerRow: the same chain in C against the shared library,
 *       one JNI call for all the people, per person.</li>
 * </ul>
 *
 * The populations of the last two: 1024 people, whose columns (some 140
 * KB) stay in a processor's level-2 cache, and 4096 (some 560 KB), whose
 * columns may not.
 *
 * The class path starts with the jar, so Quorin is what an application of
 * this Java gets; the base classes come from a class loader of their own
 * over the jar's classes folder (not multi-release). Before anything is
 * timed, the plain-Java copy must give the reference vectors bit for bit,
 * and the path timed the native chain's bits for every person.
 */
@State(Scope.Thread)
@BenchmarkMode(Mode.AverageTime)
@OutputTimeUnit(TimeUnit.NANOSECONDS)
public class ChainBenchmark {
    static final int POPULATION = 1024;  // a power of two

    final int[] sex = new int[POPULATION];
    final int[] age = new int[POPULATION];
    final int[] heightCm = new int[POPULATION];
    final double[] weight = new double[POPULATION];
    final int[] impedance = new int[POPULATION];
    int next;

    @Setup
    public void setUp(BenchmarkParams params) throws Exception {
        Random random = new Random(20260101L);
        for (int i = 0; i < POPULATION; i++) {
            sex[i] = 1 + random.nextInt(2);
            age[i] = 10 + random.nextInt(71);
            heightCm[i] = 140 + random.nextInt(61);
            weight[i] = 35.0 + (random.nextInt(1000) / 10.0);
            impedance[i] = 300 + random.nextInt(400);
        }
        checkPlainJava();
        // Only the path this fork times is run here, so that its calls see one
        // kind of Formulas, as in an application.
        String timed = params.getBenchmark().substring(params.getBenchmark().lastIndexOf('.') + 1);
        if (timed.endsWith("PerRow")) {
            return;
        }
        double[] expected = new double[13 * POPULATION];
        NativeChain.run(sex, age, heightCm, weight, impedance, expected);
        Formulas path = timed.equals("plainJava") ? PLAIN_JAVA : timed.equals("jni") ? JNI : FFM;
        for (int i = 0; i < POPULATION; i++) {
            measure(path, i, figures);
            for (int k = 0; k < 13; k++) {
                if (Double.doubleToRawLongBits(figures[k]) != Double.doubleToRawLongBits(expected[13 * i + k])) {
                    throw new IllegalStateException(timed + ": person " + i + ", figure " + k + ": " + figures[k]
                            + ", the native chain " + expected[13 * i + k]);
                }
            }
        }
    }

    private static boolean plainJavaChecked;

    /** The plain-Java copy against the vectors, once a JVM (an unforked run shares one). */
    static synchronized void checkPlainJava() throws java.io.IOException {
        if (plainJavaChecked) {
            return;
        }
        for (String file : List.of(System.getProperty("quorin.vectors"), System.getProperty("quorin.workedValues"))) {
            VectorFile vectors = VectorFile.read(Path.of(file), PlainJavaQuorin.class, PLAIN_JAVA);
            List<String> failures = vectors.failures(0, vectors.calls.size());
            if (vectors.perExport.size() != 13 || !failures.isEmpty()) {
                throw new IllegalStateException("the plain-Java copy differs from the library on " + file + ": "
                        + failures.subList(0, Math.min(5, failures.size())));
            }
        }
        plainJavaChecked = true;
    }

    /** The thirteen figures, from one source or the other. */
    interface Formulas {
        double getHeight(int heightCm);
        double getBMI(double weight, double height);
        double getBM(int sex, double ignored, double height, int age, int impedance, double mass);
        double getROM(int sex, double weight, double height, int age, int impedance);
        double getVWC(int sex, double bmi, int impedance, int age);
        double getVWCOFPC(double total, double part, double percent);
        double getBFR(int sex, double bmi, int impedance, int age);
        double getSFR(int sex, int age, double fatRate);
        double getROSM(int age, int sex, double muscleRate, double ignored);
        double getPP(double percentA, double percentB, double numerator, double denominator, int age, int sex);
        int getUVI(int sex, double weight, double height, int age, int impedance);
        int getBMR(int sex, double weight, double height, int age, int impedance);
        int getBodyAge(int age, double bmi, int sex);
    }

    /** The jar's base classes (JNI), in a class loader of their own, and its Quorin's methods. */
    static final class Base {
        static final Class<?> QUORIN;

        static {
            try {
                QUORIN = new URLClassLoader(new java.net.URL[] {Path.of(System.getProperty("quorin.classes")).toUri().toURL()},
                        ClassLoader.getPlatformClassLoader()).loadClass("org.algorithmquorin.Quorin");
                if (!java.lang.reflect.Modifier.isNative(QUORIN.getMethod("getHeight", int.class).getModifiers())) {
                    throw new IllegalStateException("the base classes' Quorin is not the JNI one");
                }
            } catch (ReflectiveOperationException | java.io.IOException e) {
                throw new IllegalStateException(e);
            }
        }

        static MethodHandle method(String name, Class<?> result, Class<?>... parameters) {
            try {
                return MethodHandles.publicLookup().findStatic(QUORIN, name, MethodType.methodType(result, parameters));
            } catch (ReflectiveOperationException e) {
                throw new IllegalStateException(e);
            }
        }

        static final Class<?> I = int.class;
        static final Class<?> D = double.class;
        static final MethodHandle GET_HEIGHT = method("getHeight", D, I);
        static final MethodHandle GET_BMI = method("getBMI", D, D, D);
        static final MethodHandle GET_BM = method("getBM", D, I, D, D, I, I, D);
        static final MethodHandle GET_ROM = method("getROM", D, I, D, D, I, I);
        static final MethodHandle GET_VWC = method("getVWC", D, I, D, I, I);
        static final MethodHandle GET_VWCOFPC = method("getVWCOFPC", D, D, D, D);
        static final MethodHandle GET_BFR = method("getBFR", D, I, D, I, I);
        static final MethodHandle GET_SFR = method("getSFR", D, I, I, D);
        static final MethodHandle GET_ROSM = method("getROSM", D, I, I, D, D);
        static final MethodHandle GET_PP = method("getPP", D, D, D, D, D, I, I);
        static final MethodHandle GET_UVI = method("getUVI", I, I, D, D, I, I);
        static final MethodHandle GET_BMR = method("getBMR", I, I, D, D, I, I);
        static final MethodHandle GET_BODY_AGE = method("getBodyAge", I, I, D, I);
    }

    /** Through JNI: the base classes' native methods. */
    static final class ThroughJni implements Formulas {
        public double getHeight(int c) { try { return (double) Base.GET_HEIGHT.invokeExact(c); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getBMI(double w, double h) { try { return (double) Base.GET_BMI.invokeExact(w, h); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getBM(int s, double x, double h, int a, int z, double m) { try { return (double) Base.GET_BM.invokeExact(s, x, h, a, z, m); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getROM(int s, double w, double h, int a, int z) { try { return (double) Base.GET_ROM.invokeExact(s, w, h, a, z); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getVWC(int s, double b, int z, int a) { try { return (double) Base.GET_VWC.invokeExact(s, b, z, a); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getVWCOFPC(double t, double p, double c) { try { return (double) Base.GET_VWCOFPC.invokeExact(t, p, c); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getBFR(int s, double b, int z, int a) { try { return (double) Base.GET_BFR.invokeExact(s, b, z, a); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getSFR(int s, int a, double f) { try { return (double) Base.GET_SFR.invokeExact(s, a, f); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getROSM(int a, int s, double m, double x) { try { return (double) Base.GET_ROSM.invokeExact(a, s, m, x); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public double getPP(double p, double q, double n, double d, int a, int s) { try { return (double) Base.GET_PP.invokeExact(p, q, n, d, a, s); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public int getUVI(int s, double w, double h, int a, int z) { try { return (int) Base.GET_UVI.invokeExact(s, w, h, a, z); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public int getBMR(int s, double w, double h, int a, int z) { try { return (int) Base.GET_BMR.invokeExact(s, w, h, a, z); } catch (Throwable e) { throw new IllegalStateException(e); } }
        public int getBodyAge(int a, double b, int s) { try { return (int) Base.GET_BODY_AGE.invokeExact(a, b, s); } catch (Throwable e) { throw new IllegalStateException(e); } }
    }

    /** Through the Quorin of this Java: on 22 and later the Foreign Function &amp; Memory API. */
    static final class ThroughQuorin implements Formulas {
        public double getHeight(int c) { return Quorin.getHeight(c); }
        public double getBMI(double w, double h) { return Quorin.getBMI(w, h); }
        public double getBM(int s, double x, double h, int a, int z, double m) { return Quorin.getBM(s, x, h, a, z, m); }
        public double getROM(int s, double w, double h, int a, int z) { return Quorin.getROM(s, w, h, a, z); }
        public double getVWC(int s, double b, int z, int a) { return Quorin.getVWC(s, b, z, a); }
        public double getVWCOFPC(double t, double p, double c) { return Quorin.getVWCOFPC(t, p, c); }
        public double getBFR(int s, double b, int z, int a) { return Quorin.getBFR(s, b, z, a); }
        public double getSFR(int s, int a, double f) { return Quorin.getSFR(s, a, f); }
        public double getROSM(int a, int s, double m, double x) { return Quorin.getROSM(a, s, m, x); }
        public double getPP(double p, double q, double n, double d, int a, int s) { return Quorin.getPP(p, q, n, d, a, s); }
        public int getUVI(int s, double w, double h, int a, int z) { return Quorin.getUVI(s, w, h, a, z); }
        public int getBMR(int s, double w, double h, int a, int z) { return Quorin.getBMR(s, w, h, a, z); }
        public int getBodyAge(int a, double b, int s) { return Quorin.getBodyAge(a, b, s); }
    }

    static final Formulas JNI = new ThroughJni();
    static final Formulas FFM = new ThroughQuorin();
    static final Formulas PLAIN_JAVA = new PlainJavaQuorin();

    /** The figures of person i, into out[0..12]. */
    void measure(Formulas f, int i, double[] out) {
        int s = sex[i];
        int a = age[i];
        int z = impedance[i];
        double kg = weight[i];
        double h = f.getHeight(heightCm[i]);
        double bmi = f.getBMI(kg, h);
        double fat = f.getBFR(s, bmi, z, a);
        double water = f.getVWC(s, bmi, z, a);
        double muscle = f.getROM(s, kg, h, a, z);
        double bone = f.getBM(s, 0.0, h, a, z, kg);
        out[0] = h;
        out[1] = bmi;
        out[2] = fat;
        out[3] = water;
        out[4] = muscle;
        out[5] = bone;
        out[6] = f.getSFR(s, a, fat);
        out[7] = f.getVWCOFPC(kg, (kg * fat) / 100.0, 73.2);
        out[8] = f.getROSM(a, s, muscle, 0.0);
        out[9] = f.getPP(fat, water, bone, kg, a, s);
        out[10] = f.getUVI(s, kg, h, a, z);
        out[11] = f.getBMR(s, kg, h, a, z);
        out[12] = f.getBodyAge(a, bmi, s);
    }

    final double[] figures = new double[13];

    /** One measurement in plain Java. */
    @Benchmark
    public double[] plainJava() {
        measure(PLAIN_JAVA, next++ & (POPULATION - 1), figures);
        return figures;
    }

    /** One measurement through the library: thirteen JNI calls. */
    @Benchmark
    public double[] jni() {
        measure(JNI, next++ & (POPULATION - 1), figures);
        return figures;
    }

    /** One measurement through the library: thirteen downcalls (Java 22 and later). */
    @Benchmark
    public double[] ffm() {
        if (Runtime.version().feature() < 22) {
            throw new UnsupportedOperationException("the Foreign Function & Memory API needs Java 22 or later");
        }
        measure(FFM, next++ & (POPULATION - 1), figures);
        return figures;
    }

    /** A population of people as columns, and the columns of their figures. */
    @State(Scope.Thread)
    public static class Rows {
        @Param({"1024", "4096"})  // each divides PER_INVOCATION
        public int rows;

        int[] sex;
        int[] age;
        int[] heightCm;
        double[] weight;
        int[] impedance;
        double[] h;
        double[] bmi;
        double[] fat;
        double[] water;
        double[] muscle;
        double[] bone;
        double[] sfr;
        double[] waterPart;
        double[] rosm;
        double[] pp;
        int[] uvi;
        int[] bmr;
        int[] bodyAge;
        Object[] columns;
        double[] zeros;
        double[] hydration;
        double[] part;
        double[] chain;

        /** The people as ChainBenchmark's, and many's figures the native chain's, bit for bit. */
        @Setup
        public void setUp() {
            Random random = new Random(20260101L);
            sex = new int[rows];
            age = new int[rows];
            heightCm = new int[rows];
            weight = new double[rows];
            impedance = new int[rows];
            for (int i = 0; i < rows; i++) {
                sex[i] = 1 + random.nextInt(2);
                age[i] = 10 + random.nextInt(71);
                heightCm[i] = 140 + random.nextInt(61);
                weight[i] = 35.0 + (random.nextInt(1000) / 10.0);
                impedance[i] = 300 + random.nextInt(400);
            }
            h = new double[rows];
            bmi = new double[rows];
            fat = new double[rows];
            water = new double[rows];
            muscle = new double[rows];
            bone = new double[rows];
            sfr = new double[rows];
            waterPart = new double[rows];
            rosm = new double[rows];
            pp = new double[rows];
            uvi = new int[rows];
            bmr = new int[rows];
            bodyAge = new int[rows];
            columns = new Object[] {h, bmi, fat, water, muscle, bone, sfr, waterPart, rosm, pp, uvi, bmr, bodyAge};
            zeros = new double[rows];
            hydration = new double[rows];
            Arrays.fill(hydration, 73.2);
            part = new double[rows];
            chain = new double[13 * rows];
            many(this);
            NativeChain.run(sex, age, heightCm, weight, impedance, chain);
            for (int i = 0; i < rows; i++) {
                for (int k = 0; k < 13; k++) {
                    double got = columns[k] instanceof int[] ? ((int[]) columns[k])[i] : ((double[]) columns[k])[i];
                    if (Double.doubleToRawLongBits(got) != Double.doubleToRawLongBits(chain[13 * i + k])) {
                        throw new IllegalStateException("many: person " + i + ", figure " + k + ": " + got
                                + ", the native chain " + chain[13 * i + k]);
                    }
                }
            }
        }
    }

    /** Person-chains an invocation of the PerRow benchmarks: the population, once or more. */
    static final int PER_INVOCATION = 4096;

    /** The chain over every person through Quorin.many: thirteen native calls a block, per person. */
    @Benchmark
    @OperationsPerInvocation(PER_INVOCATION)
    public Object[] manyPerRow(Rows r) {
        for (int pass = 0; pass < PER_INVOCATION / r.rows; pass++) {
            many(r);
        }
        return r.columns;
    }

    static void many(Rows r) {
        Many many = Quorin.many;
        many.getHeight(r.heightCm, r.h);
        many.getBMI(r.weight, r.h, r.bmi);
        many.getBFR(r.sex, r.bmi, r.impedance, r.age, r.fat);
        many.getVWC(r.sex, r.bmi, r.impedance, r.age, r.water);
        many.getROM(r.sex, r.weight, r.h, r.age, r.impedance, r.muscle);
        many.getBM(r.sex, r.zeros, r.h, r.age, r.impedance, r.weight, r.bone);
        many.getSFR(r.sex, r.age, r.fat, r.sfr);
        for (int i = 0; i < r.rows; i++) {
            r.part[i] = (r.weight[i] * r.fat[i]) / 100.0;
        }
        many.getVWCOFPC(r.weight, r.part, r.hydration, r.waterPart);
        many.getROSM(r.age, r.sex, r.muscle, r.zeros, r.rosm);
        many.getPP(r.fat, r.water, r.bone, r.weight, r.age, r.sex, r.pp);
        many.getUVI(r.sex, r.weight, r.h, r.age, r.impedance, r.uvi);
        many.getBMR(r.sex, r.weight, r.h, r.age, r.impedance, r.bmr);
        many.getBodyAge(r.age, r.bmi, r.sex, r.bodyAge);
    }

    /** The same chain over every person in C, one JNI call in all, per person. */
    @Benchmark
    @OperationsPerInvocation(PER_INVOCATION)
    public double[] nativeChainPerRow(Rows r) {
        for (int pass = 0; pass < PER_INVOCATION / r.rows; pass++) {
            NativeChain.run(r.sex, r.age, r.heightCm, r.weight, r.impedance, r.chain);
        }
        return r.chain;
    }
}
