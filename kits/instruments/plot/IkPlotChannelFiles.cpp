// A channel's own files: the log of new points, the two-column data file and the properties file.
// Numbers are written with "." whatever the locale, so that a comma-separated file stays readable.
#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/plot/IkPlotChannel.h"
#include "kits/instruments/plot/IkPlotComponent.h"
#include "kits/instruments/plot/IkPlotFileSupport.h"

#include <QFile>
#include <algorithm>
#include <exception>
#include <vector>

using ikplotfile::NumberText;

QChar TIkPlotChannelCustom::ColumnSeparator() const {
    const auto* plot = qobject_cast<const TIkPlotComponent*>(Owner());
    return plot && plot->DataFileColumnSeparator() == ipdfcsComma ? QLatin1Char(',') : QLatin1Char('\t');
}

// ---- logging

void TIkPlotChannelCustom::LogActivate(bool append) {
    ikplotfile::CheckLogActivate(logFileName_, loggingActive_);
    QFile f(logFileName_);
    const bool ok = append ? f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)
                           : f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!ok) throw EIkError(QStringLiteral("Cannot open file \"%1\". %2").arg(logFileName_, f.errorString()));
    f.close();
    loggingActive_ = true;
    logBufferCount_ = 0;
}

void TIkPlotChannelCustom::LogDeactivate() {
    if (!loggingActive_) throw EIkError("Logging not Active");
    loggingActive_ = false;
    if (logBufferCount_ > 0) FlushLog();
}

void TIkPlotChannelCustom::FlushLog() {
    const int pending = logBufferCount_;
    // More pending than the store holds (a ring smaller than the buffer): the points that
    // exist are written and the count starts again, so later points are logged as usual.
    const int written = std::min(pending, Count());
    logBufferCount_ = 0;
    const QChar sep = ColumnSeparator();
    QByteArray out;
    for (int i = Count() - written; i < Count(); ++i) {
        QByteArray line;
        ikplotfile::AppendNumber(line, GetDataX(i));
        line += char(sep.unicode());
        ikplotfile::AppendNumber(line, GetDataY(i));
        line.truncate(255);
        out += line + "\r\n";
    }
    ikplotfile::AppendToFile(logFileName_, out);
    if (written < pending) throw EIkError("Index out of Bounds");
}

// ---- data file

void TIkPlotChannelCustom::SaveDataToFile(const QString& fileName) {
    const QChar sep = ColumnSeparator();
    QStringList lines;
    for (int i = 0; i < Count(); ++i) {
        if (GetDataEmpty(i)) continue;
        lines << NumberText(GetDataX(i)) + sep +
                     (GetDataNull(i) ? QStringLiteral("Null") : NumberText(GetDataY(i)));
    }
    SaveLinesToFile(fileName, lines);
}

void TIkPlotChannelCustom::LoadDataFromFile(const QString& fileName, bool clearPreviousData) {
    if (loggingActive_) LogDeactivate();
    // The lines become points as they are read (no line is kept); the channel changes once the
    // whole file has been read, so that a file the reader refuses changes nothing. A line that
    // does not convert ends the points: those before it are added, and its error follows.
    struct Point {
        double x, y;
        bool null;
    };
    std::vector<Point> points;
    std::exception_ptr failure;
    bool tab = false;
    ReadLinesFromFile(fileName, [&](qsizetype index, QString& line) {
        if (index == 0) tab = line.contains(QLatin1Char('\t'));
        if (failure) return;
        try {
            QString xText, yText;
            SplitAt(line, QString(tab ? QLatin1Char('\t') : QLatin1Char(',')), xText, yText);
            if (xText.isEmpty()) return;
            const double x = ikplotfile::ReadNumber(xText, tab);
            if (yText.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
                points.push_back({x, 0, true});
            else
                points.push_back({x, ikplotfile::ReadNumber(yText, tab), false});
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (clearPreviousData) Clear();
    loadingSeparator_ = tab ? QLatin1Char('\t') : QLatin1Char(',');
    for (const Point& p : points) AddPoint(p.x, p.y, p.null, false);
    if (failure) std::rethrow_exception(failure);
}

// ---- properties file

void TIkPlotChannelCustom::SavePropertiesToFile(const QString& fileName) {
    try {
        const auto* plot = qobject_cast<const TIkPlotComponent*>(Owner());
        QStringList lines{QStringLiteral("File Type = Plot Channel Config")};
        WritePropertiesToList(this, QStringLiteral("Channel"), lines, plot && plot->DifferentialPropertySave(),
                              {QStringLiteral("Channel.Name")});
        SaveLinesToFile(fileName, lines);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Saving Properties - ") + QString::fromUtf8(e.what()));
    }
}

void TIkPlotChannelCustom::LoadPropertiesFromFile(const QString& fileName) {
    try {
        // Read no further than a first line that is not the type line.
        QStringList lines = LoadLinesFromFile(
            fileName, FirstLineTypeCheck(QStringLiteral("File Type"), QStringLiteral("Plot Channel Config"),
                                         QStringLiteral("Incompatible Plot Channel Configuration File Type")));
        QString type;
        if (!ExtractValue(QStringLiteral("File Type"), type, lines) ||
            type.compare(QLatin1String("Plot Channel Config"), Qt::CaseInsensitive) != 0)
            throw EIkError("Incompatible Plot Channel Configuration File Type");
        ReadPropertiesFromList(this, QStringLiteral("Channel"), lines);
    } catch (const std::exception& e) {
        throw EIkError(QStringLiteral("Error Loading Properties - ") + QString::fromUtf8(e.what()));
    }
}
