package org.algorithmquorin;

import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * Prints where the native library came from, for a JVM that
 * NativeLoadingTest starts: "loaders N" loads it in N class loaders of their
 * own (each a line), "wait" prints the first and waits for its stdin to end.
 */
public final class PrintLoadedFrom {
    private PrintLoadedFrom() {
    }

    public static void main(String[] args) throws Exception {
        int loaders = args[0].equals("loaders") ? Integer.parseInt(args[1]) : 1;
        String[] path = System.getProperty("java.class.path").split(java.io.File.pathSeparator);
        URL[] urls = new URL[path.length];
        for (int i = 0; i < path.length; i++) {
            urls[i] = Path.of(path[i]).toUri().toURL();
        }
        for (int i = 0; i < loaders; i++) {
            // A loader that does not ask the application's first: classes of its own.
            try (URLClassLoader loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader())) {
                Class<?> quorin = loader.loadClass("org.algorithmquorin.Quorin");
                quorin.getMethod("getHeight", int.class).invoke(null, 175);
                Class<?> nativeLibrary = loader.loadClass("org.algorithmquorin.NativeLibrary");
                java.lang.reflect.Method loadedFrom = nativeLibrary.getDeclaredMethod("loadedFrom");
                loadedFrom.setAccessible(true);
                System.out.println(loadedFrom.invoke(null));
                System.out.flush();
                if (args[0].equals("wait")) {
                    System.in.readAllBytes();
                }
            } catch (java.lang.reflect.InvocationTargetException e) {
                Throwable cause = e.getCause();
                while (cause instanceof ExceptionInInitializerError && cause.getCause() != null) {
                    cause = cause.getCause();
                }
                System.err.println(cause);
                System.exit(1);
            }
        }
    }
}
