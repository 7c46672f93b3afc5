// The channel's trace and markers drawn the quick way (segments gathered and cut down per pixel
// column, markers stamped from one picture) against the same channel drawn one primitive at a
// time, segment by segment and marker by marker: the pictures must match pixel for pixel.
#include <gtest/gtest.h>

#include "kits/instruments/plot/IkPlotXYChannel.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Stands in for each of the four TNotifyEvent arguments every plot object here is built with, and
// does nothing when fired.
TNotifyEvent Nop() { return TNotifyEvent([](QObject*) {}); }

// A minimal plot host owning one X axis, one Y axis and one data view, all parented to itself. The
// constructor lays the data rectangle out with the X axis in the strip below it and the Y axis in
// the strip to its left. For a 300 by 160 case, the data is (30,10,290,130), the X axis
// (30,130,290,160) and the Y axis (0,10,30,130).
struct Plot : QObject, IIkPlotHost {
    TIkPlotXAxis x{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotYAxis y{this, Nop(), Nop(), Nop(), Nop()};
    TIkPlotDataView view{this, Nop(), Nop(), Nop(), Nop()};
    QImage probe{8, 8, QImage::Format_RGB32};
    Plot(int h, TRect data) {
        x.SetName("X-Axis 1");
        y.SetName("Y-Axis 1");
        for (TIkPlotAxis* a : {static_cast<TIkPlotAxis*>(&x), static_cast<TIkPlotAxis*>(&y)}) {
            // Both scales run from -100 to 20 (min -100, span 120). Tracking is off, so the range
            // stays put while a case adds its data.
            a->SetTrackingEnabled(false);
            a->SetMin(-100);
            a->SetSpan(120);
        }
        view.SetDrawRect(data);
        x.SetDrawRect(TRect(data.Left, data.Bottom, data.Right, h));
        y.SetDrawRect(TRect(0, data.Top, data.Left, data.Bottom));
        TCanvas canvas(&probe);
        // The tick pass, on a small throwaway canvas, lays out both axes before the channel asks
        // them for pixel positions.
        x.CalcTicks(&canvas);
        y.CalcTicks(&canvas);
    }
    // The interface methods are const but must hand out writable axes, hence the const_casts.
    // CompareWays gives the channel these same names, "X-Axis 1" and "Y-Axis 1".
    std::vector<TIkPlotAxis*> PlotXAxes() const override { return {const_cast<TIkPlotXAxis*>(&x)}; }
    std::vector<TIkPlotAxis*> PlotYAxes() const override { return {const_cast<TIkPlotYAxis*>(&y)}; }
    TIkPlotDataView* PlotFirstDataView() const override { return const_cast<TIkPlotDataView*>(&view); }
};

// Any line style outside the five listed falls back to a solid pen.
TPenStyle PenStyleOf(TIkPlotLineStyle s) {
    switch (s) {
        case iplsSolid: return psSolid;
        case iplsDash: return psDash;
        case iplsDot: return psDot;
        case iplsDashDot: return psDashDot;
        case iplsDashDotDot: return psDashDotDot;
    }
    return psSolid;
}

// The channel's Draw spelled out one primitive at a time.
void DrawOneByOne(TIkXYPlotChannel& c, TCanvas* canvas, TColor bg) {
    // With reversed axes, the X axis's pixel extent is used vertically and the Y axis's
    // horizontally, so the clip extents are swapped too.
    const bool reversed = c.XYAxesReversed();
    TIkPlotAxis* xa = c.XAxis();
    TIkPlotAxis* ya = c.YAxis();
    canvas->Save();
    if (c.ClipToAxes()) {
        int x0 = xa->MinPixels(), x1 = xa->MaxPixels(), y0 = ya->MinPixels(), y1 = ya->MaxPixels();
        if (reversed) {
            std::swap(x0, y0);
            std::swap(x1, y1);
        }
        // The pixel ends may come in either order, so min and max are taken. The +1 keeps the last
        // column and row inside the clip.
        canvas->IntersectClipRect(TRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1));
    }
    const TIkPlotDataCustomList& list = *c.DataList();
    // Draw indices are clamped to 0 .. Count-1. If the stop index lies before the start, neither
    // loop runs.
    const int first = std::max(c.DrawStartIndex(), 0), last = std::min(c.DrawStopIndex(), c.Count() - 1);
    if (c.TraceVisible()) {
        canvas->Brush()->SetStyle(bsClear);
        bool have = false;
        double px = 0, py = 0;
        for (int i = first; i <= last; ++i) {
            double x, y;
            bool empty, null;
            list.GetXYEmptyNull(i, x, y, empty, null);
            // An empty point is skipped without ending the run, so the line bridges it. A null
            // ends the run, so the next point starts a fresh segment chain.
            if (empty) continue;
            if (null) {
                have = false;
                continue;
            }
            if (have) {
                canvas->Pen()->SetColor(list.GetTraceLineColor(i));
                canvas->Pen()->SetStyle(PenStyleOf(list.GetTraceLineStyle(i)));
                const int w = list.GetTraceLineWidth(i);
                // A width of 1 is passed to the pen as 0, the canvas's thinnest pen.
                canvas->Pen()->SetWidth(w == 1 ? 0 : w);
                // The background colour fills the gaps of dashed pens when the canvas is in opaque
                // mode, as in the dashed case below.
                canvas->SetBkColor(bg);
                c.DrawSegment(canvas, reversed, false, px, py, x, y);
            }
            px = x;
            py = y;
            have = true;
        }
    }
    // Markers are stamped after the whole trace, so they lie on top of it. Only points the channel
    // reports as drawable get one.
    if (c.MarkersVisible())
        for (int i = first; i <= last; ++i)
            if (c.MarkerDrawable(i)) c.DrawMarker(canvas, i, bg, c.PointToPixels(i));
    canvas->Restore();
}

