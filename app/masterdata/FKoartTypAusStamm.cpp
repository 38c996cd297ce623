/*
 * Walks the cost-accounting movements from a start date and overwrites the stored fixed/variable
 * kind wherever it differs from the cost type's master record. The dialog collects dates and
 * document type into an order, shows a wait display and hands the order to KoartTypAusStamm, which
 * does all reading and writing. The document type filter follows each movement through its account
 * movement and journal entry. The dialog ignores the returned count and closes with mrOk after a
 * complete run.
 */
#include "app/masterdata/FKoartTypAusStamm.h"

#include "app/masterdata/FBelegart.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/MinMax.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <cmath>

namespace {

// The short name of the document type of the journal entry behind an account movement; null
// when the movement or its entry is missing.
QString koartTypBelegart(int32_t kontoBewID)
{
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(kontoBewID);
    b.GetPB()->Curr();
    // An id of 0 means no account movement is attached, so the result is null whatever the lookup
    // answered.
    if (kontoBewID == 0 || b.GetPB()->status() != 0)
        return QString();
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(b.fJouHead_ID);
    h.GetPB()->Curr();
    if (h.GetPB()->status() != 0)
        return QString();
    TBaseBelegart* art = h.LBelegart();
    // An entry without a document type gives an empty string, not null. The caller asks only with
    // a non-empty filter, so neither can match.
    return art ? art->LBezeichnung().trimmed() : QStringLiteral("");
}

} // namespace

int KoartTypAusStamm(const TKoartTypAuftrag& auftrag, const std::function<void(int)>& zaehler)
{
    // A zero date means no end. Otherwise whole days are compared: with an end of 45000.0, a
    // movement at 45000.6 still belongs to the last day, while 45001.0 ends the walk.
    const bool mitEnde = double(auftrag.bis) != 0;
    const double ende = std::floor(auftrag.bis.Value());
    const QString belegart = auftrag.belegart.trimmed();
    int anzahl = 0, geaendert = 0;
    TKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKostenjournal(auftrag.von, QString(), false, 0);
    // The count goes up in the loop header, so movements skipped by continue are counted for the
    // progress display too. The callback therefore hears 0, 100, 200 and so on, regardless of how
    // many movements were changed.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0; k.GetPB()->Next(), ++anzahl) {
        // Stopping here instead of skipping relies on the walk being in document date order.
        if (mitEnde && std::floor(k.LBelegdatum().Value()) > ende)
            break;
        if (zaehler && anzahl % 100 == 0)
            zaehler(anzahl);
        if (k.fKostenart_ID == 0)
            continue;
        if (!belegart.isEmpty()) {
            const QString art = koartTypBelegart(k.fKontoBew_ID);
            if (art.isNull() || art.compare(belegart, Qt::CaseInsensitive) != 0)
                continue;
        }
        // Movements whose cost type can't be found stay untouched, and those already matching
        // aren't written. A second run over unchanged data therefore answers 0.
        TBaseKostenart* koart = k.LKostenart();
        if (!koart || koart->LArt_Nr() == k.LKoartTyp_Nr())
            continue;
        const TKoarttyp typ = koart->LArt_Nr();
        RunInTransaction([&] {
            k.SKoartTyp_Nr(typ);
            k.GetPB()->Update();
        });
        ++geaendert;
    }
    return geaendert;
}

TfmKoartTypAusStamm::TfmKoartTypAusStamm(QWidget* owner) : TFormWerkzeugD(owner, QStringLiteral("Abbrechen"))
{
    setObjectName(QStringLiteral("fmKoartTypAusStamm"));
    setWindowTitle(QStringLiteral("Kostenarten Typ (Fix/Variabel) aus Stamm"));
    nbOk->setText(QStringLiteral("Start"));
    // Running it saves: the mode that makes OK run its save step.
    SetMode(dmNewAndGoBack);
    auto* f = new QFormLayout;
    felder()->addLayout(f);
    auto datum = [&](const char* name, const QString& caption) {
        auto* e = new TMkDateEditEx(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEmptyDate(true);
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        f->addRow(l, e);
        return e;
    };
    edVonDatum = datum("edVonDatum", QStringLiteral("von Datum:"));
    edBisDatum = datum("edBisDatum", QStringLiteral("bis Datum:"));
    edBelegart = new TMkSpeedEdit(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    edBelegart->setMaxLength(10);
    BelegartKurznameFeld(edBelegart, this);
    auto* l = new QLabel(QStringLiteral("Belegart:"), this);
    l->setBuddy(edBelegart);
    f->addRow(l, edBelegart);
    resize(380, 150);
}

TfmKoartTypAusStamm::~TfmKoartTypAusStamm() = default;

void TfmKoartTypAusStamm::FormShow()
{
    TFormWerkzeugD::FormShow();
    // Without a current fiscal year the date fields aren't prefilled.
    if (AktBuchungsJahr) {
        edVonDatum->SetAsDateTime(AktBuchungsJahr->LVon_Datum());
        edBisDatum->SetAsDateTime(AktBuchungsJahr->LBis_Datum());
    }
}

void TfmKoartTypAusStamm::Ausfuehren()
{
    // The field being typed in is taken over first.
    nbOk->setFocus(Qt::OtherFocusReason);
    // An emptied date field answers the lowest date: no end then.
    const TDateTime bis = edBisDatum->GetAsDateTime();
    TKoartTypAuftrag auftrag {edVonDatum->GetAsDateTime(), bis.Value() > MinDate ? bis : TDateTime(), edBelegart->text()};
    WaitStart();
    // The guard ends the wait display if the run throws. On success it is dismissed first, so
    // WaitStop runs exactly once on either path.
    auto stop = qScopeGuard([] { WaitStop(); });
    WaitInfo(0, QStringLiteral("Bitte warten..."));
    KoartTypAusStamm(auftrag, [](int n) { WaitInfo(n, QString::number(n)); });
    stop.dismiss();
    WaitStop();
    SetModalResult(mrOk);
}

void KoartTypAusStammZeigen()
{
    std::unique_ptr<TfmKoartTypAusStamm> d(TFormBaseDetail::CreateForParent<TfmKoartTypAusStamm>(nullptr, nullptr));
    if (QWidget* main = TApplication::Instance().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    d->ShowModal();
}
