/*
 * What keeps a Linux binary loadable on an older glibc than the one it is
 * built on (cmake/GlibcFloor.cmake). The C++ runtime linked in statically
 * refers to a few C library symbols under versions newer than the floor:
 * the unwinder's _dl_find_object (2.35), libstdc++'s __libc_single_threaded
 * flag (2.32), and pthread_once and __pthread_key_create under the version
 * they got when libpthread moved into libc (2.34). The link renames those
 * references (--wrap) to the definitions here, which use only what every
 * glibc since the floor has: dl_iterate_phdr, and the two pthread
 * functions under their first version. (A program's start-up call is in
 * glibc_floor_program.c.)
 */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__x86_64__)
#define QUORIN_GLIBC_FIRST "GLIBC_2.2.5"
#elif defined(__aarch64__)
#define QUORIN_GLIBC_FIRST "GLIBC_2.17"
#else
#error "glibc_floor.c: the first glibc version of this CPU is not known"
#endif

/* libstdc++ skips atomic reference counts when this says the process has
 * one thread; always no (a JVM never has, quorin's jobs are threads). */
extern char __wrap___libc_single_threaded;
char __wrap___libc_single_threaded = 0;

int quorin_pthread_once(pthread_once_t* once, void (*init)(void));
int quorin_pthread_key_create(pthread_key_t* key, void (*destructor)(void*));
__asm__(".symver quorin_pthread_once, pthread_once@" QUORIN_GLIBC_FIRST);
__asm__(".symver quorin_pthread_key_create, __pthread_key_create@" QUORIN_GLIBC_FIRST);

int __wrap_pthread_once(pthread_once_t* once, void (*init)(void));
int __wrap_pthread_once(pthread_once_t* once, void (*init)(void)) {
    return quorin_pthread_once(once, init);
}

int __wrap___pthread_key_create(pthread_key_t* key, void (*destructor)(void*));
int __wrap___pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
    return quorin_pthread_key_create(key, destructor);
}

/* _dl_find_object for the unwinder, from the program headers: the loaded
 * object whose segment holds the address, and its PT_GNU_EH_FRAME (the
 * .eh_frame_hdr the unwinder searches). The unwinder reads dlfo_eh_frame
 * only; the mapping is filled in too. */
struct quorin_find {
    uintptr_t address;
    struct dl_find_object* result;
    int found;
};

static int quorin_find_in(struct dl_phdr_info* info, size_t size, void* data) {
    struct quorin_find* find = data;
    const ElfW(Phdr)* eh_frame = NULL;
    int inside = 0;
    uintptr_t start = UINTPTR_MAX, end = 0;
    (void)size;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)* p = &info->dlpi_phdr[i];
        if (p->p_type == PT_LOAD) {
            uintptr_t from = (uintptr_t)info->dlpi_addr + p->p_vaddr;
            uintptr_t to = from + p->p_memsz;
            start = from < start ? from : start;
            end = to > end ? to : end;
            if (find->address >= from && find->address < to) {
                inside = 1;
            }
        } else if (p->p_type == PT_GNU_EH_FRAME) {
            eh_frame = p;
        }
    }
    if (!inside) {
        return 0;
    }
    find->result->dlfo_flags = 0;
    find->result->dlfo_map_start = (void*)start;
    find->result->dlfo_map_end = (void*)end;
    find->result->dlfo_link_map = NULL;
    find->result->dlfo_eh_frame =
        eh_frame ? (void*)((uintptr_t)info->dlpi_addr + eh_frame->p_vaddr) : NULL;
#if DLFO_STRUCT_HAS_EH_DBASE
    find->result->dlfo_eh_dbase = NULL;
#endif
    find->found = 1;
    return 1;
}

int __wrap__dl_find_object(void* address, struct dl_find_object* result);
int __wrap__dl_find_object(void* address, struct dl_find_object* result) {
    struct quorin_find find = {(uintptr_t)address, result, 0};
    dl_iterate_phdr(quorin_find_in, &find);
    return find.found ? 0 : -1;
}
