#pragma once
// The element type of a container field, worked out at compile time (the
// injector's tables record it; nothing looks it up at run time).
//   GetEnumeratedType<std::vector<Ref<Text>>>  -> Ref<Text>
//   GetEnumeratedType<Ref<Text>>               -> Text (first type argument)
//   GetEnumeratedType<int>                     -> void (none)
#include <array>
#include <cstddef>

namespace Template::Scripts::DI {

namespace detail {
template <typename T>
struct EnumeratedType {
  using type = void;
};
template <typename T, std::size_t N>
struct EnumeratedType<T[N]> {
  using type = T;
};
template <typename T, std::size_t N>
struct EnumeratedType<std::array<T, N>> {
  using type = T;
};
template <template <typename...> class G, typename First, typename... Rest>
struct EnumeratedType<G<First, Rest...>> {
  using type = First;
};
}  // namespace detail

template <typename T>
using GetEnumeratedType = typename detail::EnumeratedType<T>::type;

}  // namespace Template::Scripts::DI
