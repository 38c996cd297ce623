/*
 * Asks whether a changed VAT id should also replace the old one in existing postings, and carries
 * out the replacement. The dialog gets its data through SetUIDNR; both Yes buttons lead to
 * eintragen, which calls UIDNRInBuchungenEintragen with or without a limit to the current fiscal
 * year. That function works in stages: it finds the address's accounts, collects their movements,
 * widens these to whole journal entries and keeps the movements with the old number. Writing comes
 * last, in one transaction that also marks the reported periods.
 */
#include "app/addresses/FAdresseUidnrChanged.h"

#include "app/addresses/AdresseRollen.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <set>
#include <vector>

TfmAdresseUIDNRChanged::TfmAdresseUIDNRChanged(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmAdresseUIDNRChanged"));
    setWindowTitle(QStringLiteral("UIDNR Änderung"));
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("Die UID-Nummer hat sich geändert!"), this);
    auto* l2 = new QLabel(QStringLiteral("Wollen Sie die neue UID-Nummer in allen Buchungen eintragen?"), this);
    v->addWidget(l1);
    v->addWidget(l2);
    auto* knoepfe = new QHBoxLayout;
    nbAlleJahre = new QPushButton(QStringLiteral("JA (Alle Buchungsjahre)"), this);
    nbAlleJahre->setObjectName(QStringLiteral("nbAlleJahre"));
    nbAktJahr = new QPushButton(QStringLiteral("JA (Aktuelles Buchungsjahr)"), this);
    nbAktJahr->setObjectName(QStringLiteral("nbAktJahr"));
    nbNein = new QPushButton(QStringLiteral("NEIN (Nur für zukünftige Buchungen)"), this);
    nbNein->setObjectName(QStringLiteral("nbNein"));
    for (QPushButton* b : {nbAlleJahre, nbAktJahr, nbNein}) {
        b->setAutoDefault(true);
        knoepfe->addWidget(b);
    }
    // Enter alone changes no posting.
    nbNein->setDefault(true);
    v->addLayout(knoepfe);
    connect(nbAlleJahre, &QPushButton::clicked, this, [this] { eintragen(true); });
    connect(nbAktJahr, &QPushButton::clicked, this, [this] { eintragen(false); });
    connect(nbNein, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    setTabOrder(nbAlleJahre, nbAktJahr);
    setTabOrder(nbAktJahr, nbNein);
}

TfmAdresseUIDNRChanged::~TfmAdresseUIDNRChanged() = default;

// Call this before the dialog is answered: without a record eintragen writes nothing and still
// closes with mrOk.
void TfmAdresseUIDNRChanged::SetUIDNR(const TAdresseUIDNR& uidnr, const QString& origUIDNR)
{
    UIDNR.reset(static_cast<TAdresseUIDNR*>(const_cast<TAdresseUIDNR&>(uidnr).CreateCopy()));
    FOrigUIDNR = origUIDNR;
    // With autoDefault set, whichever button has the focus takes Enter, so the default alone is
    // not enough and the focus must start on No as well.
    nbNein->setFocus();
}

void TfmAdresseUIDNRChanged::eintragen(bool alleJahre)
{
    // mrOk is set after the rewrite has returned, so an exception from it skips that line and the
    // failed attempt is not reported as done.
    TApplication::Instance().Guard(this, [&] {
        if (UIDNR)
            UIDNRInBuchungenEintragen(*UIDNR, FOrigUIDNR, alleJahre);
        SetModalResult(mrOk);
    });
}

namespace {

// The movement's VAT id as the comparison sees it.
QString UIDVon(const TBaseKontoBewegung& m) { return m.LUIDNR().trimmed().toUpper(); }

// The period record whose printed EU sales list (or return) reported the movement.
void PeriodeBerichtigen(const TBaseKontoBewegung& m, std::set<std::pair<int32_t, int32_t>>& erledigt)
{
    // The set holds the pairs of tax office and period already looked at, so three movements of
    // one period cause one lookup. A movement without tax office or period belongs to no return
    // and is skipped.
    const int32_t hf = m.fMwst_Hausf_ID;
    const int32_t periode = m.fUID_Periode;
    if (hf == 0 || periode == 0 || !erledigt.insert({hf, periode}).second)
        return;
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(hf, periode);
    u.GetPB()->Curr();
    // A period that was not found, not printed or already marked stays as it is.
    if (u.GetPB()->status() != 0 || !(u.fGedruckt || u.fZM_Gedruckt) || u.fBerichtigung)
        return;
    u.fBerichtigung = true;
    u.GetPB()->Update();
}

} // namespace