// One comparison: the image size, the channel set-up, and any canvas state applied before drawing.
// The set-up runs in both ways of drawing.
struct Case {
    const char* name;
    int width, height;
    std::function<void(TIkXYPlotChannel&)> setUp;
    std::function<void(TCanvas&)> canvasSetUp = [](TCanvas&) {};
    bool edgeTies = false;  // an even-width trace: see CompareWays
    double scale = 1;       // a canvas on a caller's painter that scales
};

// Dense data: hundreds of points per pixel column, spikes past the Y axis's ends, nulls and
// empty points, so that runs of a column meet clipping and breaks.
void DenseData(TIkXYPlotChannel& c, int points, double ySpan = 160) {
    for (int i = 0; i < points; ++i) {
        // Every 977th point from index 500 is a null, and every 613th from index 300 is empty.
        if (i % 977 == 500) {
            c.AddNull();
            continue;
        }
        if (i % 613 == 300) {
            c.AddEmpty();
            continue;
        }
        // Multiplying the index by 7919 modulo points scatters Y values across ySpan, centred on
        // -40. With ySpan 160 they lie in [-120, 40), 20 past each end of the Y axis. With 110
        // they lie in [-95, 15), inside it.
        const double y = -100 + ySpan * ((i * 7919) % points) / points - (ySpan - 120) / 2;
        // X runs from -110 to just under 30, past both ends of the X axis. Indices with i % 50 of
        // 25 or more take a sine wave between -70 and -10 instead of the scatter.
        c.AddXY(-110 + 140.0 * i / points, i % 50 < 25 ? y : 30 * std::sin(i * 0.01) - 40);
    }
}

