/*
 * Turns print forms into bytes and back, at two nested levels. The inner level is the form body, a
 * version word and a length in front of a component stream; the outer one is the exchange file,
 * whose ZFM word decides which header fields follow and which ends in a body. Reading goes from
 * LoadFormFile through ReadFormFile to the header, the filter sections and a trial read of the
 * body, and writing builds the complete byte array before a device is touched. Integers are four
 * bytes, little endian, and texts are ANSI bytes behind such a length. Damage is raised as
 * EFormFileError, which LoadFormFile turns into false and a message.
 */
#include "report/ReportFormFile.h"

#include "report/ReportModel.h"
#include "report/ReportStream.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

#include <algorithm>

// The message is kept as UTF-8, since toStdString encodes so and Message() decodes what() the same
// way; the umlauts in the texts depend on this pair.
EFormFileError::EFormFileError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace {

// Both body version words have exactly this many characters without the terminating zero, so the
// length field of a body starts at offset 20.
constexpr int kWordLen = 20;
// The index is the version less one. Each word has 16 characters, the number that the header
// reader takes and the writer puts out.
const char* const kZfmWords[] = {"ZFM version 0001", "ZFM version 0002", "ZFM version 0003"};

// Returns exactly n bytes or raises. The check against the remaining size comes before the read,
// so a damaged length cannot ask for a huge buffer; the second check catches a device that
// delivers less than its size promised.
QByteArray ReadExact(QIODevice& in, qint64 n, const char* what)
{
    if (n < 0 || n > in.size() - in.pos())
        throw EFormFileError(QStringLiteral("Lesefehler: %1 (%2 Bytes) reicht über das Ende der Datei").arg(QLatin1String(what)).arg(n));
    const QByteArray b = in.read(n);
    if (b.size() != n)
        throw EFormFileError(QStringLiteral("Lesefehler: %1 ist unvollständig").arg(QLatin1String(what)));
    return b;
}

qint64 Remaining(QIODevice& in) { return in.size() - in.pos(); }

int32_t ReadInt(QIODevice& in, const char* what)
{
    const QByteArray b = ReadExact(in, 4, what);
    return qFromLittleEndian<int32_t>(b.constData());
}

// A length of zero or below gives an empty text and uses up just the four length bytes. A length
// that is too large is caught here and not in ReadExact, so that the message can speak of the
// text's length.
QString ReadText(QIODevice& in, const char* what)
{
    const int32_t n = ReadInt(in, what);
    if (n <= 0)
        return {};
    if (n > Remaining(in))
        throw EFormFileError(QStringLiteral("Lesefehler: Textlänge %1 von %2 reicht über das Ende der Datei").arg(n).arg(QLatin1String(what)));
    return AnsiToStr(ReadExact(in, n, what));
}

void PutInt(QByteArray& out, int32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The length is that of the converted ANSI bytes, not of the QString, because ReadText counts
// bytes.
void PutText(QByteArray& out, const QString& s)
{
    const QByteArray a = StrToAnsi(s);
    PutInt(out, int32_t(a.size()));
    out.append(a);
}

} // namespace

QByteArray WriteFormBody(const TPipelineMgr& mgr)
{
    const QByteArray stream = WriteComponentStream(mgr);
    QByteArray body(kBodyWord2, kWordLen);
    PutInt(body, int32_t(stream.size()));
    body.append(stream);
    return body;
}

// The size test also guarantees that the whole word is there, so callers can go on at offset 20.
bool IsFormBody(const QByteArray& body)
{
    return body.size() >= kWordLen && (body.startsWith(kBodyWord2) || body.startsWith(kBodyWord1));
}

QByteArray ComponentStreamOfBody(const QByteArray& body)
{
    if (!IsFormBody(body))
        throw EFormFileError(QStringLiteral("Der Formularinhalt beginnt nicht mit \"Formularversion\"."));
    if (body.size() < kWordLen + 4)
        throw EFormFileError(QStringLiteral("Lesefehler: der Formularinhalt endet vor der Länge des Komponentenstroms."));
    const int32_t len = qFromLittleEndian<int32_t>(body.constData() + kWordLen);
    // The length is compared with what follows the 24 bytes of word and length: in a body of 30
    // bytes, 6 is accepted and 7 raises. Bytes behind the stream are ignored.
    if (len <= 0 || qint64(len) > body.size() - kWordLen - 4)
        throw EFormFileError(QStringLiteral("Lesefehler: Länge %1 des Komponentenstroms passt nicht zu den %2 Bytes des Formularinhalts.")
                                 .arg(len).arg(body.size() - kWordLen - 4));
    return body.mid(kWordLen + 4, len);
}

std::unique_ptr<TPipelineMgr> ReadFormBody(const QByteArray& body, QStringList* errors)
{
    // An empty body returns before errors is touched, so a caller's list keeps what it held.
    if (body.isEmpty())
        return TPipelineMgr::CreateDefault();
    const QByteArray stream = ComponentStreamOfBody(body);
    try {
        TStreamReadResult r = ReadComponentStream(stream, TPipelineMgr::StaticClass());
        if (errors)
            *errors = r.errors;
        // The cast relies on the class passed to ReadComponentStream as the expected root.
        // Ownership moves from the result to the returned pointer.
        return std::unique_ptr<TPipelineMgr>(static_cast<TPipelineMgr*>(r.root.release()));
    } catch (const EReportStreamError& e) {
        // Stream errors are raised again as EFormFileError, so callers such as LoadFormFile need
        // to catch just one type.
        throw EFormFileError(e.Message());
    }
}

QStringList ReadFormBodyInto(const QByteArray& body, TPipelineMgr& mgr)
{
    QStringList errors;
    // The body is read completely into a separate manager first. If it is damaged, the exception
    // leaves before mgr has been changed.
    std::unique_ptr<TPipelineMgr> gelesen = ReadFormBody(body, &errors);
    // References are resolved again once the body stands in the manager.
    errors.erase(std::remove_if(errors.begin(), errors.end(),
                                [](const QString& e) { return e.contains(QLatin1String(": Verweis auf ")); }),
                 errors.end());
    // What the body stored for a component of the same class.
    auto gespeicherteWerte = [](const TRComponent& von, TRComponent& nach) {
        // Properties are matched by index, so both components must have the same class. Read-only
        // properties and those at their default in the body are skipped; there the target keeps
        // the value it has.
        const auto& props = von.ClassInfo()->Props();
        for (int i = 0; i < int(props.size()); ++i)
            if (!props[size_t(i)].readOnly && !von.IsDefault(i))
                nach.SetPropAt(i, von.PropAt(i));
    };
    gespeicherteWerte(*gelesen, mgr);
    mgr.SetName(gelesen->Name());

    // All children are taken out and put back one by one, which sets the new order: first the
    // body's components in their order, then those that are left over.
    std::vector<std::unique_ptr<TRComponent>> vorhanden;
    while (!mgr.Children().empty())
        vorhanden.push_back(mgr.TakeChild(mgr.Children().front().get()));
    // Finds an entry that has not been used yet, ignoring case. Used entries are null and are
    // passed over, so a second component of the same name in the body is added as its own object.
    // The pointer stays valid because the vector no longer changes its size.
    auto gleichnamig = [&](const QString& name) -> std::unique_ptr<TRComponent>* {
        for (auto& v : vorhanden)
            if (v && v->Name().compare(name, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    };
    bool mitBericht = false;
    while (!gelesen->Children().empty()) {
        std::unique_ptr<TRComponent> c = gelesen->TakeChild(gelesen->Children().front().get());
        mitBericht = mitBericht || c->Is(TMkReport::StaticClass());
        std::unique_ptr<TRComponent>* v = gleichnamig(c->Name());
        if (v && !c->Is(TMkReport::StaticClass()) && (*v)->ClassInfo() == c->ClassInfo()) {
            // The manager's own component (a factory's pipeline with its data) takes what the
            // body stored for it.
            gespeicherteWerte(*c, **v);
            // The children from the body are added to the kept component; children it already has
            // are not removed here.
            while (!c->Children().empty())
                (*v)->AddChild(c->TakeChild(c->Children().front().get()));
            mgr.AddChild(std::move(*v));
        } else {
            // The layout is the form's; a component of another class under the same name too.
            if (v)
                v->reset();
            mgr.AddChild(std::move(c));
        }
    }
    // What is left was not named by the body. A report among it is dropped if the body brought its
    // own, even under another name, so the old layout does not stay beside the new one.
    for (auto& v : vorhanden)
        if (v && !(mitBericht && v->Is(TMkReport::StaticClass())))
            mgr.AddChild(std::move(v));

    // References can be resolved only now, when the kept and the new components all stand in mgr.
    // This is also why the messages of the first attempt were removed above.
    for (const QString& verweis : FixupPMgr(mgr))
        errors << QStringLiteral("Verweis nicht gefunden: %1").arg(verweis);
    return errors;
}

// The versions build on each other: version 3 holds the template code too. A form with an
// xmlDatenart is therefore 3 even when vorlage is 0.
int FormFileVersion(const TFormFile& f)
{
    if (!f.xmlDatenart.isEmpty())
        return 3;
    if (f.vorlage != 0)
        return 2;
    return 1;
}

QByteArray WriteFormFile(const TFormFile& f)
{
    // The version is worked out from the fields; f.version, as read, has no influence. The order
    // of the fields below must match ReadFormFileHeader and ReadFormFileBody.
    const int v = FormFileVersion(f);
    QByteArray out(kZfmWords[v - 1], 16);
    PutInt(out, f.code);
    PutText(out, f.variante);
    PutText(out, f.language);
    PutInt(out, f.listenId);
    PutText(out, f.printer);
    PutText(out, f.binFirst);
    PutText(out, f.binFollowing);
    if (v >= 2)
        PutInt(out, f.vorlage);
    if (v >= 3)
        PutText(out, f.xmlDatenart);
    PutInt(out, int32_t(f.filterSections.size()));
    for (const QByteArray& s : f.filterSections) {
        PutInt(out, int32_t(s.size()));
        out.append(s);
    }
    out.append(f.body);
    return out;
}

void WriteFormFile(const TFormFile& f, QIODevice& out)
{
    const QByteArray b = WriteFormFile(f);
    if (out.write(b) != b.size())
        throw EFormFileError(QStringLiteral("Schreibfehler: %1").arg(out.errorString()));
}

// An empty device raises, while one with other content returns false and is set back to start, so
// the caller can try another format. After an exception f may be partly filled.
bool ReadFormFileHeader(QIODevice& in, TFormFile& f)
{
    if (Remaining(in) <= 0)
        throw EFormFileError(QStringLiteral("Lesefehler: die Datei ist leer."));
    const qint64 start = in.pos();
    const QByteArray word = in.read(16);
    int version = 0;
    for (int i = 0; i < 3; ++i)
        if (word == kZfmWords[i])
            version = i + 1;
    if (!version) {
        in.seek(start);
        return false;
    }
    f.version = version;
    f.code = ReadInt(in, "Code");
    f.variante = ReadText(in, "Variante");
    f.language = ReadText(in, "Sprache");
    f.listenId = ReadInt(in, "Listen_ID");
    f.printer = ReadText(in, "Drucker");
    f.binFirst = ReadText(in, "Schacht erste Seite");
    f.binFollowing = ReadText(in, "Schacht Folgeseiten");
    // Fields that the version does not have are set to their empty values, so a reused f keeps
    // nothing from an earlier file.
    f.vorlage = version >= 2 ? ReadInt(in, "Vorlage") : 0;
    f.xmlDatenart = version >= 3 ? ReadText(in, "XMLDatenart") : QString();
    return true;
}

// With newFormat false there is no section count, and everything from the current position on
// becomes the body.
void ReadFormFileBody(QIODevice& in, TFormFile& f, bool newFormat)
{
    f.filterSections.clear();
    if (newFormat) {
        const int32_t n = ReadInt(in, "Anzahl der Filterabschnitte");
        // Each section needs at least its size: more sections than bytes is a damaged file.
        if (n < 0 || qint64(n) * 4 > Remaining(in))
            throw EFormFileError(QStringLiteral("Lesefehler: %1 Filterabschnitte passen nicht in die Datei.").arg(n));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t s = ReadInt(in, "Größe des Filterabschnitts");
            if (s < 0 || s > Remaining(in))
                throw EFormFileError(QStringLiteral("Lesefehler: Filterabschnitt %1 mit %2 Bytes reicht über das Ende der Datei.").arg(i + 1).arg(s));
            f.filterSections.push_back(s ? ReadExact(in, s, "Filterabschnitt") : QByteArray());
        }
    }
    f.body = in.readAll();
}

TFormFile ReadFormFile(const QByteArray& bytes)
{
    // QBuffer needs a QByteArray that is not const, hence the copy.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    TFormFile f;
    if (!ReadFormFileHeader(buf, f))
        throw EFormFileError(QStringLiteral("Die Datei ist keine Formulardatei (\"ZFM version\" fehlt)."));
    ReadFormFileBody(buf, f, true);
    // The body must be one that loads completely; a damaged one never prints empty.
    if (!f.body.isEmpty())
        ReadFormBody(f.body);
    return f;
}

bool LoadFormFile(const QString& fileName, TFormFile& f, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    try {
        // f is assigned only after everything has been read and checked, so on failure the
        // caller's form stays as it was.
        f = ReadFormFile(file.readAll());
        return true;
    } catch (const EFormFileError& e) {
        error = QStringLiteral("%1: %2").arg(fileName, e.Message());
        return false;
    }
}

bool SaveFormFile(const QString& fileName, const TFormFile& f, QString& error)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(). If writing fails,
    // an existing form file keeps its old content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray b = WriteFormFile(f);
    if (file.write(b) != b.size() || !file.commit()) {
        error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