int UIDNRInBuchungenEintragen(const TAdresseUIDNR& uidnr, const QString& origUIDNR, bool alleJahre)
{
    // The comparison ignores case and outer blanks, so a change from "atu123" to "ATU123" counts
    // as none and returns 0. The number written later keeps the case of the record.
    const QString alt = origUIDNR.trimmed().toUpper();
    const QString neu = const_cast<TAdresseUIDNR&>(uidnr).LUID_Nummer().trimmed();
    // Without an old number nothing tells the partner's postings from others.
    if (alt.isEmpty() || alt == neu.toUpper())
        return 0;
    TDateTime von {double(MinDate)}, bis {double(MaxDate)};
    if (!alleJahre) {
        if (!AktBuchungsJahr)
            throw Exception(QStringLiteral("Es ist kein aktuelles Buchungsjahr gewählt!"));
        von = AktBuchungsJahr->LVon_Datum();
        bis = AktBuchungsJahr->LBis_Datum();
    }
    // An address can be customer, vendor, both or neither; a role without an account adds nothing,
    // and with no accounts the loops below simply find no work.
    std::vector<int32_t> konten;
    if (auto k = AdresseRolleLesen<TKunde>(uidnr.fAdresse_ID); k && k->LKonto())
        konten.push_back(k->LKonto()->fID);
    if (auto l = AdresseRolleLesen<TLieferant>(uidnr.fAdresse_ID); l && l->LKonto())
        konten.push_back(l->LKonto()->fID);

    TWaitScope warten;
    // The account's movements in the date range by the account key.
    std::vector<int32_t> bewegungen;
    for (int32_t konto : konten) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        // The read starts at the account's first movement from the start date on and relies on the
        // key's order by account, then date: it ends at the next account or after the end date,
        // which itself is included.
        m.SetKeyKonto(konto, von, QString(), 0, 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fKonto_ID) == konto && m.LBelegdatum().Value() <= bis.Value();
             m.GetPB()->Next())
            bewegungen.push_back(m.fJouHead_ID);
    }
    WaitIndicator().Init(0, int64_t(bewegungen.size()), QStringLiteral("Bitte Warten..."));
    // Every entry once, the movements of it that carry the old number.
    std::set<int32_t> koepfe;
    std::vector<int32_t> ziele;
    for (size_t i = 0; i < bewegungen.size(); ++i) {
        if (i % 10 == 0)
            WaitIndicator().Info(int64_t(i), QString::number(i));
        // Movements of one entry share its journal header, so headers 7, 7, 9 are read as 7 and 9.
        // The inner loop reads the entry's movements on other accounts too, since these can carry
        // the same VAT id.
        const int32_t kopf = bewegungen[i];
        if (kopf == 0 || !koepfe.insert(kopf).second)
            continue;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Header(kopf);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fJouHead_ID) == kopf; b.GetPB()->Next())
            if (UIDVon(b) == alt)
                ziele.push_back(b.fID);
    }
    // All of it or nothing: a half-rewritten partner would report under two numbers.
    std::set<std::pair<int32_t, int32_t>> perioden;
    RunInTransaction([&] {
        for (int32_t id : ziele) {
            TKontoBewegung m;
            // Each movement is read again inside the transaction, and one that has gone or no
            // longer carries the old number by now is left alone.
            if (!OPLiesID(m, id) || UIDVon(m) != alt)
                continue;
            if (const auto& s = AdresseSchreibSchritt())
                s(QStringLiteral("Buchung"));
            m.SUIDNR(neu);
            m.GetPB()->Update();
            PeriodeBerichtigen(m, perioden);
        }
    });
    return int(ziele.size());
}
