"""Writes what the Java binding derives from the library's own files:

    Quorin.java      the class org.algorithmquorin.Quorin: one public static
                     method per export, under the export's name, with its
                     parameter order, types and names, documented with the
                     comment above its declaration in the header: a native
                     method (JNI), or with --release 22 a downcall of the
                     Foreign Function & Memory API
    Many.java        Quorin.many: each export over arrays, a block at a time
                     (with --release 22: downcalls, and memory segments too)
    quorin_many.inc  the loops quorin_many_<name>(n, arguments..., out) and
                     their JNI entry points Quorin.<name>Block, which the
                     base Many calls
    quorin_jni.inc   one QUORIN_JNI(result, name, (jni parameters), (names))
                     per export, which java/jni/quorin_jni.c expands into
                     the JNI entry points
    jni_calls.inc    one QUORIN_JNI_CALL(result, field, name, "kinds",
                     (jni types), (arguments from a[])) per export, for the
                     harness that calls the entry points without a JVM

from exports.json, which CMake writes from src/exports.list and
include/algorithm-quorin.h, read by the Python package's generator
(python/generate_bindings.py, the module that reads it for every binding),
which the caller puts on the module path. Run by CMake at build time:

    PYTHONPATH=python python3 generate_java.py EXPORTS_JSON OUTPUT_DIR FILE...
"""

import html
import json
import os
import sys

from generate_bindings import exports, write_if_changed

JNI_TYPES = {"int": "jint", "double": "jdouble"}


def javadoc(text, indent="    "):
    lines = [html.escape(line, quote=False).replace("*/", "*&#47;").replace("@", "&#64;")
             for line in text.splitlines()]
    body = "\n".join(f"{indent} * {line}".rstrip() for line in lines)
    return f"{indent}/**\n{indent} * <pre>\n{body}\n{indent} * </pre>\n{indent} */"


def version(exports_json):
    with open(exports_json, encoding="utf-8") as f:
        return json.load(f)["version"]


# How each release's Quorin reaches the library: JNI (the base classes, for
# Java 17 to 21 and Android), or the Foreign Function & Memory API (the
# multi-release jar's META-INF/versions/22).
RELEASES = ("17", "22")
JAVA_LAYOUTS = {"int": "JAVA_INT", "double": "JAVA_DOUBLE"}
SIZES = {"int": 4, "double": 8}


