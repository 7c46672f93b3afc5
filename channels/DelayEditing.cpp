// The delay page: faders, value boxes, unit buttons and the markers on their delay lines.
#include <algorithm>
#include <cmath>

#include "channels/TfmMainChannels.h"
#include "kits/panels/PkBmpButton.h"
#include "kits/styled/RoundEdit.h"
#include "kits/styled/SkTrackBar.h"
#include "protocol/LinkGroups.h"
#include "protocol/ValueScales.h"

namespace kova::channels {

namespace {

constexpr int kMarkerOrigin = 40;  // marker Left at delay 0
constexpr int kLineMargin = 90;    // line width not used by the marker's travel

int MarkerLeft(int position, int max, int lineWidth) {
    return max > 0 ? position * (lineWidth - kLineMargin) / max + kMarkerOrigin : kMarkerOrigin;
}

// The decimal number at the start of text (digits, one point, more digits); reading stops at
// the first other character. 0 when nothing is read.
double LeadingNumber(const QString& text) {
    double value = 0, scale = 0;
    for (QChar ch : text) {
        if (ch.isDigit() && ch.unicode() < 128) {
            if (scale == 0) value = value * 10 + (ch.unicode() - '0');
            else {
                value += (ch.unicode() - '0') * scale;
                scale /= 10;
            }
        } else if (ch == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return value;
}

}  // namespace

QString TfmMainChannels::ControlName(const char* prefix, int c) {
    return QString::fromLatin1(prefix) + (c < 8 ? "In" : "Out") + ChannelLetter(c);
}

QString TfmMainChannels::DelayLineText(const TControl* line, int markerLeft) {
    // As many dashes as fit between the line's left edge and the marker in the line's own font,
    // so that the line reaches the marker whatever the font's dash width; never more than the
    // line itself can show.
    auto* label = dynamic_cast<const TCustomControl*>(line);
    if (!label) return {};
    const int dash = std::max(1, label->Canvas()->TextWidth(QStringLiteral("-")));
    const int span = std::min(markerLeft - line->Left(), line->Width());
    return QString(std::max(0, span / dash), QChar('-'));
}

void TfmMainChannels::UpdateDelayLine(int c) {
    auto* marker = FindControlAs<TControl>(ControlName("imDelay", c));
    auto* line = FindControlAs<TControl>(ControlName("lbDelayLine", c));
    auto* text = FindControlAs<TControl>(ControlName("lbFftDelayTime", c));
    if (!marker || !line || !text) return;
    text->SetBounds(marker->Left() + marker->Width(), marker->Top() + marker->Height() / 4, text->Width(),
                    text->Height());
    line->SetCaption(DelayLineText(line, marker->Left()));
}

void TfmMainChannels::isDelayInAChange(QObject* Sender) {
    if (UiUpdateGuard) return;
    const int c = TagOf(Sender);
    auto* fader = dynamic_cast<TCustomTrackBar*>(Sender);
    if (!fader || c < 0 || c >= 16) return;
    auto* marker = FindControlAs<TControl>(ControlName("imDelay", c));
    auto* line = FindControlAs<TControl>(ControlName("lbDelayLine", c));
    auto* label = FindControlAs<TControl>(ControlName("lbFftDelayTime", c));
    auto* box = FindControlAs<TRoundEdit>(ControlName("cvdDelay", c));
    if (!marker || !line || !label || !box) return;
    const int p = fader->Position();
    marker->SetLeft(MarkerLeft(p, fader->Max(), line->Width()));
    UpdateDelayLine(c);
    const QString text = QString::fromStdString(protocol::FormatDelay(p, UnitControl->GetDelayUnit()));
    box->SetText(text);
    label->SetCaption(text);
    UpdateDelayLine(c);
    UnitControl->SetDelay(c, std::uint16_t(p));
    SyncLinkedDelay(c, p, marker->Left());
}

void TfmMainChannels::SyncLinkedDelay(int c, int position, int markerLeft) {
    const bool wasGuarded = UiUpdateGuard;
    UiUpdateGuard = true;
    const QString text = QString::fromStdString(protocol::FormatDelay(position, UnitControl->GetDelayUnit()));
    protocol::ForEachInGroup(c, GetLinkGroupMask(c), [&](int m) {
        // The model keeps the delay of every output of the group, the leader's included (the
        // setter stored it under the edited channel's own mask only); stored, not sent.
        if (m >= 8) {
            UnitControl->SetDelay(m, std::uint16_t(position));
            UpdateDelayLine(m);
        }
        auto* marker = FindControlAs<TControl>(ControlName("imDelay", m));
        auto* line = FindControlAs<TControl>(ControlName("lbDelayLine", m));
        auto* label = FindControlAs<TControl>(ControlName("lbFftDelayTime", m));
        auto* box = FindControlAs<TRoundEdit>(ControlName("cvdDelay", m));
        auto* fader = FindControlAs<TCustomTrackBar>(ControlName("isDelay", m));
        if (marker) marker->SetLeft(markerLeft);
        if (label && marker) label->SetLeft(markerLeft + marker->Width());
        if (line) line->SetCaption(DelayLineText(line, markerLeft));
        if (box) box->SetText(text);
        if (label) label->SetCaption(text);
        if (fader) fader->SetPosition(position);
    });
    UiUpdateGuard = wasGuarded;
}

void TfmMainChannels::pkbUnit0Click(QObject* Sender) {
    const int u = TagOf(Sender);
    if (u < 0 || u > 2) return;
    for (int c = 0; c < 16; ++c) {
        auto* fader = FindControlAs<TCustomTrackBar>(ControlName("isDelay", c));
        if (!fader) continue;
        const QString text = QString::fromStdString(protocol::FormatDelay(fader->Position(), u));
        if (auto* box = FindControlAs<TRoundEdit>(ControlName("cvdDelay", c))) box->SetText(text);
        if (auto* label = FindControlAs<TControl>(ControlName("lbFftDelayTime", c))) label->SetCaption(text);
    }
    if (!UiUpdateGuard) UnitControl->SetDelayUnit(std::uint16_t(u));
}

bool TfmMainChannels::OnDelayMarker(QObject* line, int x, int y) const {
    const int c = TagOf(line);
    auto* l = dynamic_cast<TControl*>(line);
    auto* marker = c >= 0 && c < 16 ? FindControlAs<TControl>(ControlName("imDelay", c)) : nullptr;
    if (!l || !marker) return false;
    return std::abs(x - marker->Left() + 25) < 15 && std::abs(y - l->Height() / 2) < 15;
}

void TfmMainChannels::lbDelayLineInAMouseDown(QObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    const int c = TagOf(Sender);
    if (c < 0 || c >= 16) return;
    // The fader panel of the line's kind comes to the front.
    if (auto* select = FindControlAs<TPkBmpButton>(c < 8 ? "pkbDelaySelIn" : "pkbDelaySelOut")) {
        select->Click();
        select->SetDown(true);
    }
    if (OnDelayMarker(Sender, X, Y)) DelayDragging = 1;
}

void TfmMainChannels::lbDelayLineInAMouseMove(QObject* Sender, TShiftState, int X, int Y) {
    auto* line = dynamic_cast<TControl*>(Sender);
    const int c = TagOf(Sender);
    if (!line || c < 0 || c >= 16) return;
    if (!DelayDragging) {
        line->SetCursor(OnDelayMarker(Sender, X, Y) ? crHandPoint : crDefault);
        return;
    }
    auto* fader = FindControlAs<TCustomTrackBar>(ControlName("isDelay", c));
    const int travel = line->Width() - kLineMargin;
    if (!fader || travel <= 0) return;
    X = std::min(X, line->Width() - 75);
    const int a = X - 15;
    fader->SetPosition(int(std::trunc(double(a) * fader->Max() / travel)));
    // The line follows the dragged position (also when the fader did not move).
    const int markerLeft = MarkerLeft(std::clamp(fader->Position(), 0, fader->Max()), fader->Max(), line->Width());
    line->SetCaption(DelayLineText(line, markerLeft));
}

void TfmMainChannels::lbDelayLineInAMouseUp(QObject*, TMouseButton, TShiftState, int, int) { DelayDragging = 0; }

void TfmMainChannels::cvdDelayInBKeyDown(QObject* Sender, int& Key, TShiftState) {
    if (Key == 13) ApplyTypedDelay(Sender);
}

void TfmMainChannels::cvdDelayInAExit(QObject* Sender) { ApplyTypedDelay(Sender); }

void TfmMainChannels::ApplyTypedDelay(QObject* Sender) {
    auto* box = dynamic_cast<TRoundEdit*>(Sender);
    const int c = TagOf(Sender);
    auto* fader = c >= 0 && c < 16 ? FindControlAs<TCustomTrackBar>(ControlName("isDelay", c)) : nullptr;
    if (!box || !fader) return;
    const int u = UnitControl->GetDelayUnit();
    QString text = box->GetText();
    static const char* const kMs[] = {"ms", "Ms", "mS", "MS"};
    static const char* const kM[] = {"m", "M"};
    static const char* const kFt[] = {"ft", "Ft", "fT", "FT"};
    auto strip = [&](auto& units, int length) {
        for (const char* unit : units)
            if (text.contains(QLatin1String(unit))) text.chop(length);
    };
    if (u == 1) strip(kM, 1);
    else if (u == 2) strip(kFt, 2);
    else strip(kMs, 2);
    const bool valid = !text.isEmpty() && protocol::IsNumericText(text.toStdString());
    box->SetText(QString());
    if (valid) {
        // Clamped as a number first: a huge value must not overflow the sample count. Any value
        // above the bound is far beyond the longest delay in every unit.
        const double value = std::clamp(LeadingNumber(text), 0.0, 1e6);
        const int samples = std::clamp(protocol::DelayToSamples(value, u), fader->Min(), fader->Max());
        fader->SetPosition(samples);
        box->SetText(QString::fromStdString(protocol::FormatDelay(fader->Position(), u)));
    } else {
        box->SetText(QString::fromStdString(protocol::FormatDelay(fader->Position(), u)));
        box->Edit()->end(false);  // the caret goes to the end of the text
    }
}

}  // namespace kova::channels
