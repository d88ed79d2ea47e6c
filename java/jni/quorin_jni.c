/*
 * The JNI entry points of org.algorithmquorin.Quorin: one
 * Java_org_algorithmquorin_Quorin_<name> per export, which passes its
 * arguments on unchanged. jint is a 32-bit int and jdouble a binary64 on
 * every JVM, so nothing is converted.
 *
 * The functions never touch the JNIEnv or the class, so a test harness may
 * call them with both null. This file needs nothing from the C library: only
 * jni.h's types, which is what lets the Android build stay freestanding.
 */
#if defined(_WIN32)
#define JNIEXPORT __declspec(dllexport)
#endif
#include <jni.h>

#include "algorithm-quorin.h"

#define QUORIN_JNI(result, name, parameters, arguments)                                   \
    JNIEXPORT result JNICALL Java_org_algorithmquorin_Quorin_##name QUORIN_JNI_PARAMETERS \
        parameters;                                                                       \
    JNIEXPORT result JNICALL Java_org_algorithmquorin_Quorin_##name QUORIN_JNI_PARAMETERS \
        parameters {                                                                      \
        (void)env;                                                                        \
        (void)cls;                                                                        \
        return name arguments;                                                            \
    }
/* (jint sex, jdouble bmi) becomes (JNIEnv* env, jclass cls, jint sex, jdouble bmi). */
#define QUORIN_JNI_PARAMETERS(...) (JNIEnv * env, jclass cls, __VA_ARGS__)

#include "quorin_jni.inc"

/* The version this library was built as, which NativeLibrary compares with
 * its own before any other call: a library on java.library.path of another
 * version is refused by name rather than giving other figures. */
JNIEXPORT jstring JNICALL Java_org_algorithmquorin_NativeLibrary_version(JNIEnv* env, jclass cls);
JNIEXPORT jstring JNICALL Java_org_algorithmquorin_NativeLibrary_version(JNIEnv* env, jclass cls) {
    (void)cls;
    return (*env)->NewStringUTF(env, QUORIN_JNI_VERSION);
}
