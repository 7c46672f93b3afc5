// Small support classes of the instrument kit: an 8-bit text stream with a minimal XML element
// writer and pull reader (for theme scheme files), the min/max accumulator of one plot column,
// the growable list of limit records, the digital-sequence record and the scheme lists.
#pragma once

#include "kits/instruments/base/IkTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The bytes of a text file, read in pieces. A NUL byte makes it no text file: it is read no
// further than its first NUL, nul is set and the bytes are those before it. Throws EIkError
// "Cannot open file ..." or "Cannot read file ...".
QByteArray IkReadTextFile(const QString& fileName, bool& nul);

// A memory stream of 8-bit text (the platform codec).
class TIkMemoryStream {
public:
    TIkMemoryStream() = default;
    explicit TIkMemoryStream(QByteArray bytes) : data_(std::move(bytes)) {}

    // Writes the text's bytes without length or terminator. 256 characters or more throw
    // EIkError "String Exceeds 255 Characters" and write nothing.
    void WriteString(const QString& value);
    void WriteCRLF();
    void WriteStringCRLF(const QString& value);
    // Reads one byte. A read that reaches the end of the stream throws EIkError "EOF" instead
    // (the last byte, the LF of the last line, is never returned).
    char ReadChar();

    const QByteArray& Bytes() const { return data_; }
    qsizetype Position() const { return pos_; }
    void SetPosition(qsizetype p) { pos_ = p; }
    qsizetype Size() const { return data_.size(); }
    // False, with the stream left as it was, when the file holds a NUL byte (no text file).
    bool LoadFromFile(const QString& fileName);

protected:
    // The next byte without reading it; throws "EOF" at the end.
    char PeekChar() const;

    QByteArray data_;
    qsizetype pos_ = 0;
};

// Minimal XML: one element per line, no attributes, names compared exactly.
class TIkXMLMemoryStream : public TIkMemoryStream {
public:
    using TIkMemoryStream::TIkMemoryStream;
    void StartElement(const QString& name);
    void EndElement(const QString& name);
    void WriteElement(const QString& name, const QString& value);
    // The name of the next opening tag (closing tags are passed over).
    QString GetNameElementStart();
    void GotoElementStart(const QString& name);
    // The text up to the next "<" (which stays unread).
    QString GetElementValue();
    // The name of a closing tag that must follow at once; throws EIkError "XML Parsing Error -
    // "<" not Found" / "... "/" not Found".
    QString GetNameElementStop();
    QString GetElement(const QString& name);
    // Passes CR and LF; a tag's text between "<" and ">" ("Name", "/Name"), or the text up to
    // the next "<".
    QString GetNextPiece();
    QString PeekNextPiece();
};

// The points that fall on one pixel column of a plot.
class TIkPlotMinMaxPoint {
public:
    TIkPlotMinMaxPoint() { Clear(); }
    void Clear();
    void AddData(double newXValue, double newYValue, int newXPixels);
    void AssignDown(const TIkPlotMinMaxPoint& source) { *this = source; }

    bool Empty = true;
    int XPixels = 0;
    double XValue = 0;
    double YMax = -1e301, YMin = 1e301, YFirst = 0, YLast = 0;
};

struct TIkLimitData {
    double Value1, Value2, Value3;
};

// A contiguous, growable list of limit records.
class TIkLimitDataList {
public:
    static constexpr int MaxCapacity = 134217727;
    TIkLimitDataList() = default;
    ~TIkLimitDataList() { Clear(); }
    TIkLimitDataList(const TIkLimitDataList&) = delete;
    TIkLimitDataList& operator=(const TIkLimitDataList&) = delete;

    int Add(double value1, double value2, double value3);
    // Throws EIkError "Exceed Maximum List Size" above MaxCapacity (the list stays unchanged).
    void SetCapacity(int newCapacity);
    void Clear();
    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    // Throws EIkError "Index out of Bounds".
    const TIkLimitData& GetItem(int index) const;
    double GetValue1(int index) const { return GetItem(index).Value1; }
    double GetValue2(int index) const { return GetItem(index).Value2; }
    double GetValue3(int index) const { return GetItem(index).Value3; }

private:
    void Grow();
    TIkLimitData* list_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

struct TDigitalSequenceData {
    bool StartSet = false;
    double StartXValue = 0;
    bool StartYValue = false;
    bool StopSet = false;
    double StopXValue = 0;
    bool TransitionSet = false;
    double TransitionXValue = 0;
    // Clears the three flags; the values stay.
    void Clear() { StartSet = StopSet = TransitionSet = false; }
};

// The property lines of one theme scheme ("name = value"); the class tells where it came from.
class TIkSchemeList {
public:
    virtual ~TIkSchemeList() = default;
    virtual bool IsUser() const = 0;
    QStringList Lines;
};
class TIkUserSchemeList : public TIkSchemeList {
public:
    bool IsUser() const override { return true; }
};
class TIkVomrekSchemeList : public TIkSchemeList {
public:
    bool IsUser() const override { return false; }
};
