/*
 * Reads text files into bytes and keeps them in a memory stream of 8-bit text with a byte
 * position; a minimal XML writer and pull reader work on that stream. The stream also holds the
 * min/max accumulator of one plot column and a realloc-backed list of limit records. The XML
 * readers move pos_ through ReadChar and PeekChar, which throw EIkError "EOF" at the stream's end,
 * so every search loop ends either on its target or by that exception. PeekNextPiece puts the
 * position back even when the read throws. Text is converted to and from bytes with the platform's
 * 8-bit codec.
 */
#include "kits/instruments/base/IkSupport.h"

#include "platform/core/TextCodec.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

QByteArray IkReadTextFile(const QString& fileName, bool& nul) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EIkError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    // The buffer grows by 1 MiB, read fills what it can, and the size is then cut back to the
    // bytes actually read.
    constexpr qsizetype kPiece = 1024 * 1024;
    QByteArray bytes;
    nul = false;
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + kPiece);
        const qint64 got = f.read(bytes.data() + had, kPiece);
        if (got < 0) throw EIkError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, f.errorString()));
        bytes.resize(had + got);
        // Only the newly read bytes are searched. The first NUL cuts the bytes off there and ends
        // the read, so a large file with a NUL at offset 10 returns just 10 bytes, with nul set.
        if (const void* at = std::memchr(bytes.constData() + had, 0, size_t(got))) {
            bytes.resize(static_cast<const char*>(at) - bytes.constData());
            nul = true;
            break;
        }
        // A read that returns 0 bytes marks the end of the file.
        if (got == 0) break;
    }
    // Gives back the spare capacity left over from the last piece's resize.
    bytes.squeeze();
    return bytes;
}

