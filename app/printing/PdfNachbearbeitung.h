#pragma once
// The finishing of a written PDF through qpdf: clickable link areas (URI links, or jumps to a
// named place inside the document) and the password protection (AES-256, the same password to
// open and to change, nothing permitted beyond reading). The file is replaced whole or left as
// it was.

#include <QtCore/QString>

#include <QtCore/QByteArray>

#include <utility>
#include <vector>

struct TPdfLink {
    int seite = 1;                // 1-based
    double x = 0, y = 0, w = 0, h = 0; // in points, from the page's top-left corner
    QString ziel;                 // an address, or "#name" for a named place of the document
};

struct TPdfZiel {
    QString name;
    int seite = 1;
    double y = 0; // points from the page's top
};

namespace PdfNachbearbeitung {

int SeitenAnzahl(const QString& datei, QString& fehler);
// For each run its ranges' pages (first and last page, 1-based, in their order) as a PDF of its
// own, one per run; empty with a reason when the file cannot be read or lacks a page.
std::vector<QByteArray> Seitenauszuege(const QByteArray& pdf, const std::vector<std::vector<std::pair<int, int>>>& laeufe,
                                       QString& fehler);
// Adds the links and places, names the author in the document information and, with a password,
// encrypts; false with a reason.
bool Bearbeiten(const QString& datei, const std::vector<TPdfLink>& links, const std::vector<TPdfZiel>& ziele,
                const QString& passwort, QString& fehler, const QString& autor = QString());

} // namespace PdfNachbearbeitung
