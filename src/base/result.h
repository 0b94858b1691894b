// result: a value or an error message, for everything that reads outside input.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace bm {

struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    explicit operator bool() const { return data_.index() == 0; }
    bool ok() const { return data_.index() == 0; }
    T& value() { return std::get<0>(data_); }
    const T& value() const { return std::get<0>(data_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<1>(data_).message; }
    Error take_error() { return std::move(std::get<1>(data_)); }

private:
    std::variant<T, Error> data_;
};

// For calls that produce nothing but may fail.
struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace bm
