/*
 * The report part of jni_harness: Java_org_algorithmquorin_Report_run
 * called as Report.java calls it, with a JNIEnv of this harness's own
 * whose arrays are plain C arrays (only the functions the report's glue
 * calls are there). Each case comes as one line,
 *   <field 0> ... <field 5>
 * each field a (absent), n:<16 hex digits, the double's bits>, b:0 or b:1,
 * or t:<the text's UTF-8 bytes in hex, maybe none>; each answer goes out
 * as one line,
 *   <status> <17 figures' bits in hex> <17 marks> <6 inputs' bits> <answer's bytes in hex>
 * for report_harness.py to hold to the shared report cases.
 */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jni.h>

#include "jni_harness_report.h"

/* figures is room, not the glue's own count: the glue fills from index 0 as many as it has, the
   rest stay zero, and every one of the 64 is still printed. text_most counts decoded bytes, so a
   text takes up to twice that in hex digits. */
enum { fields = 6, figures = 64, text_most = 4096 };

/* A Java array as the harness keeps it: its elements' size, its length
 * and its elements. */
struct array {
    /* Bytes per element, the stride by which the region copies turn an element index into an
       address. */
    size_t size;
    jsize length;
    /* Borrowed storage: nothing here allocates or frees it, so it must outlive the call that uses
       the array. */
    void* elements;
};

/* To C a jobject is an opaque pointer, so a handle can simply be the address of a struct array.
   Only handles made that way may come here; a null one must not. */
static struct array* array_of(jobject o) { return (struct array*)(void*)o; }

/* Start and n count elements, not bytes: six doubles from 0 copy 48 bytes. Nothing throws for a
   bad range as a JVM would, so the caller has to stay inside the array. */
static void JNICALL get_region(JNIEnv* env, void* a, jsize start, jsize n, void* to) {
    (void)env;
    memcpy(to, (char*)array_of(a)->elements + (size_t)start * array_of(a)->size,
           (size_t)n * array_of(a)->size);
}
static void JNICALL set_region(JNIEnv* env, void* a, jsize start, jsize n, const void* from) {
    (void)env;
    memcpy((char*)array_of(a)->elements + (size_t)start * array_of(a)->size, from,
           (size_t)n * array_of(a)->size);
}
/* Each table slot has its own function type, hence one thin wrapper per element type; the width
   copied comes from the array, not from the wrapper. */
static void JNICALL get_ints(JNIEnv* env, jintArray a, jsize s, jsize n, jint* to) {
    get_region(env, a, s, n, to);
}
static void JNICALL get_doubles(JNIEnv* env, jdoubleArray a, jsize s, jsize n, jdouble* to) {
    get_region(env, a, s, n, to);
}
static void JNICALL set_ints(JNIEnv* env, jintArray a, jsize s, jsize n, const jint* from) {
    set_region(env, a, s, n, from);
}
static void JNICALL set_doubles(JNIEnv* env, jdoubleArray a, jsize s, jsize n,
                                const jdouble* from) {
    set_region(env, a, s, n, from);
}
static void JNICALL set_bytes(JNIEnv* env, jbyteArray a, jsize s, jsize n, const jbyte* from) {
    set_region(env, a, s, n, from);
}
/* For a text this is its byte count, which the glue needs because the bytes carry no terminator. */
static jsize JNICALL length_of(JNIEnv* env, jarray a) {
    (void)env;
    return array_of(a)->length;
}
static jobject JNICALL element(JNIEnv* env, jobjectArray a, jsize i) {
    (void)env;
    return ((jobject*)array_of(a)->elements)[i];
}
static void JNICALL set_element(JNIEnv* env, jobjectArray a, jsize i, jobject o) {
    (void)env;
    ((jobject*)array_of(a)->elements)[i] = o;
}
/* Hands out the array's own storage, so there is no copy to report; the glue passes a null copy
   pointer, which is why it is tested. */
