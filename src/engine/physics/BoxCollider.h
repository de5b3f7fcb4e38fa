#pragma once
#include <optional>

#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Animation.h"
#include "engine/scene/CachedComponent.h"
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

namespace eng {

// A box in its node's local space (centre and full size), carried by the node's world
// transform: translation, rotation and (possibly non-uniform) scale. Ray casts see it
// while the component is enabled and its node is active. While the node plays an animation
// clip, the box is where the clip will leave the node (Animation::SettledLocalMatrix), not
// where the clip has it for the moment.
class BoxCollider : public ComponentOf<BoxCollider> {
  public:
    // Casts go through the world's list of colliders rather than the tree.
    static constexpr bool kListedInWorld = true;

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    // Exact slab test against the oriented box. A ray that starts inside the box does not
    // hit it (the cast looks for surfaces in front of the origin). nullopt when missed, the
    // hit lies beyond maxDistance, or the transform is degenerate (a zero scale).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const {
        return Raycast(ray, maxDistance, PlayingAnimation(), true);
    }
    // The same, given what PlayingAnimation answers now (a cast over many boxes asks once).
    // Without the ball test, the caller has ruled out itself the boxes whose bounding ball
    // the ray misses (Misses), which the exact test would miss as well.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, const Animation* playing,
                                      bool ballTest) const;

    // The node's local matrix as casts see it: where a clip under way will leave the node.
    glm::mat4 CastLocalMatrix() const { return CastLocalMatrix(PlayingAnimation()); }
    glm::mat4 CastLocalMatrix(const Animation* playing) const;
    // The node's animation while it plays a clip, else null.
    const Animation* PlayingAnimation() const;
    // True when the ray surely misses the box under this world matrix, which may be off by
    // rounding (a cheap early out: what it lets through goes to the exact test).
    bool Misses(const glm::mat4& toWorld, const Ray& ray, float maxDistance) const;
    // The ball test of Misses without its distance limit: false when the ray surely passes
    // beside the box or it lies wholly behind the origin; else nearSide is where along the
    // ray the ball about the box begins, so that no hit on the box lies before it (give or
    // take rounding: a hit can lie beyond a limit only if SurelyBeyond(nearSide, limit)).
    // nearSide is not a number when the matrix is not finite.
    bool BallAhead(const glm::mat4& toWorld, const Ray& ray, float& nearSide) const;
    // The same under the node's own position, turn and scale (the clip's, if one plays, is
    // not looked at: for a node that plays none) and a parent matrix that stretches no
    // length more than parentStretch (StretchBound): the ball follows without the node's
    // matrix, about as large (a turn keeps lengths).
    bool BallAheadUnder(const glm::mat4& parentToWorld, float parentStretch, const Ray& ray,
                        float& nearSide) const;
    // At least the most the matrix's linear part stretches any length: the square root of
    // the largest row sum of the Gram matrix of its columns (equal to the scale for a turn
    // and an even scale). Not a number when the matrix is not finite.
    static float StretchBound(const glm::mat4& m);
    // The ball test of a ball about c through `reach` (slack for rounding added).
    static bool BallAhead(const glm::vec3& c, float reach, const Ray& ray, float& nearSide);
    static bool SurelyBeyond(float nearSide, float limit) {
        return nearSide > limit * 1.001f + 1e-4f;
    }

  private:
    mutable CachedComponent<Animation> _animation;
};

}  // namespace eng
