/*
 * Draws a level meter as one bevelled panel that holds its segments as plain records (name,
 * vertical span, colour) and paints them itself. The colour is the only state a segment has: a
 * segment is lit when its colour equals a lit colour, so SetPosition, LitCount and the colour
 * setters all work by comparing against unlit_ and lit_. Layout computes the segment positions and
 * must run after every rebuild of the segment list and whenever Resized sees a new size; Paint
 * only reads them.
 */
#include "channels/LProgressBar.h"

#include "platform/gui/ClassRegistry.h"

#include <cmath>

namespace kova::channels {

LProgressBar::LProgressBar(IComponent* owner, QWidget* parent) : TPanel(owner, parent) {
    SetBevelInner(StdEnums::bvLowered);
    SetBevelOuter(StdEnums::bvLowered);
    SetColor(TColor(0));
    // layoutWidth_ and layoutHeight_, which Layout divides, are set to the bounds just given.
    SetBounds(Left(), Top(), 14, 132);
    layoutWidth_ = 14;
    layoutHeight_ = 132;
    // With the default zone counts 1, 1 and 3 this gives five segments, shape1 to shape5, all
    // starting unlit.
    const int n = num_[0] + num_[1] + num_[2];
    segments_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        segments_[size_t(i)].name = QStringLiteral("shape%1").arg(i + 1);
        segments_[size_t(i)].color = unlit_[ZoneOf(i)];
    }
    Layout();
}

int LProgressBar::ZoneOf(int index) const {
    // With counts 1, 1, 3, index 0 is in zone 0, index 1 in zone 1, and indices 2 to 4 in zone 2.
    if (index < num_[0]) return 0;
    if (index < num_[0] + num_[1]) return 1;
    return 2;
}

