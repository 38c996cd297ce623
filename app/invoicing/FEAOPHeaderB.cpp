/*
 * Shows the invoicing documents of one account kind and one document kind in a filtered list and
 * runs the actions on the selected row. The concrete lists differ in GetKontoart() and GetArt(),
 * from which titles, key range, row filter and editor settings follow. Changing or deleting first
 * looks up the payment runs that hold the document's open item, asks the user, and takes the
 * agreed proposal lines out before the document is touched. Copies pass through modellOeffnen,
 * which parks key, kind and credit-note flag in members for SetupDetailForm to hand to the editor.
 * Deletion does its work in its own transaction, after which the windows are told by message to
 * reload.
 */
#include "app/invoicing/FEAOPHeaderB.h"

#include "app/invoicing/RechnungMassenversand.h"

#include "app/invoicing/FDruckenRechnungD.h"

#include "app/invoicing/FEAOPHeaderBatchCopy.h"
#include "app/invoicing/FEAOPHeaderD.h"
#include "app/invoicing/RechnungMassenversand.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/Kontoselector.h"
#include "app/payments/ZVZeilen.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/forms/FibuMessages.h"
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <climits>

namespace {

// The keys of the table as the dictionary numbers them.
constexpr int kIndexDatum = 5;
// bereich bounds this key by the ID of the fiscal year, not by the year's dates.
constexpr int kIndexNummer = 6;
// This key has neither year nor date limits in bereich, since templates are not tied to a fiscal
// year.
constexpr int kIndexVorlage = 7;

// Indexed by the numeric value of LAusgabestatus_Nr(), so the order must follow that enumeration.
// Entry 0 is blank: a document not yet put out shows nothing.
const QString kAusgabe[] = {QString(), QStringLiteral("Drucker"), QStringLiteral("Fax"), QStringLiteral("E-Mail"),
                            QStringLiteral("B2B bereit"), QStringLiteral("B2B versandt"), QStringLiteral("Datei")};

// A run the document's open item stands in, as the questions name it.
struct TLaufDesOP {
    // Identifies the run when laeufeDesOP drops repeats.
    int32_t laufID = 0;
    TZahlungstatus status = zsVorschlag;
    // Only the word for the kind of run; the questions take it as a parameter of its own beside
    // the full text.
    QString art;
    // Kind, date and description joined; CheckCanChangeOPList also compares runs by this text.
    QString text;
    // The partner's lines in that run: all of them leave the run with the item.
    std::vector<int32_t> zeilen;
};

// The default covers plain payments and every mode without a case of its own.
QString laufArt(TZVModus modus)
{
    switch (modus) {
    case zvEinziehung:
        return QStringLiteral("Einziehungsvorschlag");
    case zvMahnung:
        return QStringLiteral("Mahnvorschlag");
    default:
        return QStringLiteral("Zahlungsvorschlag");
    }
}

// The runs of the open item, each once, through the item's payment-line details.
std::vector<TLaufDesOP> laeufeDesOP(int32_t opID)
{
    std::vector<TLaufDesOP> laeufe;
    if (opID == 0)
        return laeufe;
    // The details link the item to lines, and the lines to runs; an item may have several details,
    // so the same run can turn up more than once.
    TBaseZahlungsZeileDetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyROP_Header(opID);
    // The walk starts at the first detail of this item and stops at the first one of another item,
    // relying on the key keeping an item's details together.
    for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && int32_t(d.fOP_Header_ID) == opID; d.GetPB()->Next()) {
        TBaseZahlungsverkehrZeile z;
        TBaseZahlungsverkehr lauf;
        // A detail whose line or run can no longer be read is passed over, not treated as an
        // error.
        if (!OPLiesID(z, d.fZahlungsZeile_ID) || !OPLiesID(lauf, z.fZahlungsverkehr_ID))
            continue;
        if (std::any_of(laeufe.begin(), laeufe.end(), [&](const TLaufDesOP& l) { return l.laufID == lauf.fID; }))
            continue;
        TLaufDesOP l;
        l.laufID = lauf.fID;
        // A reference of -1 means none is set: such a run counts as a proposal, and in the next
        // line as a plain payment.
        l.status = lauf.fStatus_ID == -1 ? zsVorschlag : lauf.LStatus_Nr();
        l.art = laufArt(lauf.fZahlungsverkehrModus_ID == -1 ? zvZahlung : lauf.LZahlungsverkehrModus_Nr());
        l.text = l.art + u' ' + FormatDateTime(QStringLiteral("dd.mm.yyyy"), lauf.LDatum()) + u' ' + lauf.LBezeichnung().trimmed();
        for (int32_t zeileID : ZVLauf::ZeilenSortiert(lauf.fID)) {
            TBaseZahlungsverkehrZeile andere;
            if (OPLiesID(andere, zeileID) && andere.fKonto_ID == z.fKonto_ID)
                l.zeilen.push_back(zeileID);
        }
        laeufe.push_back(std::move(l));
    }
    return laeufe;
}

