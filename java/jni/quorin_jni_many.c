/*
 * Quorin.many's native side: for each export, the loop
 * quorin_many_<name>(n, arguments..., out) over n elements of each argument
 * (int or double, as the export takes it), and its JNI entry point
 * Java_org_algorithmquorin_Quorin_<name>Block (Quorin holds the base
 * classes' native methods), which reads one block of the
 * Java arrays in place (GetPrimitiveArrayCritical: no copy, no JNI call
 * while held) and runs the loop over it. On Java 22 and later the jar's
 * Many calls the loops themselves, through the Foreign Function & Memory
 * API, so the desktop libraries export them too (the Android ones keep
 * them local: ART has no such API).
 *
 * An array that cannot be had (the JVM out of memory) leaves an exception
 * pending and the results unwritten.
 */
#if defined(_WIN32)
#define JNIEXPORT __declspec(dllexport)
#endif
#include <jni.h>

#include "algorithm-quorin.h"

#if defined(QUORIN_ANDROID)
#define QUORIN_MANY_EXPORT
#else
#define QUORIN_MANY_EXPORT JNIEXPORT
#endif

#include "quorin_many.inc"