void CompareWays(const Case& k) {
    SCOPED_TRACE(k.name);
    // The data view leaves 30 pixels on the left for the Y axis, 30 at the bottom for the X axis,
    // and 10 at the top and right.
    Plot plot(k.height, TRect(30, 10, k.width - 10, k.height - 30));
    auto c = std::make_unique<TIkXYPlotChannel>(&plot, Nop(), Nop(), Nop(), Nop());
    c->SetXAxisName("X-Axis 1");
    c->SetYAxisName("Y-Axis 1");
    k.setUp(*c);
    // Both pictures come from the same prepared channel, on equal black images, with the same
    // canvas set-up and background colour.
    c->PrepareDraw();
    ASSERT_TRUE(c->CanDraw());
    QImage quick(k.width, k.height, QImage::Format_RGB32), slow(k.width, k.height, QImage::Format_RGB32);
    quick.fill(Qt::black);
    slow.fill(Qt::black);
    // At scale 1 the canvas draws straight into the image. Otherwise it draws through a painter
    // that scales both directions, for example by 1.5.
    auto paint = [&](QImage& image, const std::function<void(TCanvas*)>& draw) {
        if (k.scale == 1) {
            TCanvas canvas(&image);
            k.canvasSetUp(canvas);
            draw(&canvas);
            return;
        }
        QPainter painter(&image);
        painter.scale(k.scale, k.scale);
        TCanvas canvas(&painter);
        k.canvasSetUp(canvas);
        draw(&canvas);
    };
    paint(quick, [&](TCanvas* canvas) { c->Draw(canvas, TColor(0x402010)); });
    paint(slow, [&](TCanvas* canvas) { DrawOneByOne(*c, canvas, TColor(0x402010)); });
    int differ = 0, drawn = 0, loose = 0;
    // A neighbour counts as agreeing only if it is inside the image, equal in both pictures, and
    // not black. The mask drops the alpha byte of RGB32 pixels.
    auto same = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < k.width && y < k.height && quick.pixel(x, y) == slow.pixel(x, y) &&
               (slow.pixel(x, y) & 0xFFFFFF) != 0;
    };
    for (int y = 0; y < k.height; ++y)
        for (int x = 0; x < k.width; ++x) {
            if ((slow.pixel(x, y) & 0xFFFFFF) != 0) ++drawn;
            if (quick.pixel(x, y) == slow.pixel(x, y)) continue;
            ++differ;
            // A differing pixel with no agreeing drawn pixel beside it is loose: a stray blob
            // rather than an edge pixel that went the other way.
            if (!same(x - 1, y) && !same(x + 1, y) && !same(x, y - 1) && !same(x, y + 1)) ++loose;
        }
    // Without this check, two blank pictures would match trivially.
    EXPECT_GT(drawn, 100) << "the fixture draws next to nothing";
    if (k.edgeTies) {
        // Lines of an even width have their edges and cap tips on pixel centres, where the
        // stroker's rounding decides by where the line lies: single pixels on the edge may go
        // either way, nothing more.
        EXPECT_EQ(loose, 0);
        // With 4000 drawn pixels, for example, up to 2 + 20 = 22 edge pixels may differ.
        EXPECT_LE(differ, 2 + drawn / 200);
    } else {
        EXPECT_EQ(differ, 0);
    }
    if (differ) {
        // The two pictures are written to the working directory under the case's name for
        // inspection.
        quick.save(QStringLiteral("%1-quick.png").arg(k.name));
        slow.save(QStringLiteral("%1-slow.png").arg(k.name));
    }
}

