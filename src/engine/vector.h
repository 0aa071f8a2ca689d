// The game's small value types: 2- and 3-vectors, rotations as quaternions, colours and rectangles,
// with the arithmetic a behaviour does on them every frame. They hold their numbers as glm's types
// do and compute exactly as glm does, so engine/math.h (lengths, normals, angles, matrices: the
// functions glm provides) converts to and from glm at no cost and with the same results.
#pragma once

#include <type_traits>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  template <class X, class Y>
  constexpr Vec2(X x_, Y y_) : x(static_cast<float>(x_)), y(static_cast<float>(y_)) {}
  template <class S>
  requires std::is_arithmetic_v<S>
  explicit constexpr Vec2(S s) : x(static_cast<float>(s)), y(static_cast<float>(s)) {}

  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }
  constexpr Vec2& operator+=(Vec2 o) { return x += o.x, y += o.y, *this; }
  constexpr Vec2& operator-=(Vec2 o) { return x -= o.x, y -= o.y, *this; }
  constexpr Vec2& operator*=(float s) { return x *= s, y *= s, *this; }
  constexpr Vec2& operator/=(float s) { return x /= s, y /= s, *this; }
  constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vec2 operator*(float s, Vec2 a) { return {s * a.x, s * a.y}; }
constexpr Vec2 operator/(Vec2 a, Vec2 b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  template <class X, class Y, class Z>
  constexpr Vec3(X x_, Y y_, Z z_)
      : x(static_cast<float>(x_)), y(static_cast<float>(y_)), z(static_cast<float>(z_)) {}
  template <class S>
  requires std::is_arithmetic_v<S>
  explicit constexpr Vec3(S s)
      : x(static_cast<float>(s)), y(static_cast<float>(s)), z(static_cast<float>(s)) {}
  template <class Z>
  constexpr Vec3(Vec2 xy, Z z_) : x(xy.x), y(xy.y), z(static_cast<float>(z_)) {}

  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr Vec3& operator+=(Vec3 o) { return x += o.x, y += o.y, z += o.z, *this; }
  constexpr Vec3& operator-=(Vec3 o) { return x -= o.x, y -= o.y, z -= o.z, *this; }
  constexpr Vec3& operator*=(Vec3 o) { return x *= o.x, y *= o.y, z *= o.z, *this; }
  constexpr Vec3& operator*=(float s) { return x *= s, y *= s, z *= s, *this; }
  constexpr Vec3& operator/=(float s) { return x /= s, y /= s, z /= s, *this; }
  constexpr bool operator==(const Vec3&) const = default;
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
constexpr Vec3 operator/(Vec3 a, Vec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vec3 operator+(Vec3 a, float s) { return {a.x + s, a.y + s, a.z + s}; }
constexpr Vec3 operator-(Vec3 a, float s) { return {a.x - s, a.y - s, a.z - s}; }

// A rotation. Written as (w, x, y, z), held as x, y, z, w.
struct Quat {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Quat() = default;
  template <class W, class X, class Y, class Z>
  constexpr Quat(W w_, X x_, Y y_, Z z_)
      : x(static_cast<float>(x_)),
        y(static_cast<float>(y_)),
        z(static_cast<float>(z_)),
        w(static_cast<float>(w_)) {}

  constexpr Quat& operator*=(Quat q) {
    const Quat p = *this;
    w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
    y = p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z;
    z = p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x;
    return *this;
  }
  constexpr bool operator==(const Quat&) const = default;
};

constexpr Quat operator*(Quat p, Quat q) { return p *= q; }
constexpr Quat operator-(Quat q) { return {-q.w, -q.x, -q.y, -q.z}; }
constexpr Quat operator*(Quat q, float s) { return {q.w * s, q.x * s, q.y * s, q.z * s}; }
constexpr Quat operator*(float s, Quat q) { return q * s; }
constexpr Quat operator/(Quat q, float s) { return {q.w / s, q.x / s, q.y / s, q.z / s}; }
constexpr Quat operator+(Quat p, Quat q) { return {p.w + q.w, p.x + q.x, p.y + q.y, p.z + q.z}; }

// Turns a vector by a rotation.
constexpr Vec3 operator*(Quat q, Vec3 v) {
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 uv{u.y * v.z - v.y * u.z, u.z * v.x - v.z * u.x, u.x * v.y - v.x * u.y};
  const Vec3 uuv{u.y * uv.z - uv.y * u.z, u.z * uv.x - uv.z * u.x, u.x * uv.y - uv.x * u.y};
  return v + ((uv * q.w) + uuv) * 2.0f;
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

inline constexpr Quat kIdentity{1, 0, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation from Euler angles in degrees, applied about z, then x, then y (the editor's convention).
Quat eulerDegrees(Vec3 degrees);
// The inverse of eulerDegrees, each angle in [0, 360).
Vec3 toEulerDegrees(Quat q);
// Rotation that points the forward axis (+z) at `direction`, keeping `up` up where it can.
Quat lookRotation(Vec3 direction, Vec3 up = kUp);
// Moves `from` towards `to` by at most `maxStep`; a negative step moves away.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep);
// The rotation scaled to unit length; a zero quaternion gives the identity.
Quat normalized(Quat q);

}  // namespace engine
