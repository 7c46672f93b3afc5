#include "mainwindow/MainFormDesign.h"

#include "channels/LProgressBar.h"
#include "eq/LMyFFTDrawPhase.h"
#include "kits/instruments/base/IkRegister.h"
#include "kits/instruments/plot/IkPlot.h"
#include "kits/panels/PkRegister.h"
#include "kits/styled/SkKitExtras.h"
#include "kits/styled/SkSplashScreen.h"
#include "kits/styled/StyledKit.h"
#include "mainwindow/HandlerStubs.h"
#include "mainwindow/StretchLayout.h"
#include "platform/gui/ClassRegistry.h"
#include "protocol/ParameterBlock.h"
#include "platform/gui/StdControls.h"
#include "platform/gui/WindowDefinition.h"

#include <QMetaProperty>
#include <algorithm>
#include <stdexcept>

namespace kova::mainwindow::design {

namespace {

QString In(int k) { return QStringLiteral("In") + QChar('A' + k); }
QString Out(int k) { return QStringLiteral("Out") + QString::number(k + 1); }
// Suffix of channel c: InA..InH, Out1..Out8, Eff (18).
QString Suffix(int c) { return c == 18 ? QStringLiteral("Eff") : c < 8 ? In(c) : Out(c - 8); }

// Colours of the dark page area.
constexpr const char* kGroupColor = "$00302A26";
constexpr const char* kText = "clWhite";

// Button faces: stem -> the five state pictures of the panels kit.
struct Face {
    const char* stem;
    const char* key;      // transparent-key colour of the faces
    const char* caption;  // the caption colour that reads on them
};
constexpr Face kPage{"page", "clTeal", kText};
constexpr Face kSelect{"select", "clTeal", kText};
constexpr Face kMute{"mute", "clOlive", kText};
constexpr Face kMatrix{"matrix", "clTeal", kText};
// Light faces, as on the dialog windows' buttons: dark captions.
constexpr Face kDialog{"dialog", "clOlive", "clBlack"};

class Builder {
public:
    Builder(TfmMain* root, std::vector<std::pair<QString, int>>* bound) : root_(root), bound_(bound) {}

    TControl* Add(const char* cls, const QString& name, QWidget* parent, int l, int t, int w, int h, int tag = 0) {
        IComponent* c = ClassRegistry::Instance().Create(QString::fromLatin1(cls), root_, parent);
        auto* ctl = dynamic_cast<TControl*>(c);
        if (!ctl) throw std::logic_error("not a control: " + std::string(cls));
        ctl->SetName(name);
        ctl->SetBounds(l, t, w, h);
        if (tag) ctl->SetTag(tag);
        return ctl;
    }
    void Set(QObject* o, const char* path, const QString& value) { SetPropertyText(o, QString::fromLatin1(path), value); }
    void Set(QObject* o, const char* path, int value) { Set(o, path, QString::number(value)); }
    void File(QObject* o, const char* path, const QString& file) { SetPropertyFileRef(o, QString::fromLatin1(path), file); }
    void On(QObject* o, const char* event, const QString& handler) {
        const QMetaProperty p = PropertyRegistry::Instance().Find(o->metaObject(), QString::fromLatin1(event));
        if (!p.isValid()) throw std::logic_error("no event " + std::string(event));
        const QVariant v = NoOpEvent(p.metaType().id(), handler);
        if (!v.isValid()) throw std::logic_error("event type of " + std::string(event));
        p.write(o, v);
        if (bound_) bound_->push_back({handler, p.metaType().id()});
    }

