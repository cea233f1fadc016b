#pragma once

// Errors as values. A Result<T> holds either a T or an Error whose message is the plain
// sentence that reaches the page when a command rejects.

#include <string>
#include <utility>
#include <variant>

namespace vessa {

struct Error {
    std::string message;

    Error() = default;
    explicit Error(std::string text) : message(std::move(text)) {}
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_value(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_value); }
    const T& value() const& { return std::get<0>(m_value); }
    T&& value() && { return std::get<0>(std::move(m_value)); }
    T release_value() { return std::get<0>(std::move(m_value)); }

    const Error& error() const { return std::get<1>(m_value); }
    Error release_error() { return std::get<1>(std::move(m_value)); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

private:
    std::variant<T, Error> m_value;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    void value() const {}
    void release_value() const {}

    const Error& error() const { return m_error; }
    Error release_error() { return std::move(m_error); }

private:
    Error m_error;
    bool m_failed = false;
};

inline Error make_error(std::string text) { return Error(std::move(text)); }

} // namespace vessa

// Evaluates a Result-returning expression; on error returns the error from the enclosing function,
// otherwise yields the value (GNU statement expression, as g++ and clang accept).
#define VESSA_TRY(expression)                                                                                          \
    ({                                                                                                                 \
        auto _vessa_result = (expression);                                                                             \
        if (!_vessa_result.ok())                                                                                       \
            return _vessa_result.release_error();                                                                      \
        _vessa_result.release_value();                                                                                 \
    })
