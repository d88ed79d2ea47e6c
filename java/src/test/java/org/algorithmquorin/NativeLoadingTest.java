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

    @Test
    void theJarCarriesOneLibraryPerPlatform() throws Exception {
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
            expected.add(platform + "/" + (platform.startsWith("windows")
                    ? "lib" + NativeLibrary.NAME + ".dll" : "lib" + NativeLibrary.NAME + ".so"));
        }
        assertEquals(expected, found);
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

    @Test
    void anUnknownPlatformIsNamedInTheError() {
        String message = NativeLibrary.missing("Mac OS X", "aarch64", null, "libalgorithm-quorin-jni.dylib");
        assertTrue(message.contains("no native library for Mac OS X on aarch64"), message);
        assertTrue(message.contains("linux-x86_64, linux-aarch64, windows-x86_64"), message);
        assertTrue(message.contains("java.library.path"), message);
    }

    @Test
    void javaLibraryPathOverridesTheJar(@TempDir Path folder) throws Exception {
        Path copy = folder.resolve(FILE_NAME);
        Files.copy(Path.of(NativeLibraryPath.loaded()), copy);
        Process child = new ProcessBuilder(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Djava.library.path=" + folder, "-cp", System.getProperty("java.class.path"),
                PrintLoadedFrom.class.getName())
                .redirectErrorStream(true).start();
        String output = new String(child.getInputStream().readAllBytes(), StandardCharsets.UTF_8).strip();
        assertTrue(child.waitFor(60, TimeUnit.SECONDS));
        assertEquals(0, child.exitValue(), output);
        assertEquals(List.of(copy.toAbsolutePath().toString()), List.of(output));
    }

    /** The file this JVM loaded, after a first call. */
    static final class NativeLibraryPath {
        static String loaded() {
            Quorin.getHeight(175);
            return NativeLibrary.loadedFrom();
        }
    }
}
