/*
 * Carries the state of journal vouchers over to their documents in the archive, linked by the
 * barcode that the voucher header holds as its external id. ArchivDokumentStatusAendern() handles
 * one voucher: it reads the header, turns the caller's code into an operation, counts the vouchers
 * sharing the barcode, fetches the document and saves it with new, reduced or cleared data.
 * ArchivFIBUDatenAusJournalHeader() supplies the booking fields. ArchivBuchungenSynchronisieren()
 * sends the current year's vouchers through the same path one by one.
 */
#include "app/services/archive/ArchivDokumentStatus.h"

#include "app/services/archive/Archivista.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include <limits>

namespace {

// The operation left once the caller's code is resolved. A changed voucher has no value of its
// own: comparing its old and new barcode makes it an assignment, a removal, a move or an update.
enum class Vorgang { Zuordnen, Entfernen, Verschieben, Aktualisieren, AktualisierenWennGebucht, Schreiben, Bezahlt, Unbezahlt };

// The other vouchers carrying the barcode, walked over the index of external id and ID.
int andereBuchungen(const QString& barcode, int32_t ohneID)
{
    int anzahl = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // The smallest possible ID as second key part places the start before every voucher with this
    // barcode; the walk ends at the first one with another barcode.
    h.SetKeyExterneUIDID(barcode, std::numeric_limits<int32_t>::min());
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LExterneUID() == barcode; h.GetPB()->Next())
        if (ohneID == 0 || int32_t(h.fID) != ohneID)
            ++anzahl;
    return anzahl;
}

// Ties the wait display to a scope, so the early returns and exceptions of the caller close it
// too. When not active it does nothing, which leaves a display opened further out alone.
struct WarteFenster {
    bool aktiv;
    explicit WarteFenster(bool a) : aktiv(a)
    {
        if (aktiv) {
            WaitStart();
            WaitInit(0, 100, QStringLiteral("Belegarchiv..."));
        }
    }
    ~WarteFenster()
    {
        if (aktiv)
            WaitStop();
    }
};

} // namespace

void ArchivFIBUDatenAusJournalHeader(TArchivistaBeleg& beleg, TJournalHeader& header, int anzahl)
{
    // A count of 0 or 1 describes a single booking, whose date, number, accounts and amount are
    // written. From 2 on no single voucher can stand for the document: a count of 3 sets multiuse
    // to 3 and a collective text, and those other fields are not touched.
    if (anzahl < 2) {
        beleg.SetFIBUmultiuse(0);
        beleg.SetFIBUBelegdatum(header.LBelegdatum());
        beleg.SetFIBUBelegnummer(header.LBelegnummer());
        TBaseJournalZeile* erste = header.LJournal_Zeilen_inSplitt_Nummer_ID();
        // The relation reads plain rows; the line's accounts and amounts need the line's class.
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        if (erste && erste->GetPB()->status() == 0) {
            z.SetKeyID(erste->fID);
            z.GetPB()->Curr();
        }
        // Both reads have to be good. Without a first line z was never read, so its status alone
        // would say nothing about its contents.
        if (erste && erste->GetPB()->status() == 0 && z.GetPB()->status() == 0) {
            if (TbetragRec* brutto = z.LBrutto_Betrag())
                beleg.SetFIBUBruttobetrag(brutto->LBetragPrimaer());
            beleg.SetFIBUKonto(z.LSollKonto());
            beleg.SetFIBUGegenkonto(z.LHabenKonto());
            // A line whose text was never typed holds zero bytes, which read as characters.
            QString text = z.LBuchungstext();
            // Cutting at the first zero character turns a text made only of zeros into an empty
            // one, which lets the fallback below take effect.
            if (const qsizetype ende = text.indexOf(QChar(0)); ende >= 0)
                text.truncate(ende);
            if (text.isEmpty())
                if (auto* kb = dynamic_cast<TKontoBewegung*>(z.LSollKontoRec() ? z.LSollKontoRec() : z.LHabenKontoRec()))
                    text = kb->LGegenKontoTxt();
            beleg.SetFIBUBuchungstext(text);
        }
    } else {
        beleg.SetFIBUmultiuse(anzahl);
        beleg.SetFIBUBuchungstext(QStringLiteral("Mehrfachbuchung"));
    }
    beleg.SetFIBUgebucht(true);
    TBelegart ba;
    ba.GetPB()->SetStatusFilter({4, 9});
    ba.SetKeyID(header.fBelegart_ID);
    ba.GetPB()->Curr();
    // The read above also runs for ID 0, so the name is taken only when the header has a voucher
    // type and that type was found.
    beleg.SetFIBUBelegart(header.fBelegart_ID != 0 && ba.GetPB()->status() == 0 ? ba.LBezeichnung() : QString());
    DFibuBase::TBaseMandant* mandant = DMandant::AnmeldeKontext.mandant ? DMandant::AnmeldeKontext.mandant() : nullptr;
    beleg.SetFIBUMandant(mandant ? mandant->fCode : 0);
}

