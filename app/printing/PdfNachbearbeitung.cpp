/*
 * Counts the pages of a PDF, cuts page runs out of one held in memory, and adds links, named
 * places, an author and a password to one on disk. The three functions share no state: each parses
 * its input anew and turns qpdf's exceptions into a reason and a failure value. A changed file is
 * written beside the original and takes its name by renaming once the writing has succeeded, so
 * the order of those last steps matters.
 */
#include "app/printing/PdfNachbearbeitung.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>

#include <qpdf/QPDF.hh>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>

namespace {

// On a page 842 high, x 50, y 100, w 100 and h 20 give the corners 50, 722 and 150, 742: the lower
// edge is 842 - 100 - 20, the upper one 842 - 100.
QPDFObjectHandle rechteck(QPDFObjectHandle seite, double x, double y, double w, double h)
{
    // The page's own height turns top-left coordinates into the PDF's bottom-left ones.
    QPDFObjectHandle box = seite.getKey("/MediaBox");
    double hoehe = 842;
    if (box.isArray() && box.getArrayNItems() == 4)
        hoehe = box.getArrayItem(3).getNumericValue() - box.getArrayItem(1).getNumericValue();
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle> {
        QPDFObjectHandle::newReal(x, 2), QPDFObjectHandle::newReal(hoehe - y - h, 2),
        QPDFObjectHandle::newReal(x + w, 2), QPDFObjectHandle::newReal(hoehe - y, 2)});
}

// Measures the height as rechteck does, fallback included, so that a place and a link area with
// the same y meet at the same height. Change both together.
double seitenHoehe(QPDFObjectHandle seite)
{
    QPDFObjectHandle box = seite.getKey("/MediaBox");
    if (box.isArray() && box.getArrayNItems() == 4)
        return box.getArrayItem(3).getNumericValue() - box.getArrayItem(1).getNumericValue();
    return 842;
}

} // namespace

namespace PdfNachbearbeitung {

int SeitenAnzahl(const QString& datei, QString& fehler)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(datei).constData());
        return int(pdf.getAllPages().size());
    } catch (const std::exception& e) {
        fehler = QStringLiteral("Die PDF-Datei \"%1\" ist nicht lesbar: %2").arg(datei, QString::fromUtf8(e.what()));
        return -1;
    }
}

// Yields one PDF per run or none: a single missing page discards the extracts finished before it.
// Empty laeufe also give an empty result, but without a reason.
std::vector<QByteArray> Seitenauszuege(const QByteArray& pdf, const std::vector<std::vector<std::pair<int, int>>>& laeufe, QString& fehler)
{
    try {
        // Read once: every run is cut from the same parsed file.
        QPDF ein;
        // qpdf reads from the caller's bytes without copying them, so pdf must stay unchanged
        // while ein is in use.
        ein.processMemoryFile("Druckdatei", pdf.constData(), size_t(pdf.size()));
        const std::vector<QPDFPageObjectHelper> seiten = QPDFPageDocumentHelper(ein).getAllPages();
        std::vector<QByteArray> auszuege;
        auszuege.reserve(laeufe.size());
        for (const auto& bereiche : laeufe) {
            QPDF aus;
            aus.emptyPDF();
            QPDFPageDocumentHelper ziel(aus);
            for (const auto& [von, bis] : bereiche)
                for (int s = von; s <= bis; ++s) {
                    if (s < 1 || size_t(s) > seiten.size()) {
                        fehler = QStringLiteral("Die Druckdatei hat keine Seite %1.").arg(s);
                        return {};
                    }
                    ziel.addPage(seiten[size_t(s - 1)], false);
                }
            QPDFWriter w(aus);
            w.setOutputMemory();
            w.write();
            const std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
            auszuege.emplace_back(reinterpret_cast<const char*>(b->getBuffer()), qsizetype(b->getSize()));
        }
        return auszuege;
    } catch (const std::exception& e) {
        fehler = QStringLiteral("Die Seiten der Druckdatei können nicht herausgelöst werden: %1").arg(QString::fromUtf8(e.what()));
        return {};
    }
}