// Account number, date, voucher type and number, separated by blanks. An account or voucher type
// that cannot be read leaves its part empty instead of failing.
QString belegText(const TBaseEAOPHeader& h)
{
    TBaseKonto k;
    const QString konto = OPLiesID(k, h.fKonto_ID) ? k.LKtonr().trimmed() : QString();
    TBaseBelegart b;
    const QString art = OPLiesID(b, h.fBelegart_ID) ? b.LBeschreibung().trimmed() : QString();
    return konto + u' ' + FormatDateTime(QStringLiteral("dd.mm.yyyy"), h.LDatum()) + u' ' + art + u' ' + h.LNummer().trimmed();
}

// A multi-question entry moved to the front.
void vorneAnfuegen(TQuestionMgr& q, int32_t qid, const QStringList& params)
{
    q.AddMultiQuestion(qid, params);
    // The new entry was appended last; the rotation brings it to the front and keeps the order of
    // the others, so A, B, N becomes N, A, B. A single entry is already in front.
    if (q.MultiQuestionList.size() > 1)
        std::rotate(q.MultiQuestionList.begin(), q.MultiQuestionList.end() - 1, q.MultiQuestionList.end());
}

} // namespace

// The single-document form. It starts a fresh multi-question first, because CheckCanChangeOPList
// shows whatever already stands in MultiQuestionList. The document is read again there by its ID,
// so h must be a stored record.
void TfmEAOPHeaderB::CheckCanChangeOP(TOPinMahnungCheckModus modus, bool loeschen, const TBaseEAOPHeader& h,
                                      std::vector<int32_t>* vorschlagsZeilen)
{
    glbQuestionMgr().StartMultiQuestion();
    CheckCanChangeOPList(modus, loeschen, {int32_t(h.fID)}, vorschlagsZeilen);
}

// Asks in two passes: first one combined question about runs already carried out, for all
// documents together, then the runs still in proposal state, document by document. Nothing is
// written here; the caller removes the lines gathered in vorschlagsZeilen, which may be null.
void TfmEAOPHeaderB::CheckCanChangeOPList(TOPinMahnungCheckModus modus, bool loeschen, const std::vector<int32_t>& ids,
                                          std::vector<int32_t>* vorschlagsZeilen)
{
    std::vector<std::pair<QString, std::vector<TLaufDesOP>>> belege;
    QString partner;
    for (int32_t id : ids) {
        TBaseEAOPHeader h;
        // IDs that cannot be read are left out; if none remains, the method returns without a
        // question.
        if (!OPLiesID(h, id))
            continue;
        // The partner word comes from the first readable document and serves for the whole list.
        if (belege.empty())
            partner = h.LKontoart_Nr() == kaLieferantenkonto ? QStringLiteral("Lieferanten") : QStringLiteral("Kunden");
        belege.emplace_back(belegText(h), laeufeDesOP(h.fOPHeader_ID));
    }
    if (belege.empty())
        return;
    const QString verb = loeschen ? QStringLiteral("löschen") : QStringLiteral("ändern");
    TQuestionMgr& q = glbQuestionMgr();
    // Only these two states belong to the first pass; the second takes zsVorschlag alone.
    const auto ausgefuehrt = [](const TLaufDesOP& l) { return l.status == zsErledigt || l.status == zsGebucht; };

    // Runs carried out already.
    const TLaufDesOP* erster = nullptr;
    // erster points into belege, which must therefore not be changed from here on.
    for (const auto& [text, laeufe] : belege)
        for (const TLaufDesOP& l : laeufe) {
            if (!ausgefuehrt(l))
                continue;
            if (!erster)
                erster = &l;
            // The first run found appears plainly in the payment questions, runs with a different
            // text in parentheses.
            const QString aktuell = l.text == erster->text ? l.text : u'(' + l.text + u')';
            switch (modus) {
            case oimRechnung:
                q.AddMultiQuestion(3052, {text, erster->text, verb, l.art, partner});
                break;
            case oimOP:
                q.AddMultiQuestion(3054, {text, erster->text, verb, l.art, partner});
                break;
            case oimZahlungNeu:
                q.AddMultiQuestion(3113, {text, aktuell, verb, l.art, partner});
                break;
            case oimZahlungEdit:
                q.AddMultiQuestion(3059, {text, aktuell, verb, l.art, partner});
                break;
            }
        }
    // The payment modes frame their entries with an opening and a closing one. Two executed runs
    // under oimZahlungEdit give 3058, 3059, 3059, 3060.
    if (erster && modus == oimZahlungEdit) {
        vorneAnfuegen(q, 3058, {QString(), erster->text, verb, erster->art, partner});
        q.AddMultiQuestion(3060, {QString(), erster->text, verb, erster->art, partner});
    } else if (erster && modus == oimZahlungNeu) {
        vorneAnfuegen(q, 3112, {QString(), erster->text, QString(), erster->art, partner});
        q.AddMultiQuestion(3114, {QString(), erster->text, QString(), erster->art, partner});
    }
    if (!q.MultiQuestionList.empty()) {
        // One answer covers the whole collected list; anything but Yes aborts before the proposals
        // are looked at.
        if (q.ShowMultiQuestion() != mrYes)
            AbortWithTransaction(QStringLiteral("TfmEAOPHeaderB.CheckCanChangeOPList"));
        // Started anew so that the entries just answered do not appear again among the proposal
        // questions.
        q.StartMultiQuestion();
    }

    // Runs still in proposal state.
    for (const auto& [text, laeufe] : belege) {
        // The first proposal run of this document; it supplies the text of the framing entries.
        const TLaufDesOP* kopf = nullptr;
        for (const TLaufDesOP& l : laeufe) {
            if (l.status != zsVorschlag)
                continue;
            const QStringList params {text, l.text, verb, l.art, partner};
            // The document modes ask run by run, each with its own answer. A later No aborts the
            // whole check, and no line has left a run by then because the removal is up to the
            // caller.
            if (modus == oimRechnung || modus == oimOP) {
                if (q.ShowMessage(modus == oimRechnung ? 3051 : 3053, params) != mrYes)
                    AbortWithTransaction(QStringLiteral("TfmEAOPHeaderB.CheckCanChangeOPList"));
                // Two documents of one partner in the same run add the same lines twice, so the
                // list may hold duplicates.
                if (vorschlagsZeilen)
                    vorschlagsZeilen->insert(vorschlagsZeilen->end(), l.zeilen.begin(), l.zeilen.end());
                continue;
            }
            if (!kopf)
                kopf = &l;
            q.AddMultiQuestion(modus == oimZahlungNeu ? 3110 : 3056, params);
        }
        // Stays null in the document modes, which have finished with their runs above, so the
        // framed question below belongs to the payment modes.
        if (!kopf)
            continue;
        const bool neu = modus == oimZahlungNeu;
        // Same framing as above, but per document: two proposal runs under oimZahlungNeu give
        // 3109, 3110, 3110, 3111.
        vorneAnfuegen(q, neu ? 3109 : 3055, {QString(), kopf->text, verb, kopf->art, partner});
        q.AddMultiQuestion(neu ? 3111 : 3057, {QString(), kopf->text, verb, kopf->art, partner});
        if (q.ShowMultiQuestion() != mrYes)
            AbortWithTransaction(QStringLiteral("TfmEAOPHeaderB.CheckCanChangeOPList_2"));
        // Empties the list for the next document in the loop.
        q.StartMultiQuestion();
    }
}

