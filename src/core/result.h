#pragma once

#include <cassert>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace pelmora {

// What an operation gives back: its value, or the error that stopped it, never both.
// Core's errors are the system's (std::error_code); the flows' errors are the texts the
// user is to be shown (ShownError). True when it holds a value:
//
//     auto names = listFiles(folder);
//     if (!names) { return names.error(); }
//     for (const std::string& name : *names) { ... }
//
// An operation that gives nothing but success or failure returns Result<void, E>, or in
// core plainly std::error_code (empty when it worked).
template <class T, class E = std::error_code>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::remove_cvref_t<T>, std::remove_cvref_t<E>>,
                  "a value and an error of one type could not be told apart");

public:
    Result(T value) : m_held(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_held(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return m_held.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] T& value() & {
        assert(ok());
        return std::get<0>(m_held);
    }
    [[nodiscard]] const T& value() const& {
        assert(ok());
        return std::get<0>(m_held);
    }
    [[nodiscard]] T&& value() && {
        assert(ok());
        return std::get<0>(std::move(m_held));
    }
    [[nodiscard]] const E& error() const {
        assert(!ok());
        return std::get<1>(m_held);
    }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, E> m_held;
};

// The result of an operation that gives no value.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)) {}

    [[nodiscard]] bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const E& error() const {
        assert(!ok());
        return *m_error;
    }

private:
    std::optional<E> m_error;
};

}  // namespace pelmora
