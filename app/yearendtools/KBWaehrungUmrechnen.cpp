/*
 * Brings the movements of one G/L account into the account's own currency. The modal dialog lets
 * the user pick the account, passes the backup gate and then runs Umrechnen inside the logging
 * wait window. Umrechnen first collects the ids of the movements that differ, then reads, converts
 * and saves them one by one. It needs nothing but an account id, so it does not depend on the
 * dialog.
 */
#include "app/yearendtools/KBWaehrungUmrechnen.h"

#include "app/masterdata/Kontoselector.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/HBBase.h"
#include "app/services/SicherungsPflicht.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBase.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>
#include <vector>

namespace KBWaehrungUmrechnen {

namespace {

const QString kTitel = QStringLiteral("Überprüfung der Währung von Steuerbuchungen");

class TfmKBWaehrungUmrechnen : public TFormBase {
public:
    explicit TfmKBWaehrungUmrechnen(QWidget* owner) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmKBWaehrungUmrechnen"));
        setWindowTitle(QStringLiteral("Steuerbuchungsbeträge Umrechnen"));
        auto* v = new QVBoxLayout(this);
        auto* zeile = new QHBoxLayout;
        edKonto = new TMkSpeedEdit(this);
        edKonto->setObjectName(QStringLiteral("edKonto"));
        auto* bez = new TMkEdit(this);
        bez->setReadOnly(true);
        bez->setFocusPolicy(Qt::NoFocus);
        auto* l = new QLabel(QStringLiteral("Konto:"), this);
        l->setBuddy(edKonto);
        zeile->addWidget(l);
        zeile->addWidget(edKonto);
        zeile->addWidget(bez, 1);
        v->addLayout(zeile);
        fKonto = new TKontoselector(this);
        fKonto->SetModus(kmSachkonto);
        fKonto->SetedKonto(edKonto);
        fKonto->SetedKontoBez(bez);
        auto* k = new QHBoxLayout;
        k->addStretch(1);
        nbUmrechnen = new QPushButton(QStringLiteral("Umrechnen"), this);
        nbUmrechnen->setObjectName(QStringLiteral("nbUmrechnen"));
        k->addWidget(nbUmrechnen);
        v->addLayout(k);
        ConnectGuarded(nbUmrechnen, &QPushButton::clicked, [this] {
            // The selector's exit step is run by hand so that the text now in the edit is taken
            // over before Konto() is asked. An emptied edit counts as no account, whatever the
            // selector still holds.
            fKonto->edKontoExit();
            // Nothing happens without an account.
            TKonto* konto = edKonto->text().trimmed().isEmpty() ? nullptr : fKonto->Konto();
            if (!konto)
                return;
            // Just the id goes into the run; Umrechnen reads the account anew.
            const int32_t id = konto->fID;
            const TSicherungsErgebnis s = SicherungVorLauf(this, windowTitle());
            if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
                return;
            FSTDWaitLog::MitProtokollAusfuehren(kTitel, [&] {
                TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 5, s.ProtokollZeile);
                Umrechnen(id);
            });
        });
    }
    TMkSpeedEdit* edKonto = nullptr;
    QPushButton* nbUmrechnen = nullptr;

private:
    TKontoselector* fKonto = nullptr;
};

} // namespace

// Answers 0 when the account cannot be read. Each movement has its own transaction, so an
// exception at a later one ends the run but leaves the earlier ones converted.
int Umrechnen(int32_t kontoID)
{
    TKonto konto;
    if (!OPLiesID(konto, kontoID))
        return 0;
    const int32_t ziel = konto.LWaehrungID();
    std::vector<int32_t> ids;
    {
        // The ids are gathered before anything is written, so the walk over the table does not
        // meet rows that the run itself changes. With an account in currency 1, a movement in
        // currency 2 is taken and one in currency 1 is passed over.
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fKonto_ID == kontoID && int32_t(kb.fWaehrung_1_ID) != ziel)
                ids.push_back(kb.fID);
    }
    WaitInit(0, int32_t(ids.size()), kTitel);
    int n = 0;
    for (const int32_t id : ids) {
        WaitInfoLazy(n, kTitel);
        TKontoBewegung kb;
        if (!LiesID(kb, id))
            continue;
        TJournalHeader kopf;
        // Sent before the conversion, so when a run breaks off, this line has already named the
        // movement concerned. It shows the journal header, or the movement itself when the header
        // cannot be read.
        TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 5, LiesID(kopf, kb.fJouHead_ID) ? kopf.IdText() : kb.IdText());
        RunInTransaction([&] {
            kb.BetragUmrechnen(konto);
            kb.GetPB()->Update();
        });
        // Movements that could not be read again were skipped above and do not count.
        ++n;
    }
    return n;
}

void MenueBefehl(QWidget* owner)
{
    std::unique_ptr<TfmKBWaehrungUmrechnen> d(new TfmKBWaehrungUmrechnen(owner));
    d->ShowModal();
}

} // namespace KBWaehrungUmrechnen