TEST(IkPlotChannelDraw, QuickTraceMatchesSegmentBySegment) {
    const Case cases[] = {
        {"wide2_clipped", 300, 160,
         [](TIkXYPlotChannel& c) {
             c.SetColor(clWhite);
             c.SetTraceLineWidth(2);
             DenseData(c, 20000);
         },
         [](TCanvas&) {}, true},
        {"wide3_unclipped", 300, 160,
         [](TIkXYPlotChannel& c) {
             c.SetColor(clYellow);
             c.SetTraceLineWidth(3);
             c.SetClipToAxes(false);
             // A ySpan of 110 keeps the scatter inside the Y range, since nothing clips this trace
             // to the axes.
             DenseData(c, 20000, 110);
         }},
        {"wide5_reversed", 200, 260,
         [](TIkXYPlotChannel& c) {
             c.SetXYAxesReversed(true);
             c.SetTraceLineWidth(5);
             DenseData(c, 8000);
         }},
        {"wide2_few_points_repeats", 200, 160,
         [](TIkXYPlotChannel& c) {
             c.SetTraceLineWidth(2);
             // Repeated points, a lone zero-length segment, back-and-forth runs of one column.
             for (double v : {-50.0, -50.0, -50.0, -20.0, -60.0, -20.0, -55.0})
                 c.AddXY(-80, v);
             c.AddXY(-79.9, -30);
             c.AddNull();
             c.AddXY(-40, 0);
             c.AddXY(-40, 0);
             c.AddNull();
             c.AddXY(-10, -10);
             c.AddXY(10, -10);
             c.AddXY(10.01, -10);
             c.AddXY(10.02, -70);
         },
         [](TCanvas&) {}, true},
        {"thin_solid_and_dashed", 300, 160,
         [](TIkXYPlotChannel& c) {
             c.SetTraceLineStyle(iplsDashDot);
             DenseData(c, 5000);
         },
         [](TCanvas& canvas) { canvas.SetBkMode(bmOpaque); }},
        {"wide_dashed", 300, 160,
         [](TIkXYPlotChannel& c) {
             c.SetTraceLineStyle(iplsDash);
             c.SetTraceLineWidth(3);
             DenseData(c, 3000);
         }},
        {"per_point_colours_and_widths", 300, 160,
         [](TIkXYPlotChannel& c) {
             // The full-feature data style carries per-point trace settings. Colours alternate
             // every 700 points and widths cycle 1, 2, 3 every 1100. The width-2 runs are why this
             // case allows edge ties.
             c.SetDataStyle(ipdsFullFeature);
             DenseData(c, 6000);
             TIkPlotDataCustomList* list = c.DataList();
             for (int i = 0; i < c.Count(); ++i) {
                 list->SetTraceLineColor(i, (i / 700) % 2 ? clRed : clLime);
                 list->SetTraceLineWidth(i, (i / 1100) % 3 + 1);
             }
         },
         [](TCanvas&) {}, true},
        {"wide3_window_origin_and_clip", 300, 160,
         [](TIkXYPlotChannel& c) {
             c.SetTraceLineWidth(3);
             DenseData(c, 10000);
         },
         [](TCanvas& canvas) {
             // The canvas's window origin is shifted and its clip narrowed before either draw, so
             // both ways must work within existing canvas state.
             canvas.SetWindowOrg(-7, 5);
             canvas.IntersectClipRect(TRect(60, 20, 220, 110));
         }},
        {"wide4_window_origin", 300, 160,
         [](TIkXYPlotChannel& c) {
             c.SetTraceLineWidth(4);
             DenseData(c, 10000);
         },
         [](TCanvas& canvas) { canvas.SetWindowOrg(11, -3); }, true},
        {"window_origin_and_holed_clip", 300, 160,
         [](TIkXYPlotChannel& c) {
             c.SetTraceLineWidth(2);
             DenseData(c, 10000);
         },
         [](TCanvas& canvas) {
             canvas.SetWindowOrg(-7, 5);
             // Excluding a rectangle leaves a clip region with a hole, not a plain rectangle.
             canvas.ExcludeClipRect(TRect(100, 40, 160, 90));
         }},
    };
    for (const Case& k : cases) CompareWays(k);
}