// Works in two steps: all lines are deleted first, then each affected run is tidied once. An empty
// list opens no transaction.
void TfmEAOPHeaderB::AusVorschlagNehmen(const std::vector<int32_t>& zeilen)
{
    if (zeilen.empty())
        return;
    RunInTransaction([&] {
        std::vector<int32_t> laeufe;
        for (int32_t zeileID : zeilen) {
            TBaseZahlungsverkehrZeile z;
            if (!OPLiesID(z, zeileID))
                continue;
            // The run is noted before the line goes, as only the line record tells which run it
            // belonged to.
            if (std::find(laeufe.begin(), laeufe.end(), int32_t(z.fZahlungsverkehr_ID)) == laeufe.end())
                laeufe.push_back(z.fZahlungsverkehr_ID);
            ZVLauf::ZeileLoeschen(zeileID);
        }
        for (int32_t laufID : laeufe) {
            ZVLauf::CleanUpZV(laufID);
            TBaseZahlungsverkehr lauf;
            // The run is read again after the tidying, so its sum is recalculated only if it still
            // exists.
            if (OPLiesID(lauf, laufID))
                ZVLauf::RecalcZVSumme(laufID);
        }
    });
}

// Reads the selected document by the list's current key and settles its payment runs before the
// base class opens the editor. A No leaves through the abort in the check, so the editor does not
// open.
void TfmEAOPHeaderB::Change()
{
    TEAOPHeader h;
    h.GetPB()->SetStatusFilter({4});
    h.GetPB()->SetKeyNo(GetKeyNo());
    h.GetPB()->keyBuffer() = GetKeyBuffer();
    h.GetPB()->Curr();
    // If the record cannot be read, the check is skipped and the base class deals with the
    // selection.
    if (h.GetPB()->status() == 0) {
        std::vector<int32_t> zeilen;
        CheckCanChangeOP(oimRechnung, false, h, &zeilen);
        // The user agreed: the run shall not pay what is about to change.
        AusVorschlagNehmen(zeilen);
    }
    TFormCustomBrowse::Change();
}