def quorin_java(exports_json, release="17"):
    methods = []
    for result, name, parameters, comment in exports(exports_json):
        typed = ", ".join(f"{t} {p}" for t, p in parameters)
        if release == "17":
            arrays = ", ".join(f"{t}[] {p}" for t, p in parameters)
            methods.append(f"{javadoc(comment)}\n    public static native {result} {name}({typed});\n\n"
                           f"    /** Many.{name}'s block: out[start + i] = {name}(the arguments' [start + i]), i &lt; count. */\n"
                           f"    static native void {name}Block(int start, int count, {arrays}, {result}[] out);")
            continue
        layouts = ", ".join(["ADDRESS", "ADDRESS"] + [JAVA_LAYOUTS[t] for t, _ in parameters])
        names = ", ".join(["MemorySegment.NULL", "MemorySegment.NULL"] + [p for _, p in parameters])
        methods.append(f"""    private static final MethodHandle {name}Handle =
            call("Java_org_algorithmquorin_Quorin_{name}", FunctionDescriptor.of({JAVA_LAYOUTS[result]}, {layouts}));

{javadoc(comment)}
    public static {result} {name}({typed}) {{
        try {{
            return ({result}) {name}Handle.invokeExact({names});
        }} catch (Throwable e) {{
            throw NativeLibrary.unexpected(e);
        }}
    }}""")
    body = "\n\n".join(methods)
    if release == "17":
        imports = ""
        how = """ * library that this jar carries for its platform (loaded at first use), so
 * that every figure has the same bits as the C library's on any device."""
        load = """    static {
        NativeLibrary.load();
    }
"""
    else:
        imports = """
import static java.lang.foreign.ValueLayout.ADDRESS;
import static java.lang.foreign.ValueLayout.JAVA_DOUBLE;
import static java.lang.foreign.ValueLayout.JAVA_INT;

import java.lang.foreign.FunctionDescriptor;
import java.lang.foreign.Linker;
import java.lang.foreign.MemorySegment;
import java.lang.foreign.SymbolLookup;
import java.lang.invoke.MethodHandle;
"""
        how = """ * library that this jar carries for its platform (loaded at first use), so
 * that every figure has the same bits as the C library's on any device.
 * On Java 22 and later each call is a critical downcall of the Foreign
 * Function &amp; Memory API into the library's JNI entry point (which reads
 * neither its JNIEnv nor its class, passed as null)."""
        load = """    private static final SymbolLookup LIBRARY;

    static {
        NativeLibrary.load();
        LIBRARY = SymbolLookup.loaderLookup();
    }

    /** A critical downcall: the functions are short, never block and call nothing back. */
    private static MethodHandle call(String symbol, FunctionDescriptor descriptor) {
        return Linker.nativeLinker().downcallHandle(LIBRARY.find(symbol).orElseThrow(
                () -> new UnsatisfiedLinkError("algorithm-quorin: " + NativeLibrary.loadedFrom() + " has no " + symbol)),
                descriptor, Linker.Option.critical(false));
    }
"""
    return f"""// Generated by java/generate_java.py from src/exports.list and
// include/algorithm-quorin.h. Do not edit.
package org.algorithmquorin;
{imports}
/**
 * The body-composition figures of algorithm-quorin, computed by the native
{how}
 *
 * <p>Every method is a pure function of its arguments and safe to call from
 * any number of threads. Sex code: 1 male, 2 female; units as each method
 * says (height in metres, weight in kg, impedance in ohms, age in years).
 * {{@link #many}} gives each of them over arrays.
 */
public final class Quorin {{
    /** The version of these classes, which the native library must be too. */
    static final String VERSION = "{version(exports_json)}";

{load}
    /** Each function over arrays, one native call a block of elements. */
    public static final Many many = new Many();

    private Quorin() {{
    }}

{body}

    /**
     * The report of one measurement, as {{@code quorin report}} gives it:
     * every figure, the masses, the marks. {{@code sex}} is "male" or
     * "female" in any case, "m", "f", "1" or "2"; the hydration of lean
     * tissue is 73.2 %.
     *
     * @throws ReportRefusedException listing every input (or figure) that
     *     keeps the measurement from a report, and why
     * @throws UnsupportedOperationException where the native library has no
     *     report
     */
    public static Report report(String sex, int age, int heightCm, double weightKg, int impedance) {{
        return Report.of(sex, age, heightCm, weightKg, impedance, null);
    }}

    /** {{@link #report(String, int, int, double, int)}} with the hydration of lean tissue in per cent. */
    public static Report report(String sex, int age, int heightCm, double weightKg, int impedance,
            double hydration) {{
        return Report.of(sex, age, heightCm, weightKg, impedance, hydration);
    }}

    /**
     * The report of a measurement given as text, read by the command line's
     * rules (whole numbers in decimal, no sign or space around a number; a
     * null input is absent, and only the hydration may be).
     */
    public static Report report(String sex, String age, String heightCm, String weightKg, String impedance,
            String hydration) {{
        return Report.of(sex, age, heightCm, weightKg, impedance, hydration);
    }}
}}
"""


