// The plot's files and bulk data: the data file of all channels (text or compact interval), the
// log of the rows AddDataArray adds, the properties file of the plot and its objects, the
// annotations file, and channel-to-channel transfer. Numbers, fields and singles are coded as the
// channels' own files code them (IkPlotFileSupport).
#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/plot/IkPlotAnnotation.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/instruments/plot/IkPlotFileSupport.h"
#include "kits/instruments/plot/IkPlotLineChannel.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

using namespace ikplotfile;

namespace {

// The compact form's marks: no point at this row, and the end of a data file.
constexpr float kNoPoint = 1e38f;
constexpr float kEndMark = 2e38f;
constexpr std::string_view kCompactTitle = "Compact Interval";

// Sentinel values of AddDataArray: a null or an empty point.
bool IsNullSentinel(double v) { return v > 1e-301 && v < 1e-300; }
bool IsEmptySentinel(double v) { return v > 1e-302 && v < 1e-301; }

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

QString MessageOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

std::vector<TIkPlotChannelCustom*> Channels(const TIkPlotComponent* plot) {
    std::vector<TIkPlotChannelCustom*> out;
    for (int i = 0; i < plot->ChannelCount(); ++i) out.push_back(plot->GetChannelCustom(i));
    return out;
}

char SeparatorOf(const TIkPlotComponent* plot) {
    return plot->DataFileColumnSeparator() == ipdfcsComma ? ',' : '\t';
}

// A point's value field: "Null", "Empty" or its Y.
void AppendValue(QByteArray& out, const TIkPlotChannelCustom* c, int i) {
    double x, y;
    bool empty, null;
    c->GetXYEmptyNull(i, x, y, empty, null);
    if (null)
        out += "Null";
    else if (empty)
        out += "Empty";
    else
        AppendNumber(out, y);
}

// ---- writers

// A channel title as a header line holds it: nothing in it may read as structure. Line breaks,
// tabs (a tab anywhere in the first line makes the reader take tabs as the separator) and the
// other control characters are written as blanks, the comma separator as ";". At most maxBytes
// bytes (a character is never cut in two).
QByteArray HeaderTitle(const QString& title, char sep, qsizetype maxBytes) {
    QString t = title;
    for (QChar& ch : t) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) ch = QLatin1Char(' ');
        else if (sep == ',' && ch == QLatin1Char(',')) ch = QLatin1Char(';');
    }
    QByteArray bytes = Ansi(t);
    if (bytes.size() <= maxBytes) return bytes;
    // The most characters that fit (every character takes a byte at least).
    qsizetype fits = 0, over = std::min(t.size(), maxBytes + 1);
    while (over - fits > 1) {
        qsizetype mid = (fits + over) / 2;
        if (t[mid - 1].isHighSurrogate()) --mid;
        if (mid <= fits) break;
        (Ansi(t.left(mid)).size() <= maxBytes ? fits : over) = mid;
    }
    return Ansi(t.left(fits));
}

// The header line of a data file (shared-X log header: with sharedX) with its CR LF. A first
// field that would begin with the shared-X mark "(X)" (an empty first title, or one that starts
// so) is written after a blank, so that the reader takes the pairs form the file has. Titles are
// shortened, when need be, to keep the line within what the reader accepts as a first line.
QByteArray HeaderLine(const std::vector<TIkPlotChannelCustom*>& channels, char sep, bool sharedX) {
    auto build = [&](qsizetype maxTitle) {
        QByteArray out = sharedX ? QByteArray("(X)") : QByteArray();
        for (size_t c = 0; c < channels.size(); ++c) {
            const QByteArray title = HeaderTitle(channels[c]->TitleText(), sep, maxTitle);
            if (sharedX) {
                out += sep + title + "(Y)";
            } else {
                if (c > 0) out += sep;
                out += title + "(X)" + sep + title + "(Y)";
            }
        }
        if (!sharedX && out.size() >= 3 && SameText(std::string_view(out.constData(), 3), "(X)")) out.prepend(' ');
        return out;
    };
    const qsizetype limit = kMaxFirstLine - 2;  // room for the blank and the line break
    QByteArray out = build(limit);
    if (out.size() >= limit && !channels.empty()) {
        const qsizetype marks = build(0).size();
        out = build(std::max<qsizetype>(0, (limit - marks) / qsizetype(sharedX ? 1 : 2) / qsizetype(channels.size())));
        if (out.size() >= limit) throw EIkError(QStringLiteral("Too many channels (%1) for the header line of a data file").arg(channels.size()));
    }
    return out + "\r\n";
}

