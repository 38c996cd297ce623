/*
 * Finds printers, reads their trays and duplex default, and sends PDF files to them through CUPS.
 * A TCupsZiel holds the connection for one query or one print; tray names asked for by number or
 * name pass through a cache kept for the whole process, as is the replaceable source of printer
 * names. Drucken checks the page list and the file before it contacts the printer, then sends one
 * job, or several when first pages come from a tray of their own.
 */
#include "app/printing/Printerinfo.h"

#include "app/printing/ListenDaten.h"
#include "app/printing/PdfNachbearbeitung.h"

#include "datamodel/core/DFibuKl.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace {

bool istAdresse(const QString& name)
{
    return name.startsWith(QLatin1String("ipp://"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("ipps://"), Qt::CaseInsensitive);
}

// One destination with its connection and its supported values, freed together.
class TCupsZiel {
public:
    // Each pointer is checked because Oeffnen can stop halfway. Pass the object by reference: a
    // copy would free the same three again.
    ~TCupsZiel()
    {
        if (info)
            cupsFreeDestInfo(info);
        if (http)
            httpClose(http);
        if (dest)
            cupsFreeDests(1, dest);
    }
    // Works in three steps, destination, connection, printer details, each needing the one before.
    // Call it once per object, since a second call would overwrite the pointers without freeing
    // them. The waiting time applies to the connecting.
    bool Oeffnen(const QString& name, QString& fehler, int wartezeitMs = 30000)
    {
        const QByteArray n = name.toUtf8();
        dest = istAdresse(name) ? cupsGetDestWithURI(nullptr, n.constData())
                                : cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.constData(), nullptr);
        if (!dest) {
            fehler = QStringLiteral("Der Drucker \"%1\" ist nicht bekannt.").arg(name);
            return false;
        }
        char resource[1024];
        // An address is the printer itself: talk to it, not to a scheduler.
        http = cupsConnectDest(dest, istAdresse(name) ? CUPS_DEST_FLAGS_DEVICE : CUPS_DEST_FLAGS_NONE, wartezeitMs, nullptr, resource, sizeof resource, nullptr,
                               nullptr);
        if (!http) {
            fehler = QStringLiteral("Der Drucker \"%1\" ist nicht erreichbar: %2")
                         .arg(name, QString::fromUtf8(cupsLastErrorString()));
            return false;
        }
        info = cupsCopyDestInfo(http, dest);
        if (!info) {
            fehler = QStringLiteral("Der Drucker \"%1\" gibt keine Auskunft: %2")
                         .arg(name, QString::fromUtf8(cupsLastErrorString()));
            return false;
        }
        return true;
    }
    // Needs a successful Oeffnen. An option the printer does not report gives an empty list, and
    // values that are not strings are left out.
    QStringList Unterstuetzt(const char* option) const
    {
        QStringList werte;
        ipp_attribute_t* a = cupsFindDestSupported(http, dest, info, option);
        for (int i = 0; a && i < ippGetCount(a); ++i)
            if (const char* s = ippGetString(a, i, nullptr))
                werte << QString::fromUtf8(s);
        return werte;
    }

    cups_dest_t* dest = nullptr;
    http_t* http = nullptr;
    cups_dinfo_t* info = nullptr;
};

// Owns the option array that CUPS allocates. cupsAddOption may move the array and returns the new
// count, so both members must be updated together; a copy of the object would free the array
// twice.
class TOptionen {
public:
    ~TOptionen() { cupsFreeOptions(anzahl, optionen); }
    void Add(const char* name, const QString& wert) { anzahl = cupsAddOption(name, wert.toUtf8().constData(), anzahl, &optionen); }
    int anzahl = 0;
    cups_option_t* optionen = nullptr;
};

// The ranges 1 to 1 and 3 to 5 become "1,3-5", the form page-ranges expects.
QString bereicheText(const std::vector<Printerinfo::TSeitenbereich>& b)
{
    QStringList teile;
    for (const auto& r : b)
        teile << (r.von == r.bis ? QString::number(r.von) : QStringLiteral("%1-%2").arg(r.von).arg(r.bis));
    return teile.join(QLatin1Char(','));
}

