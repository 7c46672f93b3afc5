// The plot editor's fixtures: a TIkPlot with 2 X axes, 2 Y axes, 2 channels, a limit, 2 labels,
// a table and a cursor; a TIkXYPlot set up as the transfer curve. The editor opens through the
// plot's master (EditProperties) with the stay-on-top style, so that the test goes on while it is
// open.
#pragma once

#include "kits/instruments/plot/IkPlot.h"
#include "kits/ploteditor/IkPlotEditorForm.h"
#include "kits/ploteditor/IkPlotEditorHost.h"
#include "kits/ploteditor/PlotEditorRegister.h"
#include "platform/gui/Services.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace petest {

inline void AddFixtureObjects(TIkPlot* plot) {
    plot->AddXAxis();
    plot->AddYAxis();
    plot->AddChannel();
    plot->AddLimit();
    plot->AddLabel();
    plot->AddTable();
}

class PlotEditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlotEditorKit();
        host_ = std::make_unique<QWidget>();
        host_->resize(600, 400);
        plot = new TIkPlot(nullptr, host_.get());
        plot->SetBounds(0, 0, 600, 400);
        AddFixtureObjects(plot);
        plot->SetEditorFormStyle(ipfsStayOnTop);
    }
    void TearDown() override {
        delete plot.data();
        host_.reset();
    }
    // Opens the editor (stay-on-top) and returns it.
    TIkPlotEditorForm* Open() {
        plot->Master()->EditProperties();
        TIkPlotEditorForm* f = IkPlotEditorFormOf(plot->Master());
        if (!f) ADD_FAILURE() << "no editor open";
        return f;
    }
    TIkPlotEditorForm* Form() const { return plot ? IkPlotEditorFormOf(plot->Master()) : nullptr; }

    std::unique_ptr<QWidget> host_;
    QPointer<TIkPlot> plot;
    ScopedMessageService messages_;
};

}  // namespace petest
