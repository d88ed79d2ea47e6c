/*
 * The JNI entry points of org.algorithmquorin.Report: the report core's C
 * face (report/core/quorin_report.h) for one measurement. The Java side
 * turns its arguments into kinds, numbers and texts, and the answer back
 * into its own immutable objects; every rule lives in the core.
 */
#if defined(_WIN32)
#define JNIEXPORT __declspec(dllexport)
#endif
#include <jni.h>

#include <stdio.h>
#include <string.h>

#include "quorin_report.h"
#include "report_java.h"

/* Report.java repeats the C face's counts and value kinds: a build stops
 * here when they part. */
#define QUORIN_SAME_AS_JAVA(name, held) typedef char quorin_java_##name[(held) ? 1 : -1]
QUORIN_SAME_AS_JAVA(fields, QUORIN_JAVA_FIELDS == QUORIN_FIELD_COUNT);
QUORIN_SAME_AS_JAVA(figures, QUORIN_JAVA_FIGURES_MAX >= QUORIN_FIGURE_COUNT);
QUORIN_SAME_AS_JAVA(absent, QUORIN_JAVA_KIND_ABSENT == QUORIN_ABSENT);
QUORIN_SAME_AS_JAVA(number, QUORIN_JAVA_KIND_NUMBER == QUORIN_NUMBER);
QUORIN_SAME_AS_JAVA(text, QUORIN_JAVA_KIND_TEXT == QUORIN_TEXT);
QUORIN_SAME_AS_JAVA(boolean, QUORIN_JAVA_KIND_BOOLEAN == QUORIN_BOOLEAN);

/* run(kinds[6], numbers[6], texts[6], figures[17] out, marks[17] out,
 *     inputs[6] out, answer[1] out): 1 accepted (answer: the JSON of
 * quorin report --json), 0 refused (answer: "field\treason\tmessage\n" a
 * refusal), -1 when the JVM threw (out of memory). Texts in and the answer
 * out are UTF-8 bytes (byte[]), not JNI's modified UTF-8, so that any text
 * (a NUL, a character beyond the BMP) goes through as it is. */
JNIEXPORT jint JNICALL Java_org_algorithmquorin_Report_run(JNIEnv* env, jclass cls, jintArray kinds,
                                                           jdoubleArray numbers, jobjectArray texts,
                                                           jdoubleArray figures, jintArray marks,
                                                           jdoubleArray inputs,
                                                           jobjectArray answer) {
    (void)cls;
    jint kind[QUORIN_FIELD_COUNT];
    jdouble number[QUORIN_FIELD_COUNT];
    jbyteArray text[QUORIN_FIELD_COUNT] = {0};
    jbyte* bytes[QUORIN_FIELD_COUNT] = {0};
    quorin_request request;
    quorin_result result;
    jint status = -1;

    (*env)->GetIntArrayRegion(env, kinds, 0, QUORIN_FIELD_COUNT, kind);
    (*env)->GetDoubleArrayRegion(env, numbers, 0, QUORIN_FIELD_COUNT, number);
    quorin_request_init(&request);
    request.naming = QUORIN_NAMING_JS; /* the Java parameter names: weightKg */
    for (int f = 0; f < QUORIN_FIELD_COUNT; f++) {
        if (kind[f] == QUORIN_NUMBER) {
            quorin_set_number(&request, f, number[f]);
        } else if (kind[f] == QUORIN_BOOLEAN) {
            quorin_set_boolean(&request, f, number[f] != 0);
        } else if (kind[f] == QUORIN_TEXT) {
            text[f] = (jbyteArray)(*env)->GetObjectArrayElement(env, texts, f);
            bytes[f] = text[f] ? (*env)->GetByteArrayElements(env, text[f], NULL) : NULL;
            if (!bytes[f]) {
                goto done;
            }
            quorin_set_text(&request, f, (const char*)bytes[f],
                            (size_t)(*env)->GetArrayLength(env, text[f]));
        }
    }
    quorin_report_run(&request, &result);

    char out[16384]; /* a report's JSON is about 1.5 KB */
    out[0] = '\0';
    size_t length = 0;
    if (result.accepted) {
        jint mark[QUORIN_FIGURE_COUNT];
        jdouble figure[QUORIN_FIGURE_COUNT];
        const jdouble read[QUORIN_FIELD_COUNT] = {result.sex_code,      result.age,
                                                  result.height_cm,     result.weight_kg,
                                                  result.impedance_ohm, result.hydration_pct};
        for (int i = 0; i < QUORIN_FIGURE_COUNT; i++) {
            mark[i] = result.marks[i];
            figure[i] = result.figures[i];
        }
        (*env)->SetDoubleArrayRegion(env, figures, 0, QUORIN_FIGURE_COUNT, figure);
        (*env)->SetIntArrayRegion(env, marks, 0, QUORIN_FIGURE_COUNT, mark);
        (*env)->SetDoubleArrayRegion(env, inputs, 0, QUORIN_FIELD_COUNT, read);
        if (quorin_report_json(&result, 0, out, sizeof out) >= sizeof out) {
            out[0] = '\0';
        }
    } else {
        for (int i = 0; i < result.refusal_count && length < sizeof out; i++) {
            const quorin_refusal* r = &result.refusals[i];
            const char* field = r->figure >= 0 ? quorin_figure_key(r->figure)
                                               : quorin_field_name(r->field, QUORIN_NAMING_JSON);
            int n = snprintf(out + length, sizeof out - length, "%s\t%s\t%s\n", field,
                             quorin_reason_name(r->reason), r->message);
            length += n > 0 ? (size_t)n : 0;
        }
    }
    {
        const jsize n = (jsize)strlen(out);
        jbyteArray utf8 = (*env)->NewByteArray(env, n);
        if (utf8) {
            (*env)->SetByteArrayRegion(env, utf8, 0, n, (const jbyte*)out);
            (*env)->SetObjectArrayElement(env, answer, 0, utf8);
            status = result.accepted ? 1 : 0;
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

/* The figures' keys in report order, then the marks' names from 1 on:
 * "height_m\tbmi\t...\nage_gate\tlower_bound\tupper_bound". */
JNIEXPORT jstring JNICALL Java_org_algorithmquorin_Report_describe(JNIEnv* env, jclass cls) {
    (void)cls;
    char out[1024];
    size_t length = 0;
    for (int i = 0; i < QUORIN_FIGURE_COUNT && length < sizeof out; i++) {
        int n = snprintf(out + length, sizeof out - length, "%s%s", i ? "\t" : "",
                         quorin_figure_key(i));
        length += n > 0 ? (size_t)n : 0;
    }
    for (int m = QUORIN_MARK_AGE_GATE; m <= QUORIN_MARK_UPPER && length < sizeof out; m++) {
        int n = snprintf(out + length, sizeof out - length, "%s%s",
                         m == QUORIN_MARK_AGE_GATE ? "\n" : "\t", quorin_mark_name(m));
        length += n > 0 ? (size_t)n : 0;
    }
    return (*env)->NewStringUTF(env, out);
}
