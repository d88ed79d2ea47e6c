/*
 * The benchmark's native chain: the thirteen calls of one measurement, in
 * the order ChainBenchmark.measure makes them, each result passed on, for
 * every row, in C against the shared library (as any C host calls it). One
 * JNI call runs all the rows, so what JMH times per row is the chain
 * itself: the speed that Quorin.many is measured against.
 *
 * NativeChain.run(sex, age, heightCm, weight, impedance, out): out[13 * i + k]
 * is figure k of row i, in measure's order.
 */
#include <jni.h>

#include "algorithm-quorin.h"

JNIEXPORT void JNICALL Java_org_algorithmquorin_NativeChain_run(
    JNIEnv* env, jclass cls, jintArray sexes, jintArray ages, jintArray heights,
    jdoubleArray weights, jintArray impedances, jdoubleArray out);
JNIEXPORT void JNICALL Java_org_algorithmquorin_NativeChain_run(
    JNIEnv* env, jclass cls, jintArray sexes, jintArray ages, jintArray heights,
    jdoubleArray weights, jintArray impedances, jdoubleArray out) {
    (void)cls;
    const jsize n = (*env)->GetArrayLength(env, sexes);
    jdouble* figures = (*env)->GetPrimitiveArrayCritical(env, out, NULL);
    jint* sex = (*env)->GetPrimitiveArrayCritical(env, sexes, NULL);
    jint* age = (*env)->GetPrimitiveArrayCritical(env, ages, NULL);
    jint* height_cm = (*env)->GetPrimitiveArrayCritical(env, heights, NULL);
    jdouble* weight = (*env)->GetPrimitiveArrayCritical(env, weights, NULL);
    jint* impedance = (*env)->GetPrimitiveArrayCritical(env, impedances, NULL);
    if (figures && sex && age && height_cm && weight && impedance) {
        for (jsize i = 0; i < n; i++) {
            const int s = sex[i];
            const int a = age[i];
            const int z = impedance[i];
            const double kg = weight[i];
            double* f = figures + 13 * (size_t)i;
            const double h = getHeight(height_cm[i]);
            const double bmi = getBMI(kg, h);
            const double fat = getBFR(s, bmi, z, a);
            const double water = getVWC(s, bmi, z, a);
            const double muscle = getROM(s, kg, h, a, z);
            const double bone = getBM(s, 0.0, h, a, z, kg);
            f[0] = h;
            f[1] = bmi;
            f[2] = fat;
            f[3] = water;
            f[4] = muscle;
            f[5] = bone;
            f[6] = getSFR(s, a, fat);
            f[7] = getVWCOFPC(kg, (kg * fat) / 100.0, 73.2);
            f[8] = getROSM(a, s, muscle, 0.0);
            f[9] = getPP(fat, water, bone, kg, a, s);
            f[10] = getUVI(s, kg, h, a, z);
            f[11] = getBMR(s, kg, h, a, z);
            f[12] = getBodyAge(a, bmi, s);
        }
    }
    if (impedance) {
        (*env)->ReleasePrimitiveArrayCritical(env, impedances, impedance, JNI_ABORT);
    }
    if (weight) {
        (*env)->ReleasePrimitiveArrayCritical(env, weights, weight, JNI_ABORT);
    }
    if (height_cm) {
        (*env)->ReleasePrimitiveArrayCritical(env, heights, height_cm, JNI_ABORT);
    }
    if (age) {
        (*env)->ReleasePrimitiveArrayCritical(env, ages, age, JNI_ABORT);
    }
    if (sex) {
        (*env)->ReleasePrimitiveArrayCritical(env, sexes, sex, JNI_ABORT);
    }
    if (figures) {
        (*env)->ReleasePrimitiveArrayCritical(env, out, figures, 0);
    }
}
