#pragma once
#include <memory>

#include "engine/scene/CachedComponent.h"
#include "engine/scene/Component.h"
#include "engine/system/Math.h"

class Cube;
namespace eng {
class Animation;
class Mesh;
}  // namespace eng

// What a cube shows beyond the rules, on each cube: a small shake (a wiggle about its
// upright axis, once its turn-over has ended) when it is one of a pair that does not match,
// and a short burst of little cubes in its colour when it leaves as half of a match.
// Neither moves the cube's place: the wiggle turns it about its own middle and is undone
// before the pair turns back, and the burst's pieces are nodes of their own. Nothing with
// reduced motion.
class UICubeFeedback : public eng::ComponentOf<UICubeFeedback> {
  public:
    std::shared_ptr<eng::Mesh> PieceMesh;
    int BurstPieces = 8;
    float BurstSeconds = 0.45f;
    float ShakeStart = 0.33f;  // after the second cube's turn-over (0.32 s)
    float ShakeSeconds = 0.15f;
    float ShakeDegrees = 9.0f;

    void Update() override;

  private:
    void _Burst();
    bool _inPair = false;  // one of a mismatched pair now
    bool _burst = false;   // the match burst has been made
    float _pairAge = 0.0f;
    bool _shaking = false;
    glm::quat _rest{1.0f, 0.0f, 0.0f, 0.0f};
    eng::CachedComponent<Cube> _cube;
    eng::CachedComponent<eng::Animation> _animation;
};