QByteArray TextData(const TIkPlotComponent* plot) {
    const auto channels = Channels(plot);
    const char sep = SeparatorOf(plot);
    QByteArray out = HeaderLine(channels, sep, false);
    int rows = 0;
    for (const TIkPlotChannelCustom* c : channels) rows = std::max(rows, c->Count());
    out.reserve(out.size() + qsizetype(rows) * qsizetype(channels.size()) * 24);
    for (int r = 0; r < rows; ++r) {
        for (size_t c = 0; c < channels.size(); ++c) {
            if (c > 0) out += sep;
            if (r < channels[c]->Count()) {
                AppendNumber(out, channels[c]->GetDataX(r));
                out += sep;
                AppendValue(out, channels[c], r);
            } else {
                out += sep;
            }
        }
        out += "\r\n";
    }
    return out;
}

QByteArray CompactHeader(int channelCount) {
    return QByteArray(kCompactTitle.data(), qsizetype(kCompactTitle.size())) + "\r\n" +
           QByteArray::number(channelCount) + "\r\n";
}

// One compact row: per channel X (only when withX) and Y, 1e38 in place of a missing point.
// False when a channel has no point at that index.
bool AppendCompactRow(QByteArray& out, const std::vector<TIkPlotChannelCustom*>& channels, int index, bool withX) {
    bool complete = true;
    for (const TIkPlotChannelCustom* c : channels) {
        const bool has = index >= 0 && index < c->Count();
        complete = complete && has;
        if (withX) AppendSingle(out, has ? float(c->GetDataX(index)) : kNoPoint);
        AppendSingle(out, has ? float(c->GetDataY(index)) : kNoPoint);
    }
    return complete;
}

QByteArray CompactData(const TIkPlotComponent* plot) {
    const auto channels = Channels(plot);
    int rows = 0;
    for (const TIkPlotChannelCustom* c : channels) rows = std::max(rows, c->Count());
    QByteArray out = CompactHeader(int(channels.size()));
    out.reserve(out.size() + qsizetype(rows) * qsizetype(channels.size()) * 4 + 64);
    for (int r = 0; r < rows; ++r) AppendCompactRow(out, channels, r, r < 2);
    AppendSingle(out, kEndMark);
    return out;
}

// ---- readers

// The points a reader has found, handed to the channels in bulk (one change notice for many
// points); what is held is handed over also when the read fails, so the points before the
// error stay as they would point by point.
class ChannelFeed {
public:
    ChannelFeed(std::vector<TIkPlotChannelCustom*> channels, const PieceReader& in)
        : channels_(std::move(channels)), pending_(channels_.size()), reserved_(channels_.size()), in_(in) {}
    ~ChannelFeed() {
        try {
            Flush();
        } catch (...) {
        }
    }
    void Add(size_t c, double x, double y, bool null, bool empty) {
        std::vector<TIkPlotChannelCustom::TNewPoint>& p = pending_[c];
        p.push_back({x, y, null, empty});
        if (p.size() >= kBatch) FlushOne(c, true);
    }
    // The points held, at the end of the read (or at its error): no room is asked ahead then.
    void Flush() {
        for (size_t c = 0; c < channels_.size(); ++c) FlushOne(c, false);
    }

private:
    static constexpr size_t kBatch = 4096;
    void FlushOne(size_t c, bool more) {
        std::vector<TIkPlotChannelCustom::TNewPoint>& p = pending_[c];
        if (p.empty()) return;
        // Taken out first: a store that throws does not get the same points twice.
        std::vector<TIkPlotChannelCustom::TNewPoint> batch;
        batch.swap(p);
        p.reserve(kBatch);
        // A long file: the store gets the room the rest of the file will need, judged by the
        // points of the part read so far (else it grows a quarter at a time, copying itself).
        if (more && !reserved_[c]) {
            reserved_[c] = true;
            const double part = in_.FractionRead();
            if (part > 0 && part < 1) {
                try {
                    channels_[c]->ReservePoints(qint64(double(batch.size()) / part * 1.05) + 16);
                } catch (const std::exception&) {
                    // Only room asked ahead: the store grows as it needs instead.
                }
            }
        }
        channels_[c]->AddPoints(batch.data(), batch.size());
    }
    std::vector<TIkPlotChannelCustom*> channels_;
    std::vector<std::vector<TIkPlotChannelCustom::TNewPoint>> pending_;
    std::vector<bool> reserved_;
    const PieceReader& in_;
};

// A field read by FieldReader::NextNumber: empty (after trimming), or its number, converting the
// text when it was no plain number.
struct Field {
    std::string_view Text;
    bool IsNumber = false;
    double Value = 0;
    bool Empty() const { return !IsNumber && Trimmed(Text).empty(); }
    double Number(bool commaDecimal) const { return IsNumber ? Value : ReadNumber(Text, commaDecimal); }
};

bool NextField(FieldReader& reader, Field& f) { return reader.NextNumber(f.Text, f.IsNumber, f.Value); }

// Adds X and a value field ("Null", "Empty" or a number) to a channel.
void AddField(ChannelFeed& feed, size_t c, double x, const Field& value, bool commaDecimal) {
    if (!value.IsNumber) {
        const std::string_view text = Trimmed(value.Text);
        if (SameText(text, "NULL")) {
            feed.Add(c, x, 0, true, false);
            return;
        }
        if (SameText(text, "EMPTY")) {
            feed.Add(c, x, 0, false, true);
            return;
        }
    }
    feed.Add(c, x, value.Number(commaDecimal), false, false);
}

