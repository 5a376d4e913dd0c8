#pragma once

namespace KwCommonNS {

// Value records over a coordinate type (KwLength, float, double, int). The
// y axis grows downwards: top is the smaller y.
template <class T>
struct KwPointT {
    T x{};
    T y{};

    KwPointT() = default;
    KwPointT(T x_, T y_) : x(x_), y(y_) {}
    friend bool operator==(const KwPointT& a, const KwPointT& b) { return a.x == b.x && a.y == b.y; }
};

template <class T>
struct KwSizeT {
    T width{};
    T height{};

    KwSizeT() = default;
    KwSizeT(T w, T h) : width(w), height(h) {}
    friend bool operator==(const KwSizeT& a, const KwSizeT& b)
    {
        return a.width == b.width && a.height == b.height;
    }
};

template <class T>
struct KwRectT {
    T left{};
    T top{};
    T right{};
    T bottom{};

    KwRectT() = default;
    KwRectT(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    KwRectT(const KwPointT<T>& p, const KwSizeT<T>& s)
        : left(p.x), top(p.y), right(p.x + s.width), bottom(p.y + s.height)
    {
    }

    T getWidth() const { return right - left; }
    T getHeight() const { return bottom - top; }
    KwPointT<T> getTopLeft() const { return {left, top}; }
    KwSizeT<T> getSize() const { return {getWidth(), getHeight()}; }
    // Degenerate: the width or the height is not greater than zero.
    bool isEmpty() const { return !(T{} < getWidth()) || !(T{} < getHeight()); }
    bool contains(const KwPointT<T>& p) const
    {
        return !(p.x < left) && p.x < right && !(p.y < top) && p.y < bottom;
    }
    friend bool operator==(const KwRectT& a, const KwRectT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

} // namespace KwCommonNS
