/*
 * Finds main movements on customer, vendor and other non-G/L accounts of the current fiscal year
 * that have no open-item movement, and on request creates or settles the item. The search first
 * collects candidate ids in one scan, then examines each one, reports it through a callback and
 * only then repairs it. A repair either inserts a new item or, if one with the same number and
 * date exists, uses the movement to pay it. The dialog shows the reported texts as they arrive and
 * runs a backup step before any repair.
 */
#include "app/journalcheck/FFehlendeOP.h"

#include "app/services/SicherungsPflicht.h"
#include "app/settlement/OPAusgleich.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>
#include <vector>

namespace {

// Landing on another movement's record means that this one has none, hence the comparison after
// positioning.
bool hatOPBewegung(int32_t kbID)
{
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(kbID);
    ob.GetPB()->Get(9);
    return ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kbID;
}

// The item of the account with that number and date, in any currency and without project.
bool vorhandenerOP(TOPHeader& op, int32_t konto, const QString& nummer, TDateTime datum)
{
    // Goes through the account's items one by one, as currency and project are not fixed in
    // advance. Dates are compared by day, without the time. On true, op stays on the match and the
    // caller settles that item; on false its content must not be used.
    op.GetPB()->SetStatusFilter({4, 9});
    op.SetKeyOP_Konto_nach_Datum(konto, QString(), 0, TDateTime(), QString());
    for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKonto_ID == konto; op.GetPB()->Next())
        if (op.LProjektnummer().isEmpty() && op.LOP_Nummer() == nummer && op.LOP_Datum().DatePart() == datum.DatePart())
            return true;
    return false;
}

// Prepares a new item from movement and entry even if an existing one is used in the end, because
// its number and date are what the search for that existing item needs.
void opAnlegen(TKontoBewegung& kb, TJournalHeader& jh)
{
    TOPHeader neu;
    try {
        neu.Init();
        neu.fKonto_ID = kb.fKonto_ID;
        neu.SKontoart_Nr(kb.LKontoart_Nr());
        neu.SOP_Datum(jh.LBelegdatum());
        neu.SOP_Nummer(jh.LBelegnummer());
        neu.fWaehrung_ID = kb.fWaehrung_1_ID;
        neu.fUST_Version_ID = kb.fUST_Version_ID;
        neu.SProjektnummer(QString());
        // The value date is taken from the item date, so it must follow the line that sets it.
        neu.SValuta(neu.LOP_Datum());
    } catch (const Exception&) {
        throw Exception(QStringLiteral("Problem bei SkontoDaten!"));
    }
    // The amount may refer to these currency data: they live as long as it does.
    TWaehrungDaten zweiteWeh {};
    std::unique_ptr<TbetragRec> betrag = OPBetragVonBewegung(kb);
    // Without an amount there is nothing to open or settle; the movement has been listed by then
    // but stays as it is.
    if (!betrag)
        return;
    // Converts only if the setting asks for it, the amount's primary currency is an EU currency
    // and the company has a secondary one. Amount and currency id of the new item change together,
    // so they keep matching.
    if (MandantDivEinstellung && MandantDivEinstellung->LNurNochEuroOP() && betrag->LWaehrungPrimaer()
        && betrag->LWaehrungPrimaer()->EU_Waehrung && firmenStamm && firmenStamm->LWaehrung_Sekundaer()) {
        const int32_t zweite = int32_t(firmenStamm->LWaehrung_Sekundaer()->fID);
        zweiteWeh = WehForBetragRec(zweite)->Daten();
        betrag->Umrechnen(&zweiteWeh);
        neu.fWaehrung_ID = zweite;
    }
    TOPHeader alt;
    TJournalZeile zeile;
    // The journal line is optional: if it cannot be read, the item is still created or settled,
    // and just the update of the line is left out.
    const bool mitZeile = OPLiesID(zeile, int32_t(kb.fJouZeile_ID));
    if (!vorhandenerOP(alt, int32_t(kb.fKonto_ID), neu.LOP_Nummer(), neu.LOP_Datum())) {
        // The item is inserted first because its movements are then created for it; the
        // transaction keeps an item without movements from remaining if a later step fails.
        RunInTransaction([&] {
            neu.GetPB()->Insert();
            ErstelleOPBewegungenDirekt(neu, &kb, betrag.get(), nullptr, nullptr, nullptr);
            if (mitZeile)
                zeile.UpdateVereinnahmtOPHeader(neu);
        });
        return;
    }
    // An item of the same number and date: the movement pays it.
    betrag->SetInternBetragPri(-betrag->InternBetragPri());
    // All three amounts change sign together, so a movement of 119 goes into the settlement as
    // -119.
    betrag->SetInternBetragEuro(-betrag->InternBetragEuro());
    betrag->SetInternBetragF(-betrag->InternBetragF());
    // Tested before the transaction opens, so differing currencies stop the repair with the
    // existing item untouched.
    if (int32_t(alt.fWaehrung_ID) != betrag->LWaehrungPrimaer()->ID)
        throw Exception(QStringLiteral("Währung von OP und Kontobewegung müssen Identisch sein!"));
    RunInTransaction([&] {
        if (mitZeile)
            zeile.UpdateVereinnahmtOPHeader(alt);
        OPMitBewegungAusgleichen(alt, kb, *betrag);
    });
}

} // namespace