void ArchivDokumentStatusAendern(TArchivistaMgr& mgr, int32_t headerID, int code, const TArchivStatusOptionen& opt)
{
    if (mgr.DemoModus)
        return;
    TJournalHeader header;
    header.GetPB()->SetStatusFilter({4, 9});
    header.SetKeyID(headerID);
    header.GetPB()->Curr();
    // Both conditions count: ID 0 is never a voucher, whatever the read returned.
    const bool gefunden = headerID != 0 && header.GetPB()->status() == 0;
    // A removed voucher gives its document back after its header went: its barcode comes along.
    const bool entferntMitBarcode = code == ascEntfernt && opt.barcodeGegeben && !opt.barcode.trimmed().isEmpty();
    if (!gefunden && !entferntMitBarcode)
        throw Exception(QStringLiteral("Die Buchung %1 für das Belegarchiv wurde nicht gefunden.").arg(headerID));

    // Sharing a document is allowed unless the voucher type forbids it. A type that is set but
    // cannot be read counts as forbidding; a voucher without a type, or mehrfachErzwingen, skips
    // the test.
    bool mehrfachErlaubt = true;
    if (gefunden && header.fBelegart_ID != 0 && !opt.mehrfachErzwingen) {
        TBelegart ba;
        ba.GetPB()->SetStatusFilter({4, 9});
        ba.SetKeyID(header.fBelegart_ID);
        ba.GetPB()->Curr();
        mehrfachErlaubt = ba.GetPB()->status() == 0 && bool(ba.fBelegarchBelMultiUse);
    }

    WarteFenster warten(!opt.ohneWarten);
    QString barcode = gefunden ? header.LExterneUID().trimmed() : QString();
    WaitInfo(1, QStringLiteral("Belegverbuchung (") + barcode + QStringLiteral(") - Bitte Warten..."));

    Vorgang vorgang = Vorgang::Zuordnen;
    QString alt;
    switch (code) {
    case ascEntfernt:
        vorgang = Vorgang::Entfernen;
        // The caller's barcode wins over the header's, because the header may be gone or may no
        // longer hold the barcode being released.
        if (opt.barcodeGegeben && !opt.barcode.trimmed().isEmpty())
            barcode = opt.barcode.trimmed();
        break;
    case ascGeaendert:
        // opt.barcode is the old barcode here, the header holds the new one. Old "A1" and new
        // empty removes A1; old empty and new "B2" assigns B2; "A1" to "B2" moves; "A1" twice
        // updates. If both are empty the result is an update, which ends at the empty-barcode
        // check below.
        alt = opt.barcode.trimmed();
        if (barcode.isEmpty() && !alt.isEmpty()) {
            vorgang = Vorgang::Entfernen;
            barcode = alt;
        } else if (!barcode.isEmpty() && alt.isEmpty())
            vorgang = Vorgang::Zuordnen;
        else if (barcode != alt)
            vorgang = Vorgang::Verschieben;
        else
            vorgang = Vorgang::Aktualisieren;
        break;
    case ascAktualisierenWennGebucht: vorgang = Vorgang::AktualisierenWennGebucht; break;
    case ascSchreiben: vorgang = Vorgang::Schreiben; break;
    case ascBezahlt: vorgang = Vorgang::Bezahlt; break;
    case ascUnbezahlt: vorgang = Vorgang::Unbezahlt; break;
    default: vorgang = Vorgang::Zuordnen; break;
    }

    if (barcode.isEmpty())
        return;
    // For a removal the voucher itself is left out, so the count tells who still uses the
    // document. For the other operations it is included, so 1 means sole use and 2 or more a
    // shared document.
    const int anzahl = andereBuchungen(barcode, vorgang == Vorgang::Entfernen ? headerID : 0);
    TArchivistaBelegPtr beleg = opt.ausCache ? mgr.BelegByExterneUIDCached(barcode, false) : mgr.BelegByExterneUID(barcode);
    if (!beleg)
        throw EBelegarchivPluginException(bpetBelegnummerNichtGefunden, QStringLiteral("Beleg (") + barcode + QStringLiteral(") nicht gefunden."));
    // A document that can still be assigned has not been booked yet, and this operation refreshes
    // booked ones only.
    if (vorgang == Vorgang::AktualisierenWennGebucht && beleg->Zuordenbar())
        return;

    switch (vorgang) {
    case Vorgang::Entfernen:
        // While other vouchers still use the document only its use count changes; clearing it
        // would take their booking data away as well.
        if (anzahl > 0)
            beleg->SetFIBUmultiuse(anzahl);
        else
            beleg->ClearAllFields();
        beleg->Save();
        return;
    case Vorgang::Bezahlt:
    case Vorgang::Unbezahlt:
        // Payment changes touch this one flag and leave the booking data as it stands.
        beleg->SetFIBUbezahlt(vorgang == Vorgang::Bezahlt);
        beleg->Save();
        return;
    default: break;
    }
    // Only a new assignment needs a free document, or one open to multiple booking when the
    // voucher type permits that too. Updates and plain writes skip the test, since their document
    // may already be taken by this very voucher.
    if ((vorgang == Vorgang::Zuordnen || vorgang == Vorgang::Verschieben) && !beleg->Zuordenbar()
        && (!mehrfachErlaubt || !beleg->ZuordenbarMehrfachbuchung()))
        throw EBelegarchivPluginException(bpetBelegNichtZuordenbar, QStringLiteral("Beleg (") + beleg->Barcode()
                                                                        + QStringLiteral(") kann nicht zugeordnet werden. (")
                                                                        + beleg->ZuordenbarGrund() + QStringLiteral(")"));
    // The old document is released only after the new one passed the test above, so a refused move
    // leaves the old assignment in place.
    if (vorgang == Vorgang::Verschieben) {
        TArchivistaBelegPtr alterBeleg = mgr.BelegByExterneUID(alt);
        if (!alterBeleg)
            throw EBelegarchivPluginException(bpetKannNichtLoeschen,
                                              QStringLiteral("Kann alte Belegzuordnung nicht löschen (") + alt + QStringLiteral(")."));
        alterBeleg->ClearAllFields();
        alterBeleg->Save();
    }
    ArchivFIBUDatenAusJournalHeader(*beleg, header, anzahl);
    beleg->Save();
}

