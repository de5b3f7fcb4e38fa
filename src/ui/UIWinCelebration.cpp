/*
 * Plays a timed sequence from one clock, `_age`, which OnEnable resets and Update advances.
 * OnEnable sets the starting state and creates the burst's nodes; Update derives the star scales,
 * the counted time and the fade from the clock, moves the pieces step by step, and stops itself at
 * the end. With reduced motion Update still runs, for the star sounds and the best caption's
 * colour.
 */
#include "ui/UIWinCelebration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameCore.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/PlayerSettings.h"
#include "locale/QorLocalizedText.h"
#include "ui/UIMenu.h"
#include "ui/UIScene.h"

namespace {

const glm::vec4 kGold{1.0f, 0.80f, 0.25f, 1.0f};

// Runs from 0 to 1 but passes 1 on the way: t = 0.5 gives 1 - 0.338 + 0.425, about 1.09. The clamp
// holds the result at 1 for later times.
float EaseOutBack(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float c1 = 1.70158f, c3 = c1 + 1.0f, u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

// "m:ss" back to seconds; -1 for anything else.
int ClockSeconds(const std::string& text) {
    const size_t colon = text.find(':');
    // Exactly two characters must follow the colon: "1:05" has it at index 1 with size 4, and
    // gives 65.
    if (colon == std::string::npos || colon == 0 || colon + 3 != text.size()) return -1;
    int minutes = 0, seconds = 0;
    for (size_t i = 0; i < colon; ++i) {
        // Checked before the multiplication, so minutes end at 1000009 at most and the result in
        // seconds still fits a 32-bit int.
        if (text[i] < '0' || text[i] > '9' || minutes > 100000) return -1;
        minutes = minutes * 10 + (text[i] - '0');
    }
    for (size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        seconds = seconds * 10 + (text[i] - '0');
    }
    return minutes * 60 + seconds;
}

}  // namespace

void UIWinCelebration::OnEnable() {
    _age = 0.0f;
    _starsShown = 0;
    _running = true;
    _still = PlayerSettings::ReducedMotion();
    // If the last run stopped before its burst ended, its pieces are still listed here and would
    // otherwise stay in the scene.
    for (Piece& p : _pieces)
        if (eng::Node* n = p.node.Get()) world()->Destroy(n);
    _pieces.clear();
    if (auto* best = BestCaption.Get()) {
        _bestColour = best->color;
        best->node()->localScale = glm::vec3(1.0f);
    }
    if (_still) {
        for (int s = 0; s < 3; ++s) _SetStarScale(s, 1.0f);
        if (auto* count = TimeCountUp.Get()) count->node()->SetActive(false);
        return;
    }
    for (int s = 0; s < 3; ++s) _SetStarScale(s, 0.0f);
    if (auto* time = Time.Get()) {
        _timeColour = time->color;
        // Only the alpha goes; the text stays, since Update reads it as the value to count to.
        time->color.a = 0.0f;
        if (auto* count = TimeCountUp.Get()) {
            count->text = UIMenu::_ConvertElapsed(0);
            count->node()->SetActive(true);
        }
    }
    _StartBurst();
}

void UIWinCelebration::_SetStarScale(int star, float scale) {
    eng::Node* stars = Stars.Get();
    if (eng::Node* n = stars ? stars->Find("Star" + std::to_string(star + 1)) : nullptr)
        n->localScale = glm::vec3(scale);
}

void UIWinCelebration::_StartBurst() {
    eng::Node* burst = Burst.Get();
    GameCore* core = UIScene::FindGameCore();
    if (!burst || !core || !core->CurrentLevel) return;
    const int colours =
        std::clamp(core->CurrentLevel->ColorsCount, 1, int(core->CubeFlippedMaterials.size()));
    // Spread evenly (the golden angle) rather than drawn at random: the game's random
    // sequence belongs to the puzzles.
    for (int i = 0; i < BurstPieces; ++i) {
        const float angle = float(i) * 2.39996323f;
        // Speeds from slow to fast in an order unrelated to the angles (the plastic
        // number's sequence), so the pieces fill a cloud rather than a ring.
        const float speed = 220.0f + 900.0f * std::fmod(float(i) * 0.7548777f + 0.31f, 1.0f);
        eng::Node* n = burst->CreateChild("Piece");
        auto* rect = n->AddComponent<eng::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        const float size = 22.0f + 16.0f * std::fmod(float(i) * 0.381966f, 1.0f);
        rect->sizeDelta = {size, size};
        auto* image = n->AddComponent<eng::Image>();
        image->sprite = PieceSprite;
        // Pieces flying over the screen must not catch its taps.
        image->raycastTarget = false;
        const auto& material = core->CubeFlippedMaterials[size_t(i % colours)];
        image->color = material ? material->color : glm::vec4(1.0f);
        // The added 0.35 lifts the whole cloud: a piece aimed straight up starts at 1.35 of its
        // speed, one aimed straight down at 0.65. Neighbours spin opposite ways, at rates from 180
        // to 340.
        _pieces.push_back({n->ref(), speed * glm::vec2(std::cos(angle), std::sin(angle) + 0.35f),
                           (i % 2 ? 1.0f : -1.0f) * (180.0f + 40.0f * float(i % 5))});
    }
}

void UIWinCelebration::Update() {
    if (!_running) return;
    const float dt = world()->FrameDeltaTime();
    _age += dt;

    // Stars, one by one; a won star rings.
    eng::Node* stars = Stars.Get();
    // A loop, because one long frame can pass several star times. By default they are 0.35, 0.67
    // and 0.99 s, so a frame that takes the clock to 0.7 counts two stars.
    while (_starsShown < 3 && _age >= StarDelay + StarStep * float(_starsShown)) {
        eng::Node* star = stars ? stars->Find("Star" + std::to_string(_starsShown + 1)) : nullptr;
        auto* image = star ? star->GetComponent<eng::Image>() : nullptr;
        // The sprite tells a won star at the moment of its turn, so it must be set by then. A star
        // that is not won is silent but still counted, or the sequence would not end.
        if (image && image->sprite == StarFullSprite && StarAudio[size_t(_starsShown)])
            if (auto* source = UIScene::FindAudioSource())
                source->PlayOneShot(StarAudio[size_t(_starsShown)]);
        ++_starsShown;
    }
    if (!_still)
        for (int s = 0; s < _starsShown; ++s)
            _SetStarScale(s, EaseOutBack((_age - StarDelay - StarStep * float(s)) / 0.28f));

    // The time counts up to its value, then the result's own label shows again.
    const bool counting = !_still && _age < CountSeconds;
    if (auto* count = TimeCountUp.Get(); count && !_still) {
        auto* time = Time.Get();
        // A text that is no clock gives -1, which takes the branch that ends the count.
        const int target = time ? ClockSeconds(time->text) : -1;
        if (counting && target >= 0) {
            // Cut down to whole seconds: a target of 65 shows 32 half-way through.
            count->text = UIMenu::_ConvertElapsed(int(float(target) * (_age / CountSeconds)));
        } else if (count->node()->ActiveSelf()) {
            count->node()->SetActive(false);
            if (time) time->color = _timeColour;
        }
    }

    // A new best glows gold and swells once the time has arrived.
    if (auto* best = BestCaption.Get()) {
        // Told by the translation id, since the text itself changes with the language.
        auto* id = best->GetComponent<QorLocalizedText>();
        const bool newBest = id && id->TranslationID() == "new_best";
        best->color = newBest ? kGold : _bestColour;
        if (newBest && !_still) {
            // By default u runs from 0 to 1 between 0.7 and 1.1 s, and the half sine swells the
            // caption to 1.18 at 0.9 s.
            const float u = (_age - CountSeconds) / 0.4f;
            best->node()->localScale =
                glm::vec3(u > 0.0f && u < 1.0f ? 1.0f + 0.18f * std::sin(3.14159265f * u) : 1.0f);
        }
    }

    // The burst: out, falling, fading.
    const float fade = std::clamp((BurstSeconds - _age) / (0.4f * BurstSeconds), 0.0f, 1.0f);
    // With a burst of 1.4 s the fade stays at 1 until 0.84 s, then falls to 0 at 1.4 s.
    for (Piece& p : _pieces) {
        eng::Node* n = p.node.Get();
        if (!n) continue;
        auto* rect = n->GetComponent<eng::RectTransform>();
        p.velocity.y -= 1500.0f * dt;
        // The power of dt keeps 35% of the speed per second at any frame rate.
        p.velocity *= std::pow(0.35f, dt);
        rect->anchoredPosition += p.velocity * dt;
        n->localRotation =
            n->localRotation * eng::math::AngleAxis(p.spin * dt, glm::vec3(0.0f, 0.0f, 1.0f));
        if (auto* image = n->GetComponent<eng::Image>()) image->color.a = fade;
    }
    if (_age >= BurstSeconds && !_pieces.empty()) {
        for (Piece& p : _pieces)
            if (eng::Node* n = p.node.Get()) world()->Destroy(n);
        _pieces.clear();
    }
    // By default this comes at 1.9 s, after the last star has grown (1.27 s) and the caption has
    // swelled (1.1 s). Only OnEnable starts the sequence again.
    if (_starsShown == 3 && !counting && _age >= BurstSeconds + 0.5f) _running = false;
}
