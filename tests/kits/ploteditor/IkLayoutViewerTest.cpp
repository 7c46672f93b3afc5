/*
 * Tests a layout viewer bound to a hidden plot's layout manager, master and translation manager by
 * sending it real mouse press, move and release events. Each test then checks how the layout
 * objects' z-order, orientation and start/stop percentages change, how many OnChange notifications
 * arrived, the viewer's edit mode and cursor, and the pixels it paints. The fixture wires the
 * viewer up in SetUp. Tests call Relayout, or Drag which calls it, before reading block
 * rectangles, because those rectangles come from the last layout pass.
 */
#include "kits/instruments/plot/IkPlot.h"
#include "kits/instruments/plot/IkPlotParts.h"
#include "kits/ploteditor/IkLayoutViewer.h"
#include "PlotEditorTestSupport.h"

#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace petest;

namespace {

// Each test gets a fresh host with its own plot and viewer; changes counts OnChange calls, so a
// test can require exactly one notification per finished edit and none for a refused one.
struct ViewerFixture : ::testing::Test {
    QWidget host;
    TIkPlot* plot = new TIkPlot(nullptr, &host);
    TIkPlotLayoutViewer* viewer = new TIkPlotLayoutViewer(nullptr, &host);
    int changes = 0;
    void SetUp() override {
        host.resize(420, 320);
        plot->setVisible(false);
        plot->SetBounds(0, 0, 500, 300);
        viewer->SetBounds(0, 0, 400, 300);
        // The viewer is given the plot master's own layout manager, so edits made in the viewer
        // change the very objects that Named and Lm return.
        viewer->SetLayoutManager(plot->Master()->LayoutManager());
        viewer->SetMaster(plot->Master());
        viewer->SetTranslationManager(plot->Master()->TranslationManager());
        viewer->SetOnChange(TNotifyEvent([this](QObject*) { ++changes; }));
    }
    TIkPlotLayoutManager* Lm() const { return plot->Master()->LayoutManager(); }
    // Linear search by name that returns nullptr when no object carries the name; the popup-delete
    // test relies on that null.
    TIkPlotLayoutObject* Named(const QString& name) const {
        for (int i = 0; i < Lm()->Count(); ++i)
            if (Lm()->GetItem(i)->Name() == name) return Lm()->GetItem(i);
        return nullptr;
    }
    // Recomputes the viewer's blocks and rectangles; needed after the model is changed directly
    // and before PictureRect, Blocks or DataViewRect are read.
    void Relayout() { viewer->LayoutPass(); }
    // Midpoint with integer halving; for a rectangle from 5 to 200 the x is 102.
    QPoint Centre(const TIkPlotLayoutObject* o) const {
        const TRect r = viewer->PictureRect(o);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // A pointer move with the given buttons held.
    void Move(QPoint to, Qt::MouseButtons buttons) {
        // The event's own button is NoButton because a move has no triggering button; the held
        // buttons go in the buttons argument.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewer->mapToGlobal(to)), Qt::NoButton, buttons, {});
        QApplication::sendEvent(viewer, &move);
    }
    // A left-button drag from one point to another, through the window as a user makes it.
    void Drag(QPoint from, QPoint to) {
        // Relayout so the pictures match the model, then a hover move with no button before the
        // press, as a real pointer arrives; the hover is what arms resizing, as the resize test
        // shows.
        Relayout();
        Move(from, Qt::NoButton);
        QTest::mousePress(viewer, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewer->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewer, &move);
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, to);
    }
    void Dump() const {
        for (int i = 0; i < Lm()->Count(); ++i) {
            auto* o = Lm()->GetItem(i);
            std::printf("%s %s h=%d z=%d %.1f-%.1f\n", qPrintable(o->Name()), o->metaObject()->className(), o->Horizontal(),
                        o->ZOrder(), o->StartPercent(), o->StopPercent());
        }
    }
};

}  // namespace


namespace {
// Returns the first block that is not the data view with the given orientation and z-order, or
// nullptr when none matches.
const TBlockObject* SlotOf(const TIkPlotLayoutViewer* v, bool horizontal, int z) {
    for (const auto& b : v->Blocks())
        if (!b->DataView && b->Horizontal == horizontal && b->ZOrder == z) return b.get();
    return nullptr;
}
QPoint SlotPoint(const TBlockObject* b, double fx, double fy) {
    const TRect& r = b->ARect;
    return QPoint(r.Left + int((r.Right - r.Left) * fx), r.Top + int((r.Bottom - r.Top) * fy));
}
}  // namespace

