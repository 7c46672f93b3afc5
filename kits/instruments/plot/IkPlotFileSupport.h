// What the channel's and the plot's data and log files share: numbers written with "." whatever
// the locale (up to 15 significant digits, exact halves to the even neighbour, exponents as
// "1E20"), numbers read accepting "." (and "," where the column separator is a tab), fields cut
// at every separator, and little-endian IEEE singles coded byte by byte.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string_view>
#include <vector>

namespace ikplotfile {
// Appends v as the files write it: "1.5", "-4E-5", "1E20", "NAN", "INF", "-INF".
void AppendNumber(QByteArray& out, double v);
QString NumberText(double v);
// A field as a number; blanks around it are ignored. "." is the decimal point, and "," too when
// commaDecimal. Throws EIkConvertError "'<field>' is not a valid floating point value".
double ReadNumber(std::string_view field, bool commaDecimal);
double ReadNumber(const QString& field, bool commaDecimal);
// The field without the blanks around it.
std::string_view Trimmed(std::string_view field);
// The fields of a line, one after the other, cut at every separator: the text after the last
// separator is the last field, a separator at the very end adds no empty field, an empty line has
// no fields.
class FieldReader {
public:
    FieldReader(std::string_view line, char separator)
        : p_(line.data()), end_(line.data() + line.size()), separator_(separator) {}
    // The next field as text (blanks around it kept); false when there is none.
    bool Next(std::string_view& field);
    // The next field, read as a number when it is one as it stands (the common case, found
    // without a second pass); otherwise field holds its text. False when there is none.
    bool NextNumber(std::string_view& field, bool& isNumber, double& value);

private:
    const char* p_;
    const char* end_;
    char separator_;
};
// The next line of bytes from pos (its CR LF or LF end dropped); false at the end.
bool NextLine(std::string_view bytes, size_t& pos, std::string_view& line);
// A 4-byte little-endian IEEE single.
void AppendSingle(QByteArray& out, float v);
float ReadSingle(const char* bytes);
// What LogActivate checks first: throws EIkError "Log File Name not Defined" for a blank name and
// "Logging Already Active".
void CheckLogActivate(const QString& logFileName, bool loggingActive);
// Text as 8-bit bytes of the platform's codec.
QByteArray Ansi(const QString& text);
// Writes bytes to a new or truncated file; throws EIkError "Cannot create file ...".
void WriteFile(const QString& fileName, const QByteArray& bytes);
// Appends bytes at the end of an existing file; throws EIkError "Cannot open file ...".
void AppendToFile(const QString& fileName, const QByteArray& bytes);

// The longest first line a data file may have: a file without a line break within its first
// 64 KiB is no data file (the writers keep their header line shorter).
constexpr qsizetype kMaxFirstLine = 64 * 1024;

// The longest line after the first a data file may have. The writer's longest row: a header line
// within kMaxFirstLine names at most 8,191 channels (each takes "(X)", "(Y)" and two separators
// at least), and a row gives each channel X and Y of at most 22 characters ("-1.23456789012345E-308")
// and a separator after each but the last: 8,191 x 46 - 1 = 376,785 bytes before CR LF. The limit
// leaves room above that; a longer line is no data row.
constexpr qsizetype kMaxDataLine = 1024 * 1024;

// A file read in pieces, so that a large data file never sits whole in memory and a file that is
// no data file is refused after its first piece.
class PieceReader {
public:
    // Throws EIkError "Cannot open file ...".
    explicit PieceReader(const QString& fileName);
    // The first line: false for an empty file. Throws EIkError "Invalid Data" when it holds a
    // NUL byte or has no line break within the first kMaxFirstLine bytes (no more is read).
    bool FirstLine(std::string_view& line);
    // The next line (its CR LF or LF end dropped); false at the end. Valid until the next read.
    // Throws EIkError "Invalid Data" for a line that holds a NUL byte or is longer than
    // kMaxDataLine (no more of it is read).
    bool NextLine(std::string_view& line);
    // Makes up to n unread bytes available at Data(); gives how many are (fewer only at the end).
    size_t Available(size_t n) {
        if (size_t(buffer_.size() - pos_) >= n) return n;
        return Fill(n);
    }
    const char* Data() const { return buffer_.constData() + pos_; }
    void Skip(size_t n) { pos_ += qsizetype(n); }
    // The part of the file taken so far (0 when its size is unknown).
    double FractionRead() const {
        const qint64 size = file_.size();
        return size > 0 ? double(file_.pos() - (buffer_.size() - pos_)) / double(size) : 0;
    }

private:
    // Reads on until n bytes are unread or the file ends; gives min(n, unread).
    size_t Fill(size_t n);
    // Reads one more piece of at most size bytes after the unread ones; false at the end.
    bool ReadPiece(qsizetype size);
    QFile file_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool end_ = false;
};
}  // namespace ikplotfile