// Returns the texts of all movements found, and an empty text if no fiscal year is current. The
// callback may be empty.
QString FehlendeOPSuchen(bool mitKorr, const std::function<void(const QString&)>& zeigen)
{
    QString ergebnis;
    if (!AktBuchungsJahr)
        return ergebnis;
    const double von = AktBuchungsJahr->LVon_Datum().DatePart(), bis = AktBuchungsJahr->LBis_Datum().DatePart();
    std::vector<int32_t> ids;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        WaitIndicator().Init(0, b.GetPB()->GetRecCount(), QStringLiteral("Fehlende OP suchen..."));
        int64_t pos = 0;
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            WaitIndicator().InfoLazy(QStringLiteral("Fehlende OP suchen..."), ++pos);
            // Both ends of the fiscal year count as inside. The cheap tests on the movement itself
            // come first, so the lookups of item, account and entry are made only for the
            // candidates left.
            const double d = b.LBelegdatum().DatePart();
            if (d < von || d > bis || b.LBuchungstyp_Nr() != btHaupt || b.LKontoart_Nr() == kaSachkonto)
                continue;
            ids.push_back(int32_t(b.fID));
        }
    }
    for (const int32_t id : ids) {
        TKontoBewegung kb;
        // Asked again for each candidate just before its turn, so a movement that received an item
        // from an earlier repair in the same run is not reported.
        if (!OPLiesID(kb, id) || hatOPBewegung(id))
            continue;
        TKonto* konto = KontoWoPBID(int32_t(kb.fKonto_ID));
        if (!konto || !konto->LmitOP())
            continue;
        TJournalHeader jh;
        if (!OPLiesID(jh, int32_t(kb.fJouHead_ID)))
            continue;
        const QString eintrag = jh.IdText() + u'\n' + kb.IdText() + QStringLiteral("\n-\n");
        ergebnis += eintrag;
        // Passed on before the repair, so if opAnlegen throws, the last text shown belongs to the
        // movement that caused it.
        if (zeigen)
            zeigen(eintrag);
        if (mitKorr)
            opAnlegen(kb, jh);
    }
    return ergebnis;
}

TfmFehlendeOP::TfmFehlendeOP(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmFehlendeOP"));
    setWindowTitle(QStringLiteral("Fehlende OP"));
    auto* v = new QVBoxLayout(this);
    edResult = new QPlainTextEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    edResult->setReadOnly(true);
    v->addWidget(edResult, 1);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    nbSearch = new QPushButton(QStringLiteral("&Suchen"), this);
    nbSearch->setObjectName(QStringLiteral("nbSearch"));
    nbOk = new QPushButton(QStringLiteral("&Korrektur"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    h->addWidget(nbSearch);
    h->addStretch(1);
    h->addWidget(nbOk);
    h->addWidget(nbCancel);
    resize(560, 380);
    ConnectGuarded(nbSearch, &QPushButton::clicked, [this] { DoSearch(); });
    // Cancelling the backup step ends here with list and data unchanged. Otherwise the list is
    // replaced by the backup's log line, and the repair adds its entries below. If DoKorr throws,
    // the result is not set and the dialog stays open.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] {
        const TSicherungsErgebnis s = SicherungVorLauf(this, QStringLiteral("Fehlende OP (Korrektur)"));
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        edResult->clear();
        edResult->appendPlainText(s.ProtokollZeile);
        DoKorr();
        SetModalResult(mrOk);
    });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TfmFehlendeOP::~TfmFehlendeOP() = default;

// A plain search starts with an empty list, while a repair keeps the text so that the backup line
// written before it stays on top. Each entry loses its final newline because appendPlainText
// begins a new paragraph by itself.
void TfmFehlendeOP::suchen(bool mitKorr)
{
    if (!mitKorr)
        edResult->clear();
    TWaitScope warten;
    // Each movement shows as it is found, so a repair that stops leaves the list up to it.
    FehlendeOPSuchen(mitKorr, [this](const QString& eintrag) { edResult->appendPlainText(eintrag.chopped(1)); });
}
