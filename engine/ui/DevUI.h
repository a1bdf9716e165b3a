#pragma once
/// The developer scene's user interface, built in code: a text label (upper left), a slider
/// (upper right), a button (lower right) and a joystick-sized round image with its knob (lower
/// left), on a 1920x1080 reference canvas.
///
///   DevCanvas                       Canvas, sortingOrder 0
///     Label                         Text "Brawler developer scene", white, 48, bold
///     Slider                        500 x 40, value 0.6
///       Background, Fill Area/Fill, Handle Slide Area/Handle
///     Button                        320 x 110, blue (0.2, 0.45, 0.9); logs "Dev button pressed"
///       Text                        "Press", white, 40
///     Joystick                      300 x 300 disc, centre 260 units from the lower-left corner
///       Knob                        120 x 120 disc
///
/// Tests find the parts by path ("DevCanvas/Button") and tap them with EventSystem::ScreenPointOf.
namespace engine {

class GameObject;

/// Builds the canvas under `canvasParent` (nullptr: a root of the active scene); returns it.
GameObject* BuildDevUI(GameObject* canvasParent = nullptr);

}  // namespace engine
