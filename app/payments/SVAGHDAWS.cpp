// The SOAP client of the contractor-list query, over libcurl.

#include "app/payments/SVAGHDAWS.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"
#include "base/utils/IniFiles.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

#include <map>

#include <curl/curl.h>

namespace {

constexpr int batchGroesse = 49;

QString jaNein(bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

// libcurl calls this once per received piece, without a terminating zero. Any return value other
// than the piece's byte count makes it abort the transfer with a write error.
size_t sammeln(char* daten, size_t groesse, size_t anzahl, void* ziel)
{
    static_cast<QByteArray*>(ziel)->append(daten, qsizetype(groesse * anzahl));
    return groesse * anzahl;
}

} // namespace

// ---------------------------------------------------------------- items

bool TDienstgebernummernItem::MitNummer() const
{
    // The comparison is made on the trimmed text and is case-sensitive: " EPU " is no number,
    // "epu" would be one. Abfragen and AnfrageXml both rely on this result, so an item with "EPU"
    // and a VAT id is asked for by its VAT id.
    const QString n = FDienstgebernummer.trimmed();
    return !n.isEmpty() && n != QStringLiteral("KEINE") && n != QStringLiteral("EPU");
}

QString TDienstgebernummernItem::asText() const
{
    QStringList z;
    z << QStringLiteral("Eigene Dienstgebernummer: ") + (FParent ? FParent->FEigeneDienstgebernummer : QString())
      << QStringLiteral("Dienstgebernummer: ") + FDienstgebernummer << QStringLiteral("UIDNummer: ") + FUIDNummer
      << QStringLiteral("in HFU Liste: ") + jaNein(FhfuListeJN) << QStringLiteral("ist EPU: ") + jaNein(FhfuListeEPUJN)
      << QStringLiteral("Firmenname: ") + Fdienstgebername << QStringLiteral("Firmenanschrift: ") + FdienstgeberHauptanschrift
      << QStringLiteral("Hinweis: ") + Fhinweis;
    // Without an answer the text gets an error line, also when the number is empty. The two
    // placeholder words are exempt, because they are not sent as a number.
    if (!FInAntwort && FDienstgebernummer != QStringLiteral("KEINE") && FDienstgebernummer != QStringLiteral("EPU"))
        z << QStringLiteral("Unerwarteter Fehler beim Abfragen der HFU Liste!");
    return z.join(QStringLiteral("\r\n"));
}

QString TDienstgebernummernItem::asTextShort() const
{
    QStringList z;
    z << QStringLiteral("AG: ") + (FParent ? FParent->FEigeneDienstgebernummer : QString())
      << QStringLiteral("AB: ") + FDienstgebernummer << QStringLiteral("UID: ") + FUIDNummer
      << QStringLiteral("HFU: ") + jaNein(FhfuListeJN) << QStringLiteral("EPU: ") + jaNein(FhfuListeEPUJN)
      << QStringLiteral("FN: ") + Fdienstgebername.left(25) << QStringLiteral("FA: ") + FdienstgeberHauptanschrift.left(25)
      << QStringLiteral("HNT: ") + Fhinweis << QStringLiteral("FB: ") + Ffirmenbuchnummer;
    if (!FInAntwort && FDienstgebernummer != QStringLiteral("KEINE") && FDienstgebernummer != QStringLiteral("EPU"))
        z << QStringLiteral("ERR!");
    return z.join(QStringLiteral("\r\n"));
}

// ---------------------------------------------------------------- list

TDienstgebernummernItem* TDienstgebernummernListe::neu(int32_t RefID)
{
    // Each item has its own heap allocation, so pointers handed out earlier stay valid when the
    // vector grows. Callers keep such pointers while further items are added.
    fItems.push_back(std::make_unique<TDienstgebernummernItem>(FParent));
    fItems.back()->FRefID = RefID;
    return fItems.back().get();
}

TDienstgebernummernItem* TDienstgebernummernListe::AddDG(const QString& Dienstgebernummer, int32_t RefID)
{
    TDienstgebernummernItem* i = neu(RefID);
    i->FDienstgebernummer = Dienstgebernummer;
    return i;
}

TDienstgebernummernItem* TDienstgebernummernListe::AddUIDNummer(const QString& UIDNummer, int32_t RefID)
{
    TDienstgebernummernItem* i = neu(RefID);
    i->FUIDNummer = UIDNummer;
    return i;
}

TDienstgebernummernItem* TDienstgebernummernListe::GetItemsByNummer(const QString& Dienstgebernummer) const
{
    // Exact comparison in order of insertion; with equal numbers the first item is returned.
    for (const auto& i : fItems)
        if (i->FDienstgebernummer == Dienstgebernummer)
            return i.get();
    return nullptr;
}

TDienstgebernummernItem* TDienstgebernummernListe::GetItemsByUIDNummer(const QString& UIDNummer) const
{
    for (const auto& i : fItems)
        if (i->FUIDNummer == UIDNummer)
            return i.get();
    return nullptr;
}

// ---------------------------------------------------------------- client

TSVAGHDAWS::TSVAGHDAWS() : FDienstgebernummern(this)
{
    // A missing entry yields an empty string here without an error. An empty address is noticed
    // only in senden, which then raises.
    const TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
    FAdresse = ini.ReadString(QStringLiteral("HFU"), QStringLiteral("Adresse"), QString());
    FNamespace = ini.ReadString(QStringLiteral("HFU"), QStringLiteral("Namespace"), QString());
}

TSVAGHDAWS::~TSVAGHDAWS() = default;

// Builds the envelope with the asking company first and then one auftragnehmerRQ per item. Only
// the envelope parts and dienstgeberAbfragen are written with a namespace; the fields inside carry
// plain names.
QByteArray TSVAGHDAWS::AnfrageXml(const std::vector<TDienstgebernummernItem*>& batch) const
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    const QString soap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
    w.writeStartDocument();
    // Namespaces written before a start element are declared on the next one, here the Envelope,
    // which makes the prefixes available to everything inside it.
    w.writeNamespace(soap, QStringLiteral("soapenv"));
    if (!FNamespace.isEmpty())
        w.writeNamespace(FNamespace, QStringLiteral("ns"));
    w.writeStartElement(soap, QStringLiteral("Envelope"));
    w.writeEmptyElement(soap, QStringLiteral("Header"));
    w.writeStartElement(soap, QStringLiteral("Body"));
    w.writeStartElement(FNamespace, QStringLiteral("dienstgeberAbfragen"));
    // The own employer number takes precedence over the own VAT id. Both elements are written in
    // either case, but at most one has content: with a number set, uidAuftraggeber stays empty
    // even if FEigeneUIDNummer is filled.
    const bool mitDG = !FEigeneDienstgebernummer.trimmed().isEmpty();
    w.writeTextElement(QStringLiteral("dgnrAuftraggeber"), mitDG ? FEigeneDienstgebernummer.trimmed() : QString());
    w.writeTextElement(QStringLiteral("vsnrAuftraggeber"), QString());
    w.writeTextElement(QStringLiteral("uidAuftraggeber"), mitDG ? QString() : FEigeneUIDNummer.trimmed());
    w.writeTextElement(QStringLiteral("stichtag"), QDate::currentDate().toString(Qt::ISODate));
    for (const TDienstgebernummernItem* i : batch) {
        w.writeStartElement(QStringLiteral("auftragnehmerRQ"));
        // Exactly one identifier per contractor. Abfragen picks only items with a usable number or
        // a non-empty VAT id, so the second branch has something to send.
        if (i->MitNummer())
            w.writeTextElement(QStringLiteral("dgnrAuftragnehmer"), i->FDienstgebernummer.trimmed());
        else
            w.writeTextElement(QStringLiteral("uidAuftragnehmer"), i->FUIDNummer.trimmed());
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

// Reads the answer with a stack of open elements. When an element closes, its trimmed text is
// stored in its parent under its local name, so namespace prefixes do not matter. An
// auftragnehmerRS that closes with contractor fields is matched to an item at once, which means
// that answers read before a later error stay in the items.
void TSVAGHDAWS::AntwortLesen(const QByteArray& xml)
{
    // Per open element the texts of its children by local name; an element "auftragnehmerRS"
    // with contractor fields is one answer (the array around them may carry the same name).
    struct Ebene {
        QString name, text;
        std::map<QString, QString> kinder;
    };
    std::vector<Ebene> stapel;
    auto uebernehmen = [&](std::map<QString, QString>& werte) {
        const QString dgnr = werte[QStringLiteral("dgnrAuftragnehmer")];
        const QString uid = werte[QStringLiteral("uid")];
        // The employer number is tried first; the VAT id serves when the number is empty or
        // matches no item. An answer that fits neither is ignored.
        TDienstgebernummernItem* i = dgnr.isEmpty() ? nullptr : FDienstgebernummern.GetItemsByNummer(dgnr);
        if (!i && !uid.isEmpty())
            i = FDienstgebernummern.GetItemsByUIDNummer(uid);
        if (!i)
            return;
        i->FInAntwort = true;
        // The map's operator[] supplies an empty string for an element missing from the answer, so
        // a missing flag reads as false and only "J" as true.
        i->FhfuListeJN = werte[QStringLiteral("hfuListeDgJN")] == QStringLiteral("J");
        i->FhfuListeEPUJN = werte[QStringLiteral("hfuListeEpuJN")] == QStringLiteral("J");
        i->Ffirmenbuchnummer = werte[QStringLiteral("firmenbuchnummer")];
        i->Fdienstgebername = werte[QStringLiteral("auftragnehmerName")];
        i->FdienstgeberHauptanschrift = werte[QStringLiteral("auftragnehmerHauptanschrift")];
        i->FUIDNummer = uid;
        i->FDienstgebernummer = dgnr;
        i->Fhinweis = werte[QStringLiteral("hinweis")];
    };
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // A fault element at any depth ends the reading, before it reaches the stack.
            if (r.name() == QStringLiteral("Fault"))
                throw Exception(QStringLiteral("SOAP-Fehler der HFU-Abfrage"));
            stapel.push_back({r.name().toString(), QString(), {}});
        } else if (r.isCharacters() && !stapel.empty()) {
            // The reader may deliver the text of one element in several pieces, so it is appended.
            stapel.back().text += r.text();
        } else if (r.isEndElement() && !stapel.empty()) {
            Ebene e = std::move(stapel.back());
            stapel.pop_back();
            // Example: an outer auftragnehmerRS holds an inner one with dgnrAuftragnehmer 123. The
            // inner one closes with that key in kinder and is taken over. The outer one then has
            // only the child name auftragnehmerRS, matches neither key and is passed over.
            if (e.name == QStringLiteral("auftragnehmerRS")
                && (e.kinder.count(QStringLiteral("dgnrAuftragnehmer")) || e.kinder.count(QStringLiteral("uid"))))
                uebernehmen(e.kinder);
            if (!stapel.empty())
                stapel.back().kinder[e.name] = e.text.trimmed();
        }
    }
    // The loop also ends on malformed XML, because atEnd() is true after an error; only this check
    // tells it from a complete document.
    if (r.hasError())
        throw Exception(QStringLiteral("Antwort der HFU-Abfrage nicht lesbar: ") + r.errorString());
}