// Every line after the first: pairs of X and value fields per channel, or (shared X) one X field
// and then a value field per channel. Fields beyond the channels are ignored.
void ReadText(TIkPlotComponent* plot, PieceReader& in, std::string_view firstLine) {
    const size_t channels = size_t(plot->ChannelCount());
    ChannelFeed feed(Channels(plot), in);
    const char sep = firstLine.find('\t') != std::string_view::npos ? '\t' : ',';
    const bool commaDecimal = sep == '\t';
    const bool sharedX = firstLine.size() >= 3 && SameText(firstLine.substr(0, 3), "(X)");
    std::string_view line;
    Field xField, value;
    while (in.NextLine(line)) {
        FieldReader reader(line, sep);
        if (sharedX) {
            if (!NextField(reader, xField) || xField.Empty()) continue;
            const double x = xField.Number(commaDecimal);
            for (size_t c = 0; c < channels && NextField(reader, value); ++c)
                if (!value.Empty()) AddField(feed, c, x, value, commaDecimal);
        } else {
            for (size_t c = 0; c < channels && NextField(reader, xField) && NextField(reader, value); ++c)
                if (!xField.Empty() && !value.Empty()) AddField(feed, c, xField.Number(commaDecimal), value, commaDecimal);
        }
    }
    feed.Flush();
}

// After "Compact Interval": the channel count line, then rows of singles up to a value above
// 1.5e38 or the end of the file. X is stored for rows 0 and 1 only; later rows take their X from
// those two (first X + row * interval), so that every store gets the points' true X. A point is
// added only when both its values are finite and below 9e37: a hole (1e38), NaN and -INF are
// passed over alike (+INF, above 1.5e38, ends the read), so no X is taken from a value that is
// not finite.
void ReadCompact(TIkPlotComponent* plot, PieceReader& in) {
    std::string_view countLine;
    if (!in.NextLine(countLine)) return;
    const int n = StrToInt(QString::fromLatin1(countLine.data(), qsizetype(countLine.size())));
    if (n <= 0) return;
    ChannelFeed feed(Channels(plot), in);
    struct Start {
        double X0 = 0, X1 = 0;
        int Known = 0;  // how many of rows 0 and 1 held a point
    };
    std::vector<Start> starts(std::min(size_t(n), size_t(plot->ChannelCount())));
    auto single = [&](float& v) {
        if (in.Available(4) < 4) throw EIkError("Invalid Data");
        v = ReadSingle(in.Data());
        in.Skip(4);
    };
    bool ended = false;
    for (int r = 0; !ended && in.Available(1) > 0; ++r) {
        for (int c = 0; c < n; ++c) {
            float x = 0, y = 0;
            if (r < 2) single(x);
            single(y);
            if (x > 1.5e38f || y > 1.5e38f) {
                ended = true;
                break;
            }
            if (!(std::isfinite(x) && std::isfinite(y) && x < 9e37f && y < 9e37f) || size_t(c) >= starts.size()) continue;
            Start& s = starts[size_t(c)];
            double pointX = x;
            if (r == 0) {
                s.X0 = x;
                s.Known = 1;
            } else if (r == 1) {
                s.X1 = x;
                s.Known = s.Known == 1 ? 2 : 0;
            } else if (s.Known == 2) {
                pointX = s.X0 + r * (s.X1 - s.X0);
            }
            feed.Add(size_t(c), pointX, y, false, false);
        }
    }
    feed.Flush();
}

// The log rows for point indexes first .. first + count - 1 of channel 0; rows or points that do
// not exist are left out (text) or written as 1e38 (compact) and reported through lost.
QByteArray LogRows(const TIkPlotComponent* plot, int first, int count, int& rowsWritten, bool& lost) {
    const auto channels = Channels(plot);
    const bool compact = plot->DataFileFormat() == ipdffCompactInterval;
    const char sep = SeparatorOf(plot);
    QByteArray out;
    lost = false;
    for (int p = first; p < first + count; ++p) {
        if (p < 0 || channels.empty()) {
            lost = true;
            continue;
        }
        if (compact) {
            if (!AppendCompactRow(out, channels, p, rowsWritten < 2)) lost = true;
        } else {
            if (p < channels[0]->Count()) AppendNumber(out, channels[0]->GetDataX(p));
            for (const TIkPlotChannelCustom* c : channels) {
                out += sep;
                if (p < c->Count())
                    AppendValue(out, c, p);
                else
                    lost = true;
            }
            out += "\r\n";
        }
        rowsWritten = std::min(rowsWritten + 1, 2);
    }
    return out;
}

QString Prefixed(const QString& kind, int index) { return kind + QString::number(index); }

}  // namespace