TEST_F(ViewerFixture, SlotsOfLeftAxisBottomAxisAndToolBar) {
    // The title (which the plot keeps) shares the tool bar's band.
    plot->DeleteLegend(0);
    TIkPlotLayoutObject* title = Named("Title");
    // Splitting the band in halves and re-inserting the title with iidMerge at the tool bar's
    // z-order makes both objects share one horizontal band.
    Named("Toolbar 1")->SetStartStop(0, 50);
    title->SetStartStop(50, 100);
    Lm()->RemoveZOrder(title);
    Lm()->InsertZOrder(title, Named("Toolbar 1")->ZOrder(), iidMerge);
    Relayout();
    std::vector<std::pair<int, std::string>> bands;
    for (const auto& b : viewer->Blocks())
        bands.push_back({b->ZOrder, std::string(b->Horizontal ? "h" : "v") + (b->DataView ? "D" : "") + (b->ToolBar ? "T" : "")});
    // Expected block order as pairs of z-order and kind, where h/v is the orientation, D marks the
    // data view and T the tool bar.
    const std::vector<std::pair<int, std::string>> expected = {{0, "v"}, {1, "vD"}, {2, "hT"}, {1, "hD"}, {0, "h"}};
    EXPECT_EQ(bands, expected);
    // The bands sit around the data view, one cell wide each.
    const int cw = viewer->CellWidth();
    EXPECT_GT(cw, 0);
    // The view keeps a 5 pixel margin inside the 400 by 300 viewer; with a cell width of 20 the
    // data view would be (25, 25, 395, 275).
    EXPECT_EQ(viewer->DataViewRect(), TRect(5 + cw, 5 + cw, 395, 295 - cw));
    EXPECT_EQ(viewer->PictureRect(Named("Y-Axis 1")), TRect(5, 5 + cw, 5 + cw, 295 - cw));
    // 0 to 50 percent of the width from 5 to 395 ends at 5 + 390 * 0.5 = 200, which is where the
    // title starts.
    EXPECT_EQ(viewer->PictureRect(Named("Toolbar 1")), TRect(5, 5, 200, 5 + cw));  // half the view width
    EXPECT_EQ(viewer->PictureRect(title), TRect(200, 5, 395, 5 + cw));
}

TEST_F(ViewerFixture, MergeExchangeAndInsertBelow) {
    plot->AddLabel();
    TIkPlotLayoutObject* title = Named("Title");
    TIkPlotLayoutObject* label = Lm()->GetItem(Lm()->Count() - 1);
    ASSERT_NE(label, title);
    Relayout();
    ASSERT_NE(label->ZOrder(), title->ZOrder());

    // Onto the middle third of the title's band: the two share it, the dragged one second.
    const TBlockObject* band = SlotOf(viewer, true, title->ZOrder());
    ASSERT_NE(band, nullptr);
    // The drop point is 0.8 across and 0.5 down the band: a vertical middle third means merge, and
    // the dropped label takes the second half.
    Drag(Centre(label), SlotPoint(band, 0.8, 0.5));
    EXPECT_EQ(label->ZOrder(), title->ZOrder());
    EXPECT_EQ(title->StartPercent(), 0);
    EXPECT_EQ(title->StopPercent(), 50);
    EXPECT_EQ(label->StartPercent(), 50);
    EXPECT_EQ(label->StopPercent(), 100);
    EXPECT_EQ(changes, 1);

    // Onto the other block of its own band: the spans are exchanged.
    Relayout();
    Drag(Centre(label), Centre(title));
    EXPECT_EQ(label->StartPercent(), 0);
    EXPECT_EQ(label->StopPercent(), 50);
    EXPECT_EQ(title->StartPercent(), 50);
    EXPECT_EQ(title->StopPercent(), 100);
    EXPECT_EQ(changes, 2);

    // A horizontal legend dropped on the lower third of the title's band gets a band of its own
    // below it, with the full span.
    TIkPlotLayoutObject* legend = Named("Legend 1");
    // The legend is made horizontal below the X axis with a partial 20 to 60 span, so the drop can
    // show that the span is reset to the full width.
    Lm()->RemoveZOrder(legend);
    legend->SetHorizontal(true);
    Lm()->InsertZOrder(legend, Named("X-Axis 1")->ZOrder(), iidBelow);
    legend->SetStartStop(20, 60);
    Relayout();
    const int titleZ = title->ZOrder();
    band = SlotOf(viewer, true, titleZ);
    // fy 0.9 falls in the lower third of the title's band, which inserts a new band instead of
    // merging.
    Drag(Centre(legend), SlotPoint(band, 0.5, 0.9));
    EXPECT_EQ(legend->StartPercent(), 0);
    EXPECT_EQ(legend->StopPercent(), 100);
    EXPECT_EQ(legend->ZOrder(), title->ZOrder() - 1);  // directly below the title's band
    EXPECT_NE(legend->ZOrder(), title->ZOrder());
    EXPECT_EQ(changes, 3);
}

