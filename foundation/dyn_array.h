// A growable array of fixed-size elements. It grows in steps so that lists
// of tens of items reallocate rarely, and by half of its size once it holds
// a thousand, so that a long list costs few reallocations; a growth that
// fails empties the array, so its owner never works on half of a list.
#pragma once

#include <windows.h>

class DynArray {
public:
    using ElementDestructor = void (*)(void* element);

    explicit DynArray(UINT elementSize, ElementDestructor destroyElement = nullptr);
    ~DynArray();

    // Room for n more zero-filled elements; the address of the first of them,
    // or null (the array is then cleared when it could not grow).
    void* Append(INT n);
    // Destroys every element in index order and frees the storage.
    void Clear();

    void* ElementAt(INT index) const;
    template <typename T>
    T* At(INT index) const {
        return static_cast<T*>(ElementAt(index));
    }

    DynArray(const DynArray&) = delete;
    DynArray& operator=(const DynArray&) = delete;

    ElementDestructor destroyElement;
    INT count;
    INT capacity;
    INT growStep;
    void* items;
    UINT elementSize;
};
