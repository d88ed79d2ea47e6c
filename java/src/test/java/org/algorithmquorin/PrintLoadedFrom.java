package org.algorithmquorin;

/** Prints where the native library came from, for a JVM that NativeLoadingTest starts. */
public final class PrintLoadedFrom {
    private PrintLoadedFrom() {
    }

    public static void main(String[] args) {
        Quorin.getHeight(175);
        System.out.println(NativeLibrary.loadedFrom());
    }
}
