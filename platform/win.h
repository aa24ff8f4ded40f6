// A window handle: the window model it belongs to and the window's number
// in it. 0 (the default) is no window. A handle compares, orders and
// hashes by both parts, so handles of two models never meet.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>

namespace pf {

class Model;

class Win {
public:
    constexpr Win() = default;
    constexpr Win(std::nullptr_t) {} // literal 0: no window
    constexpr Win(Model* model, int number) : model_(number ? model : nullptr), number_(model ? number : 0) {}

    Model* model() const { return model_; }
    int number() const { return number_; }
    explicit operator bool() const { return number_ != 0; }

    friend bool operator==(Win a, Win b) = default;
    friend bool operator<(Win a, Win b) {
        return a.model_ != b.model_ ? std::less<Model*>()(a.model_, b.model_) : a.number_ < b.number_;
    }
    friend bool operator>(Win a, Win b) { return b < a; }
    friend bool operator<=(Win a, Win b) { return !(b < a); }
    friend bool operator>=(Win a, Win b) { return !(a < b); }

private:
    Model* model_ = nullptr;
    int number_ = 0;
};

// For test output: "window N".
void PrintTo(Win w, std::ostream* os);

} // namespace pf

template <>
struct std::hash<pf::Win> {
    std::size_t operator()(pf::Win w) const noexcept {
        return std::hash<pf::Model*>()(w.model()) ^ (static_cast<std::size_t>(w.number()) * 0x9e3779b97f4a7c15ull);
    }
};
