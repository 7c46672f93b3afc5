// The plot tests' shared fixture: the kit registered, its clock virtual and its local-time source
// pinned, and the compressor transfer plot as the main window's definition sets it up.
#pragma once

#include "kits/instruments/base/IkComponent.h"
#include "kits/instruments/base/IkRegister.h"
#include "kits/instruments/plot/IkPlot.h"
#include "platform/core/Clock.h"
#include "platform/gui/ClassRegistry.h"
#include "platform/gui/WindowDefinition.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <utility>

namespace iktest {
// The compressor transfer plot as the main window's definition sets it up.
inline const char* const kTransferPlot = R"(object ipComp: TIkXYPlot
  Width = 587
  Height = 230
  UserCanEditObjects = False
  BorderStyle = ibsNone
  ToolBarManager = <
    item
      Name = 'Toolbar 1'
      Visible = False
      Horizontal = True
      ZOrder = 3
    end>
  LegendManager = <
    item
      Name = 'Legend 1'
      Visible = False
      Enabled = False
      PopupEnabled = False
      CanFocus = False
      ZOrder = 2
    end>
  XAxisManager = <
    item
      Name = 'X-Axis 1'
      Enabled = False
      PopupEnabled = False
      CanFocus = False
      Horizontal = True
      Min = -100.0
      Span = 120.0
      DesiredStart = 20.0
      DesiredIncrement = 20.0
      Title = 'X-Axis 1'
      TrackingEnabled = False
      LabelsFont.Color = clYellow
    end>
  YAxisManager = <
    item
      Name = 'Y-Axis 1'
      Enabled = False
      PopupEnabled = False
      CanFocus = False
      Min = -100.0
      Span = 120.0
      DesiredStart = 20.0
      DesiredIncrement = 10.0
      Title = 'Y-Axis 1'
      TrackingEnabled = False
      LabelsFont.Color = clYellow
    end>
  ChannelManager = <
    item
      Name = 'Channel 1'
      Color = clWhite
      TraceLineWidth = 2
      XAxisName = 'X-Axis 1'
      YAxisName = 'Y-Axis 1'
    end
    item
      Name = 'Channel 2'
      Color = 8421631
      TraceLineStyle = iplsDot
      TraceLineWidth = 5
      MarkersVisible = True
      MarkersSize = 5
      MarkersPenWidth = 3
      XAxisName = 'X-Axis 1'
      YAxisName = 'Y-Axis 1'
    end>
  DataViewManager = <
    item
      Name = 'Data View 1'
      Layer = 0
      PopupEnabled = False
      CanFocus = False
      GridXAxisName = 'X-Axis 1'
      GridYAxisName = 'Y-Axis 1'
    end>
  DataCursorManager = <
    item
      Name = 'Cursor 1'
      Visible = False
    end>
  LabelManager = <
    item
      Name = 'Title'
      Visible = False
      Horizontal = True
      ZOrder = 2
      Caption = 'Untitled'
      MarginBottom = 0
    end>
end
)";

// The colour of one pixel of a rendered picture.
inline TColor Px(const QImage& img, int x, int y) {
    // QImage::pixel gives an ARGB value; only the three colour channels are kept, so alpha never
    // affects the comparison.
    const QRgb c = img.pixel(x, y);
    // Red goes into the lowest byte, green into the next and blue into the third, so an opaque
    // pure blue pixel (0, 0, 255) becomes 0xFF0000 before TColorOf converts it.
    return TColorOf(uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16);
}

// 2026-01-02 12:00 local time as a day number: what IkLocalNow() reads while a PlotTest runs.
inline double gPinnedLocalNow = 46024.5;
// Handed to SetIkLocalNowSource as a plain function, it reads the global on each call, so a test
// can move local time just by assigning gPinnedLocalNow.
inline double PinnedLocalNow() { return gPinnedLocalNow; }
}  // namespace iktest

// SetUp installs the virtual clock and pinned time source, then registers the kit; TearDown
// removes both with nullptr, because the clock is a fixture member and would dangle once the
// fixture is destroyed.
struct PlotTest : ::testing::Test {
    // gtest builds a new fixture for each test, so every test starts from a fresh clock at this
    // value.
    kova::platform::VirtualClock clock{1000};
    void SetUp() override {
        SetIkKitClock(&clock);
        // The global outlives each test, so it is reset here in case an earlier test moved it.
        iktest::gPinnedLocalNow = 46024.5;
        SetIkLocalNowSource(&iktest::PinnedLocalNow);
        RegisterInstrumentKit();
    }
    void TearDown() override {
        // Removal runs in the reverse order of installation in SetUp.
        SetIkLocalNowSource(nullptr);
        SetIkKitClock(nullptr);
    }

    // Tests can pass edited definition text; by default the shared transfer plot is read.
    std::unique_ptr<TIkXYPlot> ReadTransferPlot(const QString& text = QString::fromLatin1(iktest::kTransferPlot)) {
        IComponent* c = CreateComponentFromText(text, QStringLiteral("transfer.kdf"));
        auto* plot = dynamic_cast<TIkXYPlot*>(c);
        // EXPECT rather than ASSERT lets the function still return; on a failed cast the caller
        // receives an empty pointer.
        EXPECT_NE(plot, nullptr);
        return std::unique_ptr<TIkXYPlot>(plot);
    }
    // The X and Y axes both run from Min -100 over Span 120 to 20, so channel 0's points lie on
    // the diagonal and reach both ends, while channel 1's single marker sits near the top right.
    static void SeedCompressor(TIkXYPlot* p) {
        for (auto [x, y] : {std::pair{20.0, 20.0}, {-10.0, -10.0}, {-100.0, -100.0}}) p->GetChannel(0)->AddXY(x, y);
        p->GetChannel(1)->AddXY(19.8, 20.4);
    }
};

