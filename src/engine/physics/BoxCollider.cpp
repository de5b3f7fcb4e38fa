#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Node.h"

namespace eng {

bool BoxCollider::Misses(const glm::mat4& toWorld, const Ray& ray, float maxDistance) const {
    float nearSide;
    return !BallAhead(toWorld, ray, nearSide) || SurelyBeyond(nearSide, maxDistance);
}

bool BoxCollider::BallAhead(const glm::mat4& toWorld, const Ray& ray, float& nearSide) const {
    // The box lies within the ball about its centre through its farthest corner; a ray that
    // passes the ball (with room to spare for rounding) cannot hit the box, and the exact
    // test, with its matrix inverse, is left for the few boxes near the ray. Whatever this
    // lets through is decided by the exact test alone, so hits are the same. A matrix that
    // is not finite fails every comparison and goes on to that test.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const glm::vec3 c = glm::vec3(toWorld * glm::vec4(center, 1.0f));
    const glm::vec3 ex = glm::vec3(toWorld[0]) * half.x, ey = glm::vec3(toWorld[1]) * half.y,
                    ez = glm::vec3(toWorld[2]) * half.z;
    // The corners lie at c +- ex +- ey +- ez, in opposite pairs.
    const float reach2 = std::max(
        std::max(glm::dot(ex + ey + ez, ex + ey + ez), glm::dot(ex + ey - ez, ex + ey - ez)),
        std::max(glm::dot(ex - ey + ez, ex - ey + ez), glm::dot(ex - ey - ez, ex - ey - ez)));
    return BallAhead(c, std::sqrt(reach2), ray, nearSide);
}

bool BoxCollider::BallAheadUnder(const glm::mat4& parentToWorld, float parentStretch,
                                 const Ray& ray, float& nearSide) const {
    const Node* n = node();
    const glm::vec3 half = glm::abs(size) * 0.5f;
    // The node's matrix is its turn (mat3_cast(q) = (1 - |q|^2) I + |q|^2 R for a turn R,
    // so it stretches by at most |1 - |q|^2| + |q|^2: 1 for a unit quaternion) times its
    // scale, so every corner lies within that times |scale * half| of the centre, its
    // parent's matrix stretching that by parentStretch at most.
    const float q2 = glm::dot(n->localRotation, n->localRotation);
    const float turn = std::fabs(1.0f - q2) + q2;
    const float reach = parentStretch * turn * glm::length(n->localScale * half);
    const glm::vec3 local = center == glm::vec3(0.0f)
                                ? n->localPosition
                                : n->localPosition + n->localRotation * (n->localScale * center);
    const glm::vec3 c = glm::vec3(parentToWorld * glm::vec4(local, 1.0f));
    return BallAhead(c, reach, ray, nearSide);
}

float BoxCollider::StretchBound(const glm::mat4& m) {
    const glm::vec3 a(m[0]), b(m[1]), c(m[2]);
    const float ab = std::fabs(glm::dot(a, b)), ac = std::fabs(glm::dot(a, c)),
                bc = std::fabs(glm::dot(b, c));
    // Every eigenvalue of the Gram matrix (the squares of the stretches) lies within one
    // of its rows' discs.
    const float most = std::max(std::max(glm::dot(a, a) + ab + ac, glm::dot(b, b) + ab + bc),
                                glm::dot(c, c) + ac + bc);
    return std::sqrt(most);
}

bool BoxCollider::BallAhead(const glm::vec3& c, float reach, const Ray& ray, float& nearSide) {
    const glm::vec3 v = c - ray.origin;
    const float dd = glm::dot(ray.direction, ray.direction);
    const float along = glm::dot(v, ray.direction) / dd;  // ray parameter nearest the centre
    const float span = std::sqrt(dd);
    const float slack = 1e-3f * (reach + glm::length(v)) + 1e-4f;
    const float radius = reach + slack;
    const glm::vec3 off = v - ray.direction * along;
    if (glm::dot(off, off) > radius * radius) return false;  // passes beside it
    if (along * span + radius < 0.0f) return false;          // wholly behind the origin
    nearSide = (along * span - radius) / span;
    return true;
}

const Animation* BoxCollider::PlayingAnimation() const {
    const Animation* anim = _animation.Get(node());
    return anim && anim->IsPlaying() ? anim : nullptr;
}

glm::mat4 BoxCollider::CastLocalMatrix(const Animation* playing) const {
    const Node* n = node();
    if (!n) return glm::mat4(1.0f);
    if (playing) return playing->SettledLocalMatrix();
    return n->LocalMatrix();
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance,
                                               const Animation* playing, bool ballTest) const {
    Node* n = node();
    if (!n || ray.direction == glm::vec3(0)) return std::nullopt;
    // A node playing a clip is hit where the clip will leave it: a cube swelling as it
    // turns over must not take a tap meant for its neighbour (CastLocalMatrix).
    glm::mat4 toWorld;
    if (playing) {
        const Node* parent = n->Parent();
        toWorld =
            (parent ? parent->LocalToWorld() : glm::mat4(1.0f)) * playing->SettledLocalMatrix();
    } else {
        toWorld = n->LocalToWorld();
    }
    if (ballTest && Misses(toWorld, ray, maxDistance)) return std::nullopt;
    const float det = glm::determinant(glm::mat3(toWorld));
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
    const glm::mat4 toLocal = glm::inverse(toWorld);

    // The map is affine, so the local ray keeps the world ray's parameter: a local hit at
    // t lies at world distance t along the unit world direction.
    const glm::vec3 o = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 d = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const glm::vec3 lo = center - half, hi = center + half;

    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    float nearSign = 0;
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0.0f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return std::nullopt;
            continue;
        }
        float t1 = (lo[a] - o[a]) / d[a];
        float t2 = (hi[a] - o[a]) / d[a];
        float sign = -1.0f;  // entering through the lower face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = a;
            nearSign = sign;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
    }
    if (nearAxis < 0 || tNear < 0.0f || tNear > maxDistance) return std::nullopt;

    glm::vec3 localNormal(0.0f);
    localNormal[nearAxis] = nearSign;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toWorld)));
    RaycastHit hit;
    hit.node = n;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = tNear;
    hit.point = ray.GetPoint(tNear);
    hit.normal = math::Normalized(normalMatrix * localNormal);
    return hit;
}

}  // namespace eng