// Tests first, asks second and writes last: existence, use by another user, processing state and
// output state are checked before the user is bothered with the payment-run question. That
// question comes before BeginTransaction, so this function holds no transaction of its own while
// the dialog waits. The refusal of documents already put out applies to faRechnung only, not to
// templates or offers.
void RechnungLoeschen(int32_t id)
{
    TEAOPHeader h;
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyID(id);
    h.GetPB()->Curr();
    if (h.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Die Rechnung wurde bereits gelöscht."));
    QString text;
    // On refusal, text comes back with the user who is working on the record and completes the
    // message.
    if (!GlbTaetigkeitsMgr().StdPruefenNoExc(false, taBuchenDruck, nullptr, id, QString(), text, false))
        throw EValidationViolation(QStringLiteral("Folgender Benutzer bearbeitet den Datensatz: ") + text);
    bool journalVerarbeitet = false;
    // The posting has a processed flag of its own. No posting (ID 0) or one that cannot be read
    // counts as not processed.
    if (h.fJouHead_ID != 0) {
        TBaseJournalHeader jh;
        jh.GetPB()->SetStatusFilter({4, 9});
        jh.SetKeyID(h.fJouHead_ID);
        jh.GetPB()->Curr();
        journalVerarbeitet = jh.GetPB()->status() == 0 && jh.fVerarbeitet;
    }
    if (!h.fAenderbar || h.fVerarbeitet || journalVerarbeitet)
        throw EValidationViolation(
            QStringLiteral("Die Rechnung %1 kann nicht gelöscht werden, weil sie verarbeitet ist oder weil bereits Zahlungen existieren!").arg(h.LNummer().trimmed()));
    // What the customer got stays in the books; a credit note corrects it.
    if (h.LArt_Nr() == faRechnung && h.LAusgabestatus_Nr() != vbasNichtAusgegeben)
        throw EValidationViolation(
            QStringLiteral("Die Rechnung %1 wurde bereits ausgegeben und kann nur noch durch eine Gutschrift korrigiert werden!").arg(h.LNummer().trimmed()));
    // Gathered now, but taken out of their runs only inside the transaction, so a failed deletion
    // also leaves the proposals as they were.
    std::vector<int32_t> vorschlagsZeilen;
    TfmEAOPHeaderB::CheckCanChangeOP(oimRechnung, true, h, &vorschlagsZeilen);
    BeginTransaction();
    try {
        // A proposal must not pay the deleted invoice.
        TfmEAOPHeaderB::AusVorschlagNehmen(vorschlagsZeilen);
        TEAOPHeaderEx doc;
        doc.SetIgnoreAutoZahlungsJournalHeader(false);
        doc.Load(h, true);
        // Both IDs are noted before the document is deleted, since the open item and the posting
        // are removed only after doc has been saved.
        const int32_t journal = h.fJouHead_ID;
        const int32_t offenerPosten = h.fOPHeader_ID;
        doc.Delete();
        doc.Save(TDateTime::Now());
        // The open item refers to the voucher's movements: it goes first.
        if (offenerPosten != 0) {
            TOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            // Each round seeks again from the start of the item's key instead of stepping on,
            // because the record just read has been removed. The loop ends when nothing follows or
            // the next movement belongs to another open item.
            for (;;) {
                b.SetKeyKonto(offenerPosten, 0, 0);
                b.GetPB()->Get(9);
                if (b.GetPB()->status() != 0 || b.fOPHeader_ID != offenerPosten)
                    break;
                b.GetPB()->Remove();
            }
            TOPHeader op;
            op.GetPB()->SetStatusFilter({4});
            op.SetKeyID(offenerPosten);
            op.GetPB()->Curr();
            // An open item that is already gone is no error; the same holds for the posting below.
            if (op.GetPB()->status() == 0)
                op.GetPB()->Remove();
        }
        if (journal != 0) {
            TJournalHeader jh;
            jh.GetPB()->SetStatusFilter({4});
            jh.SetKeyID(journal);
            jh.GetPB()->Curr();
            if (jh.GetPB()->status() == 0)
                jh.GetPB()->Remove();
        }
        EndTransaction();
    } catch (...) {
        // The exception may arrive after the transaction has already been ended, so it is aborted
        // only if one is still open. The rethrow lets the caller show the reason.
        if (TransactionCount() > 0)
            AbortTransaction();
        throw;
    }
}

// Builds columns, filter controls, row filter and copy actions. GetKontoart() and GetArt() are
// pure virtual and must not be called directly here; only handlers that run later may use them,
// and settings that depend on them wait for FormShow.
TfmEAOPHeaderB::TfmEAOPHeaderB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setWindowTitle(QStringLiteral("Rechnungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAOPHeader::StaticClass());
    // The order of the columns is their index in onGetText below and in FormShow, so inserting or
    // moving one means adjusting both.
    lvData->AddColumn(QStringLiteral("Konto"), 80, taLeftJustify, QStringLiteral("Konto_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Datum"), 80, taLeftJustify, QStringLiteral("Datum"), dsDataSource, QStringLiteral("dd.mm.yyyy"));
    lvData->AddColumn(QStringLiteral("Belegart"), 80, taLeftJustify, QStringLiteral("Belegart_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nummer"), 80, taLeftJustify, QStringLiteral("Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Rechnung"), 100, taRightJustify, QStringLiteral("SummeRechnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ausgleich"), 100, taRightJustify, QStringLiteral("SummeAusgleich"), dsDataSource);
    // Bound to SummeRechnung only to have a field; the text shown is worked out in onGetText.
    lvData->AddColumn(QStringLiteral("Offen"), 100, taRightJustify, QStringLiteral("SummeRechnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ausgabe"), 80, taLeftJustify, QStringLiteral("Ausgabestatus_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("änderbar"), 70, taLeftJustify, QStringLiteral("Aenderbar"), dsDataSource);
    // Columns without a case here, date and number, keep the text they come with.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* h = static_cast<TEAOPHeader*>(static_cast<TRecord*>(instance));
        switch (col) {
        case 0: {
            TBaseKonto k;
            // Accounts and voucher types are looked up with the wider filter {4, 9}, whereas the
            // documents themselves are read with {4}.
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKonto_ID(h->fKonto_ID);
            k.GetPB()->Curr();
            text = k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
            break;
        }
        case 2: {
            TBaseBelegart b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyID(h->fBelegart_ID);
            b.GetPB()->Curr();
            text = b.GetPB()->status() == 0 ? b.LBeschreibung().trimmed() : QString();
            break;
        }
        case 4:
        case 5:
        case 6: {
            const Currency rechnung = Currency(h->fSummeRechnung), ausgleich = Currency(h->fSummeAusgleich);
            // Column 4 shows the invoice amount, 5 the settled amount, 6 the difference: 119.00
            // invoiced and 100.00 settled leaves 19.00 open.
            text = FormatCurr(QStringLiteral("#,##0.00"), col == 4 ? rechnung : col == 5 ? ausgleich : rechnung - ausgleich);
            break;
        }
        case 7: {
            const int s = int(h->LAusgabestatus_Nr());
            // A status outside the table gives an empty cell instead of reading past its end.
            text = s >= 0 && s < int(std::size(kAusgabe)) ? kAusgabe[s] : QString();
            break;
        }
        case 8:
            // "ja" needs both: the document is changeable and not processed.
            text = h->fVerarbeitet || !h->fAenderbar ? QStringLiteral("nein") : QStringLiteral("ja");
            break;
        default:
            break;
        }
    });
    lvData->Loaded();

    // If the panel has no box layout, the controls still exist as its children but are not placed
    // in a row.
    auto* zeile = qobject_cast<QBoxLayout*>(pnEingabekontrols->layout());
    auto* lbKonto = new QLabel(QStringLiteral("Konto:"), pnEingabekontrols);
    edKonto = new TMkSpeedEdit(pnEingabekontrols);
    edKonto->setObjectName(QStringLiteral("edKontoFilter"));
    edKonto->setMaxLength(12);
    edKonto->setMaximumWidth(100);
    lbKonto->setBuddy(edKonto);
    edKontoName = new TMkEdit(pnEingabekontrols);
    edKontoName->setObjectName(QStringLiteral("edKontoFilterName"));
    edKontoName->setReadOnly(true);
    edKontoName->setFocusPolicy(Qt::NoFocus);
    cbNurOffene = new QCheckBox(QStringLiteral("Nur offene Rechnungen"), pnEingabekontrols);
    cbNurOffene->setObjectName(QStringLiteral("cbNurOffene"));
    auto* lbBest = new QLabel(QStringLiteral("Bestellnummer:"), pnEingabekontrols);
    edBestellnummer = new TMkEdit(pnEingabekontrols);
    edBestellnummer->setObjectName(QStringLiteral("edBestellnummerFilter"));
    lbBest->setBuddy(edBestellnummer);
    nbVorschau = new QPushButton(QStringLiteral("Vorschau"), pnEingabekontrols);
    nbVorschau->setObjectName(QStringLiteral("nbVorschau"));
    if (zeile)
        for (QWidget* w : std::initializer_list<QWidget*> {lbKonto, edKonto, edKontoName, cbNurOffene, lbBest, edBestellnummer, nbVorschau})
            zeile->addWidget(w);
    connect(nbVorschau, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { Vorschau(); }); });
    // The selector ties the number field to the name field; a change of account reloads the list.
    fKs = std::make_unique<TKontoselector>();
    fKs->SetedKonto(edKonto);
    fKs->SetedKontoBez(edKontoName);
    fKs->onKontoChanged = [this](TKontoselector*) { TApplication::Instance().Guard(this, [this] { RefreshData(); }); };
    connect(cbNurOffene, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { RefreshData(); }); });
    connect(edBestellnummer, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { RefreshData(); }); });

    // The present filter must be copied before it is replaced, since the new one calls it first.
    // Calling fiStandard->onFilter from inside the new one would recurse.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        auto* h = dynamic_cast<TBaseEAOPHeader*>(instance);
        // Rows already rejected, or of another record type, keep the decision made so far; this
        // filter only ever hides rows.
        if (!displayIf || !h)
            return;
        // The conditions combine as "and". No chosen account or an empty order number means no
        // restriction. The order number matches any part with exact case: "47" finds "A-4711".
        if (h->LKontoart_Nr() != GetKontoart() || h->LArt_Nr() != GetArt())
            displayIf = false;
        else if (fKs->Konto() && h->fKonto_ID != fKs->Konto()->fID)
            displayIf = false;
        else if (cbNurOffene->isChecked() && h->fBezahlt)
            displayIf = false;
        else if (!edBestellnummer->text().isEmpty() && !h->LBestellnummer().contains(edBestellnummer->text(), Qt::CaseSensitive))
            displayIf = false;
    };

    miKopierenGutschrift = new QAction(QStringLiteral("Kopieren (als Gutschrift)..."), this);
    miKopierenGutschrift->setObjectName(QStringLiteral("miKopierenGutschrift"));
    miKopierenGutschrift->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // Limits the shortcut to this window and its children, so that other open lists do not react
    // to it.
    miKopierenGutschrift->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Added to the window itself as well, so the shortcut works without the popup menu.
    addAction(miKopierenGutschrift);
    if (QMenu* m = GetExtensiblePopupMenu())
        m->addAction(miKopierenGutschrift);
    connect(miKopierenGutschrift, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { KopierenAlsGutschrift(); }); });
    miMassenkopie = new QAction(QStringLiteral("&Massenkopie (als Vorlagen)..."), this);
    miMassenkopie->setObjectName(QStringLiteral("miMassenkopie"));
    if (QMenu* m = GetExtensiblePopupMenu())
        m->addAction(miMassenkopie);
    connect(miMassenkopie, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { Massenkopie(); }); });
    nbKopieVorlage = new QPushButton(QStringLiteral("V"), pnButtons);
    nbKopieVorlage->setObjectName(QStringLiteral("nbKopieVorlage"));
    nbKopieVorlage->setToolTip(QStringLiteral("Kopieren als Vorlage"));
    if (auto* knoepfe = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        knoepfe->addWidget(nbKopieVorlage);
    connect(nbKopieVorlage, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { KopierenAlsVorlage(); }); });
    resize(900, 480);
}