TEST_F(ViewerFixture, AYAxisOnAHorizontalBandChangesNothing) {
    TIkPlotLayoutObject* y = Named("Y-Axis 1");
    Relayout();
    const TBlockObject* band = SlotOf(viewer, true, Named("Title")->ZOrder());
    const QPoint from = Centre(y), to = SlotPoint(band, 0.5, 0.5);
    // No hover move precedes this press; the check is that a vertical object over a horizontal
    // band shows no drop marker during the move.
    QTest::mousePress(viewer, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewer->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewer, &move);
    EXPECT_EQ(viewer->DragOverSlot(), nullptr);  // no marker
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, to);
    EXPECT_FALSE(y->Horizontal());
    EXPECT_EQ(y->ZOrder(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(ViewerFixture, AQuarterWidthResizeAddsTwentyFiveInSteps) {
    TIkPlotLayoutObject* x = Named("X-Axis 1");
    x->SetStopPercent(60);
    Relayout();
    const TRect r = viewer->PictureRect(x);
    const int w = viewer->DataViewRect().Width();
    // Two pixels inside the right end lands in the resize zone; the hover move sets the cursor to
    // crSizeWE, and the press then enters ilemSize.
    const QPoint edge(r.Right - 2, (r.Top + r.Bottom) / 2);
    Move(edge, Qt::NoButton);  // arms the resize of the right end
    EXPECT_EQ(viewer->Cursor(), crSizeWE);
    QTest::mousePress(viewer, Qt::LeftButton, {}, edge);
    EXPECT_EQ(viewer->EditMode(), ilemSize);
    // Each move is measured from the press point, not added to the last move, so going back to a
    // quarter width returns to 85. The values are multiples of 1.25: 60 + 26 would be 86, but
    // 86.25 is expected.
    for (const auto& [dx, expected] : {std::pair{w / 4, 85.0}, std::pair{int(w * 0.26), 86.25}, std::pair{w / 4, 85.0}}) {
        const QPoint to(edge.x() + dx, edge.y());
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(viewer->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewer, &move);
        EXPECT_DOUBLE_EQ(x->StopPercent(), expected) << dx;
    }
    // Three moves and one release still give a single change notification, and the left end stays
    // at 0.
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(edge.x() + w / 4, edge.y()));
    EXPECT_EQ(x->StartPercent(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(viewer->EditMode(), ilemNone);
}

TEST_F(ViewerFixture, PressOnDataViewOrToolBarStartsNothing) {
    Relayout();
    const TRect dv = viewer->DataViewRect();
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint((dv.Left + dv.Right) / 2, (dv.Top + dv.Bottom) / 2));
    EXPECT_EQ(viewer->EditMode(), ilemNone);
    // The release point only ends the press; nothing was started, so its position does not matter.
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(viewer, Qt::LeftButton, {}, Centre(Named("Toolbar 1")));
    EXPECT_EQ(viewer->EditMode(), ilemNone);
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(10, 10));
    // Another button never starts a drag.
    QTest::mousePress(viewer, Qt::RightButton, {}, Centre(Named("Title")));
    EXPECT_EQ(viewer->EditMode(), ilemNone);
    QTest::mouseRelease(viewer, Qt::RightButton, {}, Centre(Named("Title")));
    EXPECT_EQ(changes, 0);
}

TEST_F(ViewerFixture, PaintsBackgroundBlocksHatchAndSelection) {
    TIkPlotLayoutObject* title = Named("Title");
    title->SetVisible(false);
    QImage img = RenderWidget(&host);
    SaveTestImage(img, QStringLiteral("TIkPlotLayoutViewer"));
    // Pixel (1, 1) lies in the 5 pixel margin, which is painted blue.
    EXPECT_EQ(Pixel(img, 1, 1), 0x0000FFu);  // blue surround
    const TRect t = viewer->PictureRect(title);
    int white = 0, silver = 0;
    // Scans the first 20 columns of the hidden title's rectangle; a hidden object is
    // cross-hatched, so both white and silver pixels must appear.
    for (int x = t.Left; x < t.Left + 20; ++x)
        for (int y = t.Top; y < t.Bottom; ++y) {
            const unsigned p = Pixel(img, x, y);
            white += p == 0xFFFFFFu;
            silver += p == 0xC0C0C0u;
        }
    EXPECT_GT(white, 0);  // cross-hatched: silver lines on the white view
    EXPECT_GT(silver, 0);
    const TRect a = viewer->PictureRect(Named("X-Axis 1"));
    EXPECT_EQ(Pixel(img, a.Left + 2, a.Top + 1), 0xC0C0C0u);  // solid
    // The dragged block turns yellow.
    QTest::mousePress(viewer, Qt::LeftButton, {}, Centre(Named("Legend 1")));
    img = RenderWidget(&host);
    const TRect l = viewer->PictureRect(Named("Legend 1"));
    EXPECT_EQ(Pixel(img, l.Left + 1, l.Top + 2), 0xFFFF00u);
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, Centre(Named("Legend 1")));

    // A viewer with no parent and nothing bound still paints its blue margin and white view, and
    // takes a click.
    TIkPlotLayoutViewer empty(nullptr, nullptr);
    empty.SetBounds(0, 0, 60, 40);
    const QImage e = empty.RenderImage();
    EXPECT_EQ(Pixel(e, 1, 1), 0x0000FFu);
    EXPECT_EQ(Pixel(e, 30, 20), 0xFFFFFFu);
    QTest::mouseClick(&empty, Qt::LeftButton, {}, QPoint(30, 20));
}

