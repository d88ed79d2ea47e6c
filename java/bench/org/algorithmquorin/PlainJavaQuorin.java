package org.algorithmquorin;

/**
 * The thirteen figures written again in plain Java, as an app that does not
 * call the library would write them: only for ChainBenchmark's comparison
 * with the calls through JNI, and held to the reference vectors bit for bit
 * before it is timed. Java's double arithmetic is IEEE binary64 one
 * operation at a time (no fused multiply-add without Math.fma), so a
 * faithful copy can match; keeping it faithful is the burden the library
 * takes off an app.
 */
final class PlainJavaQuorin implements ChainBenchmark.Formulas {

    private static int roundToInt(double x) {
        if (Double.isNaN(x)) {
            return 0;
        }
        if (x >= 2147483646.5) {
            return Integer.MAX_VALUE;
        }
        if (x <= -2147483647.5) {
            return Integer.MIN_VALUE;
        }
        int whole = (int) x;
        double fraction = x - whole;
        return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
    }

    private static double atMost(double r, double bound) {
        return r > bound ? bound : r;
    }

    private static double atLeast(double r, double bound) {
        return bound > r ? bound : r;
    }

    @Override
    public double getHeight(int heightCm) {
        return heightCm / 100.0;
    }

    @Override
    public double getBMI(double weight, double height) {
        return Math.floor((weight / (height * height)) * 10.0) / 10.0;
    }

    @Override
    public double getBM(int sex, double ignored, double height, int age, int impedance, double mass) {
        if (age <= 9) {
            return 1.0;
        }
        double r = 1.0;
        double z = impedance;
        if (sex == 1) {
            double heightTerm = (2.0 - (0.00055 * z)) * height;
            r = age > 14 ? ((0.015 * mass) + heightTerm) - 1.15
                    : (((0.015 * mass) + heightTerm) + (0.035 * age)) - 1.79;
        } else if (sex == 2) {
            r = ((((0.000022 * z) * mass) + ((4.99 - (0.00284 * z)) * height)) + (0.0012 * z)) - 4.45;
        }
        r = atLeast(r, 0.02 * mass);
        r = atMost(r, 0.15 * mass);
        return atLeast(r, 1.0);
    }

    @Override
    public double getROM(int sex, double weight, double height, int age, int impedance) {
        if (age <= 9) {
            return 5.0;
        }
        double r = 5.0;
        double z = impedance;
        boolean older = age > 15;
        if (sex == 1) {
            double m = ((0.2196 + (0.0001262 * z)) * weight) + ((49.64 - (0.031 * z)) * height);
            r = older ? (m + (0.018 * z)) - 36.12 : ((m + (0.018 * z)) + (0.52 * age)) - 46.5;
        } else if (sex == 2) {
            double m = ((0.0448 + (0.0001555 * z)) * weight) + ((55.76 - (0.032 * z)) * height);
            r = older ? (m + (0.026 * z)) - 45.51 : (m + (0.0225 * z)) - 44.41;
        }
        r = atMost(r, 75.0);
        return atLeast(r, 15.0);
    }

    @Override
    public double getVWC(int sex, double bmi, int impedance, int age) {
        if (age <= 4) {
            return 60.0;
        }
        double r = 60.0;
        double z = impedance;
        if (sex == 1) {
            r = ((1000000.0 / (((2.688 * z) - 78.28) * bmi) - (10058.0 / z)) - (0.05 * age)) + 47.1;
        } else if (sex == 2) {
            r = ((1000000.0 / (((2.467 * z) - 75.37) * bmi) - (14215.0 / z)) - (0.034 * age)) + 43.2;
        }
        r = atLeast(r, 20.0);
        return atMost(r, 70.0);
    }

    @Override
    public double getVWCOFPC(double total, double part, double percent) {
        if (part > total) {
            return 60.0;
        }
        return ((total - part) * percent) / 100.0;
    }