QByteArray TSVAGHDAWS::senden(const QByteArray& anfrage) const
{
    if (FAdresse.trimmed().isEmpty())
        throw Exception(QStringLiteral("Keine Adresse der HFU-Abfrage in den Einstellungen"));
    // The static runs libcurl's global setup once per process and keeps the result. If it fails,
    // each later call ends in the exception below.
    static const bool bereit = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* h = bereit ? curl_easy_init() : nullptr;
    if (!h)
        throw Exception(QStringLiteral("HTTP-Client konnte nicht erzeugt werden"));
    QByteArray antwort;
    const QByteArray url = FAdresse.trimmed().toUtf8();
    curl_slist* kopf = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    kopf = curl_slist_append(kopf, "SOAPAction: \"\"");
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The 15 seconds for connecting count within the 120 seconds allowed for the whole request.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, kopf);
    // Setting this makes the request a POST. libcurl keeps only the pointer, so anfrage has to
    // outlive curl_easy_perform; the explicit size spares it from searching for a terminating
    // zero.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, anfrage.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(anfrage.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &sammeln);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &antwort);
    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    // The status has to be fetched before the handle is released. Header list and handle are freed
    // ahead of the checks below, so that their exceptions leak neither.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(kopf);
    curl_easy_cleanup(h);
    if (rc != CURLE_OK)
        throw Exception(QString::fromUtf8(curl_easy_strerror(rc)));
    // A SOAP fault comes with status 500 and is read as such.
    if (status != 200 && status != 500)
        throw Exception(QStringLiteral("HTTP-Status %1").arg(status));
    return antwort;
}

