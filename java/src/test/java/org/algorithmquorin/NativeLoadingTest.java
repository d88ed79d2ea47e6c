package org.algorithmquorin;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Collections;
import java.util.List;
import java.util.TreeSet;
import java.util.concurrent.TimeUnit;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The library that runs is the jar's own copy for this platform, unless java.library.path has one. */
class NativeLoadingTest {
    static final String FILE_NAME = System.mapLibraryName(NativeLibrary.NAME);

    @Test
    void theJarsOwnCopyIsLoaded() throws Exception {
        Quorin.getHeight(175);
        String loaded = NativeLibrary.loadedFrom();
        assertNotNull(loaded);
        for (String folder : System.getProperty("java.library.path").split(File.pathSeparator)) {
            assertTrue(!Path.of(loaded).getParent().equals(Path.of(folder).toAbsolutePath()),
                    loaded + " is in a folder of java.library.path");
        }
        String platform = NativeLibrary.platform(System.getProperty("os.name"), System.getProperty("os.arch"));
        try (JarFile jar = new JarFile(ReferenceVectorsTest.property("quorin.jar").toFile());
             InputStream in = jar.getInputStream(jar.getEntry(NativeLibrary.RESOURCE_ROOT + platform + "/" + FILE_NAME))) {
            assertArrayEquals(in.readAllBytes(), Files.readAllBytes(Path.of(loaded)),
                    loaded + " is not the jar's library for " + platform);
        }
    }

    /** Each platform's library is in the jar under the name that platform's JVM asks for. */
    @Test
    void theJarCarriesOneLibraryPerPlatformUnderTheNameAsked() throws Exception {
        TreeSet<String> found = new TreeSet<>();
        try (JarFile jar = new JarFile(ReferenceVectorsTest.property("quorin.jar").toFile())) {
            for (JarEntry entry : Collections.list(jar.entries())) {
                String name = entry.getName();
                if (name.startsWith(NativeLibrary.RESOURCE_ROOT) && !entry.isDirectory()) {
                    found.add(name.substring(NativeLibrary.RESOURCE_ROOT.length()));
                }
            }
        }
        TreeSet<String> expected = new TreeSet<>();
        for (String platform : NativeLibrary.PLATFORMS) {
            expected.add(platform + "/" + NativeLibrary.fileName(platform));
        }
        assertEquals(expected, found);
        assertEquals(NativeLibrary.PLATFORMS, NativeLibrary.carried());
    }

    /**
     * What System.mapLibraryName gives on each system (the JDK's own rule
     * there), and NativeLibrary's name for the platform; this JVM's row
     * is checked against System.mapLibraryName itself.
     */
    @ParameterizedTest
    @CsvSource({
        "Linux, linux-x86_64, libalgorithm-quorin-jni.so",
        "Linux, linux-aarch64, libalgorithm-quorin-jni.so",
        "Windows 11, windows-x86_64, algorithm-quorin-jni.dll",
        "Mac OS X, mac-aarch64, libalgorithm-quorin-jni.dylib",
    })
    void theNameTheLoaderAsksFor(String osName, String platform, String asked) {
        assertEquals(asked, NativeLibrary.fileName(platform));
        if (System.getProperty("os.name").startsWith(osName.split(" ")[0])) {
            assertEquals(System.mapLibraryName(NativeLibrary.NAME), asked);
        }
    }

    @ParameterizedTest
    @CsvSource({
        "Linux, amd64, linux-x86_64",
        "Linux, x86_64, linux-x86_64",
        "Linux, aarch64, linux-aarch64",
        "Windows 11, amd64, windows-x86_64",
        "Windows Server 2022, amd64, windows-x86_64",
        "Windows 11, aarch64, ",
        "Mac OS X, aarch64, ",
        "Linux, arm, ",
        "Linux, x86, ",
        "FreeBSD, amd64, ",
    })
    void platformNames(String osName, String osArch, String expected) {
        assertEquals(expected, NativeLibrary.platform(osName, osArch));
    }

    /** The error names the platform and lists what the jar holds, not what it was built to hold. */
    @Test
    void anUnknownPlatformIsNamedInTheError() {
        String message = NativeLibrary.missing("Mac OS X", "aarch64", null, "libalgorithm-quorin-jni.dylib",
                List.of("linux-x86_64", "windows-x86_64"));
        assertTrue(message.contains("no native library for Mac OS X on aarch64"), message);
        assertTrue(message.contains("the jar carries linux-x86_64, windows-x86_64."), message);
        assertTrue(message.contains("java.library.path"), message);
        assertTrue(NativeLibrary.missing("Linux", "riscv64", null, "x.so", List.of())
                .contains("the jar carries none."));
    }

    /**
     * A copy on java.library.path overrides the jar's, in a second JVM, and a
     * second class loader of that JVM gets a copy of it of its own.
     */
    @Test
    void javaLibraryPathOverridesTheJar(@TempDir Path folder) throws Exception {
        Path copy = folder.resolve(FILE_NAME);
        Files.copy(Path.of(NativeLibraryPath.loaded()), copy);
        Child child = Child.run(List.of("-Djava.library.path=" + folder), "loaders", "2");
        assertEquals(0, child.status, child.err);
        List<String> lines = List.of(child.out.split("\n"));
        assertEquals(copy.toAbsolutePath().toString(), lines.get(0));
        assertEquals(2, lines.size(), child.out);
        Path second = Path.of(lines.get(1));
        assertEquals(NativeLibrary.unpackFolder().toAbsolutePath(), second.getParent(), child.out);
        assertTrue(second.getFileName().toString().startsWith(NativeLibrary.COPY_PREFIX), child.out);
        assertTrue(!Files.exists(second), "the copy is removed when its JVM exits");
        assertEquals("", child.err, "the child JVM's warnings");
    }