namespace {

QString Decode(const QByteArray& bytes) {
    return QString::fromStdString(kova::platform::DecodeAnsi(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

}  // namespace

// ---------------------------------------------------------------- TIkMemoryStream

void TIkMemoryStream::WriteString(const QString& value) {
    // The length is counted in QString characters before encoding, and it is checked before
    // anything is inserted, so a refused string leaves the stream unchanged.
    if (value.size() >= 256) throw EIkError("String Exceeds 255 Characters");
    const std::string bytes = kova::platform::EncodeAnsi(value.toStdString());
    // Bytes are inserted at pos_, so writing in the middle shifts the later bytes along instead of
    // overwriting them.
    data_.insert(pos_, QByteArray(bytes.data(), qsizetype(bytes.size())));
    pos_ += qsizetype(bytes.size());
}

void TIkMemoryStream::WriteCRLF() {
    data_.insert(pos_, "\r\n", 2);
    pos_ += 2;
}

void TIkMemoryStream::WriteStringCRLF(const QString& value) {
    WriteString(value);
    WriteCRLF();
}

char TIkMemoryStream::ReadChar() {
    if (pos_ >= data_.size()) throw EIkError("EOF");
    const char c = data_[pos_++];
    // The position has already moved past the byte when this throws, so after that EOF pos_ equals
    // the size.
    if (pos_ == data_.size()) throw EIkError("EOF");
    return c;
}

char TIkMemoryStream::PeekChar() const {
    // The last byte counts as the end here too, matching ReadChar.
    if (pos_ + 1 >= data_.size()) throw EIkError("EOF");
    return data_[pos_];
}

bool TIkMemoryStream::LoadFromFile(const QString& fileName) {
    bool nul = false;
    QByteArray bytes = IkReadTextFile(fileName, nul);
    // On a NUL the stream's bytes and position stay exactly as they were.
    if (nul) return false;
    data_ = std::move(bytes);
    pos_ = 0;
    return true;
}

// ---------------------------------------------------------------- TIkXMLMemoryStream

void TIkXMLMemoryStream::StartElement(const QString& name) { WriteStringCRLF(QStringLiteral("<%1>").arg(name)); }

void TIkXMLMemoryStream::EndElement(const QString& name) { WriteStringCRLF(QStringLiteral("</%1>").arg(name)); }

void TIkXMLMemoryStream::WriteElement(const QString& name, const QString& value) {
    WriteStringCRLF(QStringLiteral("<%1>%2</%1>").arg(name, value));
}

QString TIkXMLMemoryStream::GetNameElementStart() {
    // Skips everything up to and including the next "<".
    while (ReadChar() != '<') {
    }
    QByteArray name;
    for (;;) {
        const char c = ReadChar();
        if (c == '>') break;
        if (c == '/') {  // a closing tag: on to the next tag
            while (ReadChar() != '<') {
            }
            name.clear();
            continue;
        }
        // A blank ends the name and the rest of the tag is dropped, so "<Item a=1>" gives "Item".
        if (c == ' ') {
            while (ReadChar() != '>') {
            }
            break;
        }
        name += c;
    }
    return Decode(name);
}

void TIkXMLMemoryStream::GotoElementStart(const QString& name) {
    // Reads opening tags until one matches exactly; when none does, the search ends with the EOF
    // exception.
    while (GetNameElementStart() != name) {
    }
}

QString TIkXMLMemoryStream::GetElementValue() {
    QByteArray value;
    while (PeekChar() != '<') value += ReadChar();
    return Decode(value);
}

QString TIkXMLMemoryStream::GetNameElementStop() {
    if (ReadChar() != '<') throw EIkError("XML Parsing Error - \"<\" not Found");
    if (ReadChar() != '/') throw EIkError("XML Parsing Error - \"/\" not Found");
    QByteArray name;
    for (;;) {
        const char c = ReadChar();
        if (c == '>') break;
        if (c == ' ') {
            while (ReadChar() != '>') {
            }
            break;
        }
        name += c;
    }
    return Decode(name);
}

QString TIkXMLMemoryStream::GetElement(const QString& name) {
    // For "<Color>12</Color>" the value is "12", and the loop below ends on that first closing
    // tag.
    GotoElementStart(name);
    const QString value = GetElementValue();
    while (GetNameElementStop() != name) {
    }
    return value;
}

QString TIkXMLMemoryStream::GetNextPiece() {
    while (PeekChar() == '\r' || PeekChar() == '\n') ReadChar();
    QByteArray piece;
    if (PeekChar() == '<') {
        ReadChar();
        // A tag's brackets are dropped: "</Name>" gives "/Name".
        for (char c = ReadChar(); c != '>'; c = ReadChar()) piece += c;
    } else {
        while (PeekChar() != '<') piece += ReadChar();
    }
    return Decode(piece);
}

QString TIkXMLMemoryStream::PeekNextPiece() {
    // The saved position is restored both on success and when GetNextPiece throws.
    const qsizetype saved = pos_;
    try {
        const QString piece = GetNextPiece();
        pos_ = saved;
        return piece;
    } catch (...) {
        pos_ = saved;
        throw;
    }
}

// ---------------------------------------------------------------- TIkPlotMinMaxPoint

void TIkPlotMinMaxPoint::Clear() {
    Empty = true;
    // These extreme starting values mean that any real y replaces both of them on its first
    // comparison.
    YMax = -1e301;
    YMin = 1e301;
}

void TIkPlotMinMaxPoint::AddData(double newXValue, double newYValue, int newXPixels) {
    // The first point fixes the column's pixel, x value and first y; later points only move the
    // extremes and the last y.
    if (Empty) {
        Empty = false;
        XPixels = newXPixels;
        XValue = newXValue;
        YFirst = newYValue;
    }
    if (newYValue > YMax) YMax = newYValue;
    if (newYValue < YMin) YMin = newYValue;
    YLast = newYValue;
}

// ---------------------------------------------------------------- TIkLimitDataList

int TIkLimitDataList::Add(double value1, double value2, double value3) {
    if (count_ == capacity_) Grow();
    list_[count_] = {value1, value2, value3};
    return count_++;
}

void TIkLimitDataList::Grow() {
    // Capacities above 64 grow by a quarter, those from 9 to 64 by 16, and smaller ones by 4; for
    // example 0→4→8→12→28→44→60→76→95.
    const int delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
    SetCapacity(capacity_ + delta);
}

void TIkLimitDataList::SetCapacity(int newCapacity) {
    // The range is checked before anything changes, so a refused capacity leaves the list intact.
    if (newCapacity < 0 || newCapacity > MaxCapacity) throw EIkError("Exceed Maximum List Size");
    if (newCapacity == capacity_) return;
    if (newCapacity == 0) {
        std::free(list_);
        list_ = nullptr;
    } else {
        // realloc keeps the existing records. On failure the old block is still held, and
        // bad_alloc is thrown before list_ or capacity_ change.
        auto* grown = static_cast<TIkLimitData*>(std::realloc(list_, size_t(newCapacity) * sizeof(TIkLimitData)));
        if (!grown) throw std::bad_alloc();
        list_ = grown;
    }
    capacity_ = newCapacity;
    // Shrinking below the current count drops the records past the new capacity.
    if (count_ > capacity_) count_ = capacity_;
}

void TIkLimitDataList::Clear() {
    count_ = 0;
    // The count is reset before the block is freed; the destructor relies on this.
    SetCapacity(0);
}

const TIkLimitData& TIkLimitDataList::GetItem(int index) const {
    if (index < 0 || index >= count_) throw EIkError("Index out of Bounds");
    return list_[index];
}
