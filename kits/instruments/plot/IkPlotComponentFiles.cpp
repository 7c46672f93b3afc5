// The plot's files and bulk data: the data file of all channels (text or compact interval), the
// log of the rows AddDataArray adds, the properties file of the plot and its objects, the
// annotations file, and channel-to-channel transfer. Numbers, fields and singles are coded as the
// channels' own files code them (IkPlotFileSupport).
#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/instruments/plot/IkPlotFileSupport.h"
#include "kits/instruments/plot/IkPlotLineChannel.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <map>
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

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), size_t(bytes.size())}; }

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

QByteArray TextData(const TIkPlotComponent* plot) {
    const auto channels = Channels(plot);
    const char sep = SeparatorOf(plot);
    QByteArray out;
    int rows = 0;
    for (size_t c = 0; c < channels.size(); ++c) {
        if (c > 0) out += sep;
        out += Ansi(channels[c]->TitleText() + QStringLiteral("(X)")) + sep +
               Ansi(channels[c]->TitleText() + QStringLiteral("(Y)"));
        rows = std::max(rows, channels[c]->Count());
    }
    out += "\r\n";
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

// Adds X and a value field ("Null", "Empty" or a number) to a channel.
void AddField(TIkPlotChannelCustom* c, double x, std::string_view value, bool commaDecimal) {
    if (SameText(value, "NULL"))
        c->AddPoint(x, 0, true, false);
    else if (SameText(value, "EMPTY"))
        c->AddPoint(x, 0, false, true);
    else
        c->AddPoint(x, ReadNumber(value, commaDecimal), false, false);
}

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
void AddField(TIkPlotChannelCustom* c, double x, const Field& value, bool commaDecimal) {
    if (!value.IsNumber) {
        const std::string_view text = Trimmed(value.Text);
        if (SameText(text, "NULL")) {
            c->AddPoint(x, 0, true, false);
            return;
        }
        if (SameText(text, "EMPTY")) {
            c->AddPoint(x, 0, false, true);
            return;
        }
    }
    c->AddPoint(x, value.Number(commaDecimal), false, false);
}

// Every line after the first: pairs of X and value fields per channel, or (shared X) one X field
// and then a value field per channel. Fields beyond the channels are ignored.
void ReadText(TIkPlotComponent* plot, std::string_view bytes, size_t pos, std::string_view firstLine) {
    const auto channels = Channels(plot);
    const char sep = firstLine.find('\t') != std::string_view::npos ? '\t' : ',';
    const bool commaDecimal = sep == '\t';
    const bool sharedX = firstLine.size() >= 3 && SameText(firstLine.substr(0, 3), "(X)");
    std::string_view line;
    Field xField, value;
    while (NextLine(bytes, pos, line)) {
        FieldReader reader(line, sep);
        if (sharedX) {
            if (!NextField(reader, xField) || xField.Empty()) continue;
            const double x = xField.Number(commaDecimal);
            for (size_t c = 0; c < channels.size() && NextField(reader, value); ++c)
                if (!value.Empty()) AddField(channels[c], x, value, commaDecimal);
        } else {
            for (size_t c = 0; c < channels.size() && NextField(reader, xField) && NextField(reader, value); ++c)
                if (!xField.Empty() && !value.Empty()) AddField(channels[c], xField.Number(commaDecimal), value, commaDecimal);
        }
    }
}

// After "Compact Interval": the channel count line, then rows of singles up to a value above
// 1.5e38 or the end of the file. X is stored for rows 0 and 1 only; later rows take their X from
// those two (first X + row * interval), so that every store gets the points' true X.
void ReadCompact(TIkPlotComponent* plot, std::string_view bytes, size_t pos) {
    std::string_view countLine;
    if (!NextLine(bytes, pos, countLine)) return;
    const int n = StrToInt(QString::fromLatin1(countLine.data(), qsizetype(countLine.size())));
    if (n <= 0) return;
    const auto channels = Channels(plot);
    struct Start {
        double X0 = 0, X1 = 0;
        int Known = 0;  // how many of rows 0 and 1 held a point
    };
    std::vector<Start> starts(std::min(size_t(n), channels.size()));
    auto single = [&](float& v) {
        if (bytes.size() - pos < 4) throw EIkError("Invalid Data");
        v = ReadSingle(bytes.data() + pos);
        pos += 4;
    };
    for (int r = 0; pos < bytes.size(); ++r) {
        for (int c = 0; c < n; ++c) {
            float x = 0, y = 0;
            if (r < 2) single(x);
            single(y);
            if (x > 1.5e38f || y > 1.5e38f) return;
            if (x >= 9e37f || y >= 9e37f || size_t(c) >= starts.size()) continue;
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
            channels[size_t(c)]->AddPoint(pointX, y, false, false);
        }
    }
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
        const QByteArray bytes = ReadFile(fileName);
        size_t pos = 0;
        std::string_view first;
        if (NextLine(View(bytes), pos, first)) {
            if (SameText(first, kCompactTitle))
                ReadCompact(this, View(bytes), pos);
            else
                ReadText(this, View(bytes), pos, first);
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
    if (logFileName_.trimmed().isEmpty()) throw EIkError("Log File Name not Defined");
    if (loggingActive_) throw EIkError("Logging Already Active");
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
            const char sep = SeparatorOf(this);
            header = "(X)";
            for (const TIkPlotChannelCustom* c : Channels(this)) header += sep + Ansi(c->TitleText() + QStringLiteral("(Y)"));
            header += "\r\n";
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

TIkPropertyReadResult TIkPlotComponent::LoadPropertiesFromFile(const QString& fileName) {
    if (OnBeforeLoadProperties) OnBeforeLoadProperties(this);
    TIkPropertyReadResult result;
    QStringList lines;
    std::vector<int> counts;
    int zHorz = 0, zVert = 0;
    bool hasZHorz = false, hasZVert = false;
    // The type and every count are checked before anything changes.
    try {
        lines = LoadLinesFromFile(fileName);
        QString type;
        if (!ExtractValue(QStringLiteral("File Type"), type, lines) ||
            type.compare(QLatin1String("Plot Config"), Qt::CaseInsensitive) != 0)
            throw EIkError("Incompatible Plot Configuration File Type");
        bool present = false;
        for (const FileKind& k : FileKinds())
            counts.push_back(ReadCount(QLatin1String(k.Prefix) + QStringLiteral("Count"), lines, 0, MaxFileObjectCount, present));
        QString z;
        if ((hasZHorz = ExtractValue(QStringLiteral("DataViewZHorz"), z, lines))) zHorz = StrToInt(z);
        if ((hasZVert = ExtractValue(QStringLiteral("DataViewZVert"), z, lines))) zVert = StrToInt(z);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Loading Properties - ") + MessageOf(e));
    }
    DisableLayoutManager();
    BeginUpdate();
    try {
        if (hasZHorz) SetDataViewZHorz(zHorz);
        if (hasZVert) SetDataViewZVert(zVert);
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

void TIkPlotComponent::SaveAnnotationsToFile(const QString& fileName) {
    try {
        QStringList lines{QStringLiteral("AnnotationCount = %1").arg(AnnotationCount())};
        // Every value is written, those at their defaults too: a reload adds each annotation with
        // the plot's annotation defaults, which need not be the ones it was saved with.
        for (int i = 0; i < AnnotationCount(); ++i)
            WritePropertiesToList(GetAnnotation(i), Prefixed(QStringLiteral("Annotation"), i), lines, false);
        SaveLinesToFile(fileName, lines);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Saving Annotations - ") + MessageOf(e));
    }
}

void TIkPlotComponent::LoadAnnotationsFromFile(const QString& fileName) {
    int count = 0;
    QStringList lines;
    try {
        lines = LoadLinesFromFile(fileName);
        bool present = false;
        count = ReadCount(QStringLiteral("AnnotationCount"), lines, 0, MaxFileObjectCount, present);
        // A file without the count is no annotations file: the plot keeps its annotations.
        if (!present) throw EIkError("AnnotationCount not Found");
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Loading Annotations - ") + MessageOf(e));
    }
    BeginUpdate();
    try {
        RemoveAllAnnotations();
        for (int i = 0; i < count; ++i)
            ReadPropertiesFromList(GetAnnotation(AddAnnotation()), Prefixed(QStringLiteral("Annotation"), i), lines);
    } catch (const std::exception& e) {
        EndUpdate();
        throw EIkError(QStringLiteral("Error Loading Annotations - ") + MessageOf(e));
    }
    EndUpdate();
}