// Defined here because the header only forward-declares TKontoselector, and unique_ptr needs the
// complete type to destroy it.
TfmEAOPHeaderB::~TfmEAOPHeaderB() = default;

void TfmEAOPHeaderKuBaseB::DoPrint()
{
    // The print dialog belongs to the main window; the list's parent stands in when there is no
    // main window.
    QWidget* main = TApplication::Instance().MainForm();
    Rechnungsdruck::Zeigen(GetArt(), main ? main : parentWidget(), true);
}

TFormClass TfmEAOPHeaderB::GetDetailClass() { return TFormClass::Of<TfmEAOPHeaderD>(); }

// Does the setup that depends on the virtual kinds, which the constructor cannot ask for, and then
// lets the base class show the form.
void TfmEAOPHeaderB::FormShow()
{
    // Customer browses and the suppliers' book are titled by what they hold.
    if (GetKontoart() == kaLieferantenkonto)
        setWindowTitle(QStringLiteral("Wareneingangsbuch"));
    else if (GetArt() == faVorlage)
        setWindowTitle(QStringLiteral("Kundenrechnungen Vorlagen"));
    else if (GetArt() == faAngebot)
        setWindowTitle(QStringLiteral("Angebote"));
    else
        setWindowTitle(QStringLiteral("Kundenrechnungen"));
    // The selector must look for accounts of the same kind as the list, or the account filter
    // would match no row.
    fKs->SetModus(GetKontoart() == kaLieferantenkonto ? kmLieferantenkonto : kmKundenkonto);
    // The letter names the target of the copy: R for an invoice made from a template, V for a
    // template made from anything else.
    nbKopieVorlage->setText(GetArt() == faVorlage ? QStringLiteral("R") : QStringLiteral("V"));
    miMassenkopie->setText(GetArt() == faRechnung ? QStringLiteral("&Massenkopie (als Vorlagen)...")
                                                  : QStringLiteral("&Massenkopie (als Rechnungen)..."));
    if (GetArt() == faAngebot) {
        // Column 4 is the amount column from the constructor. Offers are not paid, so the filter
        // for open ones goes too.
        lvData->headerItem()->setText(4, QStringLiteral("Betrag"));
        cbNurOffene->hide();
    }
    // Chosen before the base class shows the form, so the list starts out sorted by date.
    SetKeyNo(int8_t(kIndexDatum));
    TFormCustomBrowse::FormShow();
}

