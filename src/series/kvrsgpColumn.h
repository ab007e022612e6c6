// A growable array of plain numbers for sample columns. It lives in one
// malloc block grown with realloc: the C library moves a large block by
// remapping its pages, so growing a column of millions of numbers neither
// copies them nor needs the old and the new block at the same time.
#pragma once

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Largest block a column may hold; a larger request fails as if memory had run
// out. Tests lower it to show how a read ends when memory runs short.
inline std::atomic<size_t> kvrsgpColumnByteLimit{~size_t(0) / 2};

template <class T>
class kvrsgpColumn {
    static_assert(std::is_trivially_copyable_v<T>, "columns hold plain numbers");

public:
    kvrsgpColumn() = default;
    kvrsgpColumn(const kvrsgpColumn& other) { Append(other.m_data, other.m_size); }
    kvrsgpColumn(kvrsgpColumn&& other) noexcept { Swap(other); }
    kvrsgpColumn& operator=(const kvrsgpColumn& other) {
        if (this != &other) {
            kvrsgpColumn copy(other);
            Swap(copy);
        }
        return *this;
    }
    kvrsgpColumn& operator=(kvrsgpColumn&& other) noexcept {
        kvrsgpColumn gone(std::move(other));
        Swap(gone);
        return *this;
    }
    ~kvrsgpColumn() { std::free(m_data); }

    void Swap(kvrsgpColumn& other) noexcept {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }

    // Throws std::bad_alloc when the room cannot be had.
    void reserve(size_t n) {
        if (n > m_capacity) Reallocate(n);
    }
    void push_back(T value) {
        if (m_size == m_capacity) Grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void Append(const T* values, size_t n) {
        if (n == 0) return;
        if (m_size + n > m_capacity) Grow(m_size + n);
        std::memcpy(m_data + m_size, values, n * sizeof(T));
        m_size += n;
    }
    // Sets the length; new elements are left unwritten for the caller to fill
    // (within the capacity only).
    void SetSize(size_t n) {
        if (n > m_capacity) Reallocate(n);
        m_size = n;
    }
    void Truncate(size_t n) {
        if (n < m_size) m_size = n;
    }
    void clear() { m_size = 0; }
    // Gives the memory back.
    void Release() {
        std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
    }
    // Gives back what a generous reservation left unused. Shrinking in place
    // cannot fail for want of memory; if it does all the same, the room stays.
    void shrink_to_fit() {
        if (m_size == 0) {
            Release();
        } else if (m_capacity > m_size) {
            if (void* p = std::realloc(m_data, m_size * sizeof(T))) {
                m_data = static_cast<T*>(p);
                m_capacity = m_size;
            }
        }
    }

private:
    void Grow(size_t need) {
        size_t target = m_capacity + m_capacity / 2;
        if (target < 16) target = 16;
        if (target < need) target = need;
        Reallocate(target);
    }
    void Reallocate(size_t n) {
        if (n > kvrsgpColumnByteLimit.load(std::memory_order_relaxed) / sizeof(T))
            throw std::bad_alloc();
        void* p = std::realloc(m_data, n * sizeof(T));
        if (!p) throw std::bad_alloc();
        m_data = static_cast<T*>(p);
        m_capacity = n;
        AdviseLargePages(p, n * sizeof(T));
    }
    // A large column is filled front to back at once: large pages spare the
    // loader one page fault per 4 KiB. Only advice; ignored where unsupported.
    // It goes to the whole pages of the block, which for a large block are
    // exactly its own mapping: advice for a part would split the mapping in
    // the kernel, and realloc could then neither grow nor move it (mremap
    // refuses a range over several) but would copy the whole column, as a
    // followed file's growth past a page did every few hundred checks.
    static void AdviseLargePages(void* p, size_t bytes) {
        constexpr size_t kLarge = size_t(2) << 20;
        if (bytes < 2 * kLarge) return;
        const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        const uintptr_t begin = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
        const uintptr_t end =
            (reinterpret_cast<uintptr_t>(p) + malloc_usable_size(p)) & ~(page - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
