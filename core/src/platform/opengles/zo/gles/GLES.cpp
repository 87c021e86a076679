/*
 * Forwards render-buffer calls to OES extension functions found by name at run time. All the
 * wrappers read one shared table of function pointers, filled on first use, and test the entry
 * they need before calling it. A missing entry turns a call into a no-op or a zero result, so
 * callers need no checks of their own.
 */
#include "zo/gles/GLES.h"

#include <plat/GLSurface.h>

namespace zo {
namespace gles {

namespace {

using GenFn = void (*)(int, unsigned*);
using DeleteFn = void (*)(int, const unsigned*);
using BindFn = void (*)(unsigned, unsigned);
using StorageFn = void (*)(unsigned, unsigned, int, int);
using ParameterFn = void (*)(unsigned, unsigned, int*);

struct Entries
{
    GenFn gen = nullptr;
    DeleteFn del = nullptr;
    BindFn bind = nullptr;
    StorageFn storage = nullptr;
    ParameterFn parameter = nullptr;
};

template <class F>
F Lookup(const char* name)
{
    return reinterpret_cast<F>(plat::GLSurface::getProcAddress(name));
}

const Entries& Get()
{
    // The static is initialised once and keeps null results too, so a function missing at the
    // first call stays missing for the rest of the process.
    static const Entries entries = [] {
        Entries e;
        e.gen = Lookup<GenFn>("glGenRenderbuffersOES");
        e.del = Lookup<DeleteFn>("glDeleteRenderbuffersOES");
        e.bind = Lookup<BindFn>("glBindRenderbufferOES");
        e.storage = Lookup<StorageFn>("glRenderbufferStorageOES");
        e.parameter = Lookup<ParameterFn>("glGetRenderbufferParameterivOES");
        return e;
    }();
    return entries;
}

} // namespace

void GenRenderbuffers(int count, unsigned* names)
{
    if (Get().gen)
    {
        Get().gen(count, names);
        return;
    }
    // Zeroing gives callers a defined value: 0 is never a generated render-buffer name.
    for (int i = 0; i < count; ++i)
        names[i] = 0;
}

void DeleteRenderbuffers(int count, const unsigned* names)
{
    if (Get().del)
        Get().del(count, names);
}

void BindRenderbuffer(unsigned target, unsigned name)
{
    if (Get().bind)
        Get().bind(target, name);
}

void RenderbufferStorage(unsigned target, unsigned format, int width, int height)
{
    if (Get().storage)
        Get().storage(target, format, width, height);
}

int GetRenderbufferParameter(unsigned target, unsigned parameter)
{
    // Stays 0 when the entry point is missing.
    int value = 0;
    if (Get().parameter)
        Get().parameter(target, parameter, &value);
    return value;
}

bool HasRenderbuffers()
{
    // Deletion and the parameter query are not covered: with only the query missing this is still
    // true, and sizes read as 0.
    return Get().gen && Get().bind && Get().storage;
}

} // namespace gles
} // namespace zo
