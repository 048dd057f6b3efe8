/*
 * Builds, combines and interpolates rotations held as quaternions. Euler and EulerAngles are a
 * pair that must keep the same axis order, and both work in degrees. Near-zero lengths fall back
 * to the identity instead of dividing by zero.
 */
#include "engine/Math.h"

#include <algorithm>

namespace engine {

// The axis may have any length, since dividing by len normalises it. A quaternion stores half the
// angle: 90 degrees about z gives z = w = 0.7071.
Quat Quat::AngleAxis(float deg, Vec3 axis) {
    const float len = axis.Length();
    if (len < 1e-12f) return Identity();
    const float half = deg * DEG2RAD * 0.5f;
    const float s = std::sin(half) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Rotation order z, x, y: q = qy * qx * qz.
    const Quat qx = AngleAxis(xDeg, {1, 0, 0});
    const Quat qy = AngleAxis(yDeg, {0, 1, 0});
    const Quat qz = AngleAxis(zDeg, {0, 0, 1});
    return (qy * qx * qz).Normalized();
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

// Inverse only negates x, y and z, which is the true inverse for unit length alone; a quaternion
// of length 2 would scale the vector by 4.
Vec3 Quat::operator*(Vec3 v) const {
    const Quat p{v.x, v.y, v.z, 0};
    const Quat r = (*this) * p * Inverse();
    return {r.x, r.y, r.z};
}

Quat Quat::Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

namespace {
// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;  // keep 0 stable against float noise
    return d;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    const Quat q = Normalized();
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Within about 0.26 degrees of straight up or down, y and z turn about the same axis and only
    // their combination is known: Euler(90, 30, 10) reads back as (90, 20, 0).
    if (std::fabs(sinX) >= 0.99999f) {
        // Gimbal lock: fold z into y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * RAD2DEG;
        ez = 0;
    } else {
        ex = std::asin(sinX) * RAD2DEG;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * RAD2DEG;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * RAD2DEG;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Clamp01(t);
    Quat b = bIn;
    float cosTheta = Dot(a, b);
    if (cosTheta < 0) {  // take the shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would lose
    // precision, so blend linearly and renormalise.
    if (cosTheta > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    const float theta = std::acos(std::min(cosTheta, 1.0f));
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence fabs; min keeps rounding from pushing acos outside its
    // domain.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * RAD2DEG;
}

}  // namespace engine