// ---- data file

void TIkPlotComponent::SaveDataToFile(const QString& fileName) {
    try {
        WriteFile(fileName, dataFileFormat_ == ipdffCompactInterval ? CompactData(this) : TextData(this));
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Saving Data - ") + MessageOf(e));
    }
    lastDataFileName_ = fileName;
    if (OnAfterSaveData) OnAfterSaveData(this);
}

void TIkPlotComponent::LoadDataFromFile(const QString& fileName) {
    BeginUpdate();
    try {
        // Read in pieces: a file that is no data file is refused by its first line.
        PieceReader in(fileName);
        std::string_view first;
        if (in.FirstLine(first)) {
            if (SameText(first, kCompactTitle)) {
                ReadCompact(this, in);
            } else {
                const std::string header(first);
                ReadText(this, in, header);
            }
        }
    } catch (const std::exception& e) {
        EndUpdate();
        throw EIkError(QStringLiteral("Error Loading Data - ") + MessageOf(e));
    }
    EndUpdate();
    lastDataFileName_ = fileName;
    if (OnAfterLoadData) OnAfterLoadData(this);
}

// ---- logging

void TIkPlotComponent::LogActivate(bool append) {
    ikplotfile::CheckLogActivate(logFileName_, loggingActive_);
    const bool compact = dataFileFormat_ == ipdffCompactInterval;
    if (append) {
        QFile f(logFileName_);
        if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            throw EIkError(QStringLiteral("Cannot open file \"%1\". %2").arg(logFileName_, f.errorString()));
        // The compact rows already in the file: only rows 0 and 1 carry X.
        logRowsWritten_ = 2;
        if (compact) {
            const QByteArray head = f.read(64);
            const qsizetype titleEnd = head.indexOf('\n');
            const qsizetype countEnd = titleEnd < 0 ? -1 : head.indexOf('\n', titleEnd + 1);
            const qint64 rowBytes = 8 * qint64(ChannelCount());
            if (countEnd >= 0 && rowBytes > 0) logRowsWritten_ = int(std::min<qint64>(2, (f.size() - countEnd - 1) / rowBytes));
        }
    } else {
        QByteArray header;
        if (compact) {
            header = CompactHeader(ChannelCount());
        } else {
            header = HeaderLine(Channels(this), SeparatorOf(this), true);
        }
        WriteFile(logFileName_, header);
        logRowsWritten_ = 0;
    }
    loggingActive_ = true;
    logBufferCount_ = 0;
}

void TIkPlotComponent::LogDeactivate() {
    if (!loggingActive_) throw EIkError("Logging not Active");
    loggingActive_ = false;
    if (logBufferCount_ > 0) FlushLog();
}

void TIkPlotComponent::FlushLog() {
    const int pending = logBufferCount_;
    logBufferCount_ = 0;
    const int count0 = ChannelCount() > 0 ? GetChannelCustom(0)->Count() : 0;
    bool lost = false;
    AppendToFile(logFileName_, LogRows(this, count0 - pending, pending, logRowsWritten_, lost));
    if (lost) throw EIkError("Index out of Bounds");
}

// ---- bulk data

void TIkPlotComponent::AddDataArray(double xValue, const QVariant& data) {
    auto notArray = [] { return EIkError("Data Array must be 1 or 2 Dimensions"); };
    if (data.typeId() != QMetaType::QVariantList) throw notArray();
    const QVariantList list = data.toList();
    const bool nested = std::any_of(list.begin(), list.end(), [](const QVariant& v) { return v.typeId() == QMetaType::QVariantList; });
    if (!nested) {
        AddDataArray(xValue, TIkVariantArray::Make1D(0, std::vector<QVariant>(list.begin(), list.end())));
        return;
    }
    std::vector<std::vector<QVariant>> rows;
    for (const QVariant& v : list) {
        if (v.typeId() != QMetaType::QVariantList) throw notArray();
        const QVariantList inner = v.toList();
        if (!rows.empty() && size_t(inner.size()) != rows.front().size()) throw notArray();
        for (const QVariant& e : inner)
            if (e.typeId() == QMetaType::QVariantList) throw notArray();
        rows.emplace_back(inner.begin(), inner.end());
    }
    AddDataArray(xValue, TIkVariantArray::Make2D(0, 0, rows));
}

