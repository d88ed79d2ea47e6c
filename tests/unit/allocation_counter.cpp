// The counting behind allocation_counter.hpp, chosen by build:
//
//  - Under a sanitizer, which brings its own allocator, the sanitizer's
//    malloc hook sees every allocation, operator new's included.
//  - With glibc, this executable defines malloc and its relatives; the
//    dynamic linker binds every shared library's calls, the tested library's
//    and libc's own, to these definitions, which count and forward to glibc's
//    allocator through its __libc_ entry points. operator new and delete
//    are replaced too.
//  - Elsewhere (Windows), only the replaced operator new is counted.
#include "allocation_counter.hpp"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(hwaddress_sanitizer)
// Clang answers through __has_feature, GCC through the __SANITIZE_ macros below. A compiler that
// does both repeats an identical definition, which the preprocessor accepts.
#define QUORIN_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_HWADDRESS__)
#define QUORIN_SANITIZER_ALLOCATOR 1
#endif

namespace {

// Constant-initialised: ready before the first allocation of the process.
std::atomic<std::uint64_t> allocation_count{0};

// Runs inside the allocator itself, so it must not allocate. Relaxed order is enough: the atomic
// add loses no increment between threads, and no other data is published through the counter.
void count_one() { allocation_count.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

#if defined(QUORIN_SANITIZER_ALLOCATOR)

// Declared by hand, so the signature has to match the one the sanitizer runtime defines.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

void on_malloc(const volatile void*, std::size_t) { count_one(); }
void on_free(const volatile void*) {}

// Installed during static initialisation, so allocations made before this point are not in the
// count. Callers compare two readings, so the missing start does no harm.
const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

}  // namespace

quorin_test::Counting quorin_test::allocation_counting() {
    return hooks_installed != 0 ? Counting::sanitizer_hooks : Counting::operator_new_only;
}

#else  // no sanitizer: operator new replaced, and malloc interposed on glibc

#if defined(__GLIBC__)
#include <cerrno>

// glibc's allocator under its own names.
extern "C" {
// The definitions below have to forward to these names. A call to plain malloc from there would
// come back to the counting malloc and recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* pointer);

// The public names, counting; noexcept as glibc's headers declare them.
void* malloc(std::size_t size) noexcept {
    // Counted before the attempt, so the number is one of requests, failed ones included.
    count_one();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    count_one();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
    // Counts each call, even one that resizes the block in place.
    count_one();
    return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    count_one();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    count_one();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    count_one();
    // The alignment must be a multiple of the pointer size and have a single bit set. With 8-byte
    // pointers, 24 passes the first test, but 24 & 23 is 16, so it is refused; 16 & 15 is 0, so 16
    // is accepted.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* pointer = __libc_memalign(alignment, size);
    // Failure is reported by the return value, and *result is left untouched.
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    count_one();
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
    count_one();
    return __libc_pvalloc(size);
}
// Releases are not counted. This must stay paired with the allocating functions above, as their
// blocks belong to glibc's allocator.
void free(void* pointer) noexcept { __libc_free(pointer); }
}  // extern "C"

namespace {
// Goes straight to glibc, not through the counting malloc above; otherwise one operator new would
// count twice.
void* raw_allocate(std::size_t size) { return __libc_malloc(size); }
void* raw_allocate_aligned(std::size_t size, std::size_t alignment) {
    return __libc_memalign(alignment, size);
}
void raw_free(void* pointer) { __libc_free(pointer); }
// glibc's free also takes blocks from memalign, so here the aligned form needs no bookkeeping.
void raw_free_aligned(void* pointer) { __libc_free(pointer); }
}  // namespace

quorin_test::Counting quorin_test::allocation_counting() { return Counting::malloc_and_new; }

#else  // not glibc

namespace {
void* raw_allocate(std::size_t size) { return std::malloc(size); }
// Over-allocate and keep the block's own address just below the aligned one.
void* raw_allocate_aligned(std::size_t size, std::size_t alignment) {
    // Room for the caller's bytes, for the shift up to the boundary and for the saved block
    // address.
    void* block = std::malloc(size + alignment + sizeof(void*));
    if (block == nullptr) {
        return nullptr;
    }
    const std::size_t start = reinterpret_cast<std::size_t>(block) + sizeof(void*);
    // Rounds up to a multiple of the alignment, which must be a power of two. With 8-byte
    // pointers, a block at 1008 and alignment 32, start is 1016 and aligned is 1024; the block
    // address then goes into bytes 1016 to 1023.
    const std::size_t aligned = (start + alignment - 1) & ~(alignment - 1);
    reinterpret_cast<void**>(aligned)[-1] = block;
    return reinterpret_cast<void*>(aligned);
}
void raw_free(void* pointer) { std::free(pointer); }
void raw_free_aligned(void* pointer) {
    // Deleting null is legal, and there is no saved address below a null pointer to read.
    if (pointer != nullptr) {
        std::free(static_cast<void**>(pointer)[-1]);
    }
}
}  // namespace

quorin_test::Counting quorin_test::allocation_counting() { return Counting::operator_new_only; }

#endif

namespace {

void* counted_new(std::size_t size) {
    count_one();
    // malloc(0) may return null, which would be taken for exhaustion below; operator new must give
    // a non-null pointer even for size 0.
    void* pointer = raw_allocate(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

void* counted_new_aligned(std::size_t size, std::align_val_t alignment) {
    count_one();
    void* pointer = raw_allocate_aligned(size == 0 ? 1 : size, static_cast<std::size_t>(alignment));
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
// The nothrow forms repeat the counting instead of calling counted_new, because an exception
// leaving a noexcept function ends the process. They hand a null result to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    count_one();
    return raw_allocate(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    count_one();
    return raw_allocate(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return counted_new_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return counted_new_aligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    count_one();
    return raw_allocate_aligned(size == 0 ? 1 : size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    count_one();
    return raw_allocate_aligned(size == 0 ? 1 : size, static_cast<std::size_t>(alignment));
}

// Every delete without an alignment pairs with raw_allocate, and the sized forms ignore the size.
void operator delete(void* pointer) noexcept { raw_free(pointer); }
void operator delete[](void* pointer) noexcept { raw_free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { raw_free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { raw_free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { raw_free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { raw_free(pointer); }
// Aligned blocks need their own release: outside glibc the pointer is not the address malloc
// returned, so passing it to raw_free would corrupt the heap.
void operator delete(void* pointer, std::align_val_t) noexcept { raw_free_aligned(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { raw_free_aligned(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    raw_free_aligned(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    raw_free_aligned(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    raw_free_aligned(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    raw_free_aligned(pointer);
}

#endif  // QUORIN_SANITIZER_ALLOCATOR

std::uint64_t quorin_test::allocations_so_far() {
    // A thread always sees its own earlier increments, so two readings around a piece of code on
    // one thread include everything that code allocated there.
    return allocation_count.load(std::memory_order_relaxed);
}