    TControl* Label(const QString& name, QWidget* parent, int l, int t, int w, int h, const QString& caption,
                    int tag = 0) {
        TControl* c = Add("TLabel", name, parent, l, t, w, h, tag);
        c->SetCaption(caption);
        Set(c, "Transparent", "True");
        Set(c, "Font.Color", kText);
        return c;
    }
    // A group's heading sits on the group's top frame line like a group box caption: filled with
    // the group's colour, so that the line stops at the text, and as wide as its text.
    TControl* Heading(const QString& name, QWidget* group, const QString& caption, int tag = 0, int left = 8) {
        TControl* c = Label(name, group, left, 0, 40, 16, caption, tag);
        Set(c, "Transparent", "False");
        Set(c, "Color", kGroupColor);
        Set(c, "AutoSize", "True");
        return c;
    }
    TControl* Group(const QString& name, QWidget* parent, int l, int t, int w, int h, int tag = 0) {
        TControl* c = Add("TPkGroupBox", name, parent, l, t, w, h, tag);
        Set(c, "Color", kGroupColor);
        return c;
    }
    // A flat framework panel in the page colour (meter columns, matrix rows).
    TControl* Flat(const QString& name, QWidget* parent, int l, int t, int w, int h, int tag = 0) {
        TControl* c = Add("TPanel", name, parent, l, t, w, h, tag);
        Set(c, "BevelOuter", "bvNone");
        Set(c, "Color", kGroupColor);
        return c;
    }
    TControl* Panel(const QString& name, QWidget* parent, int l, int t, int w, int h) {
        TControl* c = Add("TPkPanel", name, parent, l, t, w, h);
        Set(c, "Color", kGroupColor);
        return c;
    }
    // A bitmap button; faces = true gives it every state picture: a family's template (the
    // start-up copies them to the members), and each grouped or toggle button that no family
    // shares them with, so that it looks pressed when down.
    TControl* Button(const QString& name, QWidget* parent, int l, int t, int w, int h, const QString& caption,
                     const Face& face, bool faces, int tag = 0) {
        TControl* c = Add("TPkBmpButton", name, parent, l, t, w, h, tag);
        c->SetCaption(caption);
        Set(c, "Font.Color", face.caption);
        // The faces stretch to the button's own size.
        Set(c, "ButtonSize", "bszStretchToButton");
        // The caption of a face with a lamp at its left starts right of the lamp.
        if (std::string(face.stem) == "mute") Set(c, "Margin", 13);
        const QString stem = QStringLiteral("pictures/panels/") + face.stem;
        // Members keep their own Up face (the start-up copies the other states from the
        // template), except the matrix buttons, which receive every state.
        if (!faces && std::string(face.stem) != "matrix") {
            File(c, "Bitmaps.Up.Data", stem + "_up.png");
            Set(c, "Bitmaps.TransparentColor", face.key);
        }
        if (faces) {
            File(c, "Bitmaps.Up.Data", stem + "_up.png");
            File(c, "Bitmaps.Down.Data", stem + "_down.png");
            File(c, "Bitmaps.Hot.Data", stem + "_hot.png");
            File(c, "Bitmaps.StayDown.Data", stem + "_staydown.png");
            File(c, "Bitmaps.Disabled.Data", stem + "_disabled.png");
            Set(c, "Bitmaps.TransparentColor", face.key);
        }
        return c;
    }
    // A styled fader; the family's template carries the thumb pictures.
    TControl* Fader(const QString& name, QWidget* parent, int l, int t, int w, int h, int min, int max, int tag,
                    bool vertical, bool thumbs, bool disabledThumb = false) {
        TControl* c = Add("TSkTrackBar", name, parent, l, t, w, h, tag);
        Set(c, "Min", min);
        Set(c, "Max", max);
        if (vertical) {
            // Turning a fader vertical swaps its width and height; keep the size asked for.
            Set(c, "Orientation", "trVertical");
            c->SetBounds(l, t, w, h);
        }
        Set(c, "Transparent", "True");
        File(c, "Thumb.Picture.Data", "pictures/styled/fader-thumb.png");
        if (thumbs) {
            File(c, "Thumb.PictureDown.Data", "pictures/styled/fader-thumb-down.png");
            File(c, "Thumb.PictureHot.Data", "pictures/styled/fader-thumb-hot.png");
            if (disabledThumb) File(c, "Thumb.PictureDisabled.Data", "pictures/styled/fader-thumb-disabled.png");
        }
        return c;
    }
    TControl* Box(const QString& name, QWidget* parent, int l, int t, int w, int h, const QString& text, int tag = 0) {
        TControl* c = Add("TRoundEdit", name, parent, l, t, w, h, tag);
        Set(c, "Text", QStringLiteral("'%1'").arg(text));
        return c;
    }
    // A lamp button whose caption fits beside its lamp in both languages: a narrower lamp and
    // less spacing than the kit's defaults (the buttons' places are fixed).
    TControl* LampButton(const QString& name, QWidget* parent, int l, int t, int w, int h, int tag = 0) {
        TControl* c = Add("TLbPowerButton", name, parent, l, t, w, h, tag);
        Set(c, "LedWidth", 9);
        Set(c, "Spacing", 3);
        return c;
    }
    // A level meter: input meters 1/2/6 Max 9, output meters 1/3/4 Max 8.
    TControl* Meter(const QString& name, QWidget* parent, int l, int t, int w, int h, bool input) {
        TControl* c = Add("LProgressBar", name, parent, l, t, w, h);
        Set(c, "SecondNum", input ? 2 : 3);
        Set(c, "ThirdNum", input ? 6 : 4);
        Set(c, "Max", input ? 9 : 8);
        return c;
    }
    // A limiter lamp: one segment, Max 1.
    TControl* Lamp(const QString& name, QWidget* parent, int l, int t, int w, int h) {
        TControl* c = Add("LProgressBar", name, parent, l, t, w, h);
        Set(c, "SecondColor", 20123);
        Set(c, "FirstNum", 0);
        Set(c, "ThirdNum", 0);
        Set(c, "Max", 1);
        Set(c, "LSecondColor", 4629503);
        return c;
    }
    TControl* Image(const QString& name, QWidget* parent, int l, int t, int w, int h, const QString& file,
                    bool stretch, bool transparent) {
        TControl* c = Add("TImage", name, parent, l, t, w, h);
        if (!file.isEmpty()) File(c, "Picture.Data", file);
        if (stretch) Set(c, "Stretch", "True");
        if (transparent) Set(c, "Transparent", "True");
        return c;
    }
    TControl* Shape(const QString& name, QWidget* parent, int l, int t, int w, int h, const char* brush) {
        TControl* c = Add("TShape", name, parent, l, t, w, h);
        Set(c, "Brush.Color", brush);
        Set(c, "Pen.Style", "psClear");
        return c;
    }
    TControl* Combo(const QString& name, QWidget* parent, int l, int t, int w, int h, const QStringList& items,
                    int index, int tag = 0) {
        TControl* c = Add("TPkComboBox", name, parent, l, t, w, h, tag);
        Set(c, "Style", "csDropDownList");
        QStringList quoted;
        for (const QString& s : items) quoted << QStringLiteral("'%1'").arg(s);
        Set(c, "Items", QStringLiteral("(%1)").arg(quoted.join(' ')));
        Set(c, "ItemIndex", index);
        return c;
    }
    TfmMain* root_;
    std::vector<std::pair<QString, int>>* bound_;
};

QStringList PreampList() {
    QStringList l;
    for (int k = 0; k <= 50; ++k) l << (50 - k >= 10 ? QStringLiteral("%1dB").arg(50 - k) : QStringLiteral("%1 dB").arg(50 - k));
    return l;
}

QStringList SlopeList() {
    QStringList l;
    // The 20 cut slopes (Butterworth, Bessel, Linkwitz-Riley), item i = CutSlope i + 1.
    for (int i = 1; i <= 20; ++i) l << QString::fromLatin1(protocol::CutSlopeNames[static_cast<std::size_t>(i)]);
    return l;
}

// ---------------------------------------------------------------- top bar and preset bar

void BuildTopBar(Builder& b, QWidget* root) {
    TControl* bar = b.Group("pkgFunction", root, 0, 0, 1115, 42);
    // Page buttons in bar order with their page numbers (Tag) and design captions.
    struct Page {
        QString name;
        int tag;
        QString caption;
    };
    std::vector<Page> pages{{"pkbMenuGain", 21, "Gain"}};
    for (int k = 0; k < 8; ++k) pages.push_back({"pkbMenu" + In(k), k, QStringLiteral("In%1").arg(k + 1)});
    for (int k = 0; k < 8; ++k) pages.push_back({"pkbMenu" + Out(k), 8 + k, QStringLiteral("Out%1").arg(k + 1)});
    pages.push_back({"pkbMenuDelay", 17, "Delay"});
    pages.push_back({"pkbMenuComp", 16, "Comp"});
    pages.push_back({"pkbMenuGate", 20, "Gate"});
    pages.push_back({"pkbMenuMatrix", 19, "Matrix"});
    pages.push_back({"pkbMenuEff", 18, "Aux"});
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& p = pages[i];
        // Templates: pkbMenuInA for the inputs, Eff and Out2..Out7; the other buttons carry
        // their own faces.
        const bool faces = p.name == "pkbMenuInA" || p.name == "pkbMenuOut1" || p.name == "pkbMenuOut8" ||
                           p.tag >= 16;
        TControl* c = b.Button(p.name, bar, 4 + int(i) * 44, 8, 43, 26, p.caption, kPage, faces, p.tag);
        b.Set(c, "GroupIndex", 1);
        if (p.tag == 21) b.Set(c, "Down", "True");
        b.Set(c, "Font.Color", p.tag == 21 ? "clLime" : "clWhite");
        b.On(c, "OnClick", "pkbMenuInAClick");
    }
    b.Image("pksMenuEnd", bar, 972, 8, 4, 26, QString(), false, false);
    b.Label("lbShowIdNumber", bar, 982, 14, 66, 16, "ID : 1");
    TControl* link = b.Button("pkbMenuLink", bar, 1052, 8, 60, 26, "OffLine", kSelect, true);
    b.Set(link, "AllowAllUp", "True");
    b.Set(link, "GroupIndex", 2);
    b.On(link, "OnClick", "pkbMenuLinkClick");
}

void BuildPresetBar(Builder& b, QWidget* root) {
    TControl* g = b.Group("pkgPreset", root, 10, 626, 1100, 40);
    b.Label("lPstNum", g, 10, 12, 70, 16, "Preset No:");
    b.Label("lbPstNum", g, 84, 12, 40, 16, "F01");
    b.Label("lPstName", g, 140, 12, 80, 16, "Preset Name:");
    b.Label("lbPstName", g, 224, 12, 200, 16, "");
    b.Label("lbStatus", g, 440, 12, 420, 16, "");
    TControl* s = b.Button("bStore", g, 880, 7, 75, 25, "Store", kDialog, true);
    b.On(s, "OnClick", "bStoreClick");
    TControl* r = b.Button("bRecall", g, 970, 7, 75, 25, "Recall", kDialog, true);
    b.On(r, "OnClick", "bRecallClick");
}

// ---------------------------------------------------------------- channel graphs

// The graph group of channel c (0-15, 18) with its response plot, keys label and buttons.
void BuildChannelGraph(Builder& b, QWidget* main, int c) {
    const QString s = Suffix(c);
    TControl* g = b.Group("pkgFft" + s, main, 0, 0, 1112, 284, c);
    g->SetVisible(c == 0);
    TControl* plot = b.Add("LMyFFTDrawPhase", "fftDraw" + s, g, 20, 22, 1070, 255, c);
    b.On(plot, "OnMouseDown", "fftDrawInAMouseDown");
    b.On(plot, "OnMouseMove", "fftDrawInAMouseMove");
    b.On(plot, "OnMouseUp", "fftDrawInAMouseUp");
    if (c != 18)
        b.Heading("lbFftChannel" + s, g, c < 8 ? QStringLiteral("In%1").arg(c + 1) : QStringLiteral("Out%1").arg(c - 7), c, 24);
    b.Heading("lbFftParam" + s, g, "Freq: Left/Right  BW: +/-  Gain: Up/Down", 0, 90);
    if (c != 18) {
        // Overlay selectors: one LED button per other channel of the same kind.
        TControl* sel = b.Group("pkgFftShowCh" + s, g, 420, 1, 350, 20, c);
        const bool in = c < 8;
        int x = 2;
        for (int o = 0; o < 8; ++o) {
            if (o == (in ? c : c - 8)) continue;
            const QString other = in ? QString(QChar('A' + o)) : QString::number(o + 1);
            TControl* led = b.LampButton("lbbShow" + other + s, sel, x, 1, 48, 18, in ? o : 8 + o);
            led->SetCaption(in ? QStringLiteral("In%1").arg(o + 1) : QStringLiteral("Out%1").arg(o + 1));
            const QString handler = in ? (c == 0 ? "lbbShowBInAClick" : "lbbShowA" + s + "Click")
                                       : (c == 8 ? "lbbShow2Out1Click" : "lbbShow1" + s + "Click");
            b.On(led, "OnClick", handler);
            x += 49;
        }
    }
    TControl* byp = b.LampButton("lbbEqBypass" + s, g, 776, 1, 79, 19, c);
    b.Set(byp, "Font.Height", -10);
    byp->SetCaption("Bypass EQ");
    b.On(byp, "OnClick", c == 18 ? "lbbEqBypassEffClick" : "lbbEqBypassInAClick");
    TControl* rst = b.Add("TLbDemoButton", "lbbEqReset" + s, g, 857, 1, 74, 19, c);
    rst->SetCaption("Reset EQ");
    b.Set(rst, "FontLeave.Height", -12);
    b.Set(rst, "FontEnter.Height", -12);
    b.Set(rst, "BevelWidth", 1);  // room for the caption's height
    b.On(rst, "OnClick", "lbbEqResetInAClick");
    TControl* all = b.LampButton("lbbEqShowAll" + s, g, 934, 1, 81, 19, c);
    b.Set(all, "Font.Height", -9);
    all->SetCaption("Show All");
    b.On(all, "OnClick", "lbbEqShowAllInAClick");
    TControl* rg = b.Button("rbShowGain" + s, g, 1017, 1, 42, 19, "Mag", kSelect, true, c);
    b.Set(rg, "GroupIndex", 100 + c);
    b.Set(rg, "Down", "True");
    b.On(rg, "OnClick", "rbShowGainInAClick");
    TControl* rp = b.Button("rbShowPhase" + s, g, 1061, 1, 46, 19, "Phase", kSelect, true, c);
    b.Set(rp, "GroupIndex", 100 + c);
    b.On(rp, "OnClick", "rbShowPhaseInAClick");
}

// ---------------------------------------------------------------- channel page editors

// The EQ band editor of one group (suffix InA, Out1 or Eff): a title and three rows of label,
// fader and value box, width w from (x, y).
void BuildEqEditor(Builder& b, QWidget* p, const QString& s, int x, int y, int w) {
    b.Label("lbEqParam" + s, p, x, y, 160, 16, "EQ Parameter");
    const struct {
        const char* role;
        const char* caption;
        int max;
        const char* text;
    } rows[] = {{"Freq", "Freq", 300, "1000Hz"}, {"Bw", "Q", 100, "0.71"}, {"Gain", "Gain", 240, "+0.0dB"}};
    const int fader = w - 38 - 4 - 80;
    for (int i = 0; i < 3; ++i) {
        const int ty = y + 20 + i * 24;
        b.Label(QStringLiteral("lbEq%1").arg(rows[i].role) + s, p, x, ty + 3, 36, 16, rows[i].caption);
        TControl* f = b.Fader(QStringLiteral("isEq%1").arg(rows[i].role) + s, p, x + 38, ty, fader, 22, 0, rows[i].max, 0, false, false);
        b.On(f, "OnChange", QStringLiteral("isEq%1InAChange").arg(rows[i].role));
        TControl* box = b.Box(QStringLiteral("cvdEq%1").arg(rows[i].role) + s, p, x + 42 + fader, ty + 1, 80, 20, rows[i].text);
        if (i == 0) {
            b.On(box, "OnKeyDown", "cvdEqFreqInAKeyDown");
            b.On(box, "OnExit", "cvdEqFreqInAExit");
        } else {
            b.Set(box, "ReadOnly", "True");  // only the frequency takes a typed value
        }
    }
}

// Size of a channel's band table: inputs and the effect channel 452 x 260 with 5 rows, outputs
// 536 x 266 with 7 rows.
struct TableSize {
    int rows, width, height;
};
TableSize BandTableSize(int c) { return c >= 8 && c < 16 ? TableSize{7, 536, 266} : TableSize{5, 452, 260}; }

// A page editor's band tables stand at this left; its right-hand column starts 10 right of them.
constexpr int kBandTableLeft = 136;
int RightColumnLeft(int first) { return kBandTableLeft + BandTableSize(first).width + 10; }

// The band table of channel c at (x, y) with its band buttons over the table's row numbers; on a
// panel of its own (pkpPeq<suffix>) for the channel pages.
void BuildBandTable(Builder& b, QWidget* p, int c, int x, int y, bool panel) {
    const QString s = Suffix(c);
    const TableSize size = BandTableSize(c);
    QWidget* host = p;
    int hx = x, hy = y;
    if (panel) {
        host = b.Panel("pkpPeq" + s, p, x, y, size.width, size.height);
        hx = 0;
        hy = 0;
    }
    TControl* t = b.Add("TMyPEQAllpass", "peqPeq" + s, host, hx, hy, size.width, size.height, c);
    b.Set(t, "UpdownVisable", "False");
    b.Set(t, "ChannelNumber", size.rows);
    b.Set(t, "LabelColor", "clBackground");
    b.Set(t, "EditBackColor", "clWhite");
    b.Set(t, "BypassBackColor", "clSilver");
    b.On(t, "OnChange", "peqPeqInAChange");
    b.On(t, "OnEditMouseDown", "peqPeqInAEditMouseDown");
    b.On(t, "OnPeqTypeMouseWheel", "peqPeqInAPeqTypeMouseWheel");
    // Row r's number sits at left 12, top 15 + 8 + r x row height (the table's own layout with
    // no title row); each button covers it.
    const int rowHeight = (size.height - 15 - 16) / size.rows;
    for (int n = 1; n <= size.rows; ++n) {
        TControl* bb = b.Button(QStringLiteral("pkbEq%1").arg(n) + s, host, hx + 4, hy + 23 + (n - 1) * rowHeight - 2, 34, 22,
                                QString::number(n), kSelect, true, n - 1);
        b.Set(bb, "GroupIndex", c + 1);
        if (n == 1) b.Set(bb, "Down", "True");
        b.On(bb, "OnClick", "pkbEq1InAClick");
    }
}

// High- and low-cut filters from (x, y), width faderWidth + 168: per filter a title row (caption,
// bypass button, "Slope") and a row of fader, value box and slope list.
void BuildCutFilters(Builder& b, QWidget* p, const QString& s, int x, int y, int faderWidth) {
    const struct {
        const char* cut;
        const char* caption;
    } cuts[] = {{"LowCut", "HPF"}, {"HighCut", "LPF"}};
    for (int i = 0; i < 2; ++i) {
        const int ty = y + i * 52;
        const QString cut = QString::fromLatin1(cuts[i].cut);
        b.Label("lb" + cut + "Freq" + s, p, x, ty + 3, 70, 16, cuts[i].caption);
        TControl* by = b.Button("pkb" + cut + "Bypass" + s, p, x + 74, ty, 70, 20, "Bypass", kSelect, true);
        b.Set(by, "AllowAllUp", "True");
        b.Set(by, "GroupIndex", 200 + i + (s == "InA" ? 0 : 2));
        b.On(by, "OnClick", "pkb" + cut + "BypassInAClick");
        TControl* f = b.Fader("is" + cut + "Freq" + s, p, x, ty + 24, faderWidth, 22, 0, 300, 0, false, false);
        b.On(f, "OnChange", "is" + cut + "FreqInAChange");
        // The frequency is set with the fader only: the box shows it and takes no typing.
        b.Set(b.Box("cvd" + cut + "Freq" + s, p, x + faderWidth + 4, ty + 25, 76, 20, i == 0 ? "20Hz" : "20000Hz"),
              "ReadOnly", "True");
        b.Label("lb" + cut + "Slop" + s, p, x + faderWidth + 84, ty + 3, 84, 16, "Slope");
        TControl* l = b.Combo("pkc" + cut + "Slop" + s, p, x + faderWidth + 84, ty + 24, 84, 21, SlopeList(), 19);
        b.On(l, "OnChange", "pkc" + cut + "SlopInAChange");
        b.On(l, "OnMouseWheel", "pkc" + cut + "SlopInAMouseWheel");
    }
}

// The strip controls of one channel (page editor or Gain-page strip), column x, buttons from
// top y; the fader and meter reach down to the value box at bottom - 22.
void BuildStrip(Builder& b, QWidget* p, int c, int x, int y, int bottom, bool editor) {
    const bool in = c < 8;
    const QString s = editor ? (in ? QStringLiteral("InA") : QStringLiteral("Out1")) : Suffix(c);
    const QString mid = editor ? QString() : QStringLiteral("Backup");
    const bool tmpl = !editor && (c == 0 || c == 8);
    auto name = [&](const char* prefix) { return QString::fromLatin1(prefix) + mid + s; };
    TControl* ph = b.Button(name("pkbPhase"), p, x, y, 58, 22, "Normal", kMute, editor || tmpl, c);
    b.Set(ph, "AllowAllUp", "True");
    b.Set(ph, "GroupIndex", 300 + c * 4 + (editor ? 100 : 0));
    b.On(ph, "OnClick", editor ? "pkbPhaseInAClick" : "pkbPhaseBackupInAClick");
    TControl* mu = b.Button(name("pkbMute"), p, x + 60, y, 58, 22, "Mute", kMute, editor || tmpl, c);
    b.Set(mu, "AllowAllUp", "True");
    b.Set(mu, "GroupIndex", 301 + c * 4 + (editor ? 100 : 0));
    b.On(mu, "OnClick", editor ? "pkbMuteInAClick" : "pkbMuteBackupInAClick");
    if (in) {
        TControl* li = b.Button(name("pkbLine"), p, x, y + 24, 58, 22, "Line", kMute, editor || tmpl, c);
        b.Set(li, "AllowAllUp", "True");
        b.Set(li, "GroupIndex", 302 + c * 4 + (editor ? 100 : 0));
        b.On(li, "OnClick", editor ? "pkbLineInAClick" : "pkbLineBackupInAClick");
        TControl* pp = b.Button(name("pkbPhantom"), p, x + 60, y + 24, 58, 22, "+48V", kMute, editor || tmpl, c);
        b.Set(pp, "AllowAllUp", "True");
        b.Set(pp, "GroupIndex", 303 + c * 4 + (editor ? 100 : 0));
        pp->SetEnabled(false);
        b.On(pp, "OnClick", editor ? "pkbPhantomInAClick" : "pkbPhantomBackupInAClick");
        TControl* list = b.Combo(name("pkcLine"), p, x, y + 48, 70, 21, PreampList(), 50, c);
        list->SetEnabled(false);
        b.On(list, "OnMouseWheel", "pkcLowCutSlopInAMouseWheel");
        TControl* ud = b.Add("TUpDown", name("udLine"), p, x + 72, y + 48, 17, 21, c);
        b.Set(ud, "Max", 1);
        ud->SetEnabled(false);
        b.On(ud, "OnChangingEx", editor ? "udLineInAChangingEx" : "udLineBackupInAChangingEx");
    }
    int top = y + 72;
    if (editor) {
        b.Label(in ? "lbGainInA" : "lbGainOut1", p, x, top, 60, 16, "Gain");
        top += 18;
    }
    const int h = bottom - 26 - top;
    TControl* f = b.Fader(name("isGain"), p, x + 14, top, 30, h, -280, 120, c, true, tmpl);
    b.Set(f, "PageSize", 6);
    b.On(f, "OnChange", editor ? "isGainInAChange" : "isGainBackupInAChange");
    if (in)
        b.Meter(editor ? QStringLiteral("pbLevelInA") : name("pbLevel"), p, x + 64, top, 14, h, true);
    else {
        b.Lamp(editor ? QStringLiteral("pbLimitOut1") : name("pbLimit"), p, x + 64, top, 14, 22);
        b.Meter(editor ? QStringLiteral("pbLevelOut1") : name("pbLevel"), p, x + 64, top + 26, 14, h - 26, false);
    }
    b.Set(b.Box(name("cvdGain"), p, x, bottom - 22, 90, 20, "+0.0dB", c), "ReadOnly", "True");
}

// The page editor of inputs ("InA", channels 0-7) or outputs ("Out1", 8-15): strip, one band
// table panel per channel, band editor and cut filters, hidden until its page is shown.
TControl* BuildPageEditor(Builder& b, QWidget* main, const QString& suffix, int first,
                          const QString& channelName, const QString& eqTitle) {
    TControl* g = b.Group("pkgParam" + suffix, main, 20, 292, 1070, 282);
    g->SetVisible(false);
    b.Label("lbGainName" + suffix, g, 8, 4, 90, 16, channelName);
    BuildStrip(b, g, first, 8, 24, 276, true);
    const TableSize table = BandTableSize(first);
    const int tableTop = 282 - 2 - table.height;
    b.Label("lbEq" + suffix, g, kBandTableLeft, std::max(0, tableTop - 16), table.width, std::min(15, tableTop), eqTitle);
    for (int c = first; c < first + 8; ++c) BuildBandTable(b, g, c, kBandTableLeft, tableTop, true);
    // The right-hand column: band editor, cut filters (and the inputs' feedback levels).
    const int x = RightColumnLeft(first);
    const int w = 1066 - x;
    BuildEqEditor(b, g, suffix, x, 4, w);
    BuildCutFilters(b, g, suffix, x, 98, w - 168);
    return g;
}

void BuildInputEditor(Builder& b, QWidget* main) {
    TControl* g = BuildPageEditor(b, main, QStringLiteral("InA"), 0, QStringLiteral("In1"), QStringLiteral("Input EQ"));
    const int x = RightColumnLeft(0);
    b.Label("lbFbtInA", g, x, 206, 300, 16, "Feedback suppression");
    for (int i = 0; i < 5; ++i) {
        TControl* fb = b.Button(QStringLiteral("pkbFbtLevel%1InA").arg(i), g, x + i * 92, 226, 88, 24,
                                QStringLiteral("Level %1").arg(i), kSelect, true, i);
        b.Set(fb, "GroupIndex", 250);
        if (i == 0) b.Set(fb, "Down", "True");
        b.On(fb, "OnClick", "pkbFbtLevel0InAClick");
    }
}

void BuildOutputEditor(Builder& b, QWidget* main) {
    BuildPageEditor(b, main, QStringLiteral("Out1"), 8, QStringLiteral("Out1"), QStringLiteral("Output EQ"));
}

// ---------------------------------------------------------------- Gain page

void BuildGainPage(Builder& b, QWidget* main) {
    TControl* fft = b.Group("pkgFftGain", main, 0, 0, 1112, 284);
    b.Add("LMyFFTDrawPhase", "fftDrawGainIn", fft, 20, 22, 530, 255, 16);
    b.Add("LMyFFTDrawPhase", "fftDrawGainOut", fft, 550, 22, 530, 255, 17);
    b.Heading("lbFftGainIn", fft, "In", 0, 24);
    b.Heading("lbFftGainOut", fft, "Out", 0, 600);
    for (int kind = 0; kind < 2; ++kind) {
        TControl* sel = b.Group(kind == 0 ? "pkgFftShowChIn" : "pkgFftShowChOut", fft, kind == 0 ? 130 : 662, 1, 400, 20);
        for (int o = 0; o < 8; ++o) {
            const QString id = kind == 0 ? QString(QChar('A' + o)) : QString::number(o + 1);
            TControl* led = b.LampButton("lbbShow" + id + "Gain", sel, 2 + o * 49, 1, 48, 18, kind * 8 + o);
            led->SetCaption(kind == 0 ? QStringLiteral("In%1").arg(o + 1) : QStringLiteral("Out%1").arg(o + 1));
            b.On(led, "OnClick", kind == 0 ? "lbbShowAGainClick" : "lbbShow1GainClick");
        }
    }
    TControl* g = b.Group("pkgParamGain", main, 20, 292, 1070, 282);
    b.Set(b.Label("lbGainSel", g, 760, 4, 186, 16, "Channel"), "Alignment", "taRightJustify");
    TControl* si = b.Button("pkbGainSelIn", g, 950, 1, 54, 22, "In", kSelect, true, 0);
    b.Set(si, "GroupIndex", 260);
    b.Set(si, "Down", "True");
    b.On(si, "OnClick", "pkbGainSelInClick");
    TControl* so = b.Button("pkbGainSelOut", g, 1008, 1, 54, 22, "Out", kSelect, true, 1);
    b.Set(so, "GroupIndex", 260);
    b.On(so, "OnClick", "pkbGainSelInClick");
    // The two strip panels share one place under the selector row; each names its kind above
    // its strips.
    TControl* pin = b.Panel("pkpGainIn", g, 4, 24, 1062, 254);
    TControl* pout = b.Panel("pkpGainOut", g, 4, 24, 1062, 254);
    pout->SetVisible(false);
    b.Label("lbGainInput", pin, 8, 2, 300, 16, "In");
    b.Label("lbGainOutput", pout, 8, 2, 300, 16, "Out");
    for (int k = 0; k < 8; ++k) {
        const int x = 8 + k * 132;
        b.Label("lbGainBackup" + In(k), pin, x, 20, 90, 16, QStringLiteral("In%1").arg(k + 1));
        BuildStrip(b, pin, k, x, 38, 252, false);
        b.Label("lbGainBackup" + Out(k), pout, x, 20, 90, 16, QStringLiteral("Out%1").arg(k + 1));
        BuildStrip(b, pout, 8 + k, x, 38, 252, false);
    }
}

// ---------------------------------------------------------------- Delay page

void BuildDelayPage(Builder& b, QWidget* main) {
    TControl* fft = b.Group("pkgFftDelay", main, 0, 0, 1112, 284);
    fft->SetVisible(false);
    for (int kind = 0; kind < 2; ++kind) {
        const bool in = kind == 0;
        // Nothing shows the input panel; its title stays hidden with it.
        b.Heading(in ? "lbFftDelayIn" : "lbFftDelayOut", fft, in ? "Input delay" : "Output delay", 0, 20)->SetVisible(!in);
        TControl* pl = b.Add("TPanel", in ? "plFftDelayIn" : "plFftDelayOut", fft, 20, 24, in ? 520 : 1055, 234);
        b.Set(pl, "BevelOuter", "bvLowered");
        b.Set(pl, "Color", "$00201C18");
        pl->SetVisible(!in);
        for (int k = 0; k < 8; ++k) {
            const QString s = in ? In(k) : Out(k);
            const int c = in ? k : 8 + k;
            b.Label("lbDelayShow" + s, pl, 4, 28 * k + 8, 34, 16, in ? QStringLiteral("In%1").arg(k + 1) : QStringLiteral("Out%1").arg(k + 1), c);
            TControl* line = b.Add("TLabel", "lbDelayLine" + s, pl, 0, 28 * k + 2, in ? 475 : 1006, 26, c);
            b.Set(line, "Transparent", "True");
            b.On(line, "OnMouseDown", "lbDelayLineInAMouseDown");
            b.On(line, "OnMouseMove", "lbDelayLineInAMouseMove");
            b.On(line, "OnMouseUp", "lbDelayLineInAMouseUp");
            b.Image("imDelay" + s, pl, 40, 28 * k + 2, 30, 30, "pictures/panels/delay_marker.png", false, true)
                ->SetTag(c);
            b.Label("lbFftDelayTime" + s, pl, 70, 28 * k + 9, 90, 16, "0.000 ms", c);
        }
    }
    TControl* g = b.Group("pkgParamDelay", main, 20, 292, 1070, 282);
    g->SetVisible(false);
    // The In/Out selector lies under the unit row: nobody sees or presses it, and the page
    // edits the output delays only (input delays are not kept by the processor). The delay
    // lines and the Matrix page still press it from the program.
    TControl* ls = b.Label("lbDelaySel", g, 10, 4, 80, 16, "Channel");
    TControl* si = b.Button("pkbDelaySelIn", g, 90, 1, 52, 22, "In", kSelect, true, 0);
    b.Set(si, "GroupIndex", 270);
    b.On(si, "OnClick", "pkbDelaySelInClick");
    TControl* so = b.Button("pkbDelaySelOut", g, 146, 1, 52, 22, "Out", kSelect, true, 1);
    b.Set(so, "GroupIndex", 270);
    b.Set(so, "Down", "True");
    b.On(so, "OnClick", "pkbDelaySelInClick");
    for (TControl* c : {ls, si, so}) c->SetVisible(false);
    b.Label("lbDelayUnit", g, 760, 4, 60, 16, "Unit");
    const char* units[] = {"ms", "m", "ft"};
    for (int i = 0; i < 3; ++i) {
        TControl* u = b.Button(QStringLiteral("pkbUnit%1").arg(i), g, 820 + i * 58, 1, 52, 22, units[i], kSelect, true, i);
        b.Set(u, "GroupIndex", 271);
        if (i == 0) b.Set(u, "Down", "True");
        b.On(u, "OnClick", "pkbUnit0Click");
    }
    for (int kind = 0; kind < 2; ++kind) {
        const bool in = kind == 0;
        TControl* pk = b.Panel(in ? "pkpDelayIn" : "pkpDelayOut", g, 4, 26, 1062, 252);
        pk->SetVisible(!in);
        b.Label(in ? "lbDelayInput" : "lbDelayOutput", pk, 6, 2, 80, 16, in ? "In" : "Out");
        for (int k = 0; k < 8; ++k) {
            const QString s = in ? In(k) : Out(k);
            const int c = in ? k : 8 + k;
            b.Set(b.Label("lbDelayName" + s, pk, 10 + k * 128, 20, 96, 16,
                          in ? QStringLiteral("In%1").arg(k + 1) : QStringLiteral("Out%1").arg(k + 1), c),
                  "Alignment", "taCenter");
            TControl* f = b.Fader("isDelay" + s, pk, 44 + k * 128, 38, 30, 180, 0, 32640, c, true, k == 0);
            b.Set(f, "PageSize", 6);
            b.On(f, "OnChange", "isDelayInAChange");
            TControl* box = b.Box("cvdDelay" + s, pk, 10 + k * 128, 222, 96, 20, "0.000 ms", c);
            b.On(box, "OnKeyDown", "cvdDelayInBKeyDown");
            b.On(box, "OnExit", "cvdDelayInAExit");
        }
    }
}

// ---------------------------------------------------------------- Comp and Gate pages

void BuildScale(Builder& b, QWidget* p, const QStringList& names, const QStringList& texts, const std::vector<int>& tops) {
    for (int j = 0; j < names.size(); ++j) {
        TControl* l = b.Label(names[j], p, 20, tops[size_t(j)], p->width() - 20, 12, texts[j]);
        b.Set(l, "Font.Height", -9);
    }
}


void BuildDynamicsPage(Builder& b, QWidget* main, bool comp) {
    const QString page = comp ? QStringLiteral("Comp") : QStringLiteral("Gate");
    TControl* fft = b.Group("pkgFft" + page, main, 0, 0, 1112, 284);
    fft->SetVisible(false);
    b.Heading(comp ? "lbCompName" : "lbGateName", fft, comp ? "Out 1  Compressor" : "In 1  Gate");
    if (auto* plot = dynamic_cast<TIkXYPlot*>(b.Add("TIkXYPlot", comp ? "ipComp" : "ipGate", fft, 20, 24, 587, 230)))
        ConfigureTransferPlot(plot);
    const QStringList compNames{"lbLimit", "lbClip", "lb12", "lb5", "lb0", "lbN5", "lbN15", "lbN30", "lbN60"};
    const QStringList compTexts{"Limit", "Clip", "12", "5", "0", "-5", "-15", "-30", "-60"};
    const QStringList gateNames{"lbClip", "lb12", "lb5", "lb0", "lbN5", "lbN15", "lbN20", "lbN30", "lbN60"};
    const QStringList gateTexts{"Clip", "12", "5", "0", "-5", "-15", "-20", "-30", "-60"};
    auto scaleNames = [&](const QString& tail) {
        QStringList l;
        for (const QString& n : comp ? compNames : gateNames) l << n + tail;
        return l;
    };
    const std::vector<int> plottedTops = comp ? std::vector<int>{32, 56, 79, 102, 124, 149, 172, 195, 219}
                                              : std::vector<int>{36, 59, 82, 105, 129, 152, 175, 198, 222};
    const std::vector<int> columnTops = comp ? std::vector<int>{35, 58, 81, 105, 128, 151, 175, 198, 222} : plottedTops;
    // The meter of the plotted channel, then one column per channel.
    TControl* pl = b.Flat(comp ? "plLevelCompOut" : "plLevelGateIn", fft, 612, 8, 44, 247);
    // It keeps its place between the plot and the meter columns when the page widens: the plot
    // grows and the columns move by the extra width, and so does this column, held to the right.
    b.Set(pl, "Anchors", "[akTop, akRight]");
    if (comp) {
        b.Lamp("pbLimitCompOut", pl, 4, 28, 14, 22);
        b.Meter("pbLevelCompOut", pl, 4, 54, 14, 185, false);
    } else {
        b.Meter("pbLevelGateIn", pl, 4, 32, 14, 208, true);
    }
    BuildScale(b, pl, scaleNames(comp ? "CompOut" : "GateIn"), comp ? compTexts : gateTexts, plottedTops);
    for (int k = 0; k < 8; ++k) {
        const QString s = comp ? "Comp" + Out(k) : "Gate" + In(k);
        const int c = comp ? 8 + k : k;
        TControl* col = b.Flat("plLevel" + s, fft, 659 + 53 * k, 8, 50, 247, c);
        b.Label("lbHead" + s, col, 2, 4, 46, 16, comp ? QStringLiteral("Out%1").arg(k + 1) : QStringLiteral("In%1").arg(k + 1), c);
        if (comp) {
            b.Lamp("pbLimit" + s, col, 4, 31, 14, 22);
            b.Meter("pbLevel" + s, col, 4, 55, 14, 185, false);
        } else {
            b.Meter("pbLevel" + s, col, 4, 32, 14, 208, true);
        }
        BuildScale(b, col, scaleNames(s), comp ? compTexts : gateTexts, columnTops);
    }
    // One column group per channel. The compressor has threshold and ratio in the upper row and
    // attack and release in the lower one; the gate a tall threshold on the left and attack over
    // release on the right.
    TControl* g = b.Group("pkgParam" + page, main, 20, 292, 1070, 282);
    g->SetVisible(false);
    struct Role {
        const char* role;
        const char* caption;
        int min, max;
        const char* text;
        int column;  // 0 left, 1 right
        int row;     // 0 upper, 1 lower, 2 the whole height
    };
    const std::vector<Role> roles =
        comp ? std::vector<Role>{{"Threshold", "Threshold", -180, 40, "+0.0dB", 0, 0},
                                 {"Ratio", "Ratio", 0, 15, "1:1.0", 1, 0},
                                 {"Attack", "Attack", 0, 998, "1ms", 0, 1},
                                 {"Release", "Release", 0, 2999, "1ms", 1, 1}}
             : std::vector<Role>{{"Threshold", "Threshold", -180, 40, "+0.0dB", 0, 2},
                                 {"Attack", "Attack", 0, 998, "1ms", 1, 0},
                                 {"Release", "Release", 0, 2999, "1ms", 1, 1}};
    for (int k = 0; k < 8; ++k) {
        const QString s = comp ? Out(k) : In(k);
        const int c = comp ? 8 + k : k;
        TControl* col = b.Group((comp ? "pkgComp" : "pkgGate") + s, g, 6 + k * 132, 4, 126, 274, c);
        TControl* head = b.Heading((comp ? "lbComp" : "lbGate") + s, col,
                                   comp ? QStringLiteral("Out%1").arg(k + 1) : QStringLiteral("In%1").arg(k + 1), c);
        b.On(head, "OnMouseDown", comp ? "lbCompOut1MouseDown" : "lbGateInAMouseDown");
        for (const Role& r : roles) {
            const QString id = QString::fromLatin1(r.role) + s;
            const int fx = r.column == 0 ? 1 : 63;
            const int top = r.row == 1 ? 150 : 20;
            const int boxTop = r.row == 0 ? 126 : 248;
            b.Set(b.Label((comp ? "lbComp" : "lbGate") + id, col, fx, top, 62, 14, r.caption, c), "Alignment", "taCenter");
            TControl* f = b.Fader((comp ? "isComp" : "isGate") + id, col, fx + 16, top + 16, 30, boxTop - top - 18, r.min,
                                  r.max, c, true, false);
            b.Set(f, "PageSize", 10);
            b.On(f, "OnChange", (comp ? "isComp" : "isGate") + QString::fromLatin1(r.role) + (comp ? "Out1Change" : "InAChange"));
            b.On(f, "OnMouseDown", comp ? "isCompThresholdOut1MouseDown" : "isGateThresholdInAMouseDown");
            TControl* box = b.Box((comp ? "cvdComp" : "cvdGate") + id, col, fx, boxTop, 62, 20, r.text, c);
            b.Set(box, "Alignment", "taCenter");
            b.Set(box, "Rounding", 5);  // room for "3000ms" and "+20.0dB" in a narrow column
            b.On(box, "OnMouseDown", comp ? "cvdCompThresholdOut1MouseDown" : "cvdGateThresholdInAMouseDown");
            const QString rule = (comp ? "cvdComp" : "cvdGate") + QString::fromLatin1(r.role) + (comp ? "Out1" : "InA");
            b.On(box, "OnKeyDown", rule + "KeyDown");
            b.On(box, "OnExit", rule + "Exit");
        }
    }
}

// ---------------------------------------------------------------- Matrix page

void BuildMatrixPage(Builder& b, QWidget* main) {
    TControl* fft = b.Group("pkgFftMatrix", main, 0, 0, 1112, 284);
    fft->SetVisible(false);
    b.On(fft, "OnPaint", "pkgFftMatrixPaint");
    TControl* lines = b.Add("TPaintBox", "pbMatrix", fft, 465, 26, 97, 240);
    b.On(lines, "OnPaint", "pbMatrixPaint");  // the routing lines
    auto pair = [&](QWidget* row, const QString& role, const QString& s, int c, const QString& caption, const char* click,
                    int l, int w) {
        b.Shape("spMatrix" + role + s, row, l, 3, w, 20, "$00604830");
        TControl* lb = b.Label("lbMatrix" + role + s, row, l, 5, w, 16, caption, c);
        b.Set(lb, "Alignment", "taCenter");
        b.Set(lb, "Cursor", "crHandPoint");
        if (click) b.On(lb, "OnClick", QString::fromLatin1(click));
        b.On(lb, "OnMouseMove", "lbMatrixChNameInAMouseMove");
        b.On(lb, "OnMouseLeave", "lbMatrixChNameInAMouseLeave");
    };
    // The name shape, the channel label and the clickable channel-name label of a row.
    auto names = [&](QWidget* row, const QString& s, int c, const QString& caption, int shapeLeft, int left, int width) {
        b.Shape("spMatrixName" + s, row, shapeLeft, 3, 58, 20, "$00806040");
        // The channel above, its name under it.
        b.Set(b.Label("lbMatrixName" + s, row, left, 1, width, 11, caption, c), "Font.Height", -9);
        TControl* nm = b.Label("lbMatrixChName" + s, row, left + (c >= 8 ? 1 : 0), 12, width, 13, QString(), c);
        b.Set(nm, "Cursor", "crHandPoint");
        b.On(nm, "OnClick", "lbMatrixChNameInAClick");
        b.On(nm, "OnMouseMove", "lbMatrixChNameInAMouseMove");
        b.On(nm, "OnMouseLeave", "lbMatrixChNameInAMouseLeave");
    };
    const char* inRoles[] = {"Gain", "Gate", "HpLp", "Peq", "Phase", "Delay"};
    const char* inCaps[] = {"GAIN", "GATE", "HP/LP", "PEQ", "FBQ", "SEL"};
    const char* inClicks[] = {"lbMatrixHpLpInAClick", "lbMatrixGateInAClick", "lbMatrixHpLpInAClick",
                              "lbMatrixHpLpInAClick", "lbMatrixHpLpInAClick", "lbMatrixDelayInAClick"};
    const int inCols[] = {77, 134, 191, 248, 305, 362};
    for (int k = 0; k < 8; ++k) {
        const QString s = In(k);
        TControl* row = b.Flat("plMatrix" + s, fft, 20, 29 * k + 17, 415, 26);
        names(row, s, k, QStringLiteral("In%1").arg(k + 1), 0, 0, 70);
        for (int j = 0; j < 6; ++j) pair(row, inRoles[j], s, k, inCaps[j], inClicks[j], inCols[j], 50);
    }
    TControl* eff = b.Flat("plMatrixEff", fft, 20, 249, 415, 26);
    b.Label("lbMatrixChNameEff", eff, 0, 5, 70, 16, "Aux", 18);
    pair(eff, "Mute", "Eff", 18, "MUTE", "lbMatrixCompEffClick", 77, 50);
    const struct {
        const char* role;
        const char* caption;
        int col;
    } effRoles[] = {{"Sel", "AutoM", 191}, {"Efx", "EFX", 248}, {"Peq", "PEQ", 305}, {"Comp", "COMP", 362}};
    for (const auto& r : effRoles) pair(eff, r.role, "Eff", 18, r.caption, "lbMatrixCompEffClick", r.col, 50);
    const char* outRoles[] = {"Peq", "Gain", "Comp", "Phase", "Delay", "Mute"};
    const char* outCaps[] = {"PEQ", "GAIN", "COMP", "PHASE", "DELAY", "MUTE"};
    const char* outClicks[] = {"lbMatrixHpLpInAClick", "lbMatrixHpLpInAClick", "lbMatrixCompOut1Click",
                               "lbMatrixHpLpInAClick", "lbMatrixDelayInAClick", "lbMatrixHpLpInAClick"};
    const int outCols[] = {61, 121, 180, 240, 298, 359};
    for (int k = 0; k < 8; ++k) {
        const QString s = Out(k);
        TControl* row = b.Flat("plMatrix" + s, fft, 561, 30 * k + 23, 510, 26);
        pair(row, "Xover", s, 8 + k, "XOVER", "lbMatrixHpLpInAClick", 2, 50);
        for (int j = 0; j < 6; ++j) pair(row, outRoles[j], s, 8 + k, outCaps[j], outClicks[j], outCols[j], 50);
        names(row, s, 8 + k, QStringLiteral("Out%1").arg(k + 1), 416, 418, 80);
    }
    b.Shape("AuxMixLine1", fft, 434, 40, 2, 214, "clYellow");
    b.Shape("AuxMixLine2", fft, 210, 246, 228, 2, "clYellow");
    // The hook at the effect row's "AutoM" field lies on the row, so that it moves down with it;
    // its horizontal part ends at the field's left edge.
    b.Shape("AuxMixLine3", eff, 159, 13, 2, 12, "clYellow");
    b.Shape("AuxMixLine4", eff, 159, 13, 32, 2, "clYellow");

    TControl* g = b.Group("pkgParamMatrix", main, 20, 292, 1070, 282);
    g->SetVisible(false);
    for (int k = 0; k < 8; ++k) {
        const QString s = Out(k);
        TControl* og = b.Group("pkgMatrix" + s, g, 6 + k * 132, 4, 126, 272, 8 + k);
        b.Image("pksMatrix" + s, og, 0, 0, 126, 272, "pictures/panels/page_base.png", true, false);
        b.Label("lbMatrix" + s, og, 4, 4, 118, 16, QStringLiteral("Out%1").arg(k + 1), 8 + k);
        for (int i = 0; i < 9; ++i) {
            const QString src = i < 8 ? QString(QChar('A' + i)) : QStringLiteral("Eff");
            TControl* m = b.Button("pkb" + src + "Matrix" + s, og, 30, 24 + i * 27, 66, 24,
                                   i < 8 ? QStringLiteral("In%1").arg(i + 1) : QStringLiteral("Aux"), kMatrix,
                                   k == 0 && i == 0, i);
            b.Set(m, "AllowAllUp", "True");
            b.Set(m, "GroupIndex", 400 + k * 9 + i);
            b.On(m, "OnClick", QStringLiteral("pkbAMatrix%1Click").arg(s));
        }
    }
}

// ---------------------------------------------------------------- Effect page

void BuildEffectPage(Builder& b, QWidget* main) {
    BuildChannelGraph(b, main, 18);
    TControl* g = b.Group("pkgParamEff", main, 20, 292, 1070, 282);
    g->SetVisible(false);
    TControl* gain = b.Group("pkgGainEff", g, 4, 4, 110, 272, 18);
    b.Heading("lbGainEff", gain, "Gain");
    TControl* mu = b.Button("pkbMuteEff", gain, 6, 24, 46, 22, "Mute", kMute, true, 18);
    b.Set(mu, "AllowAllUp", "True");
    b.Set(mu, "GroupIndex", 500);
    b.On(mu, "OnClick", "pkbMuteEffClick");
    TControl* f = b.Fader("isGainEff", gain, 12, 56, 30, 180, -280, 120, 18, true, true);
    b.On(f, "OnChange", "isGainEffChange");
    b.Meter("pbLevelEff", gain, 56, 56, 14, 180, true);
    TControl* box = b.Box("cvdGainEff", gain, 6, 244, 90, 20, "+0.0dB", 18);
    b.Set(box, "ReadOnly", "True");
    TControl* mx = b.Group("pkgMatrixEff", g, 118, 4, 120, 272, 18);
    b.Heading("lbMatrixEff", mx, "Channel");
    for (int i = 0; i < 8; ++i) {
        TControl* m = b.Button(QStringLiteral("pkb%1MatrixEff").arg(QChar('A' + i)), mx, 26, 24 + i * 28, 66, 24,
                               QStringLiteral("In%1").arg(i + 1), kMatrix, true, i);
        b.Set(m, "AllowAllUp", "True");
        b.Set(m, "GroupIndex", 480 + i);
        b.On(m, "OnClick", "pkbAMatrixEffClick");
    }
    TControl* cg = b.Group("pkgCompEff", g, 242, 4, 120, 272, 18);
    b.Heading("lbCompEff", cg, "Compressor");
    TControl* cf = b.Fader("isCompThresholdEff", cg, 12, 24, 30, 180, -180, 40, 18, true, false);
    b.On(cf, "OnChange", "isCompThresholdEffChange");
    b.Add("TIkLedRectangle", "ilrCompLedEff", cg, 60, 30, 40, 16);
    TControl* cbox = b.Box("cvdCompThresholdEff", cg, 6, 212, 100, 20, " +0.0dB", 18);
    b.Set(cbox, "ReadOnly", "True");
    TControl* cs = b.Button("pkbCompSetEff", cg, 6, 240, 75, 25, "Setup", kDialog, true);
    b.On(cs, "OnClick", "pkbCompSetEffClick");
    struct Block {
        const char* group;
        const char* label;
        const char* caption;
        const char* onOff;
        const char* set;
    };
    const Block blocks[] = {{"pkgEffectEff", "lbEffectEff", "Effect", "pkbOnOffEff", "pkbEffectSetEff"},
                            {"pkgAutoMixtEff", "lbAutoMixEff", "Automix", "pkbAutoMixOnOffEff", "pkbAutoMixSetEff"},
                            {"pkgCameraEff", "lbCameraEff", "Camera", "pkbCameraOnOffEff", "pkbCameraSetEff"}};
    for (int i = 0; i < 3; ++i) {
        const Block& bl = blocks[i];
        TControl* bg = b.Group(bl.group, g, 366, 4 + i * 56, 230, 52, 18);
        b.Heading(bl.label, bg, bl.caption);
        TControl* on = b.Button(bl.onOff, bg, 6, 22, 64, 24, "Off", kSelect, true, 18);
        b.Set(on, "AllowAllUp", "True");
        b.Set(on, "GroupIndex", 510 + i);
        b.On(on, "OnClick", QString::fromLatin1(bl.onOff) + "Click");
        TControl* set = b.Button(bl.set, bg, 80, 22, 75, 25, "Setup", kDialog, false);
        b.On(set, "OnClick", QString::fromLatin1(bl.set) + "Click");
    }
    b.Label("lbEqEff", g, 610, 4, BandTableSize(18).width, 16, "Aux EQ");
    BuildBandTable(b, g, 18, 610, 20, false);
    BuildEqEditor(b, g, "Eff", 366, 178, 238);
}

// The start-up splash: shown while the main window is created (it shows itself once the
// definition is loaded), closed when the main window is shown or after 100 ms, whichever comes
// first. It draws its background picture (600 x 300, nearly opaque, so the window is the
// translucent kind), the program name and version in white and one "Loading" line; it has no
// progress bar and takes no texts from the program's version information.
void BuildSplash(TfmMain* root) {
    auto* s = dynamic_cast<TSkSmoothSplashScreen*>(
        ClassRegistry::Instance().Create(QStringLiteral("TSkSmoothSplashScreen"), root, nullptr));
    if (!s) throw std::logic_error("the splash screen class is not registered");
    s->SetName(QStringLiteral("asScreen"));
    s->SetTimeOut(100);
    s->SetCloseOnTimeout(true);
    s->SetDisplayStyle(dsNormal);
    TGDIPFill* fill = s->Fill();
    SetPropertyFileRef(fill, QStringLiteral("Picture.Data"), QStringLiteral("pictures/windows/splash.png"));
    fill->SetPicturePosition(ppBottomCenter);
    fill->SetOpacity(249);
    fill->SetColor(clNone);
    fill->SetColorTo(clNone);
    fill->SetColorMirror(clNone);
    fill->SetColorMirrorTo(clNone);
    fill->SetBorderColor(clNone);
    fill->SetShadowColor(clNone);
    fill->SetRounding(0);
    TBasicProgramInfo* info = s->BasicProgramInfo();
    info->SetAutoLoad(false);
    struct Heading {
        TSplashHeadingText* text;
        const char* caption;
        int height;
        bool bold;
        int x, y;
    };
    // The name's font is 26 pixels high, not 29: DejaVu Sans Bold, which stands in for Tahoma,
    // is wider, and at 29 the name ran to x = 518, into the version at 490.
    for (const Heading& h : {Heading{info->ProgramName(), "KOVA DSP Processor Editor", -26, true, 70, 130},
                             Heading{info->ProgramVersion(), "Ver 1.3", -19, false, 490, 140}}) {
        h.text->SetText(QString::fromLatin1(h.caption));
        h.text->Font()->SetName(QStringLiteral("Tahoma"));
        h.text->Font()->SetHeight(h.height);
        h.text->Font()->SetStyle(h.bold ? TFontStyles(fsBold) : TFontStyles());
        h.text->SetLocation(ilCustom);
        h.text->SetPosX(h.x);
        h.text->SetPosY(h.y);
        h.text->SetColorStart(clWhite);
        h.text->SetColorEnd(clWhite);
    }
    s->ListItems()->Add()->SetHTMLText(
        QStringLiteral("<FONT size=\"20\" color=\"clWhite\">Loading Program....</FONT><br>"));
    TListItemsRect* area = s->ListItemsSettings()->Rect();
    area->SetLeft(180);
    area->SetTop(210);
    area->SetWidth(500);
    area->SetHeight(250);
    s->ListItemsSettings()->HTMLFont()->SetName(QStringLiteral("Tahoma"));
    s->ListItemsSettings()->HTMLFont()->SetHeight(-11);
    s->ProgressBar()->SetVisible(false);
}

}  // namespace