void TIkPlotComponent::AddDataArray(double xValue, const TIkVariantArray& data) {
    if (data.DimCount() != 1 && data.DimCount() != 2) throw EIkError("Data Array must be 1 or 2 Dimensions");
    // Everything is checked and converted before the first point is added.
    const int low = data.Low(0), high = data.High(0);
    const int first = data.DimCount() == 1 ? 0 : low, last = data.DimCount() == 1 ? high - low : high;
    if (high >= low && (first < 0 || last >= ChannelCount()))
        throw EIkError(QStringLiteral("Data Array channel index %1 out of range (channels 0 to %2)")
                           .arg(first < 0 ? first : last)
                           .arg(ChannelCount() - 1));
    std::vector<double> values;
    values.reserve(data.Elements.size());
    for (const QVariant& v : data.Elements) values.push_back(IkVariantToDouble(v));
    const auto channels = Channels(this);
    int rows = 0;
    if (data.DimCount() == 1) {
        for (int j = 0; j <= high - low; ++j) {
            TIkPlotChannelCustom* c = channels[size_t(j)];
            auto* line = qobject_cast<TIkPlotChannel*>(c);
            const double v = values[size_t(j)];
            if (IsNullSentinel(v))
                line ? line->AddXNull(xValue) : c->AddPoint(xValue, 0, true, false);
            else if (IsEmptySentinel(v))
                line ? line->AddXEmpty(xValue) : c->AddPoint(xValue, 0, false, true);
            else
                c->AddXY(xValue, v);
        }
        rows = high >= low ? 1 : 0;
    } else {
        const int low2 = data.Low(1), high2 = data.High(1);
        const int width = high2 - low2 + 1;
        for (int row = 0; row < width; ++row) {
            for (int c = low; c <= high; ++c) {
                TIkPlotChannelCustom* channel = channels[size_t(c)];
                const double x = channel->Count() > 0 ? channel->XLast() + xValue : 0;
                channel->AddXY(x, values[size_t((c - low) * width + row)]);
            }
        }
        rows = high >= low ? std::max(width, 0) : 0;
    }
    if (!loggingActive_) return;
    logBufferCount_ += rows;
    if (logBufferCount_ >= logBufferSize_) FlushLog();
}

void TIkPlotComponent::TransferChannelData(int sourceChannelIndex, int destinationChannelIndex, int startIndex,
                                           int stopIndex) {
    TIkPlotChannelCustom* source = GetChannelCustom(sourceChannelIndex);
    TIkPlotChannelCustom* destination = GetChannelCustom(destinationChannelIndex);
    if (startIndex < 0) throw EIkError("Start Index Must be 0 or Greater");
    if (stopIndex > source->Count() - 1) throw EIkError("StopIndex Must Out Of Range");
    if (stopIndex < startIndex) return;
    // Copied first: a channel may be its own destination, and a full ring moves its indexes.
    struct Point {
        double X, Y;
        bool Empty, Null;
    };
    std::vector<Point> points(size_t(stopIndex - startIndex + 1));
    for (int i = startIndex; i <= stopIndex; ++i) {
        Point& p = points[size_t(i - startIndex)];
        source->GetXYEmptyNull(i, p.X, p.Y, p.Empty, p.Null);
    }
    for (const Point& p : points) destination->AddPoint(p.X, p.Y, p.Null, p.Empty);
}

void TIkPlotComponent::ClearAllData() {
    // The final flush may report lost rows; the data is cleared all the same.
    struct ClearAtExit {
        TIkPlotMasterManager* master;
        ~ClearAtExit() { master->ClearAllData(); }
    } clearAtExit{master_.get()};
    if (loggingActive_) LogDeactivate();
}

// ---- properties file

namespace {

// The object kinds of the properties file, in the file's order.
struct FileKind {
    const char* Prefix;
    int (TIkPlotComponent::*Count)() const;
    TIkPlotObject* (*Get)(const TIkPlotComponent*, int);
};

template <auto Getter>
TIkPlotObject* GetAs(const TIkPlotComponent* plot, int i) {
    return (plot->*Getter)(i);
}

const std::vector<FileKind>& FileKinds() {
    static const std::vector<FileKind> kinds{
        {"Channel", &TIkPlotComponent::ChannelCount, &GetAs<&TIkPlotComponent::GetChannelCustom>},
        {"XAxis", &TIkPlotComponent::XAxisCount, &GetAs<&TIkPlotComponent::GetXAxis>},
        {"YAxis", &TIkPlotComponent::YAxisCount, &GetAs<&TIkPlotComponent::GetYAxis>},
        {"ToolBar", &TIkPlotComponent::ToolBarCount, &GetAs<&TIkPlotComponent::GetToolBar>},
        {"Legend", &TIkPlotComponent::LegendCount, &GetAs<&TIkPlotComponent::GetLegend>},
        {"Table", &TIkPlotComponent::TableCount, &GetAs<&TIkPlotComponent::GetTable>},
        {"Label", &TIkPlotComponent::LabelCount, &GetAs<&TIkPlotComponent::GetLabel>},
        {"DataView", &TIkPlotComponent::DataViewCount, &GetAs<&TIkPlotComponent::GetDataView>},
        {"DataCursor", &TIkPlotComponent::DataCursorCount, &GetAs<&TIkPlotComponent::GetDataCursor>},
        {"Limit", &TIkPlotComponent::LimitCount, &GetAs<&TIkPlotComponent::GetLimit>},
    };
    return kinds;
}

// A count line's value: absent gives fallback; anything but a whole number from 0 to max throws.
int ReadCount(const QString& name, QStringList& lines, int fallback, int max, bool& present) {
    QString text;
    present = ExtractValue(name, text, lines);
    if (!present) return fallback;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0 || v > max)
        throw EIkError(QStringLiteral("Invalid %1 '%2' (0 to %3 allowed)").arg(name, text).arg(max));
    return v;
}

