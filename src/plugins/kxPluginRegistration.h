#pragma once

// What the plug-in entries share: the factory pairs the loader finds by name and the rows of their
// registration tables.

#include "vxlib/core/vxClassPool.h"

// The loader finds the factories by these exact names, so they are global and not in a namespace.
// A constructor that throws frees the memory and passes the exception on, as new does.
#define KX_FACTORIES(Class)                                                                                  \
    vxBase* Class##_create()                                                                                 \
    {                                                                                                        \
        return new Class;                                                                                    \
    }                                                                                                        \
    void Class##_destroy(vxBase* node)                                                                       \
    {                                                                                                        \
        delete node;                                                                                         \
    }

// Some families were published with capitalised factory endings, under a prefix that need not be
// the class name; the loader finds them by those names.
#define KX_CAPITALISED_FACTORIES(Prefix, Class)                                                              \
    vxBase* Prefix##_Create()                                                                                \
    {                                                                                                        \
        return new Class;                                                                                    \
    }                                                                                                        \
    void Prefix##_Destroy(vxBase* node)                                                                      \
    {                                                                                                        \
        delete node;                                                                                         \
    }

struct kxPluginRow
{
    char const* category;
    char const* name;
    vxClassCreateFunction create;
    vxClassDestroyFunction destroy;
};

#define KX_ROW(category, name, Class)                                                                        \
    kxPluginRow                                                                                              \
    {                                                                                                        \
        category, name, Class##_create, Class##_destroy                                                      \
    }

#define KX_CAPITALISED_ROW(category, name, Prefix)                                                           \
    kxPluginRow                                                                                              \
    {                                                                                                        \
        category, name, Prefix##_Create, Prefix##_Destroy                                                    \
    }