// Sends one PDF as one job: create it, start its document, write the bytes, finish. Empty seiten
// print the whole of pdf, and an empty schacht leaves the choice of paper to the printer. The
// job's number is handed out only after the printer has accepted the document.
bool einJob(TCupsZiel& ziel, const TDruckerEinrichtung& d, const Printerinfo::TCupsAuftrag& a, const QString& schacht,
            const std::vector<Printerinfo::TSeitenbereich>& seiten, const QByteArray& pdf, QString& fehler,
            std::vector<int>* jobIds)
{
    TOptionen o;
    o.Add(CUPS_COPIES, QString::number(std::max(1, d.Exemplare)));
    if (d.Exemplare > 1)
        o.Add("multiple-document-handling", d.Sortiert ? QStringLiteral("separate-documents-collated-copies")
                                                       : QStringLiteral("separate-documents-uncollated-copies"));
    o.Add(CUPS_SIDES, d.Duplex == TDruckerEinrichtung::dpLangeKante  ? QStringLiteral(CUPS_SIDES_TWO_SIDED_PORTRAIT)
                      : d.Duplex == TDruckerEinrichtung::dpKurzeKante ? QStringLiteral(CUPS_SIDES_TWO_SIDED_LANDSCAPE)
                                                                     : QStringLiteral(CUPS_SIDES_ONE_SIDED));
    if (!seiten.empty())
        o.Add("page-ranges", bereicheText(seiten));
    if (!schacht.isEmpty()) {
        // Bin names come from the printer's own list; anything else could inject collection syntax.
        static const QRegularExpression sauber(QStringLiteral("^[A-Za-z0-9._-]+$"));
        if (!sauber.match(schacht).hasMatch()) {
            fehler = QStringLiteral("Der Papierschacht \"%1\" ist ungültig.").arg(schacht);
            return false;
        }
        o.Add("media-col", QStringLiteral("{media-source=%1}").arg(schacht));
    }
    if (!a.faxnummer.isEmpty())
        o.Add("phone", a.faxnummer);

    int jobId = 0;
    const QByteArray titel = a.titel.toUtf8();
    ipp_status_t st = cupsCreateDestJob(ziel.http, ziel.dest, ziel.info, &jobId, titel.constData(), o.anzahl,
                                        o.optionen);
    // The status values up to this one are successes, including those where the printer ignored,
    // replaced or found conflicts between options; such a job goes on.
    if (st > IPP_STATUS_OK_CONFLICTING || jobId <= 0) {
        fehler = QStringLiteral("Der Druckauftrag wurde vom Drucker \"%1\" abgelehnt: %2")
                     .arg(d.Name, QString::fromUtf8(cupsLastErrorString()));
        return false;
    }
    if (cupsStartDestDocument(ziel.http, ziel.dest, ziel.info, jobId, titel.constData(), CUPS_FORMAT_PDF, 0, nullptr,
                              1)
        != HTTP_STATUS_CONTINUE) {
        fehler = QStringLiteral("Das Dokument konnte nicht an den Drucker \"%1\" gesendet werden: %2")
                     .arg(d.Name, QString::fromUtf8(cupsLastErrorString()));
        // The job exists already but has no document, so it is withdrawn rather than left waiting
        // in the queue.
        cupsCancelDestJob(ziel.http, ziel.dest, jobId);
        return false;
    }
    bool ok = true;
    // Sends blocks of at most 65536 bytes: 150000 bytes go as 65536, 65536 and 18928. A failed
    // block ends the loop.
    for (qsizetype pos = 0; ok && pos < pdf.size(); pos += 65536) {
        const qsizetype n = std::min<qsizetype>(65536, pdf.size() - pos);
        ok = cupsWriteRequestData(ziel.http, pdf.constData() + pos, size_t(n)) == HTTP_STATUS_CONTINUE;
    }
    // Called after a failed block as well, to close the request; ok still makes the result an
    // error.
    st = cupsFinishDestDocument(ziel.http, ziel.dest, ziel.info);
    if (!ok || st > IPP_STATUS_OK_CONFLICTING) {
        fehler = QStringLiteral("Das Dokument konnte nicht an den Drucker \"%1\" gesendet werden: %2")
                     .arg(d.Name, QString::fromUtf8(cupsLastErrorString()));
        return false;
    }
    if (jobIds)
        jobIds->push_back(jobId);
    return true;
}

} // namespace

