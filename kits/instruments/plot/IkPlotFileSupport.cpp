/*
 * Gives the data and log files one number text and one way to split lines and fields. AppendNumber
 * and ParseNumber go through std::to_chars and std::from_chars, which ignore the locale.
 * FieldReader and NextLine return views into the caller's bytes without copying. PieceReader keeps
 * the file's unread bytes in buffer_ from pos_ on: ReadPiece adds more after them, and FirstLine,
 * NextLine and Available hand out views into buffer_ itself.
 */
#include "kits/instruments/plot/IkPlotFileSupport.h"

#include "kits/instruments/base/IkPropertyFile.h"
#include "kits/instruments/base/IkTypes.h"
#include "platform/core/TextCodec.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ikplotfile {

// std::to_chars in general format with 15 significant digits does the rounding; the rest only
// rewrites the exponent. The 40-byte buffer holds the longest result, 22 characters such as
// "-1.23456789012345e-308".
void AppendNumber(QByteArray& out, double v) {
    if (std::isnan(v)) {
        out += "NAN";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "INF" : "-INF";
        return;
    }
    char buf[40];
    const char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', size_t(end - buf)));
    if (!e) {
        out.append(buf, end - buf);
        return;
    }
    // "1e+20" -> "1E20", "4e-05" -> "4E-5"
    out.append(buf, e - buf);
    out += 'E';
    const char* p = e + 1;
    if (*p == '-') out += '-';
    // The sign is copied only when it is a minus and then skipped either way. The loop after it
    // drops leading zeros but always keeps the last digit, so "2e+07" becomes "2E7".
    if (*p == '+' || *p == '-') ++p;
    while (p + 1 < end && *p == '0') ++p;
    out.append(p, end - p);
}

QString NumberText(double v) {
    QByteArray b;
    AppendNumber(b, v);
    return QString::fromLatin1(b);
}

std::string_view Trimmed(std::string_view field) {
    size_t b = 0, e = field.size();
    while (b < e && (field[b] == ' ' || field[b] == '\t' || field[b] == '\r' || field[b] == '\n')) ++b;
    while (e > b && (field[e - 1] == ' ' || field[e - 1] == '\t' || field[e - 1] == '\r' || field[e - 1] == '\n')) --e;
    return field.substr(b, e - b);
}

namespace {
// from_chars takes no leading blanks and no leading '+'. So a field that fails the fast path is
// trimmed, has its commas turned into points when commaDecimal, and loses one '+' before the
// second try. It also reads "nan" and "inf" in any case, so the NAN, INF and -INF that
// AppendNumber writes read back.
bool ParseNumber(std::string_view field, bool commaDecimal, double& v) {
    // The common case first: a plain number taking the whole field.
    const char* end = field.data() + field.size();
    if (!field.empty()) {
        const auto r = std::from_chars(field.data(), end, v);
        if (r.ec == std::errc() && r.ptr == end) return true;
    }
    std::string_view t = Trimmed(field);
    char buf[64];
    if (commaDecimal && t.find(',') != std::string_view::npos) {
        if (t.size() > sizeof buf) return false;
        std::memcpy(buf, t.data(), t.size());
        for (size_t i = 0; i < t.size(); ++i)
            if (buf[i] == ',') buf[i] = '.';
        t = std::string_view(buf, t.size());
    }
    // The second character is checked so that "+-5" stays invalid instead of becoming "-5"; a lone
    // "+" is left as it is and fails.
    if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

[[noreturn]] void NotANumber(const QString& text) {
    throw EIkConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(TextForError(text)));
}
}  // namespace

double ReadNumber(std::string_view field, bool commaDecimal) {
    double v = 0;
    if (!ParseNumber(field, commaDecimal, v)) NotANumber(QString::fromStdString(kova::platform::DecodeAnsi(field)));
    return v;
}

double ReadNumber(const QString& field, bool commaDecimal) {
    const QByteArray bytes = field.toUtf8();
    double v = 0;
    if (!ParseNumber(std::string_view(bytes.constData(), size_t(bytes.size())), commaDecimal, v)) NotANumber(field);
    return v;
}

// Consecutive separators give empty fields: with ';', "a;;b" gives "a", "", "b". After "a;" the
// pointer sits at the end, so the next call returns false and no empty last field appears.
bool FieldReader::Next(std::string_view& field) {
    if (p_ >= end_) return false;
    const char* start = p_;
    while (p_ < end_ && *p_ != separator_) ++p_;
    field = std::string_view(start, size_t(p_ - start));
    if (p_ < end_) ++p_;  // past the separator
    return true;
}

