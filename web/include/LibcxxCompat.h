#pragma once
// The browser toolchain's C++ library (libc++ 13) lacks a few C++20 pieces the game uses:
// <coroutine> in namespace std, std::bit_cast, and floating-point to_chars / from_chars.
// This header closes those gaps for the browser build only; desktop builds never see it.
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#include <system_error>
#include <type_traits>

namespace std {

using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace compat_detail {
// The shortest text that reads back as the same value, as to_chars writes it.
template <class F>
inline to_chars_result ShortestToChars(char* first, char* last, F value, int maxDigits) {
  char buf[64];
  int n = 0;
  if (std::isnan(value)) {
    n = std::snprintf(buf, sizeof buf, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    n = std::snprintf(buf, sizeof buf, "%s", value < 0 ? "-inf" : "inf");
  } else {
    for (int digits = 1; digits <= maxDigits; ++digits) {
      n = std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
      if (F(std::strtod(buf, nullptr)) == value) break;
    }
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, buf, size_t(n));
  return {first + n, errc{}};
}

template <class F>
inline from_chars_result FromChars(const char* first, const char* last, F& value) {
  // from_chars takes no leading whitespace or '+', and never reads past `last`.
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
    return {first, errc::invalid_argument};
  char buf[128];
  size_t len = size_t(last - first);
  if (len >= sizeof buf) len = sizeof buf - 1;
  std::memcpy(buf, first, len);
  buf[len] = '\0';
  if ((buf[0] == '0' && (buf[1] == 'x' || buf[1] == 'X')) ||
      (buf[0] == '-' && buf[1] == '0' && (buf[2] == 'x' || buf[2] == 'X')))
    return {first, errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  double d = std::strtod(buf, &end);
  if (end == buf) return {first, errc::invalid_argument};
  const char* stop = first + (end - buf);
  if (errno == ERANGE || (std::isfinite(d) && !std::isfinite(F(d)))) return {stop, errc::result_out_of_range};
  value = F(d);
  return {stop, errc{}};
}
}  // namespace compat_detail

inline to_chars_result to_chars(char* first, char* last, float value) {
  return compat_detail::ShortestToChars(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return compat_detail::ShortestToChars(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return compat_detail::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return compat_detail::FromChars(first, last, value);
}

}  // namespace std