namespace Printerinfo {

namespace {
// Being local, the function object is built at first use, whatever the order in which other
// globals are initialised.
std::function<QStringList()>& druckerliste()
{
    static std::function<QStringList()> liste;
    return liste;
}
} // namespace

// An empty function brings back the query to CUPS. The supplier also decides what GetPrinterExists
// finds, while DefaultPrinter goes on asking CUPS.
void SetDruckerliste(std::function<QStringList()> liste) { druckerliste() = std::move(liste); }

// Compares without regard to case or surrounding blanks. An address counts as existing without
// being contacted.
bool GetPrinterExists(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return false;
    // The system's default printer is there wherever the program runs.
    if (istAdresse(n) || n.compare(kStandarddrucker, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString& d : GetPrinterNames())
        if (d.compare(n, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The default printer comes first when CUPS marks one; a supplier's list is returned in its own
// order.
QStringList GetPrinterNames()
{
    if (druckerliste())
        return druckerliste()();
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList namen;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].is_default)
            namen.prepend(name);
        else
            namen << name;
    }
    cupsFreeDests(n, dests);
    return namen;
}

QString DefaultPrinter()
{
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString def;
    for (int i = 0; i < count; ++i)
        if (dests[i].is_default)
            def = QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return def;
}

// False for fax queues, for queues that write files and for names CUPS does not know; an address
// counts as a device without a query.
bool IsPhysicalPrinter(const QString& name)
{
    // The default printer is whichever the system names at print time: no trays to offer.
    if (name.trimmed().isEmpty() || name.trimmed().compare(kStandarddrucker, Qt::CaseInsensitive) == 0)
        return false;
    if (istAdresse(name))
        return true;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
    if (!dest)
        return false;
    const char* typ = cupsGetOption("printer-type", dest->num_options, dest->options);
    const unsigned bits = typ ? unsigned(strtoul(typ, nullptr, 10)) : 0;
    const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    // uri points into dest, so it has to be evaluated before dest is freed.
    const bool datei = uri && (QByteArray(uri).startsWith("cups-pdf:") || QByteArray(uri).startsWith("file:"));
    cupsFreeDests(1, dest);
    return !(bits & CUPS_PRINTER_FAX) && !datei;
}

// Asks the printer on each call, past the cache and with the long waiting time, and reports why it
// failed; schaechteVon hides a failure behind an empty list.
bool Schaechte(const QString& drucker, QStringList& schaechte, QString& fehler)
{
    TCupsZiel ziel;
    if (!ziel.Oeffnen(drucker, fehler))
        return false;
    schaechte = ziel.Unterstuetzt("media-source");
    return true;
}

namespace {

// Records read tray names on every form load; a printer is asked once a minute at most, and for
// five seconds, so that an unreachable one does not stall each form.
const QStringList& schaechteVon(const QString& drucker)
{
    struct TEintrag {
        QStringList schaechte;
        QElapsedTimer alter;
    };
    // Callers get a reference into this table, which a later insertion may invalidate: use it
    // before asking for another printer.
    static QHash<QString, TEintrag> cache;
    TEintrag& e = cache[drucker];
    // A new entry has no valid timer yet and is therefore filled at once. A failed query is stored
    // as an empty list, so it too is not repeated for a minute.
    if (!e.alter.isValid() || e.alter.elapsed() > 60000) {
        QString fehler;
        TCupsZiel ziel;
        e.schaechte = !drucker.trimmed().isEmpty() && ziel.Oeffnen(drucker, fehler, 5000)
            ? ziel.Unterstuetzt("media-source") : QStringList();
        // Started after the query, so that the time spent waiting does not shorten the entry's
        // minute.
        e.alter.start();
    }
    return e.schaechte;
}

// Lets the data model reach the tray functions through its own interface. The qualified names are
// needed: unqualified, each method would call itself.
class TCupsSchaechte : public IPrinterTrays {
public:
    QString GetBinName(const QString& printer, int binNo) override { return Printerinfo::GetBinName(printer, binNo); }
    int GetBinNo(const QString& printer, const QString& binName) override { return Printerinfo::GetBinNo(printer, binName); }
};

TCupsSchaechte cupsSchaechte;

} // namespace

// A tray's number is its place in the printer's list, counted from 1: with "tray-1" and "tray-2",
// "TRAY-2" gives 2. An empty or unknown name and a printer without an answer give -1.
int GetBinNo(const QString& drucker, const QString& schacht)
{
    const QString name = schacht.trimmed();
    if (name.isEmpty())
        return -1;
    const QStringList& liste = schaechteVon(drucker);
    for (qsizetype i = 0; i < liste.size(); ++i)
        if (liste[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return -1;
}

// The reverse of GetBinNo; its -1, like a number past the end of the list, gives an empty name.
QString GetBinName(const QString& drucker, int nummer)
{
    if (nummer < 1)
        return QString();
    const QStringList& liste = schaechteVon(drucker);
    return nummer <= liste.size() ? liste[nummer - 1] : QString();
}

std::vector<TSchacht> GetBinNames(const QString& drucker)
{
    std::vector<TSchacht> schaechte;
    if (drucker.trimmed().isEmpty())
        return schaechte;
    const QStringList& liste = schaechteVon(drucker);
    for (qsizetype i = 0; i < liste.size(); ++i)
        schaechte.push_back({liste[i], int(i) + 1});
    return schaechte;
}

void SchachtAbfrageInstallieren() { DFibuKl::SetPrinterTrays(&cupsSchaechte); }

// Withdraws the supplier only while it is the one installed here; another one set since then
// stays.
void SchachtAbfrageEntfernen()
{
    if (DFibuKl::PrinterTrays() == &cupsSchaechte)
        DFibuKl::SetPrinterTrays(nullptr);
}

// duplex is written only on success, so the caller's value survives a failure. Values other than
// the two two-sided ones count as one-sided.
bool StandardDuplex(const QString& drucker, uint8_t& duplex, QString& fehler)
{
    TCupsZiel ziel;
    // Asked while a form loads: a printer that does not answer soon keeps the form's setting.
    if (!ziel.Oeffnen(drucker, fehler, 5000))
        return false;
    ipp_attribute_t* a = cupsFindDestDefault(ziel.http, ziel.dest, ziel.info, CUPS_SIDES);
    const char* s = a ? ippGetString(a, 0, nullptr) : nullptr;
    if (!s) {
        fehler = QStringLiteral("Der Drucker \"%1\" nennt keine Standardeinstellung für den beidseitigen Druck.").arg(drucker);
        return false;
    }
    const QByteArray w(s);
    duplex = w == CUPS_SIDES_TWO_SIDED_PORTRAIT    ? TDruckerEinrichtung::dpLangeKante
           : w == CUPS_SIDES_TWO_SIDED_LANDSCAPE ? TDruckerEinrichtung::dpKurzeKante
                                                 : TDruckerEinrichtung::dpNone;
    return true;
}

// "5-7; 1,2-3" gives 1-3 and 5-7: sorted, with touching ranges joined, so the order typed is not
// kept. Empty text succeeds with no ranges, which Drucken takes as the whole document. Use
// bereiche only after true; a failure can leave part of the list in it.
bool SeitenlisteLesen(const QString& text, std::vector<TSeitenbereich>& bereiche)
{
    bereiche.clear();
    // Six digits at most keep each number within an int.
    static const QRegularExpression teil(QStringLiteral("^\\s*(\\d{1,6})\\s*(?:-\\s*(\\d{1,6})\\s*)?$"));
    const QStringList teile = text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts);
    for (const QString& t : teile) {
        if (t.trimmed().isEmpty())
            continue;
        const auto m = teil.match(t);
        if (!m.hasMatch())
            return false;
        TSeitenbereich b;
        b.von = m.captured(1).toInt();
        b.bis = m.captured(2).isEmpty() ? b.von : m.captured(2).toInt();
        if (b.von < 1 || b.bis < b.von)
            return false;
        bereiche.push_back(b);
    }
    std::sort(bereiche.begin(), bereiche.end(), [](auto& x, auto& y) { return x.von < y.von; });
    std::vector<TSeitenbereich> zusammen;
    for (const auto& b : bereiche) {
        // Comparing with the last range is enough because the list is sorted. The + 1 joins
        // neighbours such as 1-1 and 2-3, and the maximum keeps 2-9 whole when 3-4 follows.
        if (!zusammen.empty() && b.von <= zusammen.back().bis + 1)
            zusammen.back().bis = std::max(zusammen.back().bis, b.bis);
        else
            zusammen.push_back(b);
    }
    bereiche = std::move(zusammen);
    return true;
}

bool Drucken(const TDruckerEinrichtung& drucker, const TCupsAuftrag& auftrag, QString& fehler,
             std::vector<int>* jobIds)
{
    std::vector<TSeitenbereich> seiten;
    if (!SeitenlisteLesen(auftrag.seiten, seiten)) {
        fehler = QStringLiteral("Die Seitenangabe \"%1\" ist ungültig.").arg(auftrag.seiten);
        return false;
    }
    QFile f(auftrag.pdfDatei);
    if (!f.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("Die Druckdatei \"%1\" kann nicht gelesen werden.").arg(auftrag.pdfDatei);
        return false;
    }
    const QByteArray pdf = f.readAll();
    if (pdf.isEmpty()) {
        fehler = QStringLiteral("Die Druckdatei \"%1\" ist leer.").arg(auftrag.pdfDatei);
        return false;
    }
    TCupsZiel ziel;
    if (!ziel.Oeffnen(drucker.Name, fehler))
        return false;

    // A first-page tray without a tray for the rest also counts as two: the following pages then
    // go out with no tray named. When both are empty, one job leaves the choice to the printer.
    const bool zweiSchaechte = !drucker.SchachtErsteSeite.isEmpty() && drucker.SchachtErsteSeite != drucker.Schacht;
    if (!zweiSchaechte)
        return einJob(ziel, drucker, auftrag, drucker.Schacht.isEmpty() ? drucker.SchachtErsteSeite : drucker.Schacht,
                      seiten, pdf, fehler, jobIds);

    // First pages from their own bin, the others from the following bin: one job for each run of
    // pages of one bin, in page order, so the sheets come out in order. Each job carries only its
    // own pages: a printer that ignores page ranges must not print the whole file per run.
    if (auftrag.seitenAnzahl <= 0) {
        fehler = QStringLiteral("Die Seitenzahl der Druckdatei ist unbekannt.");
        return false;
    }
    if (seiten.empty())
        seiten.push_back({1, auftrag.seitenAnzahl});
    // Without a list of first pages, the first page printed takes that part: for pages 3-8 it is
    // page 3.
    std::vector<int> ersteSeiten = auftrag.ersteSeiten;
    if (ersteSeiten.empty())
        ersteSeiten.push_back(seiten.front().von);
    struct TLauf {
        bool erste;
        std::vector<TSeitenbereich> bereiche;
    };
    std::vector<TLauf> laeufe;
    // Six pages with first pages 1 and 4 give four runs: 1, 2-3, 4, 5-6. Pages past the end are
    // dropped. A gap between pages for the same tray opens a new range, not a new run, so 2 and 5
    // can share a job.
    for (const TSeitenbereich& b : seiten)
        for (int s = b.von; s <= std::min(b.bis, auftrag.seitenAnzahl); ++s) {
            const bool erste = std::find(ersteSeiten.begin(), ersteSeiten.end(), s) != ersteSeiten.end();
            if (laeufe.empty() || laeufe.back().erste != erste)
                laeufe.push_back({erste, {}});
            auto& bereiche = laeufe.back().bereiche;
            if (!bereiche.empty() && bereiche.back().bis == s - 1)
                bereiche.back().bis = s;
            else
                bereiche.push_back({s, s});
        }
    // No requested page lies within the document: there is nothing to send, and that counts as
    // success.
    if (laeufe.empty())
        return true;
    std::vector<std::vector<std::pair<int, int>>> bereiche;
    for (const TLauf& l : laeufe) {
        auto& b = bereiche.emplace_back();
        for (const TSeitenbereich& r : l.bereiche)
            b.emplace_back(r.von, r.bis);
    }
    // Cuts the extracts for the whole print before the first job goes out, so an unreadable file
    // fails with nothing printed.
    const std::vector<QByteArray> auszuege = PdfNachbearbeitung::Seitenauszuege(pdf, bereiche, fehler);
    if (auszuege.size() != laeufe.size())
        return false;
    // The page ranges stay empty because each extract holds just its run. A failure ends the loop;
    // jobs sent before it remain with the printer, their numbers in jobIds.
    for (size_t i = 0; i < laeufe.size(); ++i)
        if (!einJob(ziel, drucker, auftrag, laeufe[i].erste ? drucker.SchachtErsteSeite : drucker.Schacht, {}, auszuege[i], fehler, jobIds))
            return false;
    return true;
}

} // namespace Printerinfo
