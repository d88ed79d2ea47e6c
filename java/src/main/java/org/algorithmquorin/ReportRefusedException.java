package org.algorithmquorin;

import java.util.List;

/** A measurement that gets no report, with every reason at once. */
public final class ReportRefusedException extends IllegalArgumentException {
    private static final long serialVersionUID = 1L;

    /**
     * One reason: the input (sex, age, height_cm, weight_kg, impedance_ohm,
     * hydration_pct) or the figure (bmi, bmr_kcal, ...) it is about, as the
     * JSON names it; the reason (missing, not_a_sex, not_a_number,
     * not_whole, decimal_comma, underflow, out_of_range, implausible_bmi,
     * impossible_figure); and the message, in the Java parameters' words.
     */
    public static final class Refusal implements java.io.Serializable {
        private static final long serialVersionUID = 1L;

        private final String field;
        private final String reason;
        private final String message;

        Refusal(String field, String reason, String message) {
            this.field = field;
            this.reason = reason;
            this.message = message;
        }

        public String field() {
            return field;
        }

        public String reason() {
            return reason;
        }

        public String message() {
            return message;
        }

        @Override
        public String toString() {
            return field + ": " + reason + ": " + message;
        }

        @Override
        public boolean equals(Object other) {
            return other instanceof Refusal && field.equals(((Refusal) other).field)
                    && reason.equals(((Refusal) other).reason) && message.equals(((Refusal) other).message);
        }

        @Override
        public int hashCode() {
            return (field.hashCode() * 31 + reason.hashCode()) * 31 + message.hashCode();
        }
    }

    /** An unmodifiable list (List.copyOf), serialized with the exception. */
    private final List<Refusal> refusals;

    ReportRefusedException(List<Refusal> refusals) {
        super(summary(refusals));
        this.refusals = List.copyOf(refusals);
    }

    /** Every reason, in the order the report checks them. */
    public List<Refusal> refusals() {
        return refusals;
    }

    private static String summary(List<Refusal> refusals) {
        StringBuilder text = new StringBuilder("no report:");
        for (Refusal r : refusals) {
            text.append("\n  ").append(r);
        }
        return text.toString();
    }
}