TEST(IkPlotChannelDraw, StampedMarkersMatchMarkerByMarker) {
    // 11 marker styles times 4 pens makes 44 comparisons. Each is named from the enum values, so a
    // failing picture can be found on disk.
    const TIkPlotMarkerStyle styles[] = {ipmsCircle,       ipmsSquare,         ipmsDiamond,         ipmsCross,
                                         ipmsPlus,         ipmsTriangleUp,     ipmsTriangleDown,    ipmsTriangleLeft,
                                         ipmsTriangleRight, ipmsVerticalLine, ipmsHorizontalLine};
    struct Pen {
        int width;
        TPenStyle style;
        TBrushStyle brush;
    };
    // Thin and wide pens; dashed pens with gaps painted; clear, solid and hatched (drawn one by
    // one) brushes.
    const Pen pens[] = {{1, psSolid, bsSolid}, {3, psSolid, bsClear}, {1, psDot, bsSolid}, {2, psDash, bsDiagCross}};
    for (TIkPlotMarkerStyle style : styles)
        for (const Pen& pen : pens) {
            const std::string name = "markers_" + std::to_string(int(style)) + "_" + std::to_string(pen.width) + "_" +
                                     std::to_string(int(pen.style)) + "_" + std::to_string(int(pen.brush));
            // The set-up runs inside CompareWays before the loop moves on, so capturing style and
            // pen by reference sees the current pair.
            CompareWays({name.c_str(), 240, 140, [&](TIkXYPlotChannel& c) {
                             c.SetTraceLineWidth(2);
                             c.SetMarkersVisible(true);
                             c.SetMarkersStyle(style);
                             c.SetMarkersSize(4);
                             c.SetMarkersPenWidth(pen.width);
                             c.SetMarkersPenStyle(pen.style);
                             c.SetMarkersBrushStyle(pen.brush);
                             c.SetMarkersBrushColor(clBlue);
                             // Markers on and past the edges of the view, clipped there.
                             for (int i = 0; i < 120; ++i) c.AddXY(-104 + i, 25 * std::sin(i * 0.3) - 40 + (i % 7) * 9);
                         }});
        }
}

TEST(IkPlotChannelDraw, MarkersAndTraceOnAScalingPainter) {
    Case k{"scaled_painter", 240, 140, [](TIkXYPlotChannel& c) {
               c.SetTraceLineWidth(2);
               c.SetMarkersVisible(true);
               c.SetMarkersStyle(ipmsDiamond);
               c.SetMarkersSize(3);
               DenseData(c, 3000);
           }};
    // A painter scaling by 1.5 puts trace and markers on fractional device positions, which both
    // ways must handle alike.
    k.scale = 1.5;
    CompareWays(k);
}

TEST(IkPlotChannelDraw, IndividualMarkersAndAHoledClip) {
    CompareWays({"individual_markers", 240, 140,
                 [](TIkXYPlotChannel& c) {
                     c.SetDataStyle(ipdsFullFeature);
                     c.SetMarkersVisible(true);
                     c.SetMarkersAllowIndividual(true);
                     for (int i = 0; i < 300; ++i) c.AddXY(-100 + i * 0.4, 50 * std::sin(i * 0.05) - 40);
                     TIkPlotDataCustomList* list = c.DataList();
                     for (int i = 0; i < c.Count(); ++i) {
                         // Every fifth marker is hidden. Styles alternate between circle and
                         // diamond, sizes cycle 2 to 5, pen widths alternate 1 and 2, and every
                         // fourth brush is clear.
                         list->SetMarkerVisible(i, i % 5 != 0);
                         list->SetMarkerStyle(i, i % 3 ? ipmsCircle : ipmsDiamond);
                         list->SetMarkerSize(i, 2 + i % 4);
                         list->SetMarkerPenWidth(i, 1 + i % 2);
                         list->SetMarkerPenColor(i, i % 2 ? clRed : clAqua);
                         list->SetMarkerBrushColor(i, clGreen);
                         list->SetMarkerBrushStyle(i, i % 4 ? bsSolid : bsClear);
                     }
                 },
                 [](TCanvas& canvas) {
                     canvas.SetWindowOrg(3, -4);
                     canvas.ExcludeClipRect(TRect(60, 30, 120, 70));
                 }});
}

}  // namespace
