#pragma once

namespace Brumm::details
{

// The non-owning pointer from an implementation back to the portable object that owns it.
template <class A> class BRImpBinding
{
public:
    A* GetAbstraction() const { return abstraction; }

protected:
    BRImpBinding() : abstraction(nullptr) {}
    explicit BRImpBinding(A* a) : abstraction(a) {}
    // A copy starts unbound unless an interface says otherwise.
    BRImpBinding(BRImpBinding const&) : abstraction(nullptr) {}
    BRImpBinding& operator=(BRImpBinding const&) { return *this; }
    ~BRImpBinding() { abstraction = nullptr; }

    A* abstraction;
};

} // namespace Brumm::details
