#!/bin/sh
# The menu, the HUD with its banner, the pause panel with the medium banner and an interstitial,
# taken offscreen at 1280x720 from one session of taps (ads close by themselves a second after
# their close button shows). Run from the repository root after a build.
set -e
B=${BRAWLER:-build/app/brawler}
OUT=docs/screenshots
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
T=$(mktemp -d)
cat > "$T/session.jsonl" <<'LINES'
{"t": 3.5, "tap": "MenuUI/MainMenuPanel/Play"}
{"t": 10.5, "tap": "MenuUI/ModeSelectionPanel/StreetFight"}
{"t": 15.0, "tap": "MenuUI/FighterSelection/Action"}
{"t": 22.0, "tap": "MenuUI/LevelSelectionPanel/Level1"}
{"t": 31.5, "tap": "UI/BeatEmUpControls/Pause"}
LINES
echo '{"t": 3.5, "tap": "MenuUI/MainMenuPanel/Exit"}' > "$T/exit.jsonl"
echo '{"t": 4.0, "tap": "MenuUI/MainMenuPanel/Privacy"}' > "$T/privacy.jsonl"
shot() {  # name seconds [extra arguments]
  name=$1; at=$2; shift 2
  rm -rf "$T/prefs"
  "$B" --scene Splash --prefs "$T/prefs" --pref PrivacyAccepted=1 --pref StreetFightLevel=2 --pref Cash=300 \
    --ads-autoclose 1 --input "${SESSION:-$T/session.jsonl}" --screenshot "$OUT/$name.png" --at "$at" "$@" > /dev/null
}
shot menu-main 3.4
shot menu-loading 6.0
shot menu-modes 10.4
shot menu-fighters 14.0
shot menu-ad-pacing 11.0
shot menu-interstitial 12.5
shot menu-levels 21.9
shot gameplay-hud-banner 31.0
shot pause-medium-banner 32.0
SESSION="$T/exit.jsonl" shot menu-quit 12.5
SESSION="$T/privacy.jsonl" shot menu-privacy-choices 5.0
# The first launch: the privacy notice, then the consent form in its place.
rm -rf "$T/prefs"
"$B" --scene Splash --prefs "$T/prefs" --consent-reset --screenshot "$OUT/splash-privacy.png" --at 0.3 > /dev/null
"$B" --scene Splash --prefs "$T/prefs" --consent-reset --consent-region EEA --screenshot "$OUT/splash-consent-form.png" --at 1.0 > /dev/null
rm -rf "$T"