static jbyte* JNICALL bytes_of(JNIEnv* env, jbyteArray a, jboolean* copy) {
    (void)env;
    if (copy) {
        *copy = JNI_FALSE;
    }
    return (jbyte*)array_of(a)->elements;
}
/* Nothing to free or write back, whatever the mode, since bytes_of gave out the storage itself. */
static void JNICALL release_bytes(JNIEnv* env, jbyteArray a, jbyte* bytes, jint mode) {
    (void)env, (void)a, (void)bytes, (void)mode;
}

/* The one byte[] the glue makes for its answer. */
static jbyte answer_bytes[16384];
/* Shared by all cases: each new answer overwrites the last, so an answer must be printed before
   the next run. */
static struct array answer_array = {1, 0, answer_bytes};
static jbyteArray JNICALL new_bytes(JNIEnv* env, jsize n) {
    (void)env;
    /* Null stands for the JVM being out of memory; the glue then returns -1 and stores no answer. */
    if (n < 0 || (size_t)n > sizeof answer_bytes) {
        return NULL;
    }
    answer_array.length = n;
    return (jbyteArray)(void*)&answer_array;
}

/* Lower case only: an upper-case digit gives -1, which makes the field malformed. */
static int hex_digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

/* One field of a case line into kind, number and text; 0 if malformed. */
static int read_field(const char* f, jint* kind, jdouble* number, struct array* text) {
    if (strcmp(f, "a") == 0) {
        *kind = 0;
        return 1;
    }
    if (f[0] == 'b' && f[1] == ':' && (f[2] == '0' || f[2] == '1') && f[3] == '\0') {
        *kind = 3;
        *number = f[2] == '1';
        return 1;
    }
    /* Sixteen digits fill the 64 bits exactly, so n:3ff0000000000000 is 1.0; the test of end then
       turns down a stray character among them. */
    if (f[0] == 'n' && f[1] == ':' && strlen(f + 2) == 16) {
        char* end = NULL;
        uint64_t bits = strtoull(f + 2, &end, 16);
        memcpy(number, &bits, sizeof bits);
        *kind = 1;
        return *end == '\0';
    }
    /* An empty text passes with length 0 and kind 2, which keeps it distinct from an absent field.
       The length test comes before any write, as the storage holds text_most bytes. */
    if (f[0] == 't' && f[1] == ':' && strlen(f + 2) % 2 == 0 && strlen(f + 2) / 2 <= text_most) {
        jbyte* out = (jbyte*)text->elements;
        size_t n = strlen(f + 2) / 2;
        for (size_t i = 0; i < n; i++) {
            /* Byte i sits at characters 2 + 2i and 3 + 2i, past the "t:"; t:4a gives 4 * 16 + 10 =
               74. */
            int high = hex_digit(f[2 + 2 * i]), low = hex_digit(f[3 + 2 * i]);
            if (high < 0 || low < 0) {
                return 0;
            }
            out[i] = (jbyte)(high * 16 + low);
        }
        text->length = (jsize)n;
        *kind = 2;
        return 1;
    }
    return 0;
}

/* Must match the parameters and calling convention of the glue's Report_run, because the entry
   arrives as a bare pointer and the compiler cannot check it. */
typedef jint(JNICALL* report_run)(JNIEnv*, jclass, jintArray, jdoubleArray, jobjectArray,
                                  jdoubleArray, jintArray, jdoubleArray, jobjectArray);

