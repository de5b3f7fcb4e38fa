#pragma once
#include "engine/system/Math.h"

// Every colour of the authored scene, in one table: the puzzle's cubes and frame, the 3D
// title, the decoration cube and the menus' inks, papers and buttons. The pictures keep
// their own colours (SceneArt.cpp), the sounds their pitches (SceneSounds.cpp).
namespace scene_palette {

// ---- the puzzle ----

// The hidden side: a quiet mid grey-blue that none of the nine colours comes near. Under
// the light a paler one washed out to white, which made the pale colours (yellow, sky
// blue) look less turned than they are and hid the frame's bars against the cubes.
inline const glm::vec4 kHidden{0.56f, 0.61f, 0.70f, 1.0f};
// Nine colours that stay apart for the common kinds of colour blindness: the eight of the
// Okabe and Ito set less black, ordered so that the first few (the easy levels) differ
// most in lightness as well as hue, then a maroon and a charcoal. (A wine red stood only 2.9
// CIEDE2000 from the charcoal for protanopes; the maroon stands at least 20 from every other
// colour for each kind: tools/palette-check.py.) Cubes match when they share one of these
// materials.
inline const glm::vec4 kCubeColours[9] = {
    {0.84f, 0.33f, 0.00f, 1},  // vermilion
    {0.34f, 0.71f, 0.91f, 1},  // sky blue
    {0.94f, 0.89f, 0.26f, 1},  // yellow
    {0.00f, 0.62f, 0.45f, 1},  // bluish green
    {0.80f, 0.47f, 0.65f, 1},  // reddish purple
    {0.90f, 0.62f, 0.00f, 1},  // orange
    {0.00f, 0.40f, 0.70f, 1},  // blue
    {0.47f, 0.07f, 0.02f, 1},  // maroon
    {0.22f, 0.22f, 0.25f, 1},  // charcoal
};
// The frame: a warm light sand, lighter than both the background and the hidden cubes so
// that its bars read against either, and of no hue the cube colours use at that lightness.
inline const glm::vec4 kFrame{0.96f, 0.86f, 0.62f, 1.0f};

// ---- the menus' 3D pieces ----

// The title's block letters take the first six cube colours in turn; kTitle is the
// letters' colour before they are laid out.
inline const glm::vec4 kTitle{0.98f, 0.96f, 0.90f, 1.0f};
constexpr int kTitleColourCount = 6;
// The cube that tumbles behind the main menu.
inline const glm::vec4 kDecoration = kCubeColours[5];

// ---- the menus ----

// Text and icons on a button, panel or card.
inline const glm::vec4 kInk{0.16f, 0.18f, 0.24f, 1.0f};
// Text drawn straight on the scene's dark background.
inline const glm::vec4 kLightInk{0.94f, 0.95f, 0.98f, 1.0f};
// Text on the main buttons and on the dimmed overlays.
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kPaper{0.97f, 0.96f, 0.93f, 1.0f};
inline const glm::vec4 kButton{0.22f, 0.55f, 0.86f, 1.0f};
inline const glm::vec4 kButtonSoft{0.90f, 0.92f, 0.95f, 1.0f};
// The veil behind the overlays.
inline const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.55f};
// The pause screen hides the play entirely: whatever stood over the block (the preparation
// panel, the tutorial's message box) would otherwise show through between its buttons.
inline const glm::vec4 kCover{0.085f, 0.125f, 0.2f, 1.0f};
// The padlock over a level not yet open.
inline const glm::vec4 kLock{1.0f, 1.0f, 1.0f, 0.85f};

}  // namespace scene_palette