bool FieldReader::NextNumber(std::string_view& field, bool& isNumber, double& value) {
    if (p_ >= end_) return false;
    // from_chars starts right at p_. Leading blanks, or text after the number that is not the
    // separator as in "1.5x", make isNumber false; p_ has not moved then, and Next rereads the
    // whole field as text.
    const auto r = std::from_chars(p_, end_, value);
    isNumber = r.ec == std::errc() && (r.ptr == end_ || *r.ptr == separator_);
    if (!isNumber) return Next(field);
    field = std::string_view(p_, size_t(r.ptr - p_));
    p_ = r.ptr == end_ ? end_ : r.ptr + 1;
    return true;
}

bool NextLine(std::string_view bytes, size_t& pos, std::string_view& line) {
    if (pos >= bytes.size()) return false;
    size_t end = bytes.find('\n', pos);
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    if (end > pos && bytes[end - 1] == '\r') --end;
    line = bytes.substr(pos, end - pos);
    pos = next;
    return true;
}

void AppendSingle(QByteArray& out, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    // The shifts fix the byte order to little-endian whatever the host's order is, and ReadSingle
    // reverses them. memcpy moves the float's bit pattern in and out of the integer.
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char(u >> 24)};
    out.append(b, 4);
}

float ReadSingle(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    const uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

void CheckLogActivate(const QString& logFileName, bool loggingActive) {
    if (logFileName.trimmed().isEmpty()) throw EIkError("Log File Name not Defined");
    if (loggingActive) throw EIkError("Logging Already Active");
}

QByteArray Ansi(const QString& text) {
    const std::string bytes = kova::platform::EncodeAnsi(text.toStdString());
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw EIkError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
}

void AppendToFile(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !f.seek(f.size()) || f.write(bytes) != bytes.size())
        throw EIkError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
}

namespace {
constexpr qsizetype kPiece = 1024 * 1024;
}

PieceReader::PieceReader(const QString& fileName) : file_(fileName) {
    if (!file_.open(QIODevice::ReadOnly))
        throw EIkError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file_.errorString()));
}

bool PieceReader::ReadPiece(qsizetype size) {
    if (end_) return false;
    // The unread bytes move to the front, the piece is read after them.
    const qint64 got = ReadNextPiece(file_, buffer_, pos_, size);
    if (got <= 0) end_ = true;
    return got > 0;
}

size_t PieceReader::Fill(size_t n) {
    while (size_t(buffer_.size() - pos_) < n && ReadPiece(std::max(kPiece, qsizetype(n))))
        ;
    return std::min(n, size_t(buffer_.size() - pos_));
}

bool PieceReader::FirstLine(std::string_view& line) {
    // No more is read than the longest first line may take.
    while (buffer_.size() - pos_ < kMaxFirstLine && buffer_.indexOf('\n', pos_) < 0 &&
           ReadPiece(kMaxFirstLine - (buffer_.size() - pos_)))
        ;
    // The loop above stops once a line break is among the unread bytes or kMaxFirstLine bytes are
    // in, each read asking only for what is left below that limit.
    if (buffer_.size() == pos_) return false;
    qsizetype end = buffer_.indexOf('\n', pos_);
    if (end < 0) {
        if (buffer_.size() - pos_ >= kMaxFirstLine) throw EIkError("Invalid Data");
        end = buffer_.size();
    }
    // NextLine then drops the CR and refuses NUL bytes. Its own limit, kMaxDataLine, lies far
    // above kMaxFirstLine, so a first line is bounded by the check above.
    return NextLine(line);
}

bool PieceReader::NextLine(std::string_view& line) {
    qsizetype from = pos_;
    for (;;) {
        const qsizetype lf = buffer_.indexOf('\n', from);
        // A line that has not ended within the longest a writer makes is refused before more of
        // it is read (the line break itself may follow the longest line).
        if ((lf < 0 ? buffer_.size() : lf) - pos_ > kMaxDataLine + 1) throw EIkError("Invalid Data");
        if (lf >= 0 || end_) {
            if (pos_ >= buffer_.size()) return false;
            const qsizetype next = lf < 0 ? buffer_.size() : lf + 1;
            qsizetype end = lf < 0 ? buffer_.size() : lf;
            if (end > pos_ && buffer_[end - 1] == '\r') --end;
            if (end - pos_ > kMaxDataLine || std::memchr(buffer_.constData() + pos_, 0, size_t(end - pos_)))
                throw EIkError("Invalid Data");
            line = std::string_view(buffer_.constData() + pos_, size_t(end - pos_));
            pos_ = next;
            return true;
        }
        // The line goes on in the next piece: search on from where this one ended.
        const qsizetype searched = buffer_.size() - pos_;
        ReadPiece(kPiece);
        // ReadPiece can change pos_ when it moves the unread bytes, so the search resumes searched
        // bytes past the new pos_ and no byte is scanned twice. If the file has ended, end_ is now
        // set, and the next pass takes the rest as the last line.
        from = pos_ + searched;
    }
}

}  // namespace ikplotfile