// Asks for the items batch by batch, with FChecked as the progress mark. Resetting it to 0 lets a
// repeated call ask for the items again. Items with neither a usable number nor a VAT id are never
// chosen and stay without answer.
void TSVAGHDAWS::Abfragen()
{
    for (int32_t n = 0; n < FDienstgebernummern.Count(); ++n) {
        TDienstgebernummernItem* i = FDienstgebernummern.Items(n);
        i->FInAntwort = i->FhfuListeJN = false;
        i->Ffirmenbuchnummer.clear();
        i->Fdienstgebername.clear();
        i->FdienstgeberHauptanschrift.clear();
        i->FChecked = 0;
    }
    // Each pass scans from the start and takes up to 49 items still at 0. With 100 eligible items
    // the batches have 49, 49 and 2 items; the fourth is empty and ends the loop.
    for (;;) {
        std::vector<TDienstgebernummernItem*> batch;
        for (int32_t n = 0; n < FDienstgebernummern.Count() && int(batch.size()) < batchGroesse; ++n) {
            TDienstgebernummernItem* i = FDienstgebernummern.Items(n);
            if (i->FChecked == 0 && (i->MitNummer() || !i->FUIDNummer.trimmed().isEmpty())) {
                i->FChecked = 1;
                batch.push_back(i);
            }
        }
        if (batch.empty())
            break;
        // Marked before sending, so a failed batch is not chosen again and the loop comes to an
        // end.
        for (TDienstgebernummernItem* i : batch)
            i->FChecked = 2;
        // Without any identifier of the own company nothing is sent. The passes continue only
        // until all eligible items are marked.
        if (FEigeneDienstgebernummer.trimmed().isEmpty() && FEigeneUIDNummer.trimmed().isEmpty())
            continue;
        // The exception is caught per batch, so later batches are still tried. If the service
        // cannot be reached, 100 eligible items lead to three messages, one for each batch.
        try {
            AntwortLesen(senden(AnfrageXml(batch)));
        } catch (const Exception& e) {
            TFormBase::VtlMessageBox(QStringLiteral("Die Abfrage der HFU Liste ist aufgrund eines (allgemeinen) technischen Problems nicht möglich:\r\n")
                                         + e.Message() + QStringLiteral("\r\nEs ist trotzdem möglich die SVAGHDA Zahlungs zu erstellen!"),
                                     QStringLiteral("Fehler"), MB_OK);
        }
    }
}

