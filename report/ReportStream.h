#pragma once
// The binary object stream of print-form bodies: the public "TPF0" component format (signature,
// objects with flags, class and name, typed property values, children) over the engine's own
// class registry. Properties at their default are not written; references are resolved after
// the whole stream is read; unknown classes and properties are skipped and listed as errors.

#include "report/ReportComponent.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <memory>
#include <stdexcept>

// Value types of the stream, with their byte codes.
enum class TStreamValueType : uint8_t {
    vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
    vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
    vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
    vaUTF8String = 20, vaDouble = 21,
};

// A stream that cannot be read: truncated, a length beyond the remaining bytes, an unknown
// value type or a root that is not the expected class. Nothing of such a stream is used.
class EReportStreamError : public std::runtime_error {
public:
    explicit EReportStreamError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

struct TStreamReadResult {
    std::unique_ptr<TRComponent> root;
    QStringList errors; // skipped classes and properties, unresolved references
};

// Reads one root component with its tree. Raises EReportStreamError for a damaged stream;
// skipped content is listed in errors and does not raise. expectedRoot (optional) must be the
// root's class or one of its ancestors.
TStreamReadResult ReadComponentStream(const QByteArray& bytes, const TRClassInfo* expectedRoot = nullptr);
// Reads into an existing root (its class must match the stream's root class).
QStringList ReadComponentStreamInto(const QByteArray& bytes, TRComponent& root);
QByteArray WriteComponentStream(const TRComponent& root);

// The 10-byte floating type of the stream, converted portably (no long double assumptions).
QByteArray EncodeExtended(double value);
double DecodeExtended(const char* tenBytes);
