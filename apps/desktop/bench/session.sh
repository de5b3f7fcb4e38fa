#!/usr/bin/env bash
# Writes a scripted session of about ten minutes of game time to standard output: the
# menus, a normal level, the hard endless level and the language screen, again and again.
set -euo pipefail
echo 'store-set "Highest Level Enabled" int 25'
echo 'frames 30'
for round in 1 2 3 4 5 6 7 8 9 10; do
    cat <<'ROUND'
button MainMenuLevelButtonPressed Normal
seconds 1
button LevelTile 2
seconds 3
tap 270 480
seconds 0.5
tap 250 470
seconds 1
swipe left
seconds 10
button PlayingMenuPauseButtonPressed
seconds 1
button PausedMenuLevelsButtonPressed
seconds 1
button AdventuresMenuBackButtonPressed
seconds 1
button MainMenuLevelButtonPressed Hard
seconds 1
button LevelTile 13
seconds 30
button PlayingMenuPauseButtonPressed
seconds 1
button PausedMenuLevelsButtonPressed
seconds 1
button AdventuresMenuBackButtonPressed
seconds 1
button MainMenuBottomButtonPressed Languages
seconds 1
button LanguagesMenuPressed Back
seconds 5
ROUND
done
echo 'state'
