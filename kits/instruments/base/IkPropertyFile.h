// The kit's property text file: one "Name = value" line per stored published property of an
// object (found through the property registry of platform/gui), sub-objects with dotted names
// ("Font.Color"), an optional prefix before every name ("Annotation3.Text").
//
// Values: integers, booleans (0/1), enumerations (by position), sets (bit mask) and colours
// (signed) as decimal integers; floating-point numbers with the system's decimal separator (either
// separator is read); strings cut to 255 characters with CR, LF and "#" written as #13, #10 and
// #35, so that every value reads back as it was written (files without #35 read as before); a
// NUL character is written as a blank (a file holding a NUL byte is refused on reading).
// Files are 8-bit text (the platform codec) with CR LF line ends; LF alone is accepted.
#pragma once

#include "kits/instruments/base/IkTypes.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QIODevice>
#include <QStringList>
#include <functional>

// What a read did with the lines it consumed: applied to a property, naming no property
// (passed over), or skipped because blank or without "=". For the caller's log.
struct TIkPropertyReadResult {
    int Applied = 0;
    int Unknown = 0;
    int Skipped = 0;
};

// Integer meta types up to 32 bits (64-bit ones too when wide).
bool IsIntegerMetaType(int id, bool wide = false);

// The decimal separator of the running system (the default locale's).
QChar SystemDecimalSeparator();
// The framework's float text: up to 15 significant digits, exponent as "1E20".
QString FloatToStr(double value, QChar decimalSeparator = SystemDecimalSeparator());
// Text to number with the given separator; throws EIkConvertError for a text that is no number.
double StrToFloat(const QString& text, QChar decimalSeparator = SystemDecimalSeparator());
// Text to a 32-bit integer (decimal, or hexadecimal after "$"); throws EIkConvertError.
int StrToInt(const QString& text);

QString EscapePropertyText(const QString& value);
QString UnescapePropertyText(const QString& text);

// Appends the lines of instance (and of the objects it holds) to lines. onlyNonDefault leaves out
// integer-like values equal to their declared default. exclusions: full names (any letter case)
// to leave out; an excluded sub-object is not descended into.
void WritePropertiesToList(const QObject* instance, const QString& prefix, QStringList& lines, bool onlyNonDefault,
                           const QStringList& exclusions = {}, QChar decimalSeparator = SystemDecimalSeparator());
// Applies and removes lines from the start of lines. With a prefix, the section is the run of
// lines whose names start with the prefix and a dot (any letter case); blank lines and lines
// without "=" inside it are skipped and counted. A line that fails to convert stays in lines and
// the error (EIkConvertError) passes to the caller; the lines before it stay applied. "Name" is
// never applied.
TIkPropertyReadResult ReadPropertiesFromList(QObject* instance, const QString& prefix, QStringList& lines,
                                             QChar decimalSeparator = SystemDecimalSeparator());
// The largest width or height a control takes from a file: the largest side of a window on this
// platform (X11 windows are at most 32767 pixels a side). A control paints into a picture of its
// size; a bigger size is refused as out of range.
constexpr int IkMaxControlSize = 32767;

// Applies one pair; false when the name leads to no property. unescape: strings hold the file's
// #13/#10/#35 escapes (false: the text is taken as it stands).
bool ApplyPropertyValue(QObject* instance, const QString& name, const QString& value,
                        QChar decimalSeparator = SystemDecimalSeparator(), bool unescape = true);
// When prefix is not empty and name's part before its first "." equals it (any letter case),
// head receives that part as written and name loses it and the dot; otherwise head is empty.
void StripPrefix(const QString& prefix, QString& name, QString& head);
// Finds the first line whose name is name (any letter case), removes it and gives its value.
bool ExtractValue(const QString& name, QString& value, QStringList& lines);
// The name of a "Name = value" line, without the blanks around it; equals receives the position of
// the first "=" (-1 when there is none, and the name is empty). Nothing is copied.
QStringView LineName(const QString& line, qsizetype& equals);
// The value after the "=" at equals, without the blanks around it.
QString LineValue(const QString& line, qsizetype equals);
// A text as an error message quotes it: its first 64 characters, and "..." when there are more.
QString TextForError(QStringView text);
// Splits at the first separator (trimmed parts); both empty when it does not occur.
void SplitAt(const QString& text, const QString& separator, QString& left, QString& right);
// The object held by a published object-typed property, or nullptr.
QObject* GetObjectProperty(const QObject* instance, const QString& propertyName);

// Text files of lines in the platform's 8-bit codec. Throw EIkError when the file cannot be
// written or read. No line is written with a NUL byte: a NUL in a line is written as a blank, so
// that every file written here reads back.
void SaveLinesToFile(const QString& fileName, const QStringList& lines);
// Judges a line as it is read, before the next one is read: throws to refuse the file there, so
// that a file its first lines already refuse is not read on. index counts from 0. whole is false
// only for the beginning of a first line that has not ended within kIkFirstLineHead bytes (called
// once, with that beginning; a check that cannot judge a line by its beginning returns).
using TIkLineCheck = std::function<void(qsizetype index, const QString& line, bool whole)>;
inline constexpr qsizetype kIkFirstLineHead = 64 * 1024;
// Drops the first pos bytes of buffer (the ones already taken apart; pos becomes 0) and reads up
// to size more bytes of file after the rest; returns what QIODevice::read returned (0 at the end,
// -1 on an error).
qint64 ReadNextPiece(QIODevice& file, QByteArray& buffer, qsizetype& pos, qsizetype size);
// Receives each line as soon as it has ended (index from 0); may take the text (move from line).
using TIkLineSink = std::function<void(qsizetype index, QString& line)>;
// Reads the file line by line (CR LF, CR and LF each end a line) and hands each line, checked, to
// onLine. A NUL byte anywhere is no text: the read ends with EIkError "NUL Byte in Line <n>" (n
// from 1). Time and memory grow with the bytes read: a long line is decoded as it is read and
// only its text is kept (two bytes a character). required: a character every line must hold, a
// byte below 0x40 (it is never part of a two-byte character), or 0 for none; a line is kept as its
// bytes (one byte each) until it shows one, and a line that ends without one ends the read with
// EIkError(missing), undecoded.
void ReadLinesFromFile(const QString& fileName, const TIkLineSink& onLine, const TIkLineCheck& check = {},
                       char required = 0, const char* missing = "");
// The lines of the file, read as ReadLinesFromFile reads them; none when the read is refused.
QStringList LoadLinesFromFile(const QString& fileName, const TIkLineCheck& check = {});
// The check of a file whose first line names its type ("File Type = Plot Config"; the writers
// always put it first): a first line with another name or value (letter case ignored) refuses
// the file with EIkError(refusal).
TIkLineCheck FirstLineTypeCheck(const QString& name, const QString& value, const QString& refusal);