    /**
     * The jar's copy: in the folder the property names, readable by its owner
     * only; a JVM killed with SIGKILL leaves its copy, which the next start
     * removes, and a copy in use by a live JVM is left alone.
     */
    @Test
    void unpackedCopiesAreOwnerOnlyAndStaleOnesGoAtTheNextStart(@TempDir Path folder) throws Exception {
        String unpack = "-D" + NativeLibrary.UNPACK_DIR + "=" + folder;
        Process killed = Child.start(List.of(unpack), "wait");
        String first = Child.firstLine(killed);
        Path stale = Path.of(first);
        assertEquals(folder, stale.getParent(), first);
        if (folder.getFileSystem().supportedFileAttributeViews().contains("posix")) {
            assertEquals("rw-------", java.nio.file.attribute.PosixFilePermissions.toString(
                    Files.getPosixFilePermissions(stale)));
        }
        Process alive = Child.start(List.of(unpack), "wait");
        Path inUse = Path.of(Child.firstLine(alive));
        killed.destroyForcibly();  // SIGKILL: no shutdown hook runs
        assertTrue(killed.waitFor(60, TimeUnit.SECONDS));
        assertTrue(Files.exists(stale), "the killed JVM's copy is left behind");
        try {
            Child next = Child.run(List.of(unpack), "loaders", "1");
            assertEquals(0, next.status, next.err);
            assertTrue(!Files.exists(stale), "the stale copy is removed");
            assertTrue(!Files.exists(Path.of(stale + NativeLibrary.LOCK)), "its lock file is removed");
            assertTrue(Files.exists(inUse), "a live JVM's copy is left");
        } finally {
            alive.destroy();
            assertTrue(alive.waitFor(60, TimeUnit.SECONDS));
        }
    }

    /** A library of another version on java.library.path is refused by name. */
    @Test
    void aLibraryOfAnotherVersionIsRefused(@TempDir Path folder) throws Exception {
        byte[] library = Files.readAllBytes(Path.of(NativeLibraryPath.loaded()));
        byte[] version = Quorin.VERSION.getBytes(StandardCharsets.US_ASCII);
        int at = indexOf(library, version);
        assertTrue(at >= 0, "the library names its version");
        library[at] = (byte) (library[at] == '9' ? '8' : '9');
        Files.write(folder.resolve(FILE_NAME), library);
        Child child = Child.run(List.of("-Djava.library.path=" + folder), "loaders", "1");
        assertTrue(child.status != 0);
        assertTrue(child.err.contains("the classes " + Quorin.VERSION + ": use the library of the same release"),
                child.err);
    }

    static int indexOf(byte[] in, byte[] what) {
        search:
        for (int i = 0; i + what.length <= in.length; i++) {
            for (int j = 0; j < what.length; j++) {
                if (in[i + j] != what[j]) {
                    continue search;
                }
            }
            // The version as a C string of its own: a NUL before and after.
            if (i > 0 && in[i - 1] == 0 && i + what.length < in.length && in[i + what.length] == 0) {
                return i;
            }
        }
        return -1;
    }

    /** A JVM of this one's kind (its native-access options), running PrintLoadedFrom. */
    static final class Child {
        final int status;
        final String out;
        final String err;

        private Child(int status, String out, String err) {
            this.status = status;
            this.out = out;
            this.err = err;
        }

        static Process start(List<String> options, String... args) throws Exception {
            List<String> command = new java.util.ArrayList<>();
            command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
            for (String option : java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments()) {
                if (option.startsWith("--enable-native-access") || option.startsWith("--illegal-native-access")) {
                    command.add(option);
                }
            }
            command.addAll(options);
            command.addAll(List.of("-cp", System.getProperty("java.class.path"), PrintLoadedFrom.class.getName()));
            command.addAll(List.of(args));
            return new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.PIPE).start();
        }

        static String firstLine(Process process) throws java.io.IOException {
            String line = new java.io.BufferedReader(new java.io.InputStreamReader(process.getInputStream(),
                    StandardCharsets.UTF_8)).readLine();
            assertNotNull(line, "the child JVM printed nothing");
            return line;
        }

        static Child run(List<String> options, String... args) throws Exception {
            Process process = start(options, args);
            java.util.concurrent.CompletableFuture<byte[]> err = java.util.concurrent.CompletableFuture.supplyAsync(
                    () -> {
                        try {
                            return process.getErrorStream().readAllBytes();
                        } catch (java.io.IOException e) {
                            throw new java.io.UncheckedIOException(e);
                        }
                    });
            String out = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8).strip();
            assertTrue(process.waitFor(60, TimeUnit.SECONDS));
            return new Child(process.exitValue(), out, new String(err.get(), StandardCharsets.UTF_8).strip());
        }
    }

    /** The file this JVM loaded, after a first call. */
    static final class NativeLibraryPath {
        static String loaded() {
            Quorin.getHeight(175);
            return NativeLibrary.loadedFrom();
        }
    }
}
