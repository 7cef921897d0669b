#pragma once
// Bindings of operation nodes to their value functions: stateless types
// naming the result type, the parameter types and the function.
#include <type_traits>

namespace velkor {

template <class R, R (*Function)()>
struct NullaryFuncOp {
    using result_type = R;
    static R call() { return Function(); }
};

template <class R, class A, R (*Function)(A)>
struct UnaryFuncOp {
    using result_type = R;
    using argument1_type = std::remove_cvref_t<A>;
    static R call(A a) { return Function(a); }
};

template <class R, class A, class B, R (*Function)(A, B)>
struct BinaryFuncOp {
    using result_type = R;
    using argument1_type = std::remove_cvref_t<A>;
    using argument2_type = std::remove_cvref_t<B>;
    static R call(A a, B b) { return Function(a, b); }
};

template <class R, class A, class B, class C, R (*Function)(A, B, C)>
struct TernaryFuncOp {
    using result_type = R;
    using argument1_type = std::remove_cvref_t<A>;
    using argument2_type = std::remove_cvref_t<B>;
    using argument3_type = std::remove_cvref_t<C>;
    static R call(A a, B b, C c) { return Function(a, b, c); }
};

}  // namespace velkor