namespace {

// Runs a complete query for a single contractor with a client of its own. The client owns the
// item, so the result is returned as text and not as a pointer; if no item matches wert after the
// query, the text is empty.
QString pruefen(const QString& eigeneUID, const QString& eigeneDGNr, bool perNummer, const QString& wert)
{
    TSVAGHDAWS client;
    client.FEigeneUIDNummer = eigeneUID;
    client.FEigeneDienstgebernummer = eigeneDGNr;
    if (perNummer)
        client.Dienstgebernummern().AddDG(wert, 0);
    else
        client.Dienstgebernummern().AddUIDNummer(wert, 0);
    client.Abfragen();
    TDienstgebernummernItem* i = perNummer ? client.Dienstgebernummern().GetItemsByNummer(wert)
                                           : client.Dienstgebernummern().GetItemsByUIDNummer(wert);
    return i ? i->asText() : QString();
}

} // namespace

// A failed query does not raise here: Abfragen shows its message, the item stays without answer
// and the returned text ends with the error line.
QString DienstgeberPruefenPerNummer(const QString& eigeneUID, const QString& eigeneDGNr, const QString& dienstgebernummer)
{
    return pruefen(eigeneUID, eigeneDGNr, true, dienstgebernummer);
}

// The item has no employer number, so the request identifies the contractor by uidAuftragnehmer.
QString DienstgeberPruefenPerUID(const QString& eigeneUID, const QString& eigeneDGNr, const QString& uidNummer)
{
    return pruefen(eigeneUID, eigeneDGNr, false, uidNummer);
}
