/* jni.h includes <stdio.h> but uses nothing of it; the freestanding
   Android build has no C library headers, so this one is empty. */