void TfmEAOPHeaderB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // Set after the base class has filled in its values. The date key is the only one offered and
    // also the default.
    skip = keyNo != kIndexDatum;
    isDefault = keyNo == kIndexDatum;
    if (keyNo == kIndexDatum)
        name = QStringLiteral("Datum");
    else if (keyNo == kIndexNummer)
        name = QStringLiteral("Nummer");
}

// Sets the first and last key of the list's range for the given index. Both ends share account
// kind and document kind; the remaining parts run from their lowest to their highest value.
void TfmEAOPHeaderB::bereich(int keyNo)
{
    TKeyBuffer von {}, bis {};
    int8_t k = 0;
    const TKontoart ka = GetKontoart();
    const TFakturierungArt art = GetArt();
    // The open ends of the date range, used when no fiscal year narrows it.
    TDateTime ab = TDateTime(-693593), bisDatum = TDateTime(2958465);
    // Templates stay visible in every year; other documents are limited to the current fiscal year
    // if one is set.
    if (art != faVorlage && AktBuchungsJahr) {
        ab = AktBuchungsJahr->LVon_Datum();
        bisDatum = AktBuchungsJahr->LBis_Datum();
    }
    // Filled with a high character so that it sorts after ordinary document numbers; with
    // INT32_MAX as the last part it closes the upper end of the range.
    const QString hoechste(20, QChar(0xFF));
    if (keyNo == kIndexDatum) {
        TBaseEAOPHeader::MakeKeyAlle_Kontoart_Datum(k, von, ka, art, ab, QString(), 0);
        TBaseEAOPHeader::MakeKeyAlle_Kontoart_Datum(k, bis, ka, art, bisDatum, hoechste, INT32_MAX);
    } else if (keyNo == kIndexNummer) {
        // Without a current fiscal year the range looks for year ID 0.
        const int32_t bj = AktBuchungsJahr ? AktBuchungsJahr->fID : 0;
        TBaseEAOPHeader::MakeKeyAlle_Kontoart_Nummer(k, von, ka, art, bj, QString(), TDateTime(-693593), 0);
        TBaseEAOPHeader::MakeKeyAlle_Kontoart_Nummer(k, bis, ka, art, bj, hoechste, TDateTime(2958465), INT32_MAX);
    } else if (keyNo == kIndexVorlage) {
        TBaseEAOPHeader::MakeKeyAlle_Kontoart_Vorlage(k, von, ka, art, QString(), TDateTime(-693593), 0);
        TBaseEAOPHeader::MakeKeyAlle_Kontoart_Vorlage(k, bis, ka, art, hoechste, TDateTime(2958465), INT32_MAX);
    } else {
        // Any other index keeps the cleared range that IndexInfo has prepared.
        return;
    }
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
}