    @Override
    public double getBFR(int sex, double bmi, int impedance, int age) {
        if (age <= 9) {
            return 5.0;
        }
        double r = 5.0;
        double z = impedance;
        if (sex == 1) {
            double terms = -1000000.0 / (((1.966 * z) - 58.46) * bmi) + (13176.0 / z);
            r = age > 14 ? (terms + (0.067 * age)) + 36.79 : (terms - (1.8 * age)) + 67.04;
        } else if (sex == 2) {
            double terms = -1000000.0 / (((1.803 * z) - 45.22) * bmi) + (18911.0 / z);
            r = age > 14 ? (terms + (0.046 * age)) + 41.5 : (terms - (0.485 * age)) + 49.1;
        }
        r = atMost(r, 50.0);
        return atLeast(r, 5.0);
    }

    @Override
    public double getSFR(int sex, int age, double fatRate) {
        if (age <= 4) {
            return 10.0;
        }
        double r = 10.0;
        if (sex == 1) {
            r = 0.898 * fatRate;
        } else if (sex == 2) {
            r = (0.876 * fatRate) + 1.66;
        }
        return atLeast(r, 10.0);
    }

    @Override
    public double getROSM(int age, int sex, double muscleRate, double ignored) {
        if (age <= 14) {
            return 0.0;
        }
        if (sex == 1) {
            return 0.895 * muscleRate;
        }
        if (sex == 2) {
            return (0.857 * muscleRate) - 0.36;
        }
        return 0.0;
    }

    @Override
    public double getPP(double percentA, double percentB, double numerator, double denominator, int age, int sex) {
        if (age <= 4) {
            return 10.0;
        }
        double r = 10.0;
        double remainder = ((100.0 - percentA) - percentB) - (numerator / denominator);
        if (sex == 1) {
            r = 0.8 * remainder;
        } else if (sex == 2) {
            r = 0.75 * remainder;
        }
        r = atLeast(r, 10.0);
        return atMost(r, 50.0);
    }

    @Override
    public int getUVI(int sex, double weight, double height, int age, int impedance) {
        if (age <= 4) {
            return 1;
        }
        double r = 1.0;
        double z = impedance;
        if (sex == 1) {
            r = ((((0.224 * weight) - (25.58 * height)) + (0.151 * age)) + (0.005 * z)) + 29.0;
        } else if (sex == 2) {
            r = ((((0.183 * weight) - (15.34 * height)) + (0.063 * age)) + (0.005 * z)) + 14.2;
        }
        int level = roundToInt(r);
        return level <= 0 ? 1 : Math.min(level, 20);
    }

    @Override
    public int getBMR(int sex, double weight, double height, int age, int impedance) {
        if (age <= 4) {
            return 0;
        }
        double r = 0.0;
        double z = impedance;
        if (sex == 1) {
            r = (((((9.937 + (0.0015 * z)) * weight) + ((1350.0 - (0.88 * z)) * height)) + (3088.0 / age))
                    + (0.748 * z)) - 1263.0;
        } else if (sex == 2) {
            r = (((((7.194 + (0.00307 * z)) * weight) + ((1459.0 - (0.989 * z)) * height)) + (3105.0 / age))
                    + (0.923 * z)) - 1386.0;
        }
        return roundToInt(r);
    }

    @Override
    public int getBodyAge(int age, double bmi, int sex) {
        if (age <= 17) {
            return age;
        }
        double r = 0.0;
        double reference = sex == 1 ? 22.0 : sex == 2 ? 21.2 : Double.NaN;
        if (!Double.isNaN(reference)) {
            double slope = reference > bmi ? 0.04 : 0.02;
            r = (1.0 + ((bmi - reference) * slope)) * age;
        }
        r = atLeast(r, (double) ((long) age - 10));
        r = atMost(r, (double) ((long) age + 10));
        return roundToInt(r);
    }
}
