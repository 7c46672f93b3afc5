// Helpers shared by the plot editor's tests.
#pragma once

#include "kits/ploteditor/IkEditorControls.h"
#include "platform/gui/Headless.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

namespace petest {

// An editor form that counts the controls' user-change calls.
class CountingForm : public TIkCustomEditorForm {
public:
    CountingForm() : TIkCustomEditorForm(nullptr) { resize(320, 240); }
    void UserChange() override { ++userChanges; }
    int userChanges = 0;
};

// The colour of a pixel as 0xRRGGBB.
inline unsigned Pixel(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
inline unsigned Rgb(TColor c) {
    const uint32_t v = ColorToRGB(c);
    return unsigned(GetRValue(v) << 16 | GetGValue(v) << 8 | GetBValue(v));
}

// Records the events a test watches, in order.
struct EventLog {
    std::vector<std::string> events;
    TNotifyEvent Note(const std::string& name) {
        return TNotifyEvent([this, name](QObject*) { events.push_back(name); });
    }
};

}  // namespace petest
