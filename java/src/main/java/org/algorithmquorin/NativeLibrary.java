package org.algorithmquorin;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.Locale;

/**
 * Finds and loads libalgorithm-quorin-jni, once, when {@link Quorin} is first
 * used.
 *
 * <ol>
 *   <li>On Android the library comes with the app (the .aar's
 *       jni/&lt;abi&gt;/), and the system loads it by name.</li>
 *   <li>A copy in a folder of {@code java.library.path} overrides the jar's.</li>
 *   <li>Otherwise the jar's own copy for this platform, under
 *       {@code org/algorithmquorin/native/<platform>/}, is written to a
 *       temporary file and loaded from there.</li>
 * </ol>
 */
final class NativeLibrary {
    static final String NAME = "algorithm-quorin-jni";
    static final String RESOURCE_ROOT = "org/algorithmquorin/native/";
    /** The platforms whose library the jar carries, each under RESOURCE_ROOT + its name. */
    static final List<String> PLATFORMS = List.of("linux-x86_64", "linux-aarch64", "windows-x86_64");

    private static String loadedFrom;

    private NativeLibrary() {
    }

    /** Where the library was loaded from: a file, or "android". */
    static synchronized String loadedFrom() {
        return loadedFrom;
    }

    static synchronized void load() {
        if (loadedFrom != null) {
            return;
        }
        if (isAndroid()) {
            System.loadLibrary(NAME);
            loadedFrom = "android";
            return;
        }
        String fileName = System.mapLibraryName(NAME);
        File override = onLibraryPath(System.getProperty("java.library.path", ""), fileName);
        if (override != null) {
            System.load(override.getAbsolutePath());
            loadedFrom = override.getAbsolutePath();
            return;
        }
        String platform = platform(System.getProperty("os.name", ""), System.getProperty("os.arch", ""));
        String resource = platform == null ? null : RESOURCE_ROOT + platform + "/" + fileName;
        try (InputStream in = resource == null ? null
                : NativeLibrary.class.getClassLoader().getResourceAsStream(resource)) {
            if (in == null) {
                throw new UnsatisfiedLinkError(missing(System.getProperty("os.name", ""),
                        System.getProperty("os.arch", ""), platform, fileName));
            }
            String suffix = fileName.substring(fileName.lastIndexOf('.'));
            Path file = Files.createTempFile(NAME + "-", suffix);
            file.toFile().deleteOnExit();
            Files.copy(in, file, StandardCopyOption.REPLACE_EXISTING);
            System.load(file.toAbsolutePath().toString());
            loadedFrom = file.toAbsolutePath().toString();
        } catch (IOException e) {
            UnsatisfiedLinkError error = new UnsatisfiedLinkError(
                    "algorithm-quorin: cannot unpack " + resource + ": " + e.getMessage());
            error.initCause(e);
            throw error;
        }
    }

    /**
     * The jar's name for the running platform, such as "linux-x86_64", or
     * null when the jar carries no library for it.
     */
    static String platform(String osName, String osArch) {
        String os = osName.toLowerCase(Locale.ROOT);
        String family = os.startsWith("linux") ? "linux" : os.startsWith("windows") ? "windows" : null;
        String arch;
        switch (osArch.toLowerCase(Locale.ROOT)) {
            case "amd64":
            case "x86_64":
                arch = "x86_64";
                break;
            case "aarch64":
            case "arm64":
                arch = "aarch64";
                break;
            default:
                arch = null;
        }
        String name = family == null || arch == null ? null : family + "-" + arch;
        return name != null && PLATFORMS.contains(name) ? name : null;
    }

    /** The error for a platform the jar has no library for. */
    static String missing(String osName, String osArch, String platform, String fileName) {
        String which = platform != null ? platform : osName + " on " + osArch;
        return "algorithm-quorin has no native library for " + which
                + " (os.name=" + osName + ", os.arch=" + osArch + "): the jar carries "
                + String.join(", ", PLATFORMS) + ". Build " + fileName
                + " for this platform and put its folder on java.library.path.";
    }

    private static File onLibraryPath(String path, String fileName) {
        for (String folder : path.split(File.pathSeparator)) {
            if (!folder.isEmpty()) {
                File candidate = new File(folder, fileName);
                if (candidate.isFile()) {
                    return candidate;
                }
            }
        }
        return null;
    }

    private static boolean isAndroid() {
        return System.getProperty("java.vm.vendor", "").contains("Android")
                || "Dalvik".equals(System.getProperty("java.vm.name"));
    }
}
