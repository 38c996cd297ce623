/*
 * Packs named XML parts into a zip package, reads single parts back out, and writes or reads small
 * pieces of their XML. Schreiben builds the archive in a temporary file that takes the target's
 * name only after libzip has closed it. Write failures are thrown, while Teil answers a missing or
 * unusable part with nullopt. The Word helpers add to a writer the caller has set up and share
 * nothing but the namespace string.
 */
#include "app/extendedstructures/OfficePaket.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace OfficePaket {

namespace {

void dateiHinzu(zip_t* za, const char* name, const QByteArray& daten)
{
    // libzip frees the copy with the source.
    void* kopie = malloc(size_t(daten.size()));
    if (!kopie)
        throw EOutOfMemory(QStringLiteral("Zu wenig Arbeitsspeicher"));
    memcpy(kopie, daten.constData(), size_t(daten.size()));
    // The last argument 1 hands kopie to libzip, but only if the source is made, hence the free
    // below. The data is read when Schreiben closes the archive, not here.
    zip_source_t* src = zip_source_buffer(za, kopie, zip_uint64_t(daten.size()), 1);
    if (!src) {
        free(kopie);
        throw EWriteError(QStringLiteral("Word-Dokument: %1").arg(QString::fromUtf8(zip_strerror(za))));
    }
    // On success the archive owns src; on failure it is still ours to free. A repeated part name
    // replaces the earlier entry instead of failing.
    if (zip_file_add(za, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(src);
        throw EWriteError(QStringLiteral("Word-Dokument: %1").arg(QString::fromUtf8(zip_strerror(za))));
    }
}

} // namespace

void Schreiben(const QString& ziel, const TTeile& teile)
{
    // In the target's own folder, so the rename stays on one file system. open() creates the file
    // and fixes its name for libzip; leaving by an exception deletes it through auto-remove.
    QTemporaryFile tmp(QFileInfo(ziel).absoluteDir().filePath(QStringLiteral(".docx_XXXXXX")));
    if (!tmp.open())
        throw EFCreateError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(ziel, tmp.errorString()));
    tmp.close();
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(tmp.fileName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        throw EFCreateError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(ziel));
    try {
        for (const auto& [name, daten] : teile)
            dateiHinzu(za, name, daten);
    } catch (...) {
        zip_discard(za);
        throw;
    }
    if (zip_close(za) != 0) {
        // A failed zip_close leaves za open, and the message belongs to za, so it is copied before
        // the discard.
        const QString m = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        throw EWriteError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(ziel, m));
    }
    QFile::remove(ziel);
    if (!QFile::rename(tmp.fileName(), ziel))
        throw EWriteError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(ziel));
    tmp.setAutoRemove(false);
}

QString MappenText(QXmlStreamReader& r)
{
    QString s;
    int tiefe = 1;
    // Counts open elements, the item itself being 1. readElementText and skipCurrentElement also
    // consume the end tag, so t is taken back at once and rPh is not counted. A run holding one t
    // moves tiefe 1, 2, 3, 2, 1; the item's own end makes it 0.
    while (tiefe > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"rPh") {
                r.skipCurrentElement();
                continue;
            }
            ++tiefe;
            if (r.name() == u"t") {
                s += r.readElementText();
                --tiefe;
            }
        } else if (r.isEndElement())
            --tiefe;
    }
    return s;
}

void MappeLesbar(const QXmlStreamReader& x, const QString& datei)
{
    if (x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw EReadError(QStringLiteral("Die Arbeitsmappe \"%1\" kann nicht gelesen werden: %2").arg(datei, x.errorString()));
}

std::optional<QByteArray> Teil(const QString& datei, const char* name)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY, &err);
    if (!za)
        return std::nullopt;
    const auto zu = qScopeGuard([za] { zip_discard(za); });
    zip_stat_t st;
    zip_stat_init(&st);
    // 16 MiB, a part of exactly that size still being accepted; checked before a buffer of the
    // stated size is allocated.
    constexpr zip_uint64_t grenze = 16u << 20;
    if (zip_stat(za, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > grenze)
        return std::nullopt;
    zip_file_t* f = zip_fopen(za, name, 0);
    if (!f)
        return std::nullopt;
    // Left uninitialised because only a read of the full size is accepted below.
    QByteArray b(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(f, b.data(), st.size);
    zip_fclose(f);
    if (n < 0 || zip_uint64_t(n) != st.size)
        return std::nullopt;
    return b;
}

const QString& WordNs()
{
    static const QString ns = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    return ns;
}

void WordWert(QXmlStreamWriter& x, const char* name, const QString& val)
{
    // The attribute goes to the element just written, so it must follow directly. The caller binds
    // the prefix w to WordNs() beforehand, or Qt makes up a prefix.
    x.writeEmptyElement(WordNs(), QString::fromLatin1(name));
    x.writeAttribute(WordNs(), QStringLiteral("val"), val);
}

void WordLauf(QXmlStreamWriter& x, const QString& text)
{
    x.writeStartElement(WordNs(), QStringLiteral("r"));
    x.writeStartElement(WordNs(), QStringLiteral("t"));
    x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    x.writeCharacters(text);
    x.writeEndElement();
    x.writeEndElement();
}

void WordSeitenwechsel(QXmlStreamWriter& x)
{
    x.writeStartElement(WordNs(), QStringLiteral("p"));
    x.writeStartElement(WordNs(), QStringLiteral("r"));
    x.writeEmptyElement(WordNs(), QStringLiteral("br"));
    x.writeAttribute(WordNs(), QStringLiteral("type"), QStringLiteral("page"));
    x.writeEndElement();
    x.writeEndElement();
}

} // namespace OfficePaket