void RegisterDesignClasses() {
    RegisterStyledKit();
    RegisterStyledKitExtras();
    RegisterPanelKit();
    channels::RegisterChannelsKit();
    eq::RegisterEqKit();
    RegisterInstrumentKit();
}

std::unique_ptr<TfmMain> BuildMainForm(std::vector<std::pair<QString, int>>* bound) {
    RegisterDesignClasses();
    auto form = std::make_unique<TfmMain>();
    form->SetName("fmMain");
    form->SetCaption("KOVA DSP Processor Editor V1.3");
    form->SetBounds(0, 0, kDesignRootWidth, kDesignRootHeight);
    Builder b(form.get(), bound);
    b.Set(form.get(), "Font.Name", "'Tahoma'");
    b.Set(form.get(), "Font.Height", -11);
    b.Set(form.get(), "Color", "$00201C18");
    b.On(form.get(), "OnShow", "FormShow");
    b.On(form.get(), "OnClose", "FormClose");
    QWidget* root = form.get();
    BuildTopBar(b, root);
    TControl* main = b.Group("pkgMain", root, 0, 42, 1115, 629);
    b.Image("imLeftUpBase", main, 0, 0, 1082, 256, "pictures/panels/page_base.png", true, false);
    b.Image("imRightUpBase", main, 1077, 0, 35, 256, "pictures/panels/page_base.png", true, false);
    b.Image("imLeftDownBase", main, 0, 256, 1082, 373, "pictures/panels/page_base.png", true, false);
    b.Image("imRightDownBase", main, 1077, 256, 35, 373, "pictures/panels/page_base.png", true, false);
    for (int c = 0; c < 16; ++c) BuildChannelGraph(b, main, c);
    BuildInputEditor(b, main);
    BuildOutputEditor(b, main);
    BuildDelayPage(b, main);
    BuildDynamicsPage(b, main, true);
    BuildDynamicsPage(b, main, false);
    BuildMatrixPage(b, main);
    BuildEffectPage(b, main);
    BuildGainPage(b, main);
    BuildPresetBar(b, root);
    // The hidden picture carrier of the dynamics faders.
    TControl* blue = b.Fader("isBlue", root, 0, 0, 26, 176, -180, 40, 8, true, true, true);
    blue->SetVisible(false);
    b.On(blue, "OnChange", "isCompThresholdOut1Change");
    b.On(blue, "OnMouseDown", "isCompThresholdOut1MouseDown");
    // Design positions of the stretched controls: the stretch tables at e = w = 0.
    if (!ApplyPlacements(form.get(), StretchPlacements(0, 0)))
        throw std::logic_error("the design lacks a control of the stretch layout");
    // Last, so that it shows itself once every other component of the window is loaded.
    BuildSplash(form.get());
    return form;
}

QString MainFormText() {
    auto form = BuildMainForm();
    return WriteComponent(form.get());
}

}  // namespace kova::mainwindow::design
