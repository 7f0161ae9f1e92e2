/*
 * Counts references and deletes an object when its count reaches zero; autorelease() hands the
 * caller's reference to one shared pool, which gives it back in clear().
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

Ref::~Ref() = default;

void Ref::retain() { ++_refCount; }

void Ref::release() {
    assert(_refCount > 0);
    if (--_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::clear() {
    std::vector<Ref*> objs;
    // The swap leaves _objects empty, so destructors that autorelease do not grow the list being
    // walked.
    objs.swap(_objects);
    for (Ref* r : objs) r->release();
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(_objects.begin(), _objects.end(), r) != _objects.end();
}

}  // namespace eng
