/*
 * Turns the lines of a text file into stored invoices in two passes over the file. Start first
 * parses dates and quantities only, then reads the file again and gives each line to
 * KopfVerarbeiten and PositionVerarbeiten in that order. The first keeps the open document in FDoc
 * or closes it and begins another; the second appends a position to it. KopfAbschliessen
 * completes, checks and saves the open document, both when the head changes and after the last
 * line. Refusals there leave as exceptions naming the line where the invoice began.
 */
#include "app/invoicing/EARechnungImport.h"

#include "app/converters/framework/TextDateien.h"
#include "app/invoicing/RechnungSpeichern.h"
#include "base/forms/UiServices.h"
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

namespace {

const QString kAutoNummer = QStringLiteral("AUTO");

// A date of the file, "dd.mm.yyyy" as the program writes it.
TDateTime datumLesen(const QString& text)
{
    // One or two digits are accepted for day and month, so 5.3.2024 and 05.03.2024 are the same
    // day. An empty text or a day such as 31.02.2024 gives an invalid date and throws.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
    if (!d.isValid())
        throw EConvertError(QStringLiteral("Datum \"%1\" ist kein gültiges Datum").arg(text.trimmed()));
    return TDateTime::FromDate(d);
}

// A quantity: a decimal comma (points then group thousands) or a decimal point, never the
// user's locale.
Currency mengeLesen(const QString& text)
{
    // "1.234,5" becomes 1234.5, but "1.234" has no comma and stays a little over one. "1,2,3"
    // turns into "1.2.3" and is refused for its two points.
    QString t = text.trimmed();
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    Currency c;
    if (t.isEmpty() || t.count(u'.') > 1 || !Currency::TryFromString(t, c))
        throw EConvertError(QStringLiteral("Menge \"%1\" ist keine gültige Zahl").arg(text.trimmed()));
    return c;
}

// Gives 0 for an empty number, a failed read or a record whose number is not exactly the one asked
// for. The argument must already be trimmed, since only the record's side is trimmed here.
int32_t kontoZuNummer(const QString& ktonr)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    return !ktonr.isEmpty() && k.GetPB()->status() == 0 && k.LKtonr().trimmed() == ktonr ? int32_t(k.fID) : 0;
}

// The way back from identifier to number, empty if the record cannot be read. KopfVerarbeiten uses
// it to compare the open document's account with the text in the file.
QString nummerZuKonto(int32_t id)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
}

} // namespace

// Constructor and destructor are defined here because the header only declares the two classes
// held by unique_ptr, and deleting them needs their full definitions.
TEAEARechnungImportHlp::TEAEARechnungImportHlp() = default;
TEAEARechnungImportHlp::~TEAEARechnungImportHlp() = default;

int TEAEARechnungImportHlp::Start()
{
    FGespeichert = 0;
    const QString name = QFileInfo(FDateiname).fileName();
    // Dates and quantities of every line first: a file that cannot be read stores nothing.
    {
        TCSVHelper pruefung;
        pruefung.SetSeperator(u';');
        pruefung.SetEnclosingChar(u'"');
        pruefung.UseFile(FDateiname);
        QString zeile;
        for (int nr = 2; pruefung.NextLine(zeile); ++nr) {
            if (zeile.trimmed().isEmpty())
                continue;
            try {
                datumLesen(pruefung.GetField(QStringLiteral("Datum")));
                mengeLesen(pruefung.GetField(QStringLiteral("Menge")));
            } catch (const EConvertError& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(name).arg(nr).arg(e.Message()));
            }
        }
    }
    FCsv = std::make_unique<TCSVHelper>();
    FCsv->SetSeperator(u';');
    FCsv->SetEnclosingChar(u'"');
    FCsv->UseFile(FDateiname);
    // A run ended by an exception can leave a half-filled document behind, which must not become
    // part of the next run.
    FDoc.reset();
    FLetzteUID.clear();
    QString zeile;
    for (FZeile = 2; FCsv->NextLine(zeile); ++FZeile) {
        if (zeile.trimmed().isEmpty())
            continue;
        KopfVerarbeiten();
        PositionVerarbeiten();
    }
    // No later head closes the last invoice, so it is done here; without any data line this does
    // nothing.
    KopfAbschliessen();
    return FGespeichert;
}