void Add(TIkPropertyReadResult& total, const TIkPropertyReadResult& r) {
    total.Applied += r.Applied;
    total.Unknown += r.Unknown;
    total.Skipped += r.Skipped;
}

}  // namespace

void TIkPlotComponent::SavePropertiesToFile(const QString& fileName) {
    try {
        const bool differential = differentialPropertySave_;
        QStringList lines{QStringLiteral("File Type = Plot Config")};
        for (const FileKind& k : FileKinds())
            lines << QStringLiteral("%1Count = %2").arg(QLatin1String(k.Prefix)).arg((this->*k.Count)());
        lines << QStringLiteral("DataViewZHorz = %1").arg(DataViewZHorz())
              << QStringLiteral("DataViewZVert = %1").arg(DataViewZVert());
        for (const FileKind& k : FileKinds())
            for (int i = 0; i < (this->*k.Count)(); ++i)
                WritePropertiesToList(k.Get(this, i), Prefixed(QLatin1String(k.Prefix), i), lines, differential);
        QStringList exclusions{QStringLiteral("Name")};
        if (!OptionSaveAllProperties())
            for (const char* name : {"Left", "Top", "Width", "Height", "Align", "Cursor", "ShowHint", "Tag", "Visible",
                                     "Enabled", "Hint", "HelpContext", "HelpKeyword"})
                exclusions << QLatin1String(name);
        WritePropertiesToList(this, QString(), lines, differential, exclusions);
        SaveLinesToFile(fileName, lines);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Saving Properties - ") + MessageOf(e));
    }
    lastPropertiesFileName_ = fileName;
    if (OnAfterSaveProperties) OnAfterSaveProperties(this);
}

std::unique_ptr<TIkPlotComponent> TIkPlotComponent::NewScratchPlot() const {
    auto scratch = std::make_unique<TIkPlotComponent>();
    scratch->BeginUpdate();
    scratch->DisableLayoutManager();
    scratch->Master()->SetChannelClass(master_->ChannelClass());
    // What a load keeps and gives lines to: tool bar 0 and the title label.
    if (ToolBarCount() > 0) scratch->AddToolBar();
    if (LabelCount() > 0) scratch->AddLabel();
    // The settings logging locks are refused there as here.
    scratch->logFileName_ = logFileName_;
    scratch->dataFileColumnSeparator_ = dataFileColumnSeparator_;
    scratch->dataFileFormat_ = dataFileFormat_;
    scratch->loggingActive_ = loggingActive_;
    return scratch;
}

TIkPropertyReadResult TIkPlotComponent::ApplyPropertiesFile(QStringList lines, const std::vector<int>& counts,
                                                            const std::optional<int>& zHorz,
                                                            const std::optional<int>& zVert) {
    TIkPropertyReadResult result;
    if (zHorz) SetDataViewZHorz(*zHorz);
    if (zVert) SetDataViewZVert(*zVert);
    RemoveAllLegends();
    RemoveAllTables();
    RemoveAllLabels();
    RemoveAllLimits();
    RemoveAllXAxes();
    RemoveAllYAxes();
    RemoveAllDataViews();
    RemoveAllChannels();
    RemoveAllAnnotations();
    RemoveAllDataCursors();
    const auto& kinds = FileKinds();
    for (size_t k = 0; k < kinds.size(); ++k) {
        const QString kind = QLatin1String(kinds[k].Prefix);
        for (int i = 0; i < counts[k]; ++i) {
            QObject* target = nullptr;
            if (kind == QLatin1String("ToolBar")) {
                // Tool bars stay: every section goes to tool bar 0.
                target = ToolBarCount() > 0 ? GetToolBar(0) : nullptr;
            } else if (kind == QLatin1String("Label") && i == 0 && LabelCount() > 0) {
                target = GetLabel(0);
            } else if (kind == QLatin1String("Channel")) {
                TIkPlotChannelCustom* c = GetChannelCustom(AddChannel());
                c->SetColor(clRed);  // a file without a colour line gives red
                target = c;
            } else {
                static const std::map<QString, int (TIkPlotComponent::*)()> adders{
                    {QStringLiteral("XAxis"), &TIkPlotComponent::AddXAxis},
                    {QStringLiteral("YAxis"), &TIkPlotComponent::AddYAxis},
                    {QStringLiteral("Legend"), &TIkPlotComponent::AddLegend},
                    {QStringLiteral("Table"), &TIkPlotComponent::AddTable},
                    {QStringLiteral("Label"), &TIkPlotComponent::AddLabel},
                    {QStringLiteral("DataView"), &TIkPlotComponent::AddDataView},
                    {QStringLiteral("DataCursor"), &TIkPlotComponent::AddDataCursor},
                    {QStringLiteral("Limit"), &TIkPlotComponent::AddLimit},
                };
                target = kinds[k].Get(this, (this->*adders.at(kind))());
            }
            Add(result, ReadPropertiesFromList(target, Prefixed(kind, i), lines));
        }
    }
    Add(result, ReadPropertiesFromList(this, QString(), lines));
    return result;
}

