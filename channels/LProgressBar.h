// The level meter control: a bevelled black panel with a vertical stack of coloured segments in
// three zones (first at the top, third at the bottom), each zone with an unlit and a lit colour.
// Setting the position lights the lowest segments; no peak hold, no decay.
//
// The segments are records of the bar, named "shape1" (top) to "shapeN", not child controls: the
// main window holds 55 meters and a polled meter must cost nothing when its position repeats and
// repaint only the segments that change when it moves.
#pragma once

#include "platform/gui/StdControls.h"

#include <QString>
#include <vector>

namespace kova::channels {

class LProgressBar : public TPanel {
    Q_OBJECT
    Q_PROPERTY(int FirstNum READ GetFirstNum WRITE SetFirstNum)
    Q_PROPERTY(int SecondNum READ GetSecondNum WRITE SetSecondNum)
    Q_PROPERTY(int ThirdNum READ GetThirdNum WRITE SetThirdNum)
    Q_PROPERTY(TColor FirstColor READ GetFirstColor WRITE SetFirstColor)
    Q_PROPERTY(TColor SecondColor READ GetSecondColor WRITE SetSecondColor)
    Q_PROPERTY(TColor ThirdColor READ GetThirdColor WRITE SetThirdColor)
    Q_PROPERTY(TColor LFirstColor READ GetLFirstColor WRITE SetLFirstColor)
    Q_PROPERTY(TColor LSecondColor READ GetLSecondColor WRITE SetLSecondColor)
    Q_PROPERTY(TColor LThirdColor READ GetLThirdColor WRITE SetLThirdColor)
    Q_PROPERTY(int Max READ GetMax WRITE SetMax)
    Q_PROPERTY(int Min READ GetMin WRITE SetMin)
    Q_PROPERTY(int Position READ GetPosition WRITE SetPosition)
    Q_PROPERTY(StdEnums::TPanelBevel BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(StdEnums::TPanelBevel BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_CLASSINFO("default:FirstNum", "1")
    Q_CLASSINFO("default:SecondNum", "1")
    Q_CLASSINFO("default:ThirdNum", "3")
    Q_CLASSINFO("default:FirstColor", "128")
    Q_CLASSINFO("default:SecondColor", "32896")
    Q_CLASSINFO("default:ThirdColor", "32768")
    Q_CLASSINFO("default:LFirstColor", "255")
    Q_CLASSINFO("default:LSecondColor", "65535")
    Q_CLASSINFO("default:LThirdColor", "65280")
    Q_CLASSINFO("default:Max", "100")
    Q_CLASSINFO("default:Min", "0")
    Q_CLASSINFO("default:Position", "0")
    Q_CLASSINFO("default:BevelInner", "bvLowered")
    Q_CLASSINFO("default:BevelOuter", "bvLowered")
    Q_CLASSINFO("default:Color", "0")
public:
    struct Segment {
        QString name;  // "shape1" .. "shapeN", from the top
        int top = 0;
        int height = 0;
        TColor color = TColor(0);
    };

    explicit LProgressBar(IComponent* owner = nullptr, QWidget* parent = nullptr);

    int GetPosition() const { return position_; }
    // A repeated value does nothing; otherwise the value is clamped to Min..Max and only the
    // segments that change state are recoloured and repainted.
    void SetPosition(int value);
    int GetMax() const { return max_; }
    void SetMax(int v) { max_ = v; }
    int GetMin() const { return min_; }
    void SetMin(int v) { min_ = v; }
    int GetFirstNum() const { return num_[0]; }
    int GetSecondNum() const { return num_[1]; }
    int GetThirdNum() const { return num_[2]; }
    void SetFirstNum(int n) { SetZoneCount(0, n); }
    void SetSecondNum(int n) { SetZoneCount(1, n); }
    void SetThirdNum(int n) { SetZoneCount(2, n); }
    TColor GetFirstColor() const { return unlit_[0]; }
    TColor GetSecondColor() const { return unlit_[1]; }
    TColor GetThirdColor() const { return unlit_[2]; }
    void SetFirstColor(TColor c) { SetUnlitColor(0, c); }
    void SetSecondColor(TColor c) { SetUnlitColor(1, c); }
    void SetThirdColor(TColor c) { SetUnlitColor(2, c); }
    TColor GetLFirstColor() const { return lit_[0]; }
    TColor GetLSecondColor() const { return lit_[1]; }
    TColor GetLThirdColor() const { return lit_[2]; }
    void SetLFirstColor(TColor c) { SetLitColor(0, c); }
    void SetLSecondColor(TColor c) { SetLitColor(1, c); }
    void SetLThirdColor(TColor c) { SetLitColor(2, c); }

    int SegmentCount() const { return int(segments_.size()); }
    const Segment& SegmentAt(int index) const { return segments_.at(size_t(index)); }
    // The segment of that name ("shape3"), or nullptr.
    const Segment* FindSegment(const QString& name) const;
    // How many segments show a lit colour (for tests and the benchmark).
    int LitCount() const;

protected:
    void Paint() override;
    void Resized() override;

private:
    int ZoneOf(int index) const;
    void SetZoneCount(int zone, int n);
    void SetUnlitColor(int zone, TColor c);
    void SetLitColor(int zone, TColor c);
    void Layout();
    void RepaintSegment(int index);

    int num_[3] = {1, 1, 3};
    TColor unlit_[3] = {TColor(128), TColor(32896), TColor(32768)};
    TColor lit_[3] = {TColor(255), TColor(65535), TColor(65280)};
    int max_ = 100;
    int min_ = 0;
    int position_ = 0;
    int layoutWidth_ = 14;
    int layoutHeight_ = 132;
    std::vector<Segment> segments_;
};

// Registers the channel controls (the level meter) and the framework controls they build on.
void RegisterChannelsKit();

}  // namespace kova::channels