def many_java(exports_json, release="17"):
    """Many: each export over arrays (and, on 22 and later, memory segments)."""
    methods = []
    for result, name, parameters, comment in exports(exports_json):
        arrays = ", ".join(f"{t}[] {p}" for t, p in parameters)
        names = ", ".join(p for _, p in parameters)
        quoted = ", ".join(f'"{p}"' for _, p in parameters)
        doc = f"""    /**
     * {{@link Quorin#{name}}} of each element. Every array must have one
     * length; the result is a new {result}[] of it.
     */"""
        methods.append(f"""{doc}
    public {result}[] {name}({arrays}) {{
        return {name}({names}, null);
    }}

    /** {{@link #{name}}} into {{@code out}} (one of the arguments, if wanted), which it returns; null: a new array. */
    public {result}[] {name}({arrays}, {result}[] out) {{
        int n = Columns.length("many.{name}", new String[] {{{quoted}}}, new Object[] {{{names}}}, out);
        {result}[] results = out != null ? out : new {result}[n];
        for (int start = 0; start < n; start += BLOCK) {{
            int count = Math.min(BLOCK, n - start);""")
        if release == "17":
            methods[-1] += f"""
            Quorin.{name}Block(start, count, {names}, results);
        }}
        return results;
    }}"""
        else:
            slices = ", ".join(f"MemorySegment.ofArray({p}).asSlice({SIZES[t]}L * start)" for t, p in parameters)
            segments = ", ".join(f"MemorySegment {p}" for _, p in parameters)
            sized = ", ".join(f"{SIZES[t]}" for t, _ in parameters)
            layouts = ", ".join(["JAVA_INT"] + ["ADDRESS"] * (len(parameters) + 1))
            blocks = ", ".join(f"{p}.asSlice({SIZES[t]}L * start, {SIZES[t]}L * count)" for t, p in parameters)
            methods[-1] += f"""
            run({name}Loop, count, {slices},
                    MemorySegment.ofArray(results).asSlice({SIZES[result]}L * start));
        }}
        return results;
    }}

    /**
     * {{@link #{name}}} over memory segments of {name}'s argument types
     * (int32, binary64, in the platform's byte order, each aligned to its
     * size), native or on the heap, into {{@code out}}, which it returns.
     * Every segment must hold one number of elements.
     */
    public MemorySegment {name}({segments}, MemorySegment out) {{
        int n = Segments.count("many.{name}", new String[] {{{quoted}}}, new MemorySegment[] {{{names}}},
                new int[] {{{sized}}}, out, {SIZES[result]});
        for (int start = 0; start < n; start += BLOCK) {{
            int count = Math.min(BLOCK, n - start);
            run({name}Loop, count, {blocks},
                    out.asSlice({SIZES[result]}L * start, {SIZES[result]}L * count));
        }}
        return out;
    }}

    private static final MethodHandle {name}Loop = call("{name}", FunctionDescriptor.ofVoid({layouts}));"""
    body = "\n\n".join(methods)
    run = ""
    if release == "17":
        imports = ""
        how = """ * Each block of up to {@value #BLOCK} elements is one JNI call, which
 * reads the arrays in place (no copy) and loops over them in the library."""
        load = """    static {
        NativeLibrary.load();
    }
"""
        run = ""
    else:
        imports = """
import static java.lang.foreign.ValueLayout.ADDRESS;
import static java.lang.foreign.ValueLayout.JAVA_INT;

import java.lang.foreign.FunctionDescriptor;
import java.lang.foreign.Linker;
import java.lang.foreign.MemorySegment;
import java.lang.foreign.SymbolLookup;
import java.lang.invoke.MethodHandle;
"""
        how = """ * Each block of up to {@value #BLOCK} elements is one critical downcall of
 * the Foreign Function &amp; Memory API, which reads the arrays in place (no
 * copy) and loops over them in the library. The memory-segment forms take
 * native or heap segments alike."""
        load = """    private static final SymbolLookup LIBRARY;

    static {
        NativeLibrary.load();
        LIBRARY = SymbolLookup.loaderLookup();
    }

    /**
     * The library's loop quorin_many_NAME(n, arguments..., out), a critical
     * downcall (it never blocks and calls nothing back) whose segments may
     * be the Java heap's (the arrays, pinned for the call of one block).
     */
    private static MethodHandle call(String name, FunctionDescriptor descriptor) {
        String symbol = "quorin_many_" + name;
        return Linker.nativeLinker().downcallHandle(LIBRARY.find(symbol).orElseThrow(
                () -> new UnsatisfiedLinkError("algorithm-quorin: " + NativeLibrary.loadedFrom() + " has no " + symbol)),
                descriptor, Linker.Option.critical(true));
    }

    private static void run(MethodHandle loop, int count, MemorySegment... segments) {
        try {
            switch (segments.length) {
                case 2: loop.invokeExact(count, segments[0], segments[1]); break;
                case 3: loop.invokeExact(count, segments[0], segments[1], segments[2]); break;
                case 4: loop.invokeExact(count, segments[0], segments[1], segments[2], segments[3]); break;
                case 5: loop.invokeExact(count, segments[0], segments[1], segments[2], segments[3], segments[4]);
                    break;
                case 6: loop.invokeExact(count, segments[0], segments[1], segments[2], segments[3], segments[4],
                        segments[5]);
                    break;
                case 7: loop.invokeExact(count, segments[0], segments[1], segments[2], segments[3], segments[4],
                        segments[5], segments[6]);
                    break;
                default: throw new IllegalStateException("no loop takes " + segments.length + " segments");
            }
        } catch (Throwable e) {
            throw NativeLibrary.unexpected(e);
        }
    }
"""
    return f"""// Generated by java/generate_java.py from src/exports.list and
// include/algorithm-quorin.h. Do not edit.
package org.algorithmquorin;
{imports}
/**
 * The thirteen functions over arrays, as {{@code Quorin.many}}: each
 * element's result has the bits of the scalar call with that element's
 * arguments. Every argument is an array of the function's parameter type,
 * all of one length (else an IllegalArgumentException names the first that
 * differs: "many.getBFR: bmi has 9999 elements, sex has 10000"); an
 * {{@code out}} array of that length, given last, receives the results and
 * is returned (it may be one of the arguments: each element is read before
 * it is written).
{how}
 *
 * <p>Safe to call from any number of threads (on arrays that no other
 * thread writes meanwhile).
 */
public final class Many {{
    /** Elements a native call: 7 columns of 8 bytes stay in a level-2 cache. */
    static final int BLOCK = 4096;

{load}{run}
    Many() {{
    }}

{body}

    /**
     * The report of each row of columns, as {{@link Quorin#report}} gives it
     * for that row alone: each input a column (an array: int[], double[],
     * String[], Object[] with null for absent, ...) or one value for every
     * row (a String, a Number, null for absent). Columns must have one
     * length (else an IllegalArgumentException: "many.report: age has 3
     * rows, sex has 4"); with none there is one row.
     */
    public ReportColumns report(Object sex, Object age, Object heightCm, Object weightKg, Object impedance,
            Object hydration) {{
        return ReportColumns.of(sex, age, heightCm, weightKg, impedance, hydration);
    }}
}}
"""


