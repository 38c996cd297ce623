#pragma once
// The two byte formats of a print form: the form body (version word, length, component stream
// of the pipeline manager) and the print-form exchange file (ZFM header, key fields, printer
// and trays, shared filter sections, body). Every length is checked against the bytes that
// remain; a damaged body or file is an error with a reason and yields nothing.

#include "report/ReportPipeline.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class QIODevice;

// The stream errors of the class library: a short or inconsistent file.
class EFormFileError : public std::runtime_error {
public:
    explicit EFormFileError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

inline constexpr char kBodyWord2[] = "Formularversion 0002";
inline constexpr char kBodyWord1[] = "Formularversion 0001";

// The body of a manager (written with "Formularversion 0002").
QByteArray WriteFormBody(const TPipelineMgr& mgr);
// true when the body starts with one of the two version words.
bool IsFormBody(const QByteArray& body);
// Reads a body into a new manager. An empty body gives an empty default manager (no error);
// anything else that is not a complete body raises EFormFileError. Skipped classes and
// properties are returned in errors.
std::unique_ptr<TPipelineMgr> ReadFormBody(const QByteArray& body, QStringList* errors = nullptr);
// Reads a body into a manager that exists (a list factory's): the manager's properties and
// layout become the body's; a component of the manager that the body stores under the same name
// and class stays the manager's own object and takes the stored properties; the body's report
// replaces the manager's; components of the manager the body does not name stay, after the
// body's. Raises EFormFileError as ReadFormBody; returns skipped content and references that
// name nothing.
QStringList ReadFormBodyInto(const QByteArray& body, TPipelineMgr& mgr);
// The component stream of a body (bounds-checked), without reading it.
QByteArray ComponentStreamOfBody(const QByteArray& body);

// Items 1 to 12 of a print-form file, and the body.
struct TFormFile {
    int version = 1;        // 1, 2 or 3 as read; writing chooses the lowest that holds the form
    int32_t code = 0;
    QString variante;
    QString language;       // empty = none
    int32_t listenId = 0;
    QString printer, binFirst, binFollowing;
    int32_t vorlage = 0;    // template form code, 0 = none
    QString xmlDatenart;
    std::vector<QByteArray> filterSections; // pipelines 1..N, empty = no profile
    QByteArray body;
};

// The lowest version that holds the form's fields.
int FormFileVersion(const TFormFile& f);
QByteArray WriteFormFile(const TFormFile& f);
void WriteFormFile(const TFormFile& f, QIODevice& out); // raises EFormFileError on a write error
// Reads the header (items 1 to 10); false and the device back where it was when the file has no
// ZFM word. Raises EFormFileError on a short or damaged header.
bool ReadFormFileHeader(QIODevice& in, TFormFile& f);
// Reads items 11 to 13 (newFormat: with filter sections). Raises EFormFileError.
void ReadFormFileBody(QIODevice& in, TFormFile& f, bool newFormat);
// A whole file in memory; raises EFormFileError, also when the body is not a readable body.
TFormFile ReadFormFile(const QByteArray& bytes);
// Reads and checks the file: header, sections and a body that loads completely. false with a
// reason (the file name in it) for anything damaged.
bool LoadFormFile(const QString& fileName, TFormFile& f, QString& error);
bool SaveFormFile(const QString& fileName, const TFormFile& f, QString& error);
