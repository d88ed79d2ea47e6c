package org.algorithmquorin;

import java.lang.foreign.MemorySegment;

/** The one number of elements that the memory segments of a {@link Many} call share. */
final class Segments {
    private Segments() {
    }

    /**
     * The number of elements of the segments (each of elements of sizes[k]
     * bytes, aligned to it), which out (of resultSize-byte elements, not
     * read-only) must hold too; else an exception naming the segment.
     */
    static int count(String where, String[] names, MemorySegment[] segments, int[] sizes, MemorySegment out,
            int resultSize) {
        long count = -1;
        String from = null;
        for (int k = 0; k <= segments.length; k++) {
            MemorySegment segment = k < segments.length ? segments[k] : out;
            String name = k < segments.length ? names[k] : "out";
            int size = k < segments.length ? sizes[k] : resultSize;
            if (segment == null) {
                throw new NullPointerException(where + ": " + name + " is null");
            }
            if (segment.byteSize() % size != 0) {
                throw new IllegalArgumentException(where + ": " + name + " has " + segment.byteSize()
                        + " bytes, not a whole number of " + size + "-byte elements");
            }
            // A heap segment's address is its offset into an array whose
            // elements start 8-byte aligned.
            if (segment.address() % size != 0) {
                throw new IllegalArgumentException(where + ": " + name + " is not aligned to " + size + " bytes");
            }
            long n = segment.byteSize() / size;
            if (from == null) {
                count = n;
                from = name;
            } else if (n != count) {
                throw new IllegalArgumentException(where + ": " + name + " has " + n + " elements, " + from
                        + " has " + count);
            }
        }
        if (out.isReadOnly()) {
            throw new IllegalArgumentException(where + ": out is read-only");
        }
        if (count > Integer.MAX_VALUE) {
            throw new IllegalArgumentException(where + ": " + count + " elements are more than one call takes ("
                    + Integer.MAX_VALUE + ")");
        }
        return (int) count;
    }
}