def quorin_many_inc(exports_json):
    """The loops quorin_many_NAME and their JNI entry points Quorin.NAMEBlock."""
    c_types = {"int": "int", "double": "double"}
    array_types = {"int": "jintArray", "double": "jdoubleArray"}
    lines = ["/* Generated by java/generate_java.py from src/exports.list. Do not edit. */"]
    for result, name, parameters, _ in exports(exports_json):
        pointers = ", ".join(f"const {c_types[t]}* {p}" for t, p in parameters)
        elements = ", ".join(f"{p}[i]" for _, p in parameters)
        lines.append(f"""
QUORIN_MANY_EXPORT void quorin_many_{name}(int n, {pointers}, {c_types[result]}* out);
QUORIN_MANY_EXPORT void quorin_many_{name}(int n, {pointers}, {c_types[result]}* out) {{
    for (int i = 0; i < n; i++) {{
        out[i] = {name}({elements});
    }}
}}""")
        arrays = ", ".join(f"{array_types[t]} {p}" for t, p in parameters)
        jni = f"Java_org_algorithmquorin_Quorin_{name}Block"
        signature = f"JNIEXPORT void JNICALL {jni}(JNIEnv* env, jclass cls, jint start, jint count, {arrays}, {array_types[result]} out)"
        acquire = "\n".join(f"    void* {p}_ = results ? (*env)->GetPrimitiveArrayCritical(env, {p}, 0) : 0;"
                            for _, p in parameters)
        held = " && ".join(f"{p}_" for _, p in parameters)
        call = ", ".join(f"(const {c_types[t]}*){p}_ + start" for t, p in parameters)
        release = "\n".join(f"    if ({p}_) {{\n        (*env)->ReleasePrimitiveArrayCritical(env, {p}, {p}_, JNI_ABORT);\n    }}"
                            for _, p in reversed(parameters))
        lines.append(f"""
{signature};
{signature} {{
    (void)cls;
    void* results = (*env)->GetPrimitiveArrayCritical(env, out, 0);
{acquire}
    if ({held}) {{
        quorin_many_{name}(count, {call}, ({c_types[result]}*)results + start);
    }}
{release}
    if (results) {{
        (*env)->ReleasePrimitiveArrayCritical(env, out, results, 0);
    }}
}}""")
    return "\n".join(lines) + "\n"


def quorin_jni_inc(exports_json):
    lines = ["/* Generated by java/generate_java.py from src/exports.list. Do not edit. */"]
    for result, name, parameters, _ in exports(exports_json):
        typed = ", ".join(f"{JNI_TYPES[t]} {p}" for t, p in parameters)
        names = ", ".join(p for _, p in parameters)
        lines.append(f"QUORIN_JNI({JNI_TYPES[result]}, {name}, ({typed}), ({names}))")
    return "\n".join(lines) + "\n"


def jni_calls_inc(exports_json):
    lines = ["/* Generated by java/generate_java.py from src/exports.list. Do not edit. */"]
    kinds = {"int": "i", "double": "d"}
    for result, name, parameters, _ in exports(exports_json):
        types = ", ".join(JNI_TYPES[t] for t, _ in parameters)
        arguments = ", ".join(f"a[{n}].{kinds[t]}" for n, (t, _) in enumerate(parameters))
        signature = "".join(kinds[t] for t, _ in parameters)
        lines.append(f'QUORIN_JNI_CALL({JNI_TYPES[result]}, {kinds[result]}, {name}, "{signature}", '
                     f"({types}), ({arguments}))")
    return "\n".join(lines) + "\n"


OUTPUTS = {"Quorin.java": quorin_java, "Many.java": many_java, "quorin_jni.inc": quorin_jni_inc,
           "quorin_many.inc": quorin_many_inc, "jni_calls.inc": jni_calls_inc}


if __name__ == "__main__":
    arguments = sys.argv[1:]
    release = "17"
    if arguments[:1] == ["--release"]:
        release, arguments = arguments[1], arguments[2:]
    if len(arguments) < 3 or release not in RELEASES:
        raise SystemExit("usage: generate_java.py [--release 17|22] EXPORTS_JSON OUTPUT_DIR FILE...")
    exports_json, output_dir = arguments[0], arguments[1]
    os.makedirs(output_dir, exist_ok=True)
    for name in arguments[2:]:
        text = OUTPUTS[name](exports_json, release) if name.endswith(".java") else OUTPUTS[name](exports_json)
        write_if_changed(os.path.join(output_dir, name), text)