TIkPropertyReadResult TIkPlotComponent::LoadPropertiesFromFile(const QString& fileName) {
    if (OnBeforeLoadProperties) OnBeforeLoadProperties(this);
    TIkPropertyReadResult result;
    QStringList lines;
    std::vector<int> counts;
    std::optional<int> zHorz, zVert;
    // The type and every count are checked, and then the whole file is applied to a scratch plot
    // set up as this one: a value that does not convert, or that a setter refuses, is found there
    // and this plot is left as it was (the load replaces every object, so a failure half-way
    // would lose the plot's channels and their points).
    try {
        // Read no further than a first line that is not the type line.
        lines = LoadLinesFromFile(fileName, FirstLineTypeCheck(QStringLiteral("File Type"), QStringLiteral("Plot Config"),
                                                               QStringLiteral("Incompatible Plot Configuration File Type")));
        QString type;
        if (!ExtractValue(QStringLiteral("File Type"), type, lines) ||
            type.compare(QLatin1String("Plot Config"), Qt::CaseInsensitive) != 0)
            throw EIkError("Incompatible Plot Configuration File Type");
        bool present = false;
        for (const FileKind& k : FileKinds())
            counts.push_back(ReadCount(QLatin1String(k.Prefix) + QStringLiteral("Count"), lines, 0, MaxFileObjectCount, present));
        QString z;
        if (ExtractValue(QStringLiteral("DataViewZHorz"), z, lines)) zHorz = StrToInt(z);
        if (ExtractValue(QStringLiteral("DataViewZVert"), z, lines)) zVert = StrToInt(z);
        const std::unique_ptr<TIkPlotComponent> scratch = NewScratchPlot();
        struct Idle {
            TIkPlotComponent* p;
            ~Idle() { p->loggingActive_ = false; }
        } idle{scratch.get()};
        scratch->ApplyPropertiesFile(lines, counts, zHorz, zVert);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Loading Properties - ") + MessageOf(e));
    }
    DisableLayoutManager();
    BeginUpdate();
    try {
        // The lines are not needed after this: their values are taken from them, not copied.
        result = ApplyPropertiesFile(std::move(lines), counts, zHorz, zVert);
    } catch (const std::exception& e) {
        EnableLayoutManager();
        EndUpdate();
        throw EIkError(QStringLiteral("Error Loading Properties - ") + MessageOf(e));
    }
    EnableLayoutManager();
    EndUpdate();
    lastPropertiesFileName_ = fileName;
    if (OnAfterLoadProperties) OnAfterLoadProperties(this);
    return result;
}

// ---- annotations file

