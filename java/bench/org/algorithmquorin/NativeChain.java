package org.algorithmquorin;

/**
 * The benchmark's chain in C (java/bench/native/native_chain.c, built by
 * CMake as the library the system property quorin.nativeChain names).
 */
final class NativeChain {
    static {
        System.load(System.getProperty("quorin.nativeChain"));
    }

    private NativeChain() {
    }

    /** out[13 * i + k]: figure k of person i, in ChainBenchmark.measure's order. */
    static native void run(int[] sex, int[] age, int[] heightCm, double[] weight, int[] impedance, double[] out);
}
