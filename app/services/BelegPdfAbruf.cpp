/*
 * Downloads a voucher's PDF over HTTP into a file named by the caller. Holen builds the request
 * with Url, writes the answer to a ".part" file, checks the status and the first bytes and only
 * then renames it; each failure on the way removes the part file and is raised as EBelegPdfAbruf.
 * The static name functions turn a barcode into a usable file name and need no server settings.
 */
#include "app/services/BelegPdfAbruf.h"

#include "app/services/FHttpFileDownloadClient.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

TBelegPdfAbruf::TBelegPdfAbruf()
{
    if (MandantDivEinstellung2) {
        fHost = MandantDivEinstellung2->LBelegarchivHost().trimmed();
        fArchiv = MandantDivEinstellung2->LBelegarchivArchivistaArchiv().trimmed();
    }
    if (fHost.isEmpty())
        throw EBelegPdfAbruf(QStringLiteral("In den Systemeinstellungen ist kein Server des Belegarchivs eingetragen."));
}

// Unlike the default constructor, this one accepts an empty host without raising.
TBelegPdfAbruf::TBelegPdfAbruf(const QString& host, const QString& archiv) : fHost(host.trimmed()), fArchiv(archiv.trimmed()) { }

// Defined here, where THttpClientCurl is a complete type, because the unique_ptr has to delete it.
TBelegPdfAbruf::~TBelegPdfAbruf() = default;

QString TBelegPdfAbruf::Url(const QString& barcode) const
{
    QString host = fHost;
    // Trailing slashes go first, so a host entered with one or more of them still gets exactly one
    // before the script name.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + QStringLiteral("/BelegPDF.pl?archiv=") + QString::fromLatin1(QUrl::toPercentEncoding(fArchiv))
           + QStringLiteral("&barcode=") + QString::fromLatin1(QUrl::toPercentEncoding(barcode)) + QStringLiteral("&description_for_vozi=");
}

QString TBelegPdfAbruf::DateiName(const QString& barcode) { return Dateiteil(barcode) + QStringLiteral(".pdf"); }

QString TBelegPdfAbruf::Dateiteil(const QString& code)
{
    QString r;
    // Works character by character and keeps the length: AB/1:2 becomes AB_1_2.
    for (const QChar c : code)
        r += (c < u' ' || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
                 ? QChar(u'_')
                 : c;
    // "." and ".." would name the folder itself or the one above it
    if (r == QLatin1String(".") || r == QLatin1String(".."))
        r.fill(u'_');
    return r;
}

bool TBelegPdfAbruf::Holen(const QString& barcode, const QString& ziel)
{
    if (QFileInfo::exists(ziel))
        return false;
    // The client is created with the first download and kept for the following ones of this
    // object.
    if (!fHttp)
        fHttp = std::make_unique<THttpClientCurl>("Mozilla/3.0 (compatible; Indy Library; " + VeltaraConst::ProductPrefix().toUtf8() + ")");
    const QString teil = ziel + QStringLiteral(".part");
    QFile f(teil);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EBelegPdfAbruf(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(teil, f.errorString()));
    // The file is closed before it is removed, since some platforms refuse to delete an open file.
    const auto weg = [&] {
        f.close();
        QFile::remove(teil);
    };
    THttpClientAntwort a;
    try {
        a = fHttp->Get(Url(barcode), &f);
    } catch (const std::exception& e) {
        weg();
        throw EBelegPdfAbruf(QStringLiteral("Der Beleg %1 konnte nicht vom Belegarchiv geladen werden: %2").arg(barcode, QString::fromUtf8(e.what())));
    }
    if (a.Status != 200) {
        weg();
        throw EBelegPdfAbruf(QStringLiteral("Der Beleg %1 konnte nicht vom Belegarchiv geladen werden: HTTP %2").arg(barcode).arg(a.Status));
    }
    f.close();
    // An archive that does not know the barcode may still answer 200 with a page of text.
    QFile pruefen(teil);
    QByteArray kopf;
    if (pruefen.open(QIODevice::ReadOnly))
        kopf = pruefen.read(5);
    pruefen.close();
    // A part file that cannot be opened or holds fewer than five bytes fails this comparison too
    // and is rejected.
    if (kopf != "%PDF-") {
        QFile::remove(teil);
        throw EBelegPdfAbruf(QStringLiteral("Der Beleg %1 konnte nicht vom Belegarchiv geladen werden: die Antwort ist kein PDF.").arg(barcode));
    }
    // QFile::rename does not overwrite: if ziel has appeared since the check at the top, the call
    // fails and that file stays as it is.
    if (!QFile::rename(teil, ziel)) {
        QFile::remove(teil);
        throw EBelegPdfAbruf(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(ziel));
    }
    return true;
}
