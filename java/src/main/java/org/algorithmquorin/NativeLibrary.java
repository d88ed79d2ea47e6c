package org.algorithmquorin;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.channels.FileChannel;
import java.nio.channels.FileLock;
import java.nio.channels.OverlappingFileLockException;
import java.nio.file.DirectoryStream;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Finds and loads algorithm-quorin-jni, once per class loader, when
 * {@link Quorin} or {@link Report} is first used.
 *
 * <ol>
 *   <li>On Android the library comes with the app (the .aar's
 *       jni/&lt;abi&gt;/), and the system loads it by name.</li>
 *   <li>A copy in a folder of {@code java.library.path} overrides the jar's
 *       (a second class loader gets a copy of it of its own, as a JVM loads
 *       one file into one class loader only).</li>
 *   <li>Otherwise the jar's own copy for this platform, under
 *       {@code org/algorithmquorin/native/<platform>/}, is written to a file
 *       only its owner may read, in the folder the system property
 *       {@value #UNPACK_DIR} names (else {@code java.io.tmpdir}), and loaded
 *       from there. Each copy has a lock file that its JVM holds while it
 *       runs; copies whose JVM is gone (killed before it could remove them)
 *       are removed at the next start.</li>
 * </ol>
 *
 * Whichever file is loaded must be of the classes' own version.
 */
final class NativeLibrary {
    static final String NAME = "algorithm-quorin-jni";
    static final String RESOURCE_ROOT = "org/algorithmquorin/native/";
    /** The platforms whose library the jar carries, each under RESOURCE_ROOT + its name. */
    static final List<String> PLATFORMS = List.of("linux-x86_64", "linux-aarch64", "windows-x86_64");
    /** The system property naming the folder the jar's library is unpacked into. */
    static final String UNPACK_DIR = "org.algorithmquorin.unpackDir";
    /** How an unpacked copy's name begins; its lock file is the copy's name + LOCK. */
    static final String COPY_PREFIX = NAME + "-";
    static final String LOCK = ".lock";

    private static String loadedFrom;
    /** Held while this JVM runs: the copy it loaded is in use. */
    private static FileChannel lockChannel;
    private static FileLock lock;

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
            checkVersion("the app's " + System.mapLibraryName(NAME));
            return;
        }
        String fileName = System.mapLibraryName(NAME);
        File override = onLibraryPath(System.getProperty("java.library.path", ""), fileName);
        if (override != null) {
            try {
                System.load(override.getAbsolutePath());
                loadedFrom = override.getAbsolutePath();
            } catch (UnsatisfiedLinkError e) {
                if (e.getMessage() == null || !e.getMessage().contains("another classloader")) {
                    throw e;
                }
                // Loaded by another class loader of this JVM already: a copy of our own.
                try (InputStream in = Files.newInputStream(override.toPath())) {
                    loadedFrom = unpackAndLoad(in, fileName, override.getPath());
                } catch (IOException io) {
                    throw unpackError(override.getPath(), io);
                }
            }
            checkVersion(loadedFrom);
            return;
        }
        String osName = System.getProperty("os.name", "");
        String osArch = System.getProperty("os.arch", "");
        String platform = platform(osName, osArch);
        String resource = platform == null ? null : RESOURCE_ROOT + platform + "/" + fileName;
        try (InputStream in = resource == null ? null
                : NativeLibrary.class.getClassLoader().getResourceAsStream(resource)) {
            if (in == null) {
                throw new UnsatisfiedLinkError(missing(osName, osArch, platform, fileName, carried()));
            }
            loadedFrom = unpackAndLoad(in, fileName, resource);
        } catch (IOException e) {
            throw unpackError(resource, e);
        }
        checkVersion(loadedFrom + " (from the jar)");
    }

    /**
     * Writes the library to a fresh file of the unpack folder, owner-only, and
     * loads it; removes first the copies of JVMs that are gone.
     */
    private static String unpackAndLoad(InputStream in, String fileName, String what) throws IOException {
        Path folder = unpackFolder();
        Files.createDirectories(folder);
        removeStaleCopies(folder);
        String suffix = fileName.substring(fileName.lastIndexOf('.'));
        boolean posix = FileSystems.getDefault().supportedFileAttributeViews().contains("posix");
        FileAttribute<?>[] ownerOnly = posix
                ? new FileAttribute<?>[] {PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------"))}
                : new FileAttribute<?>[0];
        // The lock first, held from before the copy exists: no other JVM may
        // take the copy for a dead one's.
        Path lockFile = Files.createTempFile(folder, COPY_PREFIX, suffix + LOCK, ownerOnly);
        FileChannel channel = FileChannel.open(lockFile, StandardOpenOption.WRITE);
        FileLock held = channel.lock();
        String lockName = lockFile.getFileName().toString();
        Path file = folder.resolve(lockName.substring(0, lockName.length() - LOCK.length()));
        try {
            Files.deleteIfExists(file);
            // Written into the file as created, so that it keeps its owner-only mode.
            Files.createFile(file, ownerOnly);
            try (OutputStream out = Files.newOutputStream(file, StandardOpenOption.TRUNCATE_EXISTING)) {
                in.transferTo(out);
            }
            try {
                System.load(file.toAbsolutePath().toString());
            } catch (UnsatisfiedLinkError e) {
                UnsatisfiedLinkError error = new UnsatisfiedLinkError("algorithm-quorin: cannot load " + file
                        + ", the copy of " + what + ": " + e.getMessage() + ". If " + folder
                        + " is on a file system mounted noexec, choose a folder where libraries may be"
                        + " loaded with -D" + UNPACK_DIR + "=<folder>.");
                error.initCause(e);
                throw error;
            }
        } catch (IOException | RuntimeException | Error e) {
            held.release();
            channel.close();
            Files.deleteIfExists(file);
            Files.deleteIfExists(lockFile);
            throw e;
        }
        file.toFile().deleteOnExit();
        lockFile.toFile().deleteOnExit();
        lockChannel = channel;
        lock = held;
        return file.toAbsolutePath().toString();
    }

    static Path unpackFolder() {
        String chosen = System.getProperty(UNPACK_DIR);
        return Paths.get(chosen != null && !chosen.isEmpty() ? chosen : System.getProperty("java.io.tmpdir"));
    }

    /**
     * Removes each copy in the folder whose lock no JVM holds (its JVM was
     * killed), with its lock file. A copy still loaded somewhere cannot be
     * locked, and on Windows cannot be removed either: both are left.
     */
    static void removeStaleCopies(Path folder) {
        try (DirectoryStream<Path> copies = Files.newDirectoryStream(folder, COPY_PREFIX + "*" + LOCK)) {
            for (Path lockFile : copies) {
                String name = lockFile.getFileName().toString();
                Path copy = lockFile.resolveSibling(name.substring(0, name.length() - LOCK.length()));
                try (FileChannel channel = FileChannel.open(lockFile, StandardOpenOption.WRITE)) {
                    FileLock free = channel.tryLock();
                    if (free == null) {
                        continue;
                    }
                    try {
                        Files.deleteIfExists(copy);
                        Files.deleteIfExists(lockFile);
                    } finally {
                        free.release();
                    }
                } catch (OverlappingFileLockException | IOException e) {
                    // Held by this JVM, or not ours to remove: left as it is.
                }
            }
        } catch (IOException e) {
            // A folder that cannot be listed has nothing to clean.
        }
    }

    private static UnsatisfiedLinkError unpackError(String what, IOException e) {
        UnsatisfiedLinkError error = new UnsatisfiedLinkError("algorithm-quorin: cannot unpack " + what + " into "
                + unpackFolder() + ": " + e + " (-D" + UNPACK_DIR + "=<folder> chooses another folder)");
        error.initCause(e);
        return error;
    }

    private static void checkVersion(String where) {
        String version;
        try {
            version = version();
        } catch (UnsatisfiedLinkError e) {
            version = "an older one";
        }
        if (!Quorin.VERSION.equals(version)) {
            throw new UnsatisfiedLinkError("algorithm-quorin: the native library " + where + " is version "
                    + version + ", the classes " + Quorin.VERSION + ": use the library of the same release");
        }
    }

    private static native String version();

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

    /**
     * The file name the JVM asks for on a platform's system, as
     * System.mapLibraryName gives it there: lib*.so on Linux, *.dll on
     * Windows, lib*.dylib on macOS.
     */
    static String fileName(String platform) {
        if (platform.startsWith("windows")) {
            return NAME + ".dll";
        }
        if (platform.startsWith("mac")) {
            return "lib" + NAME + ".dylib";
        }
        return "lib" + NAME + ".so";
    }

    /** The platforms whose library this jar (this class loader) holds. */
    static List<String> carried() {
        List<String> found = new ArrayList<>();
        for (String platform : PLATFORMS) {
            if (NativeLibrary.class.getClassLoader()
                    .getResource(RESOURCE_ROOT + platform + "/" + fileName(platform)) != null) {
                found.add(platform);
            }
        }
        return found;
    }

    /** The error for a platform the jar has no library for. */
    static String missing(String osName, String osArch, String platform, String fileName, List<String> carried) {
        String which = platform != null ? platform : osName + " on " + osArch;
        return "algorithm-quorin has no native library for " + which
                + " (os.name=" + osName + ", os.arch=" + osArch + "): the jar carries "
                + (carried.isEmpty() ? "none" : String.join(", ", carried)) + ". Build " + fileName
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

    /**
     * What a downcall threw, to rethrow: an unchecked exception or an error
     * as it is (a downcall declares Throwable but throws nothing else).
     */
    static RuntimeException unexpected(Throwable e) {
        if (e instanceof RuntimeException) {
            return (RuntimeException) e;
        }
        if (e instanceof Error) {
            throw (Error) e;
        }
        return new IllegalStateException("algorithm-quorin: a native call threw " + e, e);
    }

    static boolean isAndroid() {
        return System.getProperty("java.vm.vendor", "").contains("Android")
                || "Dalvik".equals(System.getProperty("java.vm.name"));
    }
}
