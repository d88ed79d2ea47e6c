package org.algorithmquorin;

import java.lang.reflect.Array;

/** The one length that the arrays of a {@link Many} call share. */
final class Columns {
    private Columns() {
    }

    /**
     * The length of the arrays (each a primitive array, named by names),
     * which out (null: none) must have too; else an exception naming the
     * first array that differs and the one it differs from.
     */
    static int length(String where, String[] names, Object[] arrays, Object out) {
        int length = -1;
        String from = null;
        for (int k = 0; k <= arrays.length; k++) {
            Object array = k < arrays.length ? arrays[k] : out;
            String name = k < arrays.length ? names[k] : "out";
            if (array == null) {
                if (k == arrays.length) {
                    break;
                }
                throw new NullPointerException(where + ": " + name + " is null");
            }
            int n = Array.getLength(array);
            if (from == null) {
                length = n;
                from = name;
            } else if (n != length) {
                throw new IllegalArgumentException(where + ": " + name + " has " + n + " elements, " + from
                        + " has " + length);
            }
        }
        return length;
    }
}
