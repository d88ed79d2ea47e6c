package org.algorithmquorin;

import java.nio.file.Path;
import java.util.List;
import java.util.Random;
import java.util.concurrent.TimeUnit;
import org.openjdk.jmh.annotations.Benchmark;
import org.openjdk.jmh.annotations.BenchmarkMode;
import org.openjdk.jmh.annotations.Mode;
import org.openjdk.jmh.annotations.OutputTimeUnit;
import org.openjdk.jmh.annotations.Scope;
import org.openjdk.jmh.annotations.Setup;
import org.openjdk.jmh.annotations.State;

/**
 * One whole measurement, the thirteen calls in the order an app makes them,
 * each result passed on: through JNI into the library (jni), and through the
 * same formulas written in plain Java (plainJava). Before anything is timed,
 * the plain-Java copy must give the reference vectors bit for bit, and both
 * chains the same bits for every person of the population.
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
    public void setUp() throws Exception {
        Random random = new Random(20260101L);
        for (int i = 0; i < POPULATION; i++) {
            sex[i] = 1 + random.nextInt(2);
            age[i] = 10 + random.nextInt(71);
            heightCm[i] = 140 + random.nextInt(61);
            weight[i] = 35.0 + (random.nextInt(1000) / 10.0);
            impedance[i] = 300 + random.nextInt(400);
        }
        for (String file : List.of(System.getProperty("quorin.vectors"), System.getProperty("quorin.workedValues"))) {
            VectorFile vectors = VectorFile.read(Path.of(file), PlainJavaQuorin.class, PLAIN_JAVA);
            List<String> failures = vectors.failures(0, vectors.calls.size());
            if (vectors.perExport.size() != 13 || !failures.isEmpty()) {
                throw new IllegalStateException("the plain-Java copy differs from the library on " + file + ": "
                        + failures.subList(0, Math.min(5, failures.size())));
            }
        }
        for (int i = 0; i < POPULATION; i++) {
            double[] viaJni = new double[13];
            double[] plain = new double[13];
            measure(JNI, i, viaJni);
            measure(PLAIN_JAVA, i, plain);
            for (int k = 0; k < viaJni.length; k++) {
                if (Double.doubleToRawLongBits(viaJni[k]) != Double.doubleToRawLongBits(plain[k])) {
                    throw new IllegalStateException("person " + i + ", figure " + k + ": " + viaJni[k] + " through JNI, "
                            + plain[k] + " in plain Java");
                }
            }
        }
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

    static final class ThroughJni implements Formulas {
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

    /** One measurement through the library: thirteen JNI calls. */
    @Benchmark
    public double[] jni() {
        measure(JNI, next++ & (POPULATION - 1), figures);
        return figures;
    }

    /** The same measurement in plain Java. */
    @Benchmark
    public double[] plainJava() {
        measure(PLAIN_JAVA, next++ & (POPULATION - 1), figures);
        return figures;
    }
}
