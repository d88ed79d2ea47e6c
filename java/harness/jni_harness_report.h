/* jni_harness's report part (jni_harness_report.c). */
#ifndef QUORIN_JNI_HARNESS_REPORT_H
#define QUORIN_JNI_HARNESS_REPORT_H

#include <stdio.h>

/* Runs each case line of 'cases' through Report.run's entry point and
 * prints its answer line; 0, or 1 for a malformed case. */
int run_report_cases(void* entry, FILE* cases);

#endif
