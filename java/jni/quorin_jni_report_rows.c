/*
 * Report.runRows: the reports of a block of rows for ReportColumns, the
 * report core's C face run once a row with the row's numbers set over the
 * shared inputs, one JNI call a block. The rows the block refuses, and those
 * with a text or an absent value, ReportColumns runs again one by one
 * (Report.of) for their refusals.
 */
#if defined(_WIN32)
#define JNIEXPORT __declspec(dllexport)
#endif
#include <jni.h>

#include <stddef.h>

#include "quorin_report.h"

JNIEXPORT jint JNICALL Java_org_algorithmquorin_Report_runRows(
    JNIEnv* env, jclass cls, jint count, jint columns, jdoubleArray rows, jintArray kinds,
    jdoubleArray numbers, jobjectArray texts, jdoubleArray figures, jbyteArray marks,
    jbooleanArray accepted);
JNIEXPORT jint JNICALL Java_org_algorithmquorin_Report_runRows(
    JNIEnv* env, jclass cls, jint count, jint columns, jdoubleArray rows, jintArray kinds,
    jdoubleArray numbers, jobjectArray texts, jdoubleArray figures, jbyteArray marks,
    jbooleanArray accepted) {
    (void)cls;
    jint kind[QUORIN_FIELD_COUNT];
    jdouble number[QUORIN_FIELD_COUNT];
    jbyteArray text[QUORIN_FIELD_COUNT] = {0};
    jbyte* bytes[QUORIN_FIELD_COUNT] = {0};
    quorin_request shared;
    jint status = -1;

    (*env)->GetIntArrayRegion(env, kinds, 0, QUORIN_FIELD_COUNT, kind);
    (*env)->GetDoubleArrayRegion(env, numbers, 0, QUORIN_FIELD_COUNT, number);
    quorin_request_init(&shared);
    shared.naming = QUORIN_NAMING_JS; /* the Java parameter names: weightKg */
    for (int f = 0; f < QUORIN_FIELD_COUNT; f++) {
        if (kind[f] == QUORIN_NUMBER) {
            quorin_set_number(&shared, f, number[f]);
        } else if (kind[f] == QUORIN_BOOLEAN) {
            quorin_set_boolean(&shared, f, number[f] != 0);
        } else if (kind[f] == QUORIN_TEXT) {
            text[f] = (jbyteArray)(*env)->GetObjectArrayElement(env, texts, f);
            bytes[f] = text[f] ? (*env)->GetByteArrayElements(env, text[f], NULL) : NULL;
            if (!bytes[f]) {
                goto done;
            }
            quorin_set_text(&shared, f, (const char*)bytes[f],
                            (size_t)(*env)->GetArrayLength(env, text[f]));
        }
    }
    {
        /* No JNI call while these are held: the loop calls only the core. */
        jdouble* in = (*env)->GetPrimitiveArrayCritical(env, rows, NULL);
        jdouble* figure = in ? (*env)->GetPrimitiveArrayCritical(env, figures, NULL) : NULL;
        jbyte* mark = figure ? (*env)->GetPrimitiveArrayCritical(env, marks, NULL) : NULL;
        jboolean* ok = mark ? (*env)->GetPrimitiveArrayCritical(env, accepted, NULL) : NULL;
        if (ok) {
            quorin_result result;
            for (jint i = 0; i < count; i++) {
                quorin_request row = shared;
                for (int f = 0; f < QUORIN_FIELD_COUNT; f++) {
                    if ((columns >> f) & 1) {
                        quorin_set_number(&row, f, in[(size_t)f * (size_t)count + (size_t)i]);
                    }
                }
                ok[i] = quorin_report_run(&row, &result) ? JNI_TRUE : JNI_FALSE;
                if (ok[i]) {
                    for (int k = 0; k < QUORIN_FIGURE_COUNT; k++) {
                        figure[(size_t)k * (size_t)count + (size_t)i] = result.figures[k];
                        mark[(size_t)k * (size_t)count + (size_t)i] = (jbyte)result.marks[k];
                    }
                }
            }
            status = 0;
        }
        if (ok) {
            (*env)->ReleasePrimitiveArrayCritical(env, accepted, ok, 0);
        }
        if (mark) {
            (*env)->ReleasePrimitiveArrayCritical(env, marks, mark, 0);
        }
        if (figure) {
            (*env)->ReleasePrimitiveArrayCritical(env, figures, figure, 0);
        }
        if (in) {
            (*env)->ReleasePrimitiveArrayCritical(env, rows, in, JNI_ABORT);
        }
    }
done:
    for (int f = 0; f < QUORIN_FIELD_COUNT; f++) {
        if (bytes[f]) {
            (*env)->ReleaseByteArrayElements(env, text[f], bytes[f], JNI_ABORT);
        }
    }
    return status;
}