TEST_F(ViewerFixture, APopupDeleteDuringADragLeavesNothingDangling) {
    // The editor's popup opens on the right press and its "Delete" frees the object under the
    // pointer, here while a left drag of that very object is in progress.
    plot->AddLabel();
    TIkPlotLayoutObject* label = plot->GetLabel(plot->LabelCount() - 1);
    const QString name = label->Name();
    // The handler acts only on the right button; it deletes the label under the pointer, as the
    // editor's popup Delete would.
    viewer->SetOnMouseDown(TMouseEvent([this](QObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbRight) return;
        if (TIkPlotLayoutObject* o = viewer->GetMouseOverBlock(x, y))
            for (int i = 1; i < plot->LabelCount(); ++i)
                if (plot->GetLabel(i) == o) plot->DeleteLabel(i);
    }));
    Relayout();
    const QPoint at = Centre(label);
    QTest::mousePress(viewer, Qt::LeftButton, {}, at);
    EXPECT_EQ(viewer->SelectedObject(), label);
    // The right press comes while the left drag of the same label is under way; the viewer must
    // drop its selection of the freed object.
    QTest::mousePress(viewer, Qt::RightButton, {}, at);
    EXPECT_EQ(Named(name), nullptr);
    EXPECT_EQ(viewer->SelectedObject(), nullptr);
    // A move with the left button held after the deletion must not act on the deleted object, so
    // no change is reported.
    Move(at + QPoint(5, -40), Qt::LeftButton);
    QTest::mouseRelease(viewer, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, at + QPoint(5, -40));
    EXPECT_EQ(changes, 0);
    // Painting after the deletion must not touch the freed object.
    RenderWidget(&host);
    // Then a press where the object was finds nothing to drag.
    QTest::mousePress(viewer, Qt::LeftButton, {}, at);
    Move(at + QPoint(0, -40), Qt::LeftButton);
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, at + QPoint(0, -40));
    EXPECT_EQ(changes, 0);
}

TEST_F(ViewerFixture, ASmallCrowdedViewerTakesEveryMouseActionSafely) {
    plot->AddYAxis();
    plot->AddLabel();
    viewer->SetBounds(0, 0, 24, 24);
    const QImage before = viewer->RenderImage();
    std::vector<std::pair<double, double>> spans;
    for (int i = 0; i < Lm()->Count(); ++i) spans.push_back({Lm()->GetItem(i)->StartPercent(), Lm()->GetItem(i)->StopPercent()});
    // Samples every third pixel of the tiny viewer; each sample is a hover, a press, a move 7
    // right and 5 down with the left button held, and a release back at the press point.
    for (int x = 0; x < 24; x += 3)
        for (int y = 0; y < 24; y += 3) {
            QTest::mouseMove(viewer, QPoint(x, y));
            QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(x, y));
            QMouseEvent move(QEvent::MouseMove, QPointF(x + 7, y + 5), QPointF(x + 7, y + 5), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(viewer, &move);
            QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(x, y));
        }
    viewer->RenderImage();
    // After all the presses and releases the viewer is back in ilemNone.
    EXPECT_EQ(viewer->EditMode(), ilemNone);
}