int run_report_cases(void* entry, FILE* cases) {
    struct JNINativeInterface_ functions;
    memset(&functions, 0, sizeof functions);
    functions.GetIntArrayRegion = get_ints;
    functions.GetDoubleArrayRegion = get_doubles;
    functions.SetIntArrayRegion = set_ints;
    functions.SetDoubleArrayRegion = set_doubles;
    functions.SetByteArrayRegion = set_bytes;
    functions.GetArrayLength = length_of;
    functions.GetObjectArrayElement = element;
    functions.SetObjectArrayElement = set_element;
    functions.GetByteArrayElements = bytes_of;
    functions.ReleaseByteArrayElements = release_bytes;
    functions.NewByteArray = new_bytes;
    /* In C a JNIEnv is itself a pointer to the function table, so its address is what the glue
       takes as env. */
    JNIEnv env = &functions;
    report_run run;
    /* Copied as bytes because ISO C defines no cast from an object pointer to a function pointer. */
    memcpy(&run, &entry, sizeof run);

    /* The longest field is 2 + 8192 characters and a space, 8195, within the 8200 allowed for
       each. Static, as the two buffers are large for a stack. */
    static char line[fields * (2 * text_most + 8) + 16];
    static jbyte text_bytes[fields][text_most];
    while (fgets(line, sizeof line, cases)) {
        line[strcspn(line, "\r\n")] = '\0';
        /* Declared inside the loop so that each case starts from zeros: a refused case then prints
           zero figures, not those of the case before. kind needs no start value, since a case runs
           only once all its fields are read. */
        jint kind[fields], mark[figures] = {0};
        jdouble number[fields] = {0}, figure[figures] = {0}, input[fields] = {0};
        struct array texts[fields];
        jobject text_objects[fields] = {0}, answer_object[1] = {0};
        int n = 0;
        for (char* f = strtok(line, " "); f; f = strtok(NULL, " ")) {
            /* Tested before anything is stored, as the arrays have no place for a seventh field. */
            if (n == fields) {
                fprintf(stderr, "more than %d fields in a case\n", fields);
                return 1;
            }
            texts[n] = (struct array){1, 0, text_bytes[n]};
            if (!read_field(f, &kind[n], &number[n], &texts[n])) {
                fprintf(stderr, "not a field: %s\n", f);
                return 1;
            }
            /* Non-text fields get a null object, which the glue does not fetch for them. */
            text_objects[n] = kind[n] == 2 ? (jobject)(void*)&texts[n] : NULL;
            n++;
        }
        /* A blank line ends here too, as a case of 0 fields. */
        if (n != fields) {
            fprintf(stderr, "a case of %d fields, not %d\n", n, fields);
            return 1;
        }
        /* These wrap the local arrays without copying, so what the glue sets lands directly in
           figure, mark, input and answer_object. */
        struct array kinds = {sizeof(jint), fields, kind},
                     numbers = {sizeof(jdouble), fields, number},
                     text_array = {sizeof(jobject), fields, text_objects},
                     figure_array = {sizeof(jdouble), figures, figure},
                     mark_array = {sizeof(jint), figures, mark},
                     input_array = {sizeof(jdouble), fields, input},
                     answer = {sizeof(jobject), 1, answer_object};
        jint status = run(&env, NULL, (jintArray)(void*)&kinds, (jdoubleArray)(void*)&numbers,
                          (jobjectArray)(void*)&text_array, (jdoubleArray)(void*)&figure_array,
                          (jintArray)(void*)&mark_array, (jdoubleArray)(void*)&input_array,
                          (jobjectArray)(void*)&answer);
        printf("%d", (int)status);
        for (int i = 0; i < figures; i++) {
            uint64_t bits;
            /* Printed as bits, not decimals, so that the comparison is exact, down to a NaN or the
               sign of a zero. */
            memcpy(&bits, &figure[i], sizeof bits);
            printf("%s%016" PRIx64, i ? "," : " ", bits);
        }
        for (int i = 0; i < figures; i++) {
            printf("%s%d", i ? "," : " ", (int)mark[i]);
        }
        for (int i = 0; i < fields; i++) {
            uint64_t bits;
            memcpy(&bits, &input[i], sizeof bits);
            printf("%s%016" PRIx64, i ? "," : " ", bits);
        }
        printf(" ");
        /* Still null when the status is -1; the line then ends after the space, just as it does
           for an empty answer. */
        if (answer_object[0]) {
            const struct array* a = array_of(answer_object[0]);
            for (jsize i = 0; i < a->length; i++) {
                /* jbyte is signed: without the unsigned char step, byte c3 would print as
                   ffffffc3. */
                printf("%02x", (unsigned)(unsigned char)((jbyte*)a->elements)[i]);
            }
        }
        printf("\n");
    }
    return 0;
}
