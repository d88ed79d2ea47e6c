/*
 * The functions the Android JNI library takes from the system's libm.so,
 * as a stub to link against: it gives the library its DT_NEEDED entry and
 * unversioned references, which the device's libm.so (or, under qemu-user,
 * the CPU's Linux libm) resolves at load time. The stub itself is never
 * loaded, the way the NDK's stub libraries are not.
 */
double floor(double x);
double fabs(double x);

double floor(double x) { return x; }
double fabs(double x) { return x; }