bool Bearbeiten(const QString& datei, const std::vector<TPdfLink>& links, const std::vector<TPdfZiel>& ziele,
                const QString& passwort, QString& fehler, const QString& autor)
{
    if (links.empty() && ziele.empty() && passwort.isEmpty() && autor.isEmpty())
        return true;
    const QFileInfo fi(datei);
    // Created in the target's own folder, so that the later rename stays within one file system.
    // Until auto-removal is switched off, each early return deletes it.
    QTemporaryFile tmp(fi.absoluteDir().filePath(QStringLiteral(".pdf-XXXXXX")));
    if (!tmp.open()) {
        fehler = QStringLiteral("Im Ordner von \"%1\" kann keine Datei angelegt werden.").arg(datei);
        return false;
    }
    tmp.close();
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(datei).constData());
        const std::vector<QPDFObjectHandle> seiten = pdf.getAllPages();
        // Page numbers count from 1; one outside the document gives null, and the place or link
        // asking for it is skipped without an error. The pointers lead into seiten, which must
        // therefore not change.
        auto seite = [&](int nr) -> const QPDFObjectHandle* {
            return (nr >= 1 && size_t(nr) <= seiten.size()) ? &seiten[size_t(nr - 1)] : nullptr;
        };
        if (!ziele.empty()) {
            std::map<std::string, QPDFObjectHandle> dests;
            QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
            for (const TPdfZiel& z : ziele) {
                const QPDFObjectHandle* s = seite(z.seite);
                if (!s)
                    continue;
                // The null entries leave the horizontal position and the zoom as the reader has
                // them. Heights count from the bottom, so y 100 on a page 842 high becomes 742. Of
                // two places with one name the later wins.
                names.replaceKey("/" + z.name.toStdString(),
                                 QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle> {
                                     *s, QPDFObjectHandle::newName("/XYZ"), QPDFObjectHandle::newNull(),
                                     QPDFObjectHandle::newReal(seitenHoehe(*s) - z.y, 2), QPDFObjectHandle::newNull()}));
            }
            pdf.getRoot().replaceKey("/Dests", pdf.makeIndirectObject(names));
        }
        for (const TPdfLink& l : links) {
            const QPDFObjectHandle* s = seite(l.seite);
            if (!s)
                continue;
            QPDFObjectHandle annot = QPDFObjectHandle::newDictionary();
            annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
            annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
            annot.replaceKey("/Rect", rechteck(*s, l.x, l.y, l.w, l.h));
            annot.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
            // A target "#kapitel" becomes the name /kapitel, which has to match a key of /Dests;
            // anything else is stored as the address of a URI action.
            if (l.ziel.startsWith(QLatin1Char('#'))) {
                annot.replaceKey("/Dest", QPDFObjectHandle::newName("/" + l.ziel.mid(1).toStdString()));
            } else {
                QPDFObjectHandle aktion = QPDFObjectHandle::newDictionary();
                aktion.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
                aktion.replaceKey("/URI", QPDFObjectHandle::newString(l.ziel.toStdString()));
                annot.replaceKey("/A", aktion);
            }
            QPDFObjectHandle seiteObj = *s;
            QPDFObjectHandle annots = seiteObj.getKey("/Annots");
            // Annotations already on the page are kept and extended. A new array can be attached
            // first and filled afterwards because both handles refer to the same object.
            if (!annots.isArray()) {
                annots = QPDFObjectHandle::newArray();
                seiteObj.replaceKey("/Annots", annots);
            }
            annots.appendItem(pdf.makeIndirectObject(annot));
        }
        if (!autor.isEmpty()) {
            QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
            if (!info.isDictionary()) {
                info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                pdf.getTrailer().replaceKey("/Info", info);
            }
            info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(autor.toStdString()));
        }
        // The writer keeps the name's pointer until it writes.
        const QByteArray ausgabe = QFile::encodeName(tmp.fileName());
        QPDFWriter w(pdf, ausgabe.constData());
        if (!passwort.isEmpty()) {
            const std::string p = passwort.toStdString();
            w.setR6EncryptionParameters(p.c_str(), p.c_str(), false, false, false, false, false, false,
                                        qpdf_r3p_none, true);
        }
        w.write();
    } catch (const std::exception& e) {
        fehler = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht bearbeitet werden: %2")
                     .arg(datei, QString::fromUtf8(e.what()));
        return false;
    }
    // QFile::rename does not overwrite, so a leftover ".alt" has to go first, and the original
    // must step aside before the new file can take its name.
    QFile::remove(datei + QStringLiteral(".alt"));
    if (!QFile::rename(datei, datei + QStringLiteral(".alt")) || !QFile::rename(tmp.fileName(), datei)) {
        // Puts the original back when the second rename failed; after a failure of the first it
        // still has its name.
        QFile::rename(datei + QStringLiteral(".alt"), datei);
        fehler = QStringLiteral("Die PDF-Datei \"%1\" konnte nicht ersetzt werden.").arg(datei);
        return false;
    }
    tmp.setAutoRemove(false);
    QFile::remove(datei + QStringLiteral(".alt"));
    return true;
}

} // namespace PdfNachbearbeitung