void TfmEAOPHeaderB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    // Cleared first because bereich writes nothing for an index it does not know; the range of the
    // previous index would otherwise remain.
    ClearKeyBuffer(fiStandard->GetKeyFilter()->startKey);
    ClearKeyBuffer(fiStandard->GetKeyFilter()->endKey);
    bereich(keyNo);
    if (keyNo == kIndexDatum || keyNo == kIndexVorlage) {
        // The first two key parts, account kind and document kind, are fixed, so searching starts
        // behind them.
        startSeg = 2;
        keyBuffer = fiStandard->GetKeyFilter()->startKey;
    } else if (keyNo == kIndexNummer) {
        // Here the fiscal year is fixed as a third part, hence one more than for the other keys.
        startSeg = 3;
        keyBuffer = fiStandard->GetKeyFilter()->startKey;
    }
}

// Prepares the editor for both ordinary opening and copying. It reads the members that
// modellOeffnen sets, so they must be in place before the detail form is set up.
void TfmEAOPHeaderB::SetupDetailForm()
{
    TFormCustomBrowse::SetupDetailForm();
    auto* d = qobject_cast<TfmEAOPHeaderD*>(detailForm());
    if (!d)
        return;
    // 255 means no copy is under way. During a copy the editor gets the key of the source and the
    // target kind, which can differ from the kind of this list.
    if (copyKeyNo != 255) {
        d->keyNo = copyKeyNo;
        d->keyBuffer = copyKeyBuffer;
        d->SetArt(copyArt);
    } else {
        d->SetArt(GetArt());
    }
    // Passed on every time, so that an editor opened normally after a credit-note copy gets false.
    d->KopieAlsGutschrift = fKopieAlsGutschrift;
    d->SetKontoart(GetKontoart());
}

// The common way for all single copies. The source key and target kind are held only for the
// duration of ShowDetail.
void TfmEAOPHeaderB::modellOeffnen(int8_t keyNo, const TKeyBuffer& key, TFakturierungArt art, bool gutschrift)
{
    copyKeyNo = uint8_t(keyNo);
    copyKeyBuffer = key;
    copyArt = art;
    fKopieAlsGutschrift = gutschrift;
    // The destructor resets the copy state even if ShowDetail throws; otherwise the next new
    // document would be opened as a copy of this one.
    struct Ende {
        TfmEAOPHeaderB* b;
        ~Ende()
        {
            b->copyKeyNo = 255;
            b->fKopieAlsGutschrift = false;
        }
    } ende {this};
    ShowDetail(dmModel);
}

