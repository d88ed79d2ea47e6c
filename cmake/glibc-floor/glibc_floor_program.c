/*
 * What a program (not a library) also needs to run on a glibc older than
 * the one it is built on (cmake/GlibcFloor.cmake): its start-up code
 * (crt1.o) calls __libc_start_main under the version glibc 2.34 gave it;
 * std::thread's pthread_create and pthread_join have 2.34's version too
 * (libpthread moved into libc), pthread_sigmask 2.32's, and fstat became a
 * function of its own in 2.33 (before, the header called __fxstat). The
 * link renames those calls (--wrap) to the definitions here, which call
 * the same functions under their first version, which every glibc has.
 * Before 2.34 the pthread functions are in libpthread.so.0, which the
 * program therefore names as needed (an empty library since then).
 * A glibc before 2.34 runs a program's constructors only through the init
 * function its start-up code passes, which that code no longer has: the
 * start here passes one (the program's _init and .init_array, what glibc
 * since 2.34 runs from the dynamic section, and what it runs then too).
 */
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <sys/stat.h>

#if defined(__x86_64__)
#define QUORIN_GLIBC_FIRST "GLIBC_2.2.5"
#define QUORIN_STAT_VERSION 1
#elif defined(__aarch64__)
#define QUORIN_GLIBC_FIRST "GLIBC_2.17"
#define QUORIN_STAT_VERSION 0
#else
#error "glibc_floor_program.c: the first glibc version of this CPU is not known"
#endif

typedef int quorin_main_function(int, char**, char**);
typedef void quorin_init_function(int, char**, char**);
int quorin_libc_start_main(quorin_main_function* main, int argc, char** argv,
                           quorin_init_function* init, void (*fini)(void), void (*rtld_fini)(void),
                           void* stack_end);
int quorin_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                          void* (*start)(void*), void* argument);
int quorin_pthread_join(pthread_t thread, void** result);
int quorin_pthread_sigmask(int how, const sigset_t* set, sigset_t* old);
int quorin_fxstat(int version, int fd, struct stat* status);
__asm__(".symver quorin_libc_start_main, __libc_start_main@" QUORIN_GLIBC_FIRST);
__asm__(".symver quorin_pthread_create, pthread_create@" QUORIN_GLIBC_FIRST);
__asm__(".symver quorin_pthread_join, pthread_join@" QUORIN_GLIBC_FIRST);
__asm__(".symver quorin_pthread_sigmask, pthread_sigmask@" QUORIN_GLIBC_FIRST);
__asm__(".symver quorin_fxstat, __fxstat@" QUORIN_GLIBC_FIRST);

/* The program's constructors, where the linker and crti.o put them. */
extern quorin_init_function* __init_array_start[] __attribute__((visibility("hidden")));
extern quorin_init_function* __init_array_end[] __attribute__((visibility("hidden")));
void _init(void);

static void quorin_program_init(int argc, char** argv, char** environment) {
    _init();
    const size_t count = (size_t)(__init_array_end - __init_array_start);
    for (size_t i = 0; i < count; i++) {
        __init_array_start[i](argc, argv, environment);
    }
}

int __wrap___libc_start_main(quorin_main_function* main, int argc, char** argv,
                             quorin_init_function* init, void (*fini)(void),
                             void (*rtld_fini)(void), void* stack_end);
int __wrap___libc_start_main(quorin_main_function* main, int argc, char** argv,
                             quorin_init_function* init, void (*fini)(void),
                             void (*rtld_fini)(void), void* stack_end) {
    return quorin_libc_start_main(main, argc, argv, init ? init : quorin_program_init, fini,
                                  rtld_fini, stack_end);
}

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                          void* (*start)(void*), void* argument);
int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                          void* (*start)(void*), void* argument) {
    return quorin_pthread_create(thread, attributes, start, argument);
}

int __wrap_pthread_join(pthread_t thread, void** result);
int __wrap_pthread_join(pthread_t thread, void** result) {
    return quorin_pthread_join(thread, result);
}

int __wrap_pthread_sigmask(int how, const sigset_t* set, sigset_t* old);
int __wrap_pthread_sigmask(int how, const sigset_t* set, sigset_t* old) {
    return quorin_pthread_sigmask(how, set, old);
}

int __wrap_fstat(int fd, struct stat* status);
int __wrap_fstat(int fd, struct stat* status) {
    return quorin_fxstat(QUORIN_STAT_VERSION, fd, status);
}
