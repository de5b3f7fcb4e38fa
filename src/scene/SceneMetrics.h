#pragma once

// The menus' measures, in the canvas's reference units: corner radii and the type scale.
// Every screen takes its sizes from here, so pieces of one kind look the same wherever
// they are.
namespace scene_metrics {

// ---- corners ----

// Buttons, level tiles and rows.
constexpr float kCornerButton = 28.0f;
// Panels and cards that hold buttons: a larger radius, so that a button's corner inside one
// runs parallel to the panel's.
constexpr float kCornerPanel = 44.0f;
// A square button drawn as a circle, and a bar drawn with round ends: the radius is cut to
// half the shorter side.
constexpr float kCornerRound = 10000.0f;

// ---- type ----

// Screen titles.
constexpr int kTypeTitle = 96;
// Panel titles, the main choices, figures that stand out (the star total, the level
// numbers, the seconds a video gives).
constexpr int kTypeHeading = 64;
// Button captions, panel text, the clock.
constexpr int kTypeBody = 54;
// Captions of small or secondary buttons, rows, labels beside figures.
constexpr int kTypeSmall = 48;
// Notes under a control, and what is written inside a button beside its main caption.
constexpr int kTypeCaption = 40;

}  // namespace scene_metrics
