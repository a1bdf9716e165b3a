#pragma once
/// The scripted input's way into the real input paths (devices, touches, the UI event system).
#include <string>

namespace app {

bool InjectKey(const std::string& name, bool down, std::string& error);
bool InjectPadButton(const std::string& name, bool down, std::string& error);
bool InjectAxis(const std::string& name, float value, std::string& error);
/// Reference-canvas pixels (1920x1080, origin top left).
bool InjectTouch(int id, const std::string& phase, float x, float y, std::string& error);
/// Presses a finger on the centre of the UI object at `path`; `id` is the finger to lift later.
bool InjectTapDown(const std::string& path, int& id, std::string& error);
void InjectTapUp(int id);
/// The window loses (false) or regains (true) the focus, as a phone call or the home button does.
void InjectFocus(bool focused);
/// The device goes offline (false) or back online (true).
void InjectNetwork(bool online);

}  // namespace app