void TfmEAOPHeaderB::KopierenAlsGutschrift()
{
    if (!ValidSelection())
        return;
    // A credit note keeps the kind of the list; only the flag sets it apart from a plain copy.
    modellOeffnen(GetKeyNo(), GetKeyBuffer(), GetArt(), true);
}

void TfmEAOPHeaderB::KopierenAlsVorlage()
{
    if (!ValidSelection())
        return;
    // A template becomes an invoice; every other kind, an offer included, becomes a template.
    modellOeffnen(GetKeyNo(), GetKeyBuffer(), GetArt() == faVorlage ? faRechnung : faVorlage, false);
}

void TfmEAOPHeaderB::Massenkopie()
{
    std::unique_ptr<TfmEAOPHeaderBatchCopy> d(TFormBase::CreateForm<TfmEAOPHeaderBatchCopy>());
    // The dialog gets its kinds and this list before ShowData, and is destroyed as soon as this
    // method returns.
    d->SetArt(GetArt());
    d->SetKontoart(GetKontoart());
    d->Setbrowser(this);
    d->ShowData(dmChange);
}

// Reads the record afresh by the list's key, because the row on screen may be older than the data.
void TfmEAOPHeaderB::gewaehlterBeleg(TEAOPHeader& h)
{
    h.GetPB()->SetStatusFilter({4});
    h.GetPB()->SetKeyNo(GetKeyNo());
    h.GetPB()->keyBuffer() = GetKeyBuffer();
    h.GetPB()->Curr();
    if (h.GetPB()->status() != 0)
        throw EValidationViolation(h.IdText() + QStringLiteral(" wurde bereits gelöscht."));
}

void TfmEAOPHeaderB::Vorschau()
{
    if (!ValidSelection())
        return;
    TEAOPHeader h;
    gewaehlterBeleg(h);
    // The preview works on the complete document, so the header record found by the key is loaded
    // into a TEAOPHeaderEx first.
    TEAOPHeaderEx doc;
    doc.Load(h);
    RechnungMassenversand::Vorschau(doc);
}

void TfmEAOPHeaderB::Delete()
{
    TEAOPHeader h;
    gewaehlterBeleg(h);
    // The caller's transaction bracket stays balanced around the deletion's own.
    const bool inTransaktion = TransactionCount() > 0;
    // The caller's transaction is ended before the deletion, so the question to the user and the
    // deletion's own transaction are not nested in it.
    if (inTransaktion)
        EndTransaction();
    try {
        RechnungLoeschen(h.fID);
    } catch (...) {
        // Reopened on failure too, since the caller will still close the transaction it believes
        // to be open.
        if (inTransaktion)
            BeginTransaction();
        throw;
    }
    if (inTransaktion)
        BeginTransaction();
    // Sent only after a successful deletion, with this window as the sender.
    FibuMessages::SendMessageToAll(FibuMessages::WM_BUCHUNGEN_ERSTELLT, qintptr(this), 0);
}

bool TfmEAOPHeaderB::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() == FibuMessages::WM_BUCHUNGEN_ERSTELLT || msg->Msg() == 0x1001) {
        // A hidden list does not reload, yet the message still counts as handled.
        if (isVisible())
            TApplication::Instance().Guard(this, [this] { RefreshData(); });
        return true;
    }
    return TFormCustomBrowse::PrivateMessage(msg);
}

// The lists share nearly all their code; the object name tells the windows apart.
TfmEAOPHeaderKuB::TfmEAOPHeaderKuB(QWidget* owner) : TfmEAOPHeaderKuBaseB(owner) { setObjectName(QStringLiteral("fmEAOPHeaderKuB")); }
TfmEAOPHeaderKuVorlageB::TfmEAOPHeaderKuVorlageB(QWidget* owner) : TfmEAOPHeaderKuBaseB(owner)
{
    setObjectName(QStringLiteral("fmEAOPHeaderKuVorlageB"));
}
TfmEAOPHeaderKuAngebotB::TfmEAOPHeaderKuAngebotB(QWidget* owner) : TfmEAOPHeaderKuBaseB(owner)
{
    setObjectName(QStringLiteral("fmEAOPHeaderKuAngebotB"));
}
TfmEAOPHeaderLiB::TfmEAOPHeaderLiB(QWidget* owner) : TfmEAOPHeaderB(owner) { setObjectName(QStringLiteral("fmEAOPHeaderLiB")); }
TfmEAOPHeaderLiVorlageB::TfmEAOPHeaderLiVorlageB(QWidget* owner) : TfmEAOPHeaderLiB(owner)
{
    // The base constructor has already set the name of the goods-receipt list; this one replaces
    // it.
    setObjectName(QStringLiteral("fmEAOPHeaderLiVorlageB"));
}
