/* Peak heap of a process, for bench/peers.sh --heap.
 *
 * Preloaded (LD_PRELOAD) into every process of a run. Wraps the allocation
 * entry points through glibc's __libc_* functions (no dlsym, so no recursion
 * while the loader resolves symbols), counts the live bytes by
 * malloc_usable_size and keeps their peak. At exit it appends "pid peak_bytes"
 * to the file named by HEAP_PEAK_FILE.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

extern void *__libc_malloc(size_t size);
extern void __libc_free(void *ptr);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *ptr, size_t size);
extern void *__libc_memalign(size_t alignment, size_t size);
extern void *__libc_valloc(size_t size);
extern void *__libc_pvalloc(size_t size);

static atomic_size_t live_bytes;
static atomic_size_t peak_bytes;

static void count_allocated(void *ptr)
{
    if (!ptr)
        return;
    size_t now = atomic_fetch_add_explicit(&live_bytes, malloc_usable_size(ptr), memory_order_relaxed) +
                 malloc_usable_size(ptr);
    size_t peak = atomic_load_explicit(&peak_bytes, memory_order_relaxed);
    while (now > peak &&
           !atomic_compare_exchange_weak_explicit(&peak_bytes, &peak, now, memory_order_relaxed, memory_order_relaxed)) {
    }
}

static void count_freed(void *ptr)
{
    if (ptr)
        atomic_fetch_sub_explicit(&live_bytes, malloc_usable_size(ptr), memory_order_relaxed);
}

void *malloc(size_t size)
{
    void *ptr = __libc_malloc(size);
    count_allocated(ptr);
    return ptr;
}

void free(void *ptr)
{
    count_freed(ptr);
    __libc_free(ptr);
}

void *calloc(size_t count, size_t size)
{
    void *ptr = __libc_calloc(count, size);
    count_allocated(ptr);
    return ptr;
}

void *realloc(void *ptr, size_t size)
{
    size_t old_size = ptr ? malloc_usable_size(ptr) : 0;
    void *moved = __libc_realloc(ptr, size);
    if (moved || size == 0) {
        /* The old block is gone (moved, resized or freed by size 0). */
        atomic_fetch_sub_explicit(&live_bytes, old_size, memory_order_relaxed);
        count_allocated(moved);
    }
    return moved;
}

void *memalign(size_t alignment, size_t size)
{
    void *ptr = __libc_memalign(alignment, size);
    count_allocated(ptr);
    return ptr;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void *ptr = memalign(alignment, size);
    if (!ptr && size != 0)
        return ENOMEM;
    *out = ptr;
    return 0;
}

void *valloc(size_t size)
{
    void *ptr = __libc_valloc(size);
    count_allocated(ptr);
    return ptr;
}

void *pvalloc(size_t size)
{
    void *ptr = __libc_pvalloc(size);
    count_allocated(ptr);
    return ptr;
}

/* Written with plain system calls: stdio would allocate while we report. */
static void report_peak(void)
{
    static atomic_flag reported = ATOMIC_FLAG_INIT;
    const char *path = getenv("HEAP_PEAK_FILE");
    if (!path || !*path || atomic_flag_test_and_set(&reported))
        return;
    char line[64];
    int length = snprintf(line, sizeof line, "%ld %zu\n", (long)getpid(),
                          atomic_load_explicit(&peak_bytes, memory_order_relaxed));
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    /* One write of one short line: appends of several processes do not mix. */
    ssize_t written = write(fd, line, (size_t)length);
    (void)written;
    close(fd);
}

__attribute__((destructor)) static void report_at_exit(void)
{
    report_peak();
}

/* Programs that leave through _exit skip the destructors. */
void _exit(int status)
{
    report_peak();
    syscall(SYS_exit_group, status);
    __builtin_unreachable();
}

void _Exit(int status)
{
    _exit(status);
}
