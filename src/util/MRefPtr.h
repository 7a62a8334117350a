#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace quillet {

/// A base for counted objects that are not stored. The count starts at 0 and the last release deletes the object.
class MRefCounted {
public:
    virtual ~MRefCounted() = default;

    virtual void addRef() { ++references_; }
    virtual void release() {
        if (--references_ == 0) delete this;
    }

protected:
    MRefCounted() = default;
    /// A copy is a new object that nobody refers to yet.
    MRefCounted(const MRefCounted&) noexcept {}
    MRefCounted& operator=(const MRefCounted&) noexcept { return *this; }

private:
    std::int32_t references_ = 0;
};

/// Owns one reference to an object with `addRef` and `release`: a persistent object or an `MRefCounted`.
///
/// The count lives in the object, so a plain pointer can become an `MRefPtr` at any time. Assignment takes the new
/// reference before it gives up the old one: `node = node->firstChild()` is safe.
template <class T>
class MRefPtr {
public:
    using element_type = T;

    MRefPtr() noexcept = default;
    MRefPtr(std::nullptr_t) noexcept {}
    MRefPtr(T* object) : object_(object) {
        if (object_) object_->addRef();
    }
    MRefPtr(const MRefPtr& other) : MRefPtr(other.object_) {}
    MRefPtr(MRefPtr&& other) noexcept : object_(other.detach()) {}
    template <class Derived>
    requires(!std::same_as<Derived, T> && std::convertible_to<Derived*, T*>) MRefPtr(MRefPtr<Derived> other)
    noexcept : object_(other.detach()) {}
    ~MRefPtr() {
        if (object_) object_->release();
    }

    MRefPtr& operator=(MRefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    /// Takes over a reference that the caller already holds.
    [[nodiscard]] static MRefPtr adopt(T* object) noexcept {
        MRefPtr pointer;
        pointer.object_ = object;
        return pointer;
    }
    /// Hands the reference to the caller.
    [[nodiscard]] T* detach() noexcept { return std::exchange(object_, nullptr); }
    void reset() { *this = nullptr; }

    [[nodiscard]] T* get() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    /// The object as a `Derived`; null when it is something else.
    template <class Derived>
    [[nodiscard]] MRefPtr<Derived> as() const {
        return dynamic_cast<Derived*>(object_);
    }

    template <class Other>
    bool operator==(const MRefPtr<Other>& other) const noexcept {
        return object_ == other.get();
    }
    bool operator==(const T* object) const noexcept { return object_ == object; }

private:
    T* object_ = nullptr;
};

/// A new counted object.
template <std::derived_from<MRefCounted> T, class... Arguments>
[[nodiscard]] MRefPtr<T> makeRef(Arguments&&... arguments) {
    return MRefPtr<T>(new T(std::forward<Arguments>(arguments)...));
}

} // namespace quillet

template <class T>
struct std::hash<quillet::MRefPtr<T>> {
    std::size_t operator()(const quillet::MRefPtr<T>& pointer) const noexcept { return std::hash<T*>{}(pointer.get()); }
};
