// The main window's stretch layout: where the graphs, meters, delay rows and matrix rows go when
// the page root is larger than its design size (1115 x 671). The placements are a pure function
// of the extra height e and the extra width w; the window definition's design positions of these
// controls are the same function at e = w = 0.
#pragma once

#include <QString>
#include <vector>

class IComponent;

namespace kova::mainwindow {

inline constexpr int kDesignRootWidth = 1115;
inline constexpr int kDesignRootHeight = 671;

enum class StretchProp { Left, Top, Width, Height };

struct StretchPlacement {
    QString name;
    StretchProp prop;
    int value;
};

// The height table (heightRows) and the width table (widthRows) evaluated for e and w, in the
// order the tables give them. All arithmetic is integer; every division truncates.
std::vector<StretchPlacement> StretchPlacements(int e, int w, bool heightRows = true, bool widthRows = true);

// Applies placements to the controls of root (looked up by name). Returns false and stops at the
// first control the window lacks.
bool ApplyPlacements(IComponent* root, const std::vector<StretchPlacement>& placements);

// Delay markers: marker left := position x (line width - 90) / max + 40; the time label
// beside it (left + 30, top + marker height / 4). False when a control is missing.
bool PlaceDelayMarkers(IComponent* root);
// Left of a delay marker for a fader position on a delay line of the given width: 40 at 0,
// width - 50 at the fader's maximum (integer arithmetic, as the line is drawn).
inline int DelayMarkerLeft(int position, int max, int lineWidth) {
    return position * (lineWidth - 90) / (max == 0 ? 1 : max) + 40;
}

}  // namespace kova::mainwindow