void ArchivBuchungenSynchronisieren(TArchivistaMgr& mgr)
{
    const int32_t jahr = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
    // The vouchers first, so that the progress has its range and no record stays open meanwhile.
    std::vector<std::pair<int32_t, QString>> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // Starts at the lowest key of this year and journal type; the loop stops as soon as either
        // of them changes. Without a current year, jahr is 0.
        h.SetKeyBuchungsjahrIDJournalartBelegartIDID(jahr, jaFibu, 0, 0);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && int32_t(h.fBuchungsjahr_ID) == jahr && h.LJournalart_Nr() == jaFibu;
             h.GetPB()->Next())
            koepfe.emplace_back(int32_t(h.fID), h.LExterneUID().trimmed());
    }
    WaitStart();
    // A local guard, so that the wait display also closes when something outside the inner try
    // block throws.
    struct Ende {
        ~Ende() { WaitStop(); }
    } ende;
    WaitInit(0, int32_t(koepfe.size()), QStringLiteral("Abgleichen ..."));
    // Yes selects ascSchreiben, which also fills documents not booked so far; No selects the
    // operation that passes over them.
    const bool alle = UiServices().MessageDlg(QStringLiteral("Sollen Belegnummern, die noch nicht verbucht sind auch syncronisiert werden?\r\n"
                                                             "(nötig nach Import der Belegnummer in den Journal Header)\r\n\r\n"
                                                             "Belege für die es keine Buchung gibt, werden im Archiv nicht verändert"),
                                              mtConfirmation, mbYesNo, 0)
                      == mrYes;
    bool gefragt = false;
    TArchivStatusOptionen opt;
    // This function already shows its own progress, so the call for each voucher must not open
    // another wait display.
    opt.ohneWarten = true;
    for (size_t i = 0; i < koepfe.size(); ++i) {
        const auto& [id, barcode] = koepfe[i];
        WaitInfo(int32_t(i), barcode);
        if (barcode.isEmpty())
            continue;
        // An error concerns one voucher only: it is shown and the loop goes on with the next.
        try {
            ArchivDokumentStatusAendern(mgr, id, alle ? ascSchreiben : ascAktualisierenWennGebucht, opt);
        } catch (Exception& e) {
            TApplication::Instance().ShowException(e);
            // The question comes once, after the first error. Whoever chooses to go on still sees
            // each later error but is not asked again.
            if (!gefragt) {
                gefragt = true;
                if (UiServices().MessageDlg(QStringLiteral("Abbrechen?"), mtError, mbYesNo, 0) == mrYes)
                    break;
            }
        }
    }
}