void TEAEARechnungImportHlp::KopfVerarbeiten()
{
    const QString uid = FCsv->GetField(QStringLiteral("UID"), QStringLiteral("-1")).trimmed();
    QString nummer = FCsv->GetField(QStringLiteral("Nummer"), kAutoNummer).trimmed();
    const TDateTime datum = datumLesen(FCsv->GetField(QStringLiteral("Datum")));
    const QString ktonr = FCsv->GetField(QStringLiteral("Ktonr")).trimmed();
    if (nummer.compare(kAutoNummer, Qt::CaseInsensitive) == 0 && FDoc)
        nummer = FDoc->GetRec().LNummer().trimmed();
    // Only the open document is compared: UIDs 7, 7, 8 can make two invoices, but 7, 8, 7 make
    // three. A line without a UID gets "-1" and so begins its own invoice, and an account that was
    // not found never joins lines.
    if (FDoc && uid == FLetzteUID && uid != QLatin1String("-1") && FDoc->GetRec().LNummer().trimmed() == nummer
        && FDoc->GetRec().LDatum().DatePart() == datum.DatePart() && FDoc->GetRec().fKonto_ID != 0
        && nummerZuKonto(FDoc->GetRec().fKonto_ID) == ktonr)
        return;
    FLetzteUID = uid;
    // The previous invoice has to be stored before FDoc is replaced, and before FKopfZeile
    // changes, because its messages use that line.
    KopfAbschliessen();
    FDoc = std::make_unique<TEAOPHeaderEx>();
    FDoc->New();
    FKopfZeile = FZeile;
    TEAOPHeader& r = FDoc->GetRec();
    r.SKontoart_Nr(kaKundenkonto);
    r.SArt_Nr(faRechnung);
    if (firmenStamm)
        r.fR_Nation_ID = r.fL_Nation_ID = firmenStamm->fInlandNation_ID;
    r.SNummer(nummer);
    r.SDatum(datum);
    r.SValuta(datum);
    FDoc->BelegdatumChanged();
    // An unknown account leaves 0 here and skips the customer data; the document still goes on to
    // the checks in KopfAbschliessen.
    r.fKonto_ID = kontoZuNummer(ktonr);
    if (r.fKonto_ID != 0)
        FDoc->TransferKundendaten();
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    const QString art = FCsv->GetField(QStringLiteral("Belegart"), QStringLiteral("AR")).trimmed();
    b.SetKeyMatchcode(art);
    b.GetPB()->Curr();
    r.fBelegart_ID = b.GetPB()->status() == 0 && b.LBezeichnung().trimmed().compare(art, Qt::CaseInsensitive) == 0 ? int32_t(b.fID) : 0;
    if (r.fBelegart_ID != 0)
        FDoc->BelegartChanged();
}

void TEAEARechnungImportHlp::PositionVerarbeiten()
{
    TEAOPBewegungEx& b = FDoc->AddBewegung();
    b.New();
    TEAOPBewegung& r = b.GetRec();
    r.SEAOPBewegungArt_Nr(oaRechnung);
    r.fPosIndex = FDoc->NextPosIndex(0);
    // The quantity is 1 while price and texts are fetched from the article; the file's value
    // replaces it as the last step.
    r.fMenge = Currency(1);
    r.fPreisPro = Currency(1);
    TBaseArtikel a;
    a.GetPB()->SetStatusFilter({4, 9});
    const QString nummer = FCsv->GetField(QStringLiteral("Artikel")).trimmed();
    a.SetKeyNummer(nummer);
    a.GetPB()->Curr();
    const bool gefunden = !nummer.isEmpty() && a.GetPB()->status() == 0 && a.LNummer().trimmed() == nummer;
    r.fArtikel_ID = gefunden ? int32_t(a.fID) : 0;
    b.GetPreisFromArtikel();
    b.GetBezeichnungFromArtikel();
    // Set before InitToDefaultSachkonto, which works from the goods group; an article not found
    // gives group 0.
    r.fWarengruppe_ID = gefunden ? int32_t(a.fWarengruppe_ID) : 0;
    // The goods group's revenue account with its delivery type and cost defaults.
    b.InitToDefaultSachkonto();
    const TDateTime datum = FDoc->GetRec().LDatum();
    r.SBelegdatum(datum);
    r.SUVAEntrDatum(datum);
    r.fZusatztextAusStamm = false;
    if (gefunden && a.fZusatzTextAufRechung)
        b.GetTextFromArtikel();
    r.fMenge = mengeLesen(FCsv->GetField(QStringLiteral("Menge")));
}

void TEAEARechnungImportHlp::KopfAbschliessen()
{
    if (!FDoc)
        return;
    // Moving the document out empties FDoc before anything can throw, so a refused invoice does
    // not stay open.
    std::unique_ptr<TEAOPHeaderEx> doc = std::move(FDoc);
    // Sorting, numbering, rounding and the update of each position come before Pruefen, so that
    // the checks see the document in the state in which it is saved.
    doc->ReSort();
    doc->ReNummerieren();
    doc->UpdateMwstRundungsdiff();
    for (TEAOPBewegungEx* z : doc->GetEAOPBewegungen())
        z->UpdateDenormalisierung();
    // The editor's own findings refuse what the model would store half right.
    const QStringList befunde = Faktura::Pruefen(*doc, true);
    const QString wo = QStringLiteral("%1 Zeile %2: ").arg(QFileInfo(FDateiname).fileName()).arg(FKopfZeile);
    if (!befunde.isEmpty())
        throw EValidationViolation(wo + befunde.join(QStringLiteral("\r\n")));
    // Whatever saving throws is passed on as a validation error with file and line in front; the
    // original exception type is lost.
    try {
        Faktura::Speichern(*doc);
    } catch (const Exception& e) {
        throw EValidationViolation(wo + e.Message());
    }
    ++FGespeichert;
}

namespace EARechnungImport {

void Oeffnen()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Import Rechnungen");
    r.filter = QStringLiteral("CSV Datei|*.csv|Text Datei|*.txt|Alle|*.*");
    r.initialDir = ProgImportOrdnerSTD;
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString name = r.fileName;
    // A typed name without an extension gets one, so "Januar" opens "Januar.csv".
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".csv");
    TEAEARechnungImportHlp imp;
    imp.SetDateiname(name);
    // An exception from the run goes on to the caller, and the message with the count is then not
    // shown.
    const int n = imp.Start();
    UiServices().MessageDlg(QStringLiteral("%1 Rechnungen importiert.").arg(n), mtInformation, mbOKOnly, 0);
}

} // namespace EARechnungImport