const LProgressBar::Segment* LProgressBar::FindSegment(const QString& name) const {
    for (const Segment& s : segments_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

int LProgressBar::LitCount() const {
    int lit = 0;
    // A segment counts as lit when its colour matches any zone's lit colour, not only its own
    // zone's.
    for (const Segment& s : segments_)
        if (s.color == lit_[0] || s.color == lit_[1] || s.color == lit_[2]) ++lit;
    return lit;
}

// Segment i: Left 0, Width W, Height H div N + 2, Top trunc(H / N * i) - 1 (neighbours overlap).
void LProgressBar::Layout() {
    const int n = SegmentCount();
    // With no segments there is nothing to divide by.
    if (n == 0) return;
    const int h = layoutHeight_;
    for (int i = 0; i < n; ++i) {
        Segment& s = segments_[size_t(i)];
        s.height = h / n + 2;
        // For H 132 and N 5, each height is 28 and the tops are -1, 25, 51, 78 and 104, so the
        // last segment ends at 132.
        s.top = int(std::trunc(double(h) / n * i)) - 1;
    }
}

void LProgressBar::Resized() {
    TPanel::Resized();
    // Layout runs again only when the size really changed; a recorded width of 0 skips it.
    if (layoutWidth_ != 0 && (Width() != layoutWidth_ || Height() != layoutHeight_)) {
        layoutWidth_ = Width();
        layoutHeight_ = Height();
        Layout();
    }
}

void LProgressBar::SetPosition(int value) {
    // The repeat test uses the raw value, so a new value that clamps to the current position still
    // walks the segments, but repaints nothing.
    if (value == position_) return;
    position_ = value > max_ ? max_ : (value < min_ ? min_ : value);
    const int n = SegmentCount();
    // A bar without segments keeps the position and shows nothing (no division by zero).
    if (n == 0) return;
    // Segments are counted from 0, not from Min. With Max 100 and 5 segments the step is 20, and
    // position 45 lights trunc(2.25) = 2 segments.
    const float step = float(max_) / float(n);
    int lit = int(std::trunc(float(position_) / step));
    if (lit > n) lit = n;
    if (lit < 0) lit = 0;
    // A value at or above Max lights every segment, even when the float quotient falls short of n.
    if (value >= max_ && lit < n) ++lit;
    // Lit segments are taken from the bottom: with 2 of 5 lit, indices 4 and 3 take their zone's
    // lit colour.
    for (int q = 0; q < lit; ++q) {
        Segment& s = segments_[size_t(n - 1 - q)];
        TColor next = s.color;
        if (s.color == unlit_[0]) next = lit_[0];
        else if (s.color == unlit_[1]) next = lit_[1];
        else if (s.color == unlit_[2]) next = lit_[2];
        if (next != s.color) {
            s.color = next;
            RepaintSegment(n - 1 - q);
        }
    }
    // The remaining top segments go back to their unlit colours; a colour that is neither lit nor
    // unlit is left alone.
    for (int q = 0; q < n - lit; ++q) {
        Segment& s = segments_[size_t(q)];
        TColor next = s.color;
        if (s.color == lit_[0]) next = unlit_[0];
        else if (s.color == lit_[1]) next = unlit_[1];
        else if (s.color == lit_[2]) next = unlit_[2];
        if (next != s.color) {
            s.color = next;
            RepaintSegment(q);
        }
    }
}

void LProgressBar::RepaintSegment(int index) {
    const Segment& s = segments_[size_t(index)];
    // Only the segment's band is invalidated, across the full width, so unchanged segments are not
    // repainted.
    update(QRect(0, s.top, Width(), s.height));
}

// Rebuilds the segment set for a new zone count: numbers run 1..N' from the top again, every
// segment is laid out for the current size and shown unlit until the next new position.
void LProgressBar::SetZoneCount(int zone, int n) {
    if (n == num_[zone]) return;
    // A negative count becomes 0. The zone index must be 0 to 2, which is what the three property
    // setters pass.
    num_[zone] = std::max(0, n);
    const int total = num_[0] + num_[1] + num_[2];
    // assign replaces every record, so the old tops, heights and lit states are gone before Layout
    // runs.
    segments_.assign(size_t(total), Segment{});
    for (int i = 0; i < total; ++i) {
        segments_[size_t(i)].name = QStringLiteral("shape%1").arg(i + 1);
        segments_[size_t(i)].color = unlit_[ZoneOf(i)];
    }
    Layout();
    Invalidate();
}

void LProgressBar::SetUnlitColor(int zone, TColor c) {
    if (c == unlit_[zone]) return;
    unlit_[zone] = c;
    // Every segment of the zone takes the new unlit colour, lit ones included, so they show unlit
    // until a later position change relights them.
    for (int i = 0; i < SegmentCount(); ++i)
        if (ZoneOf(i) == zone) segments_[size_t(i)].color = c;
    Invalidate();
}

void LProgressBar::SetLitColor(int zone, TColor c) {
    if (c == lit_[zone]) return;
    // Lit segments are found by the old lit colour, so they must be recoloured before lit_
    // changes.
    for (int i = 0; i < SegmentCount(); ++i)
        if (ZoneOf(i) == zone && segments_[size_t(i)].color == lit_[zone]) segments_[size_t(i)].color = c;
    lit_[zone] = c;
    Invalidate();
}

void LProgressBar::Paint() {
    // The base panel paints its bevel and background first, and the segments go on top.
    TPanel::Paint();
    TCanvas* c = Canvas();
    // Each segment is drawn as a rectangle shape: a one-pixel black outline around its colour.
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    for (const Segment& s : segments_) {
        c->Brush()->SetColor(s.color);
        // Neighbours overlap by a few pixels (segment 0 spans -1 to 27, segment 1 spans 25 to 53),
        // so each later rectangle covers the lower edge of the one above.
        c->Rectangle(0, s.top, Width(), s.top + s.height);
    }
}

void RegisterChannelsKit() {
    // The framework controls are registered before the meter class.
    RegisterStandardControls();
    ClassRegistry::Instance().Register<LProgressBar>();
}

}  // namespace kova::channels