namespace {

// What the published properties do not hold: a polygon's corners, one line each
// ("Annotation0.PolyPoint0 = x;y", the numbers as the other values write them), and the
// annotation's own picture ("Annotation0.Image = " and the PNG file's bytes in Base64). A reader
// that does not know these lines passes over them; a file without them loads as before.
const QString kPolyPoint = QStringLiteral("PolyPoint");
const QString kImage = QStringLiteral("Image");

void WriteAnnotationExtras(const TIkPlotAnnotation* a, const QString& prefix, QStringList& lines) {
    for (int k = 0; k < a->PolyPointsCount(); ++k) {
        const TIkPlotAnnotationPoint p = a->PolyPoint(k);
        lines << QStringLiteral("%1.%2%3 = %4;%5").arg(prefix, kPolyPoint).arg(k).arg(FloatToStr(p.X), FloatToStr(p.Y));
    }
    if (a->Image() && !a->Image()->Empty())
        lines << QStringLiteral("%1.%2 = %3")
                     .arg(prefix, kImage, QString::fromLatin1(a->Image()->SaveToBytes(TImageFormat::Png).toBase64()));
}

// Whether name (after the prefix) is one of the extra lines'.
bool IsExtra(const QString& name) {
    if (name.compare(kImage, Qt::CaseInsensitive) == 0) return true;
    if (!name.startsWith(kPolyPoint, Qt::CaseInsensitive) || name.size() == kPolyPoint.size()) return false;
    for (qsizetype i = kPolyPoint.size(); i < name.size(); ++i)
        if (!name[i].isDigit()) return false;
    return true;
}

// Takes the extra lines out of the section at the start of lines (the run ReadPropertiesFromList
// reads), in their order. The section's other lines close up in one pass: a polygon of many
// corners is taken in time that grows with its lines.
QList<std::pair<QString, QString>> TakeAnnotationExtras(const QString& prefix, QStringList& lines) {
    QList<std::pair<QString, QString>> extras;
    qsizetype kept = 0, i = 0;
    for (; i < lines.size(); ++i) {
        const QString& line = lines[i];
        bool extra = false;
        qsizetype equals = -1;
        QString name = LineName(line, equals).toString(), head;
        if (equals >= 0) {  // neither blank nor without "="
            StripPrefix(prefix, name, head);
            if (head.compare(prefix, Qt::CaseInsensitive) != 0) break;
            extra = IsExtra(name);
            if (extra) extras.append({name, LineValue(line, equals)});
        }
        if (!extra) {
            if (kept != i) lines[kept] = std::move(lines[i]);
            ++kept;
        }
    }
    if (kept != i) lines.erase(lines.begin() + kept, lines.begin() + i);
    return extras;
}

void ApplyAnnotationExtras(TIkPlotAnnotation* a, const QList<std::pair<QString, QString>>& extras) {
    for (const auto& [name, value] : extras) {
        if (name.compare(kImage, Qt::CaseInsensitive) == 0) {
            const QByteArray bytes = QByteArray::fromBase64(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (bytes.isEmpty()) throw EIkError(QStringLiteral("Invalid picture of %1").arg(name));
            TBitmap bitmap;
            bitmap.LoadFromBytes(bytes);
            a->SetImage(&bitmap);
            continue;
        }
        QString x, y;
        SplitAt(value, QStringLiteral(";"), x, y);
        if (x.isEmpty() || y.isEmpty()) throw EIkError(QStringLiteral("Invalid corner %1 '%2'").arg(name, TextForError(value)));
        const double px = StrToFloat(x), py = StrToFloat(y);
        a->PolyPointAdd(px, py);
    }
}

// An annotations file starts with its count (the writer puts it first) or, written by hand, with
// a line of annotation 0 or another: any other first line refuses the file before it is read on.
void AnnotationsFirstLineCheck(qsizetype index, const QString& line, bool) {
    if (index > 0) return;
    qsizetype equals = -1;
    const QStringView name = LineName(line, equals);
    if (name.compare(QLatin1String("AnnotationCount"), Qt::CaseInsensitive) == 0) return;
    static const QRegularExpression annotationLine(QStringLiteral("^Annotation[0-9]+\\..+$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (!annotationLine.match(name).hasMatch()) throw EIkError("AnnotationCount not Found");
}

}  // namespace

void TIkPlotComponent::SaveAnnotationsToFile(const QString& fileName) {
    try {
        QStringList lines{QStringLiteral("AnnotationCount = %1").arg(AnnotationCount())};
        // Every value is written, those at their defaults too: a reload adds each annotation with
        // the plot's annotation defaults, which need not be the ones it was saved with.
        for (int i = 0; i < AnnotationCount(); ++i) {
            const QString prefix = Prefixed(QStringLiteral("Annotation"), i);
            WritePropertiesToList(GetAnnotation(i), prefix, lines, false);
            WriteAnnotationExtras(GetAnnotation(i), prefix, lines);
        }
        SaveLinesToFile(fileName, lines);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Saving Annotations - ") + MessageOf(e));
    }
}

void TIkPlotComponent::ApplyAnnotationsFile(QStringList lines, int count) {
    RemoveAllAnnotations();
    for (int i = 0; i < count; ++i) {
        TIkPlotAnnotation* a = GetAnnotation(AddAnnotation());
        const QString prefix = Prefixed(QStringLiteral("Annotation"), i);
        const auto extras = TakeAnnotationExtras(prefix, lines);
        ReadPropertiesFromList(a, prefix, lines);
        ApplyAnnotationExtras(a, extras);
    }
}

void TIkPlotComponent::LoadAnnotationsFromFile(const QString& fileName) {
    int count = 0;
    QStringList lines;
    // The whole file is applied to a scratch plot first: a refused file leaves the annotations.
    try {
        lines = LoadLinesFromFile(fileName, AnnotationsFirstLineCheck);
        bool present = false;
        count = ReadCount(QStringLiteral("AnnotationCount"), lines, 0, MaxFileObjectCount, present);
        // A file without the count is no annotations file: the plot keeps its annotations.
        if (!present) throw EIkError("AnnotationCount not Found");
        const std::unique_ptr<TIkPlotComponent> scratch = NewScratchPlot();
        scratch->loggingActive_ = false;
        scratch->ApplyAnnotationsFile(lines, count);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Loading Annotations - ") + MessageOf(e));
    }
    BeginUpdate();
    try {
        // The lines are not needed after this: their values are taken from them, not copied.
        ApplyAnnotationsFile(std::move(lines), count);
    } catch (const std::exception& e) {
        EndUpdate();
        throw EIkError(QStringLiteral("Error Loading Annotations - ") + MessageOf(e));
    }
    EndUpdate();
}
