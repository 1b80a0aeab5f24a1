#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"

#include <string>
#include <typeinfo>

namespace Brumm
{

// Makes (or finds) the one object behind a singleton. Instance functions hold no state of their own,
// so any number may exist for one class; only the installed one is asked.
class BRSingletonInstanceFuncBase
{
public:
    BRSingletonInstanceFuncBase();
    BRSingletonInstanceFuncBase(BRSingletonInstanceFuncBase const&) = delete;
    BRSingletonInstanceFuncBase& operator=(BRSingletonInstanceFuncBase const&) = delete;
    virtual ~BRSingletonInstanceFuncBase();

    // The base answers its placeholder; only subclasses are ever installed.
    virtual BRObject* Instance();

private:
    BRObject placeholder;
};

template <class T> class BRSingletonInstanceFunc : public BRSingletonInstanceFuncBase
{
public:
    BRSingletonInstanceFunc() = default;

    // The object is stored only once its constructor has returned, so a constructor that throws
    // leaves nothing behind and the next call tries again. Never deleted.
    BRObject* Instance() override
    {
        if (!instance)
            instance = new T();
        return instance;
    }

    // One per class, shared by every function object of that class. Main thread only.
    inline static T* instance = nullptr;
};

namespace details
{
void ReportMissingInstanceFunc(std::string const& typeName);
}

// A second, empty base of every manager. The installed instance function decides the concrete class,
// so a program substitutes its own subclass without touching any caller.
template <class T> class BRSingleton
{
public:
    BRSingleton()
    {
        if (!func)
        {
            func = new BRSingletonInstanceFunc<T>();
            funcIsOwn = true;
        }
    }
    ~BRSingleton() = default;

    static T* GetInstance()
    {
        if (!func)
        {
            details::ReportMissingInstanceFunc(typeid(T).name());
            func = new BRSingletonInstanceFunc<T>();
            funcIsOwn = true;
        }
        return static_cast<T*>(func->Instance());
    }

    // Only a function this template made for itself is deleted when replaced: installed functions
    // may be static objects, which must never be deleted.
    static void SetInstanceFunc(BRSingletonInstanceFuncBase* newFunc)
    {
        if (newFunc == func)
            return;
        if (funcIsOwn)
            delete func;
        func = newFunc;
        funcIsOwn = false;
    }

    static BRSingletonInstanceFuncBase* GetInstanceFunc() { return func; }

private:
    // Main thread only: every first use happens there.
    inline static BRSingletonInstanceFuncBase* func = nullptr;
    inline static bool funcIsOwn = false;
};

} // namespace Brumm
