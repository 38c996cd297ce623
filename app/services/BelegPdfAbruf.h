#pragma once
// A voucher's PDF fetched by its barcode from the document-archive server named in the client's
// settings (archive host and archive name), for the exports that hand the documents on with the
// bookings.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <memory>

class THttpClientCurl;

QK_DECLARE_EXCEPTION(EBelegPdfAbruf, Exception);

class TBelegPdfAbruf {
public:
    // The host and archive of the open client; no host set raises.
    TBelegPdfAbruf();
    TBelegPdfAbruf(const QString& host, const QString& archiv);
    ~TBelegPdfAbruf();
    TBelegPdfAbruf(const TBelegPdfAbruf&) = delete;
    TBelegPdfAbruf& operator=(const TBelegPdfAbruf&) = delete;

    // The document's PDF written to ziel unless ziel exists already (false then). The answer
    // goes beside it first and takes its place only when it is a PDF, so a failed download
    // leaves nothing that a later export would take for the document.
    bool Holen(const QString& barcode, const QString& ziel);

    // The request of one barcode; archive and barcode are sent encoded, so neither can add
    // parameters of its own.
    QString Url(const QString& barcode) const;
    // The file name of a barcode's PDF ("<barcode>.pdf"), with the characters that would lead
    // out of the folder or are not allowed in a file name replaced by "_".
    static QString DateiName(const QString& barcode);
    // The same name without its extension, for other files named after a code.
    static QString Dateiteil(const QString& code);

private:
    QString fHost, fArchiv;
    std::unique_ptr<THttpClientCurl> fHttp;
};
