package org.algorithmquorin;

import java.io.IOException;
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * A file of calls in the reference vectors' line format,
 *
 * <pre>getBFR i:1 d:4036cccccccccccd i:500 i:30 -> d:4031b66f6b56d5c1</pre>
 *
 * (i: an int in decimal, d: a double as its 16 hex digits), each call bound
 * to the static method of that name and signature of a class (Quorin, or
 * the benchmark's plain-Java copy). Lines naming no such method (the
 * library's internal round-to-int in the worked values) are left out and
 * counted.
 */
final class VectorFile {
    /** One call: where it stands, what it calls, and the expected bits. */
    static final class Call {
        final int line;
        final String text;
        final MethodHandle method;
        final Object[] arguments;
        final boolean intResult;
        final long expected;

        Call(int line, String text, MethodHandle method, Object[] arguments, boolean intResult, long expected) {
            this.line = line;
            this.text = text;
            this.method = method;
            this.arguments = arguments;
            this.intResult = intResult;
            this.expected = expected;
        }

        /** null when the result has the expected bits (any NaN matches any NaN), else why not. */
        String check() {
            try {
                if (intResult) {
                    int got = (int) method.invokeWithArguments(arguments);
                    return got == (int) expected ? null : mismatch("i:" + got);
                }
                double got = (double) method.invokeWithArguments(arguments);
                long bits = Double.doubleToRawLongBits(got);
                boolean bothNaN = Double.isNaN(got) && Double.isNaN(Double.longBitsToDouble(expected));
                return bits == expected || bothNaN ? null : mismatch(String.format("d:%016x", bits));
            } catch (Throwable e) {
                return "line " + line + ": " + text + ": threw " + e;
            }
        }

        private String mismatch(String got) {
            return "line " + line + ": " + text + ", got " + got;
        }
    }

    final List<Call> calls = new ArrayList<>();
    final Map<String, Integer> perExport = new HashMap<>();
    int notExports;

    static VectorFile read(Path path) throws IOException {
        return read(path, Quorin.class, null);
    }

    /** The calls bound to target's static methods, or to receiver's methods when it is not null. */
    static VectorFile read(Path path, Class<?> target, Object receiver) throws IOException {
        Map<String, Method> methods = new HashMap<>();
        for (Method m : target.getDeclaredMethods()) {
            if (Modifier.isStatic(m.getModifiers()) == (receiver == null) && Modifier.isPublic(m.getModifiers())
                    && m.getName().startsWith("get")) {
                methods.put(m.getName(), m);
            }
        }
        VectorFile file = new VectorFile();
        List<String> lines = Files.readAllLines(path, StandardCharsets.US_ASCII);
        for (int i = 0; i < lines.size(); i++) {
            String text = lines.get(i).strip();
            if (text.isEmpty() || text.startsWith("#")) {
                continue;
            }
            String[] fields = text.split(" +");
            Method method = methods.get(fields[0]);
            if (method == null) {
                file.notExports++;
                continue;
            }
            Class<?>[] types = method.getParameterTypes();
            if (fields.length != types.length + 3 || !fields[types.length + 1].equals("->")) {
                throw new IllegalArgumentException(path + ":" + (i + 1) + ": does not fit " + method + ": " + text);
            }
            Object[] arguments = new Object[types.length];
            for (int a = 0; a < types.length; a++) {
                arguments[a] = value(types[a], fields[a + 1]);
            }
            boolean intResult = method.getReturnType() == int.class;
            Object expected = value(method.getReturnType(), fields[fields.length - 1]);
            long bits = intResult ? (Integer) expected : Double.doubleToRawLongBits((Double) expected);
            MethodHandle handle;
            try {
                MethodType type = MethodType.methodType(method.getReturnType(), types);
                handle = receiver == null ? MethodHandles.lookup().findStatic(target, method.getName(), type)
                        : MethodHandles.lookup().findVirtual(target, method.getName(), type).bindTo(receiver);
            } catch (ReflectiveOperationException e) {
                throw new IllegalStateException(e);
            }
            file.calls.add(new Call(i + 1, text, handle, arguments, intResult, bits));
            file.perExport.merge(method.getName(), 1, Integer::sum);
        }
        return file;
    }

    private static Object value(Class<?> type, String field) {
        if (type == int.class && field.startsWith("i:")) {
            return Integer.parseInt(field.substring(2));
        }
        if (type == double.class && field.startsWith("d:") && field.length() == 18) {
            return Double.longBitsToDouble(Long.parseUnsignedLong(field.substring(2), 16));
        }
        throw new IllegalArgumentException("'" + field + "' is not a " + type);
    }

    /** Every mismatch among the calls from..to, as text. */
    List<String> failures(int from, int to) {
        List<String> failures = new ArrayList<>();
        for (Call call : calls.subList(from, to)) {
            String failure = call.check();
            if (failure != null) {
                failures.add(failure);
            }
        }
        return failures;
    }
}
