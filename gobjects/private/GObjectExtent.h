// Whether a measurement that just finished its creation measures nothing: every point the same (a click-click),
// or, for the shapes drawn as a box (rectangle, circles, ellipse), a box without width or height (a purely
// horizontal or vertical drag). The container discards such an object as it discards a failed one. Shapes that
// are one point by nature (point, target, Z indicator), the automatic tools (they fail by their own detection)
// and annotations are never judged here.
#pragma once

class CQvGObject;

bool FinishedWithoutExtent(CQvGObject& obj);
