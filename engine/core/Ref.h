#pragma once
// Reference counting with an autorelease pool that the director drains once a frame.
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _refCount; }
    virtual ~Ref();

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned _refCount = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& current();
    void add(Ref* r) { _objects.push_back(r); }
    // Releases everything added so far; objects autoreleased while draining go to the next drain.
    void clear();
    std::size_t size() const { return _objects.size(); }
    bool contains(const Ref* r) const;

private:
    std::vector<Ref*> _objects;
};

// Retains on construction, releases on destruction: a handle that keeps a Ref alive. Every
// reference outside this file is held by one, so ownership reads at the declaration.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    RefPtr& operator=(const RefPtr& o) {
        reset(o._p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) drop(std::exchange(_p, std::exchange(o._p, nullptr)));
        return *this;
    }
    ~RefPtr() { drop(_p); }

    // Takes over a reference the caller already owns (a fresh `new` starts with one).
    static RefPtr adopt(T* p) {
        RefPtr r;
        r._p = p;
        return r;
    }
    // Hands this handle's reference to the caller: to a list that gives it back through
    // adopt(), or to the autorelease pool.
    [[nodiscard]] T* detach() { return std::exchange(_p, nullptr); }

    // The handle points at `p` before the old object is let go, so whatever that release
    // runs never sees a dangling pointer here.
    void reset(T* p = nullptr) {
        if (p) p->retain();
        drop(std::exchange(_p, p));
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a._p == b._p; }
    friend bool operator==(const RefPtr& a, const T* b) { return a._p == b; }

private:
    static void drop(T* p) {
        if (p) p->release();
    }
    T* _p = nullptr;
};

// Reaches a protected constructor for the creation helpers below; a class whose constructor
// is not public names it as a friend (ENG_CREATE_FUNC does).
struct Creation {
    template <class T>
    static T* allocate() {
        return new (std::nothrow) T();
    }
};

// Two-step creation used by every node, action and screen: allocate, run the init step,
// autorelease. Null, with nothing leaked, when the step fails. The step is a callable, so a
// create written inside T may run a private init or set members before handing T out.
template <class T, class Init>
T* createWithInit(Init&& init) {
    T* p = Creation::allocate<T>();
    if (p && std::forward<Init>(init)(*p)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

// The common case: the init step is T::init(args...).
template <class T, class... Args>
T* createWith(Args&&... args) {
    return createWithInit<T>([&](T& p) { return p.init(std::forward<Args>(args)...); });
}

#define ENG_CREATE_FUNC(T)         \
    friend struct ::eng::Creation; \
    static T* create() { return ::eng::createWith<T>(); }

}  // namespace eng
