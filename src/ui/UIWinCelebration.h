#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/system/Math.h"

namespace eng {
class AudioClip;
class Image;
class Label;
class Node;
class Sprite;
}  // namespace eng

// The won screen's celebration, on its node, replayed each time the screen shows: the
// three stars come in one by one, each won star with its own rising bell; the time counts up
// to its value (on a label of its own over the time, which keeps its text); a new best
// glows gold; and a burst of the level's colours flies out behind the result. With reduced
// motion there is no burst and nothing grows: the stars and the time are there at once.
class UIWinCelebration : public eng::ComponentOf<UIWinCelebration> {
  public:
    eng::Ref<eng::Node> Stars;         // the group with "Star1", "Star2", "Star3"
    eng::Ref<eng::Label> Time;         // the time of the play (its text is the result)
    eng::Ref<eng::Label> TimeCountUp;  // drawn over it while counting
    eng::Ref<eng::Label> BestCaption;  // "best" or "new best"
    eng::Ref<eng::Node> Burst;         // behind the result: the burst's pieces go here
    std::shared_ptr<eng::Sprite> StarFullSprite;
    std::shared_ptr<eng::Sprite> PieceSprite;
    std::array<std::shared_ptr<eng::AudioClip>, 3> StarAudio;

    float StarDelay = 0.35f;  // before the first star
    float StarStep = 0.32f;   // between stars
    float CountSeconds = 0.7f;
    float BurstSeconds = 1.4f;
    int BurstPieces = 36;

    void OnEnable() override;
    void Update() override;

  private:
    struct Piece {
        eng::Ref<eng::Node> node;
        glm::vec2 velocity{0.0f};
        float spin = 0.0f;
    };
    void _StartBurst();
    void _SetStarScale(int star, float scale);
    float _age = 0.0f;
    int _starsShown = 0;
    bool _still = false;
    bool _running = false;
    glm::vec4 _timeColour{1.0f};
    glm::vec4 _bestColour{1.0f};
    std::vector<Piece> _pieces;
};
